// The hero window over the content builder's bundles, an account store of its own (user id "me")
// and an in-process game server reading the very rows the client shows: a star power-up, a hero
// unlock, a skin bought and worn and a property point spent, each charged at the row shown, and
// a new login agreeing with the store; forged requests refused with nothing changed on either
// side; the window's tabs and close; the showcase's skin arrows; the property views' figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/TalentConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/room/NetworkingPeer.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "session/TutorialMenuMgr.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/UIDriver.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/LoadoutPresets.h"
#include "ui/hero/PetUpgrade.h"
#include "ui/hero/PetWindow.h"
#include "ui/hero/RegisterHero.h"
#include "ui/hero/SigilCraft.h"
#include "ui/hero/TalentExperience.h"
#include "ui/hero/TalentPages.h"
#include "ui/hero/TalentTree.h"
#include "ui/social/SocialWidgets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ui::test {
namespace {

// Currency ids serve both as the money types of the config rows and as balance keys on the game
// server's ledger. A row with moneyType 0 is paid in diamonds, so Bowman's price of 300 comes off
// the diamond balance.
constexpr int kDiamond = 0;
// Stars share the ledger with diamonds and with the sigils, whose item ids (3001 and up) are
// passed to the same Balance, Spend and Add calls.
constexpr int kStar = 2;
// The base texts show their localisation terms: the tests load no translations.
const std::string kBaseText = "Config/BaseI2LocalizeConfig/";

// Hero rows: BloodMage owned; its second star costs 20 stars; Bowman sells for 300 diamonds,
// Scat is not for sale. Skins: BloodMage1 for 100 diamonds, BloodMage2 not for sale, Bowman1.
Rows HeroPropertyRows() {
    // UnlockNeedDiamond holds the price in whatever currency moneyType names, not in diamonds as
    // such: BloodMage2 has type 2, so its 20 is paid in stars. Type -1 marks a hero that cannot be
    // bought. The properties are the same for each row, which keeps the expected figures
    // independent of the hero.
    auto hero = [](const char* id, int type, int price, int capacity) {
        return std::pair<std::string, Cells>{
            id, {{"moneyType", std::to_string(type)}, {"UnlockNeedDiamond", std::to_string(price)},
                 {"CardCapacity", std::to_string(capacity)}, {"Strength", "3"}, {"Shield", "1"}, {"Attack", "2"},
                 {"BaseMoveSpeed", "6000"}, {"DodgeProbability", "60"}}};
    };
    // A plain name is the hero itself, and a name with a number is its row at that star: BloodMage
    // at level 1 reads BloodMage1 (3 cards) and the step to level 2 reads BloodMage2 (20 stars, 4
    // cards). There is no BloodMage3, so level 2 is the top. Without the star rows Lillian is the
    // seventh hero, which matches her property point ids of 70000 and up.
    return {hero("BloodMage", 0, 0, 2), hero("BloodMage1", 2, 10, 3), hero("BloodMage2", 2, 20, 4),
            hero("Bowman", 0, 300, 2),  hero("Bowman1", 2, 10, 3),    hero("Scat", -1, 0, 2),
            hero("Old", 0, 100, 2),     hero("Bubble", 0, 100, 2),    hero("CommanderLin", 0, 100, 2),
            hero("Lillian", 0, 100, 2),   hero("Lillian1", 2, 10, 3)};
}

// A row named after the hero alone is its skin 0, and hero name plus number is the skin of that
// number. The arrows of the showcase walk these numbers, so adding or removing a row here changes
// what the arrow test expects.
Rows HeroSkinRows() {
    Rows rows;
    for (const char* hero : {"BloodMage", "Bowman", "Scat", "Bubble", "CommanderLin"}) rows.push_back({hero, {}});
    rows.push_back({"BloodMage1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "100"}, {"Rarity", "2"}}});
    rows.push_back({"BloodMage2", {{"UnlockMoneyType", "-1"}, {"UnlockMoneyNum", "100"}}});
    // Bowman1 has a price of 50 that the account could pay, so the refusal to sell it while Bowman
    // is not owned can rest on the ownership alone.
    rows.push_back({"Bowman1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "50"}}});
    // Old: rows 1 and 3 without 2 (two skins). Lillian: skins 0 to 3, skin 2 stepped over.
    rows.push_back({"Old", {}});
    rows.push_back({"Old1", {}});
    rows.push_back({"Old3", {}});
    rows.push_back({"Lillian", {}});
    rows.push_back({"Lillian1", {}});
    rows.push_back({"Lillian2", {{"IsShow", "1"}}});
    rows.push_back({"Lillian3", {}});
    return rows;
}

Rows StrengthenRows() {
    Rows rows;
    for (int hero = 1; hero <= 7; ++hero) {
        // The id is hero times 10000 plus the index of the property view: 10002 is the attack
        // point of the first hero, 70001 the shield point of the seventh. The heroes share the
        // five addition rows a0 to a4, one for each view.
        for (int k = 0; k < 5; ++k) rows.push_back({std::to_string(hero * 10000 + k), {{"PropertyAdditionConfig", "a" + std::to_string(k)}}});
    }
    return rows;
}

// Each row raises a single property by the amount of one shown step. Speed moves by 500 and dodge
// by 30, the widths of one unit in their views, so a spent point adds exactly 1 to the figure on
// screen.
const Rows kAdditionRows = {{"a0", {{"StrengthAdd", "1"}}},
                            {"a1", {{"ShieldAdd", "1"}}},
                            {"a2", {{"AttackAdd", "1"}}},
                            {"a3", {{"BaseMoveSpeedAdd", "500"}}},
                            {"a4", {{"DodgeProbabilityAdd", "30"}}}};
// StrengthenNum grants one property point for each star, so BloodMage has one at level 1 and two
// at level 2. The reset rows put the currency in Value3 and the price in Value4.
// BloodMageTalentPage lists the hero's page ids, and these must exist in TalentPageConfig.
const Rows kSettingRows = {{"StrengthenNum", {{"Value3", "1;1"}}},
                           {"ResetPropertyPoint", {{"Value3", "0"}, {"Value4", "100"}}},
                           {"BloodMageTalentPage", {{"Value3", "1;2"}}},
                           {"FastEditNum", {{"Value1", "10"}}}};

// A snapshot of what both sides hold of the account.
struct Holdings {
    // The four lists run in parallel, one entry for each hero in the order of the hero index. A
    // hero that is not owned still takes a place, with level -1, so the positions agree on both
    // sides.
    std::vector<int> levels, curSkins;
    std::vector<std::vector<int32_t>> skins;
    std::vector<std::vector<int>> points;
    int diamond = 0, star = 0;
    // The defaulted comparison covers all fields, so one check of two snapshots tells whether
    // anything moved. A field added here takes part at once and has to be filled by both
    // ClientHoldings and ServerHoldings.
    friend bool operator==(const Holdings&, const Holdings&) = default;
};

// Joins a client store and a game server inside one process. Requests of the window pile up in the
// recording transport and nothing is answered until a test calls Exchange, which lets the tests
// look at the state between a request and its reply. Both sides start from the same rows, so a
// difference between them comes from the logic and not from the data.
class HeroWindowTest : public CommonPopupWorld {
protected:
    // The order matters: rows first, then the tables' load and the game server that is given their
    // folder, then the account, then the login that reads it, and last the menu and UI that point
    // at the store made from that login.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterHeroPanels();
        // The skin counts are static state of the panel class, so counts taken from another test's
        // rows are dropped before this test's rows come in.
        StrengthenSubPanel::ResetSkinCountsForTesting();
        Both("PropertyConfig", HeroPropertyRows());
        Both("SkinConfig", HeroSkinRows());
        Both("PropertyStrengthenConfig", StrengthenRows());
        Both("PropertyAdditionConfig", kAdditionRows);
        Both("BaseSettingConfig", SettingRows(), true);
        // The game server's account starts without pets. Cat is the one the tests grant, and Dog
        // stands for a pet that exists in the rows but is not owned.
        Both("PetConfig", {{"Cat", {{"HeadPath", "Pet/Cat"}, {"Name_I2Localize", "Cat_Name"}}}, {"Dog", {{"HeadPath", "Pet/Dog"}}}});
        Both("TalentPageConfig", {{"1", {{"TalentSpritePath", "TalentPage/GuardBook;TalentPage/GuardIcon"}, {"Name_I2Localize", "Page1"}}},
                                  {"2", {{"TalentSpritePath", "TalentPage/FuryBook;TalentPage/FuryIcon"}, {"Name_I2Localize", "Page2"}}}});
        // This table goes to the client alone, as these cases just need a row to build page
        // records from. The talent fixtures write their own talents to both sides in MoreRows.
        tables->Table("TalentConfig", {{"101", {}}});
        // Type and Num are parallel lists: Cat101 asks for 100 of currency 0 and 30 of currency 2,
        // Cat102 for 50 of currency 0. The key is the pet's name followed by 100 plus the rank.
        Both("PetStarLevelConfig", {{"Cat101", {{"Type", "0;2"}, {"Num", "100;30"}}}, {"Cat102", {{"Type", "0"}, {"Num", "50"}}}});
        // ForgeNum pieces of a sigil make one ForgeTarget. Both 0 means that nothing is made from
        // it.
        auto sigil = [](int type, int rarity, int forgeNum, int target) {
            return Cells{{"Type", std::to_string(type)}, {"Rarity", std::to_string(rarity)},
                         {"ForgeNum", std::to_string(forgeNum)}, {"ForgeTarget", std::to_string(target)}};
        };
        // 3201 has a full recipe, three pieces for one 3003, and differs from the others in its
        // rarity of 4. A test that sees it left out of a forge therefore shows that the rarity
        // decides, not a missing recipe.
        Both("PetSigilConfig", {{"3001", sigil(1, 0, 3, 3002)}, {"3002", sigil(1, 1, 3, 3003)}, {"3003", sigil(1, 4, 0, 0)},
                                {"3101", sigil(2, 0, 3, 3102)}, {"3102", sigil(2, 1, 0, 0)}, {"3201", sigil(3, 4, 3, 3003)}});
        Both("MaterialConfig", {{"3001", {}}, {"3002", {}}, {"3003", {}}, {"3101", {}}, {"3102", {}}, {"3201", {}}}, true);
        // Exp is what it takes to leave the level of that key: 100 from level 0, 200 from level 1
        // and 300 from level 2. Level 3 has no row and is the top, so a fresh hero needs 600 in
        // all.
        Both("TalentLevelConfig", {{"0", {{"Exp", "100"}}}, {"1", {{"Exp", "200"}}}, {"2", {{"Exp", "300"}}}});
        // The parts of BasePropertyIntroduce stand in the order of the property views, so the
        // question button of AttObj3 shows the third part, Attack. The other entries hold one term
        // each.
        tables->Table("BaseI2LocalizeConfig",
                      {{"Role1", {{"value1_I2Localize", "Role1"}}},
                       {"RoleName1", {{"value1_I2Localize", "RoleName1"}}},
                       {"RoleIntroduction1", {{"value1_I2Localize", "RoleIntroduction1"}}},
                       {"BloodMageBloodline", {{"value1_I2Localize", "BloodMageBloodline"}}},
                       {"StarIntroduce", {{"value1_I2Localize", "StarIntroduce"}}},
                       {"PropertyNumIntroduce", {{"value1_I2Localize", "PropertyNumIntroduce"}}},
                       {"BasePropertyIntroduce", {{"value1_I2Localize", "Strength;Shield;Attack;Speed;Dodge"}}},
                       {"TalentedGoldenDust", {{"value1_I2Localize", "TalentedGoldenDust"}}}},
                      true);
        // Runs after the fixture's own rows, so a derived fixture can put its rows in place of
        // them, and before the load and the game server's start, after which new rows would come
        // too late.
        MoreRows();
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        game = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        // With 500 diamonds and 30 stars the main case can pay for one star (20 stars), a skin
        // (100 diamonds) and Bowman (300 diamonds), ending at 100 diamonds and 10 stars. Many
        // expected balances below count from these two figures.
        a.diamond = 500;
        a.star = 30;
        // The pair gives hero index 0, BloodMage, at level 1, so the first power-up in the tests
        // goes to level 2. The account is created before the login below because the store is
        // filled from that login's reply.
        ASSERT_TRUE(game->store().Create(a, {{0, 1}}));
        store = LoggedIn(transport, tables->net);
        // The UI and the menu hold plain pointers to the store. TearDown has to take them away
        // before the store is destroyed.
        UIUtils::SetAccount(store.get());
        menu = std::make_unique<session::TutorialMenuMgr>(peer, tables->net, hooks, [] { return 0.0; });
        menu->store = store.get();
        SetCharacterWindowServices({});
        SetPresetServices({});
    }
    // Takes things down against the order of their use: static services, then popups, then the
    // menu, then the account pointer, then the stores and the game server.
    void TearDown() override {
        SetCharacterWindowServices({});
        SetPresetServices({});
        // These services are static and the tests hang lambdas on them that capture locals or the
        // fixture. Left in place, they would be called in a later test with references to objects
        // that are gone.
        DiamondToTalentExperienceNotification::services = {};
        NewPetsUpgradeNotification::services = {};
        NewPetsSigilCraftNotification::markForgeAll = nullptr;
        // The popups are cached across openings and outlive a single test unless they are
        // destroyed here. The frame after the loop runs while the menu, the store and the game
        // server still exist, so panels being destroyed can still reach them.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        // The menu keeps a raw pointer to the store, so it goes first. The UI's account is then
        // put back to the base fixture's store before this one is freed.
        menu.reset();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        again.reset();
        game.reset();
        CommonPopupWorld::TearDown();
    }

    // What a family of cases adds to the rows before they are loaded.
    virtual Rows SettingRows() const { return kSettingRows; }
    virtual void MoreRows() {}

    // The rows go to the client's tables and, as the same text, to the game server's folder.
    void Both(std::string_view table, const Rows& rows, bool append = false) {
        // The append flag reaches the client's table alone, where it keeps the rows that are
        // already there. The game server's file is written from the given rows without it.
        tables->Table(table, rows, append);
        WriteServerRows(folder.Path(), table, rows);
    }
    // A store on the login the game server gives now.
    std::unique_ptr<player::UserDataManager> LoggedIn(net::testing::RecordingRoomTransport& t, net::NetSystemManager& n) {
        // The network manager is tied to the transport before a store is built on it, and the
        // login reply is then fed to that store. Passing a second transport and manager gives a
        // second, independent client of the same account, which knows just what the game server
        // stored.
        n.Init(t);
        player::UserDataServices s = ConnectedPlayerServices();
        auto made = std::make_unique<player::UserDataManager>(n, std::move(s));
        ReceiveRelogin(*game, t, 1, made.get());
        return made;
    }
    // The result code of a reply frame of the hero window's families.
    int CodeOf(const std::vector<std::uint8_t>& frame) const {
        // Decodes the frame and tries the reply types in turn. A frame of another family gives -1,
        // which no case expects, so a wrong reply fails the comparison instead of passing unseen.
        const std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(frame);
        if (auto* r = dynamic_cast<net::S2C_Powerup*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_UnlockRole*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_UnlockSkin*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_UseSkin*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_AddPropertyPoint*>(m.get())) return r->rtCode;
        return -1;
    }
    // The login the game server gives now, to the fixture's own store.
    void Relogin() {
        // Needed after a test changes the game server's records directly: until then the client
        // still shows the old figures. Some tests leave this call out on purpose, to have a client
        // that believes in more than the server holds.
        ASSERT_TRUE(ReceiveRelogin(*game, transport, 2, store.get()));
    }
    void Exchange() {
        // Hands the requests recorded since the last call to the game server and feeds its answers
        // back to the client. The answered count remembers how far it got, so a request is not
        // processed twice, and the reply frames are kept for the tests to decode.
        AnswerRequests(transport, *game, answered, &replies);
    }
    // A count of sent operations that tests take as a mark before an action. If it is unchanged
    // afterwards nothing was sent, and given to SentOf it limits the search to what came later.
    std::size_t Sent() const { return transport.operations.size(); }

    // Returns the store's own record and not a copy, so a test that writes through it changes what
    // the client believes, without the game server knowing. The result is null for a hero the
    // login did not list.
    player::RolePtr Role(const std::string& hero) const {
        for (const auto& r : store->data().roleDataArray) {
            if (r->role.value_or("") == hero) return r;
        }
        return nullptr;
    }
    // Opens the window on a hero (closing it first when it is open, as the lobby does).
    void Open(const std::string& hero, bool isEditor = false, int tab = 0, std::function<void()> onClose = nullptr) {
        // Closes with the guide's close since that one does not run the caller's close callbacks,
        // which would otherwise mix into the calls a test is recording. The second of run time
        // lets the closing finish before the window is shown again.
        if (engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::NewCharacterNotification); p && p->IsVisible()) {
            Window().GuideAutoClickClose();
            Run(1.0f);
        }
        ShowNewCharacterNotification(Role(hero), isEditor, tab, std::move(onClose));
        Run(1.2f);
    }
    NewCharacterNotification& Window() { return Panel<NewCharacterNotification>(UINotificationUtil::NewCharacterNotification); }
    StrengthenSubPanel& Tab() { return *Window().strengthen(); }
    UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::NewCharacterNotification); }
    // Root of the strengthen tab. Paths given to Press, Shows and Read start below it, so parts
    // outside the tab, such as the tab strip and the close button, need their full path through
    // Driver.
    static constexpr const char* kC = "Background/CharacterObj/";
    std::string P(const std::string& rest) const { return kC + rest; }
    bool Shows(const std::string& rest) { return Driver().State(P(rest)).active; }
    std::string Read(const std::string& rest) { return Driver().ReadText(P(rest)); }
    // Presses yes in the shared confirm popup. Purchases in the window send their request from
    // here and not from the first button, so a test needs both steps before Exchange has anything
    // to answer.
    void Confirm() {
        ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath));
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Run(0.5f);
    }
    void Press(const std::string& rest) {
        Driver().Click(P(rest));
        Run(0.2f);
    }

    // Decodes the operations from the given mark on and picks those of type M. The returned
    // pointers refer to messages owned by the fixture's decoded list, so they stay valid until the
    // fixture is gone.
    template <class M>
    std::vector<M*> SentOf(std::size_t from) {
        return RequestsOf<M>(transport, tables->net, decoded, from);
    }

    // Brings the client's records into the form the game server keeps, so that differences of mere
    // representation do not count as a disagreement.
    Holdings ClientHoldings(player::UserDataManager& s) const {
        Holdings h;
        for (const auto& r : s.data().roleDataArray) {
            h.levels.push_back(r->roleLevel);
            // The game server has no record for a hero that is not owned, so its side reports skin
            // 0. The client's value for such a hero is replaced by 0 to match.
            h.curSkins.push_back(r->roleLevel >= 0 ? r->curSkin : 0);
            std::vector<int32_t> skins;
            for (int32_t k : r->skinArray.value_or(std::vector<int32_t>{})) {
                // Skin 0 comes with the hero and may stand in the client's list. It is left out so
                // that the list compares with the skins the server has on record.
                if (k != 0) skins.push_back(k);
            }
            h.skins.push_back(skins);
            h.points.push_back(r->myStrengthenIdList);
        }
        h.diamond = s.diamond();
        h.star = s.starNum();
        return h;
    }
    // Reads straight from the database through the record classes and not through a reply, so it
    // shows what was really stored even when the reply said something else.
    Holdings ServerHoldings() {
        Holdings h;
        gameserver::HeroRecords heroes(game->store());
        gameserver::PlayerLedger ledger(game->store());
        // Runs over the hero indices of the server and reports a missing record as level -1, the
        // client's mark for a hero not owned. Both lists must come out equally long for a snapshot
        // comparison to succeed.
        for (int role = 0; role < gameserver::HeroRecords::kHeroCount; ++role) {
            const auto hero = heroes.Hero("me", role);
            h.levels.push_back(hero ? hero->level : -1);
            h.curSkins.push_back(hero ? hero->curSkin : 0);
            const std::vector<int> skins = heroes.Skins("me", role);
            h.skins.emplace_back(skins.begin(), skins.end());
            h.points.push_back(heroes.PropertyPoints("me", role));
        }
        h.diamond = ledger.Balance("me", kDiamond);
        h.star = ledger.Balance("me", kStar);
        return h;
    }

    // Declared before the game server that is pointed at it, so that it is destroyed after the
    // server.
    testcommon::TempFolder folder{"hero-window"};
    std::unique_ptr<gameserver::GameServer> game;
    // The second transport, with netAgain below, belongs to the later login alone. The first
    // client keeps its connection and its state while the new one is compared with it.
    net::testing::RecordingRoomTransport transport, transportAgain;
    net::NetSystemManager netAgain;
    std::unique_ptr<player::UserDataManager> store, again;
    room::NetworkingPeer peer;
    session::SessionHooks hooks;
    std::unique_ptr<session::TutorialMenuMgr> menu;
    std::size_t answered = 0;
    std::vector<std::unique_ptr<net::BaseProtocol>> decoded;
    std::vector<std::vector<std::uint8_t>> replies;
};

// The account for presets: BloodMage with two pages holding a learned talent (the server lays
// out the same two), ten card pages of which 0 and 3 are unnamed, the pet Cat owned.
class LoadoutPresetTest : public HeroWindowTest {
protected:
    // Runs the base set-up first because the pages, cards and pets below are written into the
    // store it creates. The client's lists are filled by hand, so what the game server knows of
    // them is the pet added here and the pages it lays out itself.
    void SetUp() override {
        HeroWindowTest::SetUp();
        gameserver::PetRecords(game->store()).Add("me", "Cat");
        player::UserData& d = store->mutableData();
        auto& pages = Role("BloodMage")->myTalentPageDataList;
        pages.clear();
        for (int id : {1, 2}) {
            auto page = std::make_shared<player::MyTalentPageData>();
            page->row = config::TalentPageConfig::Current().Get(id);
            page->myTalentDataList.push_back(std::make_shared<player::MyTalentData>(config::TalentConfig::Current().Get(101), 1));
            // The first page is worn. Presets in the tests name the second one, so applying a
            // preset asks for a real change.
            page->isWear = id == 1;
            pages.push_back(page);
        }
        auto& cards = d.newCardPackageData->newCardPageDataList;
        cards.clear();
        for (int i = 0; i < 10; ++i) {
            auto page = std::make_shared<net::NewCardPageData>();
            // Two unnamed pages make a search by name ambiguous: a preset saved with page 3 would
            // find page 0 first. The tests can thus tell whether the position is used.
            page->name = i == 0 || i == 3 ? std::string() : "deck" + std::to_string(i);
            page->newCardPackageConfig = std::vector<net::String>{};
            page->isWear = i == 0;
            cards.push_back(page);
        }
        net::S2C_PetData cat;
        cat.petid = std::string("Cat");
        cat.petlevel = 1;
        // Cat is built from a server record and counts as owned, Dog from its config row alone and
        // does not. The editor is expected to offer one pet from this list of two.
        d.petDataArray = {std::make_shared<player::MyPetData>(cat),
                          std::make_shared<player::MyPetData>(config::PetConfig::Current().Get("Dog"))};
    }
    NewShortcutApplicationNotification& List() {
        return Panel<NewShortcutApplicationNotification>(UINotificationUtil::NewShortcutApplicationNotification);
    }
    NewShortcutApplicationInfoNotification& Editor() {
        return Panel<NewShortcutApplicationInfoNotification>(UINotificationUtil::NewShortcutApplicationInfoNotification);
    }
    // The grid's child 0 is not an entry, so entry i is child i + 1. The click event is raised
    // directly on the button.
    static void PressEntry(const std::string& grid, std::size_t i) {
        engine::GameObject& g = UIDriver::ForPopup(UINotificationUtil::NewShortcutApplicationInfoNotification).Get("Background/" + grid);
        g.Child(i + 1).GetComponent<engine::Button>()->onClick.Emit();
    }
    const NewShortcutApplicationNotification::Item& Row(int slot) { return List().items().at(static_cast<std::size_t>(slot)); }
};

// Goes through four purchases on one account, so each balance builds on the step before: 30 stars
// less 20, then 500 diamonds less 100 for the skin and 300 for Bowman. In between, the window must
// redraw itself from each reply.
TEST_F(HeroWindowTest, PowerUpUnlockSkinAndPointAreChargedAtTheRowShownAndANewLoginAgrees) {
    std::vector<std::vector<std::string>> events;
    CharacterWindowServices s;
    // Flattens an event to one list of strings, the id first, so that a whole log can be compared
    // in a single check.
    s.logEvent = [&](int event, const std::vector<std::string>& values) {
        std::vector<std::string> e{std::to_string(event)};
        e.insert(e.end(), values.begin(), values.end());
        events.push_back(e);
    };
    SetCharacterWindowServices(s);
    Open("BloodMage");
    EXPECT_EQ(Read("TopObj/StarText"), "30");
    ASSERT_TRUE(Shows("StarLevelUpBtn"));
    EXPECT_EQ(Read("CardNumText"), "3");
    // BloodMage1 holds three cards, so the third cell is open and the fourth is still locked.
    EXPECT_TRUE(Shows("CardGrid/Item3/Lock") == false && Shows("CardGrid/Item4/Lock"));

    // The second star: the next row's 20 stars.
    const int stars = store->starNum();
    Press("StarLevelUpBtn");
    Confirm();
    Exchange();
    Run(1.5f);
    EXPECT_EQ(Role("BloodMage")->roleLevel, 2);
    // The price is read from the row and not written as a number, so the check follows the same
    // row the window shows.
    EXPECT_EQ(store->starNum(), stars - config::PropertyConfig::Current().Get("BloodMage2")->UnlockNeedDiamond);
    EXPECT_TRUE(Shows("StarParent/Star2"));
    EXPECT_FALSE(Shows("StarParent/Star3"));
    EXPECT_EQ(Read("CardNumText"), "4");
    EXPECT_FALSE(Shows("StarLevelUpBtn")) << "no row for a third star";
    // Each star has brought one property point and none is spent yet, so two are free.
    EXPECT_EQ(Read("RightObj/PropertyText"), "2");
    EXPECT_EQ(events, (std::vector<std::vector<std::string>>{{"30005", "0", "BloodMage", "2"}}));
    // The same reply again is no answer to a request of the window: nothing more here.
    ASSERT_FALSE(replies.empty());
    // The last frame is the power-up's reply, delivered a second time with no request waiting. The
    // event count must stay at 1, or a repeated frame would log the purchase twice.
    transport.Receive(net::NetSystemManager::kServerEventCode, replies.back());
    Run(0.3f);
    EXPECT_EQ(events.size(), 1u);

    // A point on blood: 10000.
    Press("RightObj/AttObj1/AddBtn");
    Exchange();
    Run(3.0f);
    EXPECT_EQ(Role("BloodMage")->myStrengthenIdList, std::vector<int>{10000});
    // One of the two points is spent. The strength shown rises from the row's 3 by the addition of
    // 1 to 4, and the reset button appears as there is now something to reset.
    EXPECT_EQ(Read("RightObj/PropertyText"), "1");
    EXPECT_EQ(Read("RightObj/AttObj1/NumText"), "4");
    EXPECT_TRUE(Shows("RightObj/ResetPropertyBtn"));

    // Skin 1 bought at its 100 diamonds, then worn.
    Press("RightCharacterBtn");
    ASSERT_TRUE(Shows("NeedUnlockObj/UnlockSkinBtn"));
    EXPECT_NE(Read("NeedUnlockObj/CostText").find("100"), std::string::npos) << Read("NeedUnlockObj/CostText");
    Press("NeedUnlockObj/UnlockSkinBtn");
    Confirm();
    Exchange();
    EXPECT_EQ(store->diamond(), 400);
    // Buying a skin does not put it on. The bought skin offers the use button, and wearing it
    // takes a request of its own.
    ASSERT_TRUE(Shows("UseSkinBtn"));
    Press("UseSkinBtn");
    Exchange();
    EXPECT_EQ(Role("BloodMage")->curSkin, 1);
    EXPECT_TRUE(Shows("UsingSkinText"));

    // Bowman from the hero list, unlocked at its row's 300 diamonds.
    Tab().characterItems()[1].btn->onClick.Emit();
    Run(0.6f);
    // The second entry of the hero list is Bowman. This is asserted before buying, so that a
    // changed order stops the test here and not at a confusing price.
    ASSERT_EQ(Window().myRoleData()->role.value_or(""), "Bowman");
    ASSERT_TRUE(Shows("NeedUnlockObj/UnlockCharacterBtn"));
    Press("NeedUnlockObj/UnlockCharacterBtn");
    Confirm();
    Exchange();
    // Level 0 is an owned hero without a star, while -1 means not owned.
    EXPECT_EQ(Role("Bowman")->roleLevel, 0);
    EXPECT_EQ(store->diamond(), 400 - config::PropertyConfig::Current().Get("Bowman")->UnlockNeedDiamond);
    EXPECT_TRUE(Shows("UsingSkinText"));
    EXPECT_TRUE(Shows("StarLevelUpBtn"));

    // Both sides hold the same, and a new login shows it.
    const Holdings client = ClientHoldings(*store);
    // The client's state was built up from four separate replies. Comparing it with the database
    // catches a reply that reports something other than what was stored, and the fresh login then
    // checks that the stored state is also what the server hands out.
    EXPECT_EQ(client, ServerHoldings());
    again = LoggedIn(transportAgain, netAgain);
    EXPECT_EQ(ClientHoldings(*again), client);
}

// Sends requests past the window, as a changed client could, and checks four places after each:
// the reply's code, the database, the client's record and the text on screen.
TEST_F(HeroWindowTest, RefusedRequestsLeaveBothSidesAsTheyWere) {
    gameserver::PlayerLedger ledger(game->store());
    // The request is a function, so the message is built when its case runs. The name goes into
    // the failure text, as all cases share the same checks.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<net::BaseProtocol>()> request;
        int code;
    };
    // Power is the level asked for, not a step: from level 1 a 2 is the next star and a 3 skips
    // one.
    auto powerUp = [](int power) {
        auto m = std::make_shared<net::C2S_Powerup>();
        m->uid = std::string("me");
        m->role = std::string("BloodMage");
        m->power = power;
        return m;
    };
    auto unlockSkin = [](const char* hero, int skin) {
        auto m = std::make_shared<net::C2S_UnlockSkin>();
        m->uid = std::string("me");
        m->role = std::string(hero);
        m->skin = skin;
        return m;
    };
    auto point = [](int id) {
        auto m = std::make_shared<net::C2S_AddPropertyPoint>();
        m->uid = std::string("me");
        m->role = std::string("BloodMage");
        m->strengthenId = id;
        return m;
    };
    // Each case breaks one condition while the others hold as far as possible. 10001 is a valid id
    // for BloodMage and fails because its one point is spent, while 20000 belongs to the second
    // hero. A short balance gives 4010, the other refusals here 4001.
    const std::vector<Case> cases = {
        {"a short balance", [&] { return powerUp(2); }, 4010},
        {"a level skipped", [&] { return powerUp(3); }, 4001},
        {"a hero not for sale", [] {
             auto m = std::make_shared<net::C2S_UnlockRole>();
             m->uid = std::string("me");
             m->role = std::string("Scat");
             return m;
         }, 4001},
        {"a skin not for sale", [&] { return unlockSkin("BloodMage", 2); }, 4001},
        {"a skin of a hero not owned", [&] { return unlockSkin("Bowman", 1); }, 4001},
        {"wearing a skin not owned", [] {
             auto m = std::make_shared<net::C2S_UseSkin>();
             m->uid = std::string("me");
             m->role = std::string("BloodMage");
             m->skin = 1;
             return m;
         }, 4001},
        {"another hero's strengthenId", [&] { return point(20000); }, 4001},
        {"a point with none left", [&] { return point(10001); }, 4001},
    };
    // One point to spend at level 1, spent; stars short of the second star's 20.
    Open("BloodMage");
    // The third property is view index 2, so this stores 10002 and uses up the only point of level
    // 1.
    Press("RightObj/AttObj3/AddBtn");
    Exchange();
    // Leaves 15 of the 30 stars, short of the 20 for the next star. The change is made behind the
    // client's back, hence the login and the reopening that follow.
    ASSERT_TRUE(ledger.Spend("me", {{kStar, 15}}));
    Relogin();
    Open("BloodMage");
    const Holdings before = ServerHoldings();
    // The refusals below are judged by nothing having changed, which means something only if both
    // sides agree at the start.
    ASSERT_EQ(ClientHoldings(*store), before);
    ASSERT_EQ(before.points[0], std::vector<int>{10002});
    const std::string shownStars = Read("TopObj/StarText");
    for (const Case& c : cases) {
        const std::size_t sent = Sent();
        auto m = c.request();
        ASSERT_EQ(tables->net.SendMessage(*m, false), net::SendResult::Sent) << c.name;
        const std::size_t answers = replies.size();
        Exchange();
        Run(0.3f);
        EXPECT_GT(Sent(), sent) << c.name;
        // Exactly one reply must come back for each request. With none, the code check would read
        // the reply of the case before.
        ASSERT_EQ(replies.size(), answers + 1) << c.name;
        EXPECT_EQ(CodeOf(replies.back()), c.code) << c.name;
        EXPECT_EQ(ServerHoldings(), before) << c.name;
        EXPECT_EQ(ClientHoldings(*store), before) << c.name;
        // The window is open all the while and has to keep its figures too, so a refusal must not
        // be drawn as if it had succeeded.
        EXPECT_EQ(Read("TopObj/StarText"), shownStars) << c.name;
        EXPECT_EQ(Read("RightObj/PropertyText"), "0") << c.name;
    }
    // The client itself sends nothing it cannot pay: the confirm re-tests the balance.
    const std::size_t sent = Sent();
    Press("StarLevelUpBtn");
    // The window may stop at the button or at the confirm popup. Both are accepted as long as no
    // request leaves.
    if (UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath)) Confirm();
    EXPECT_EQ(Sent(), sent);
}

// One list collects the callbacks in the order they run, so the test checks both which of them a
// way of closing calls and their sequence.
TEST_F(HeroWindowTest, TabsCloseAndDeveloperMode) {
    std::vector<std::string> calls;
    CharacterWindowServices s;
    bool lobby = true;
    s.inLobby = [&] { return lobby; };
    s.rebuildLobbyHero = [&] { calls.push_back("rebuild"); };
    SetCharacterWindowServices(s);
    Open("BloodMage", false, 0, [&] { calls.push_back("onClose"); });
    Window().onCloseBtnClick.push_back([&] { calls.push_back("tab"); });
    EXPECT_EQ(Window().curTapIndex(), 0);
    EXPECT_FALSE(Driver().State("Background/TabStrip/TapBtn3").interactable);
    Driver().Click("Background/TabStrip/TapBtn2");
    Run(0.3f);
    EXPECT_EQ(Window().curTapIndex(), 1);
    EXPECT_TRUE(Driver().State("Background/TalentObj").active);
    EXPECT_FALSE(Driver().State("Background/CharacterObj").active);
    Driver().Click("Background/CloseBtn");
    Run(1.0f);
    // The close button runs the window's own listeners first, then the caller's action, then the
    // lobby's rebuild. A caller can therefore rely on its action running before the lobby hero is
    // rebuilt.
    EXPECT_EQ(calls, (std::vector<std::string>{"tab", "onClose", "rebuild"}));

    // Reopened with -1: the tab last shown. The guide's close calls nothing.
    calls.clear();
    Open("BloodMage", false, -1, [&] { calls.push_back("onClose"); });
    // The talent tab was the last one shown before closing, so -1 opens on index 1.
    EXPECT_EQ(Window().curTapIndex(), 1);
    Window().GuideAutoClickClose();
    Run(1.0f);
    EXPECT_TRUE(calls.empty());

    // Developer mode on a copy: every skin owned, no power-up, no hero list, no rebuild; the
    // point and the skin change the copy only.
    auto copy = std::make_shared<player::MyRoleData>(*Role("Lillian"));
    // The account does not own Lillian. The copy is raised to level 1 to have a point to spend,
    // and the account's own record is checked further down to be still at -1.
    copy->roleLevel = 1;
    const std::size_t sent = Sent();
    ShowNewCharacterNotification(copy, true, 0, [&] { calls.push_back("onClose"); });
    Run(1.2f);
    EXPECT_FALSE(Shows("StarLevelUpBtn"));
    EXPECT_FALSE(Shows("CharacterScrollRect"));
    // The list includes skin 2, which the arrows step over, and it ends at 3 because her rows do.
    EXPECT_EQ(copy->skinArray.value_or(std::vector<int32_t>{}), (std::vector<int32_t>{0, 1, 2, 3}));
    Press("RightObj/AttObj2/AddBtn");
    Press("RightCharacterBtn");
    ASSERT_TRUE(Shows("UseSkinBtn"));
    Press("UseSkinBtn");
    EXPECT_EQ(copy->curSkin, 1);
    // Lillian is the seventh hero and AttObj2 is view index 1, which makes 70001. It is written to
    // the copy at once, with no request and no reply.
    EXPECT_EQ(copy->myStrengthenIdList, std::vector<int>{70001});
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(Role("Lillian")->roleLevel, -1);
    Driver().Click("Background/CloseBtn");
    Run(1.0f);
    // The listener added at the first opening is still attached, so it runs again here. What is
    // missing against the first close is the rebuild.
    EXPECT_EQ(calls, (std::vector<std::string>{"tab", "onClose"}));
}

TEST_F(HeroWindowTest, SkinArrowsStepOverMarkedSkinsAndStopAtAGap) {
    struct Case {
        const char* hero;
        std::vector<int> rights, lefts;  // curSkin after each press, from 0
    };
    // Lillian goes from 0 to 1, over the marked 2 to 3, and round to 0. To the left she starts
    // with the wrap to 3. Old has a row 3 but none for 2, so counting ends at 1 and skin 3 cannot
    // be reached. Scat has a single skin and stays on it.
    const std::vector<Case> cases = {
        {"Lillian", {1, 3, 0, 1}, {3, 1, 0, 3}},
        {"Old", {1, 0}, {1, 0}},
        {"Bowman", {1, 0}, {1, 0}},
        {"Scat", {0}, {0}},
    };
    for (const Case& c : cases) {
        Open(c.hero);
        for (std::size_t i = 0; i < c.rights.size(); ++i) {
            Press("RightCharacterBtn");
            EXPECT_EQ(Tab().curSkin(), c.rights[i]) << c.hero << " right " << i;
        }
        // Puts the showcase back on the worn skin 0 before the way to the left is tried. Lillian
        // ends the first loop on 1, from where the first step left would give 0 and not the
        // expected 3.
        Tab().UpdateView();
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            Press("LeftCharacterBtn");
            EXPECT_EQ(Tab().curSkin(), c.lefts[i]) << c.hero << " left " << i;
        }
    }
    // An unowned hero on another skin: no unlock, the text for a hero not owned.
    Open("Bowman");
    Press("RightCharacterBtn");
    EXPECT_FALSE(Shows("NeedUnlockObj/UnlockCharacterBtn"));
    EXPECT_FALSE(Shows("NeedUnlockObj/UnlockSkinBtn"));
    // Browsing an unowned hero's other skins gives a reason and no offer: the skin could not be
    // bought without the hero.
    EXPECT_EQ(Read("NeedUnlockObj/CostText"), "尚未拥有角色");
    // Scat is not for sale: no cost icon.
    Open("Scat");
    EXPECT_FALSE(Shows("NeedUnlockObj/CostImage"));
    EXPECT_EQ(Read("NeedUnlockObj/CostText"), "限特殊活动获取");
}

// The hero's title, name, introduction and bloodline are entries of the base text lists, shown as
// the translation of their full term.
TEST_F(HeroWindowTest, TheHerosTextsAreTheTermsOfItsBaseTextLists) {
    Open("BloodMage");
    // The first three entries are found by a number, 1 for BloodMage, the bloodline by the hero's
    // name. Without translations loaded the full term is shown, so the test sees exactly which
    // entry was used.
    EXPECT_EQ(Read("RoleNameText"), kBaseText + "Role1");
    EXPECT_EQ(Read("CharacterNameTitle"), kBaseText + "RoleName1");
    EXPECT_EQ(Read("RoleIntroduction"), kBaseText + "RoleIntroduction1");
    EXPECT_EQ(Read("RightObj/BloodlineText"), kBaseText + "BloodMageBloodline");
}

// Holding a question button shows the translation of its base text entry's term in the tips bubble.
TEST_F(HeroWindowTest, HeldQuestionButtonsShowTheirTermsTranslations) {
    struct Case {
        int tab;
        std::string button, entry;
    };
    // The third button belongs to one property of a shared list: its entry is the third part of
    // BasePropertyIntroduce and not a row of its own. The last one lies on the talent tab, hence
    // the tab index in each case.
    const std::vector<Case> cases = {
        {0, "Background/CharacterObj/StarTipsBtn", "StarIntroduce"},
        {0, "Background/CharacterObj/RightObj/PropertyTipsBtn", "PropertyNumIntroduce"},
        {0, "Background/CharacterObj/RightObj/AttObj3/TipsBtn", "Attack"},
        {1, "Background/TalentObj/RightObj/QuestionBtn", "TalentedGoldenDust"},
    };
    // The manager is global. It is cleared here to start from known sources and again at the end,
    // because other tests expect to read bare terms and would get these translations instead.
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese"});
    // The translation differs from the term and carries the entry's name, so a matching bubble
    // proves both that a lookup took place and that it was the right one.
    for (const Case& c : cases) source.SetTerm(kBaseText + c.entry, 0, "说明" + c.entry);
    localization::LocalizationManager::AddSource(std::move(source));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open("BloodMage", false, c.tab);
        auto* held = Driver().Get(c.button).GetComponent<engine::Button>();
        ASSERT_NE(held, nullptr);
        // The bubble belongs to the time the button is held, so its text is read between the press
        // and the release. A plain click would be over before there is anything to read.
        held->onPointerDown.Emit();
        EXPECT_EQ(UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath).ReadText("Bg/Text"), "说明" + c.entry);
        held->onPointerUp.Emit();
        Run(0.5f);
    }
    localization::LocalizationManager::ResetForTesting();
}

// The strengthen tab's talent area: before the game server has laid the hero's pages out (at its
// first talent request) it shows the first page as it will be laid out, worn with nothing spent;
// with pages, the first worn one.
TEST_F(HeroWindowTest, TheTalentAreaShowsTheFirstPageBeforeThePagesAreLaidOutThenTheWornOne) {
    const std::string kPageTerm = "Config/TalentPageConfig/";
    struct Case {
        const char* name;
        std::vector<bool> worn;  // the hero's page records (none: not laid out yet)
        std::string emblem, book, title;
    };
    // The page row's sprite list has the book first and the emblem second: page 1 gives GuardBook
    // and GuardIcon. With no records the tab must fall back to the first page's row. With two
    // records it must follow the worn mark and not the position.
    const std::vector<Case> cases = {
        {"no page records", {}, "TalentPage/GuardIcon", "TalentPage/GuardBook", kPageTerm + "Page1"},
        {"the second page worn", {false, true}, "TalentPage/FuryIcon", "TalentPage/FuryBook", kPageTerm + "Page2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This is the list inside the account's record. It is emptied in each round, so the first
        // case really has no pages and the second does not add to earlier ones.
        auto& pages = Role("BloodMage")->myTalentPageDataList;
        pages.clear();
        for (std::size_t i = 0; i < c.worn.size(); ++i) {
            auto page = std::make_shared<player::MyTalentPageData>();
            page->row = config::TalentPageConfig::Current().Get(static_cast<int>(i) + 1);
            page->isWear = c.worn[i];
            pages.push_back(page);
        }
        Open("BloodMage");
        engine::GameObject& emblem = Driver().Get(P("Flower"));
        // The picture itself is checked besides the path, since an image without a sprite would be
        // drawn as a plain box.
        ASSERT_TRUE(emblem.GetComponent<engine::Image>()->sprite) << "the emblem draws as a blank box";
        EXPECT_EQ(social::SpritePathOf(emblem), c.emblem);
        EXPECT_EQ(social::SpritePathOf(Driver().Get(P("BookBg"))), c.book);
        EXPECT_EQ(Read("TalentName"), c.title);
        // The hero has talent level 0 and nothing spent, so none of 0 points are free.
        EXPECT_EQ(Read("TalentNum"), "0/0");
    }
}

TEST_F(HeroWindowTest, PropertyViewsShowTruncatedQuotients) {
    Open("BloodMage");
    struct Case {
        int view;
        const char* column;
        int value, shown;
    };
    // The figures fit speed as (value - 5500) / 500 and dodge as value / 30, both cut down to
    // whole numbers: 5999 gives 499 / 500 = 0, 10499 gives 4999 / 500 = 9, and 59 gives 1 where
    // rounding would give 2. The other three show the value as it is.
    const std::vector<Case> cases = {
        {3, "BaseMoveSpeed", 5999, 0}, {3, "BaseMoveSpeed", 6000, 1}, {3, "BaseMoveSpeed", 10499, 9},
        {4, "DodgeProbability", 59, 1}, {4, "DodgeProbability", 60, 2}, {0, "Strength", 7, 7},
        {1, "Shield", 2, 2},           {2, "Attack", 9, 9},
    };
    for (const Case& c : cases) {
        // Works on a copy of the row. The table's row is shared by the whole client, so a change
        // there would leak into later cases.
        config::PropertyConfigRow row = *config::PropertyConfig::Current().Get("BloodMage");
        const std::string column = c.column;
        if (column == "BaseMoveSpeed") row.BaseMoveSpeed = c.value;
        if (column == "DodgeProbability") row.DodgeProbability = c.value;
        if (column == "Strength") row.Strength = c.value;
        if (column == "Shield") row.Shield = c.value;
        if (column == "Attack") row.Attack = c.value;
        EXPECT_EQ(Tab().propertyView(c.view).GetCurNum(row), c.shown) << c.column << " " << c.value;
    }
    // A view at 9 offers no spend; the step text sits 20 units right per shown value.
    auto role = Role("BloodMage");
    config::PropertyConfigRow nine = *config::PropertyConfig::Current().Get("BloodMage");
    nine.Attack = 9;
    // One free point is passed in, so the missing button can be put down to the value of 9 and not
    // to a lack of points. The redraw that follows uses the real row with attack 2 and brings the
    // button back.
    Tab().propertyView(2).UpdateView(role, nine, 1);
    EXPECT_FALSE(Shows("RightObj/AttObj3/AddBtn"));
    Tab().UpdateCharacterProperty();
    EXPECT_TRUE(Shows("RightObj/AttObj3/AddBtn"));
    EXPECT_EQ(Read("RightObj/AttObj3/AddText"), "+1");
}

// Follows one preset through its life: edited, saved, kept against a refused overwrite, loaded by
// a new login, applied outside the lobby and applied inside it.
TEST_F(LoadoutPresetTest, APresetIsSavedAppliedWithItsOwnCardPageRefusedAndKept) {
    UINotificationUtil::ShowNewShortcutApplicationNotification();
    Run(0.5f);
    ASSERT_EQ(List().items().size(), 10u);
    EXPECT_FALSE(Row(3).box->ActiveSelf());
    // Slots are counted from 0 in code and from 1 on screen.
    EXPECT_EQ(Row(3).numText->text, "4");

    // The editor on the empty slot 3: the first hero entry, card page 0, the owned pet.
    Row(3).editBtn->onClick.Emit();
    Run(0.5f);
    // A hero entry is a hero together with one of its talent pages, so BloodMage's two pages make
    // two entries. Dog is not owned and is missing from the pet entries.
    EXPECT_EQ(Editor().roleEntries(), 2u);
    EXPECT_EQ(Editor().cardEntries(), 10u);
    EXPECT_EQ(Editor().petEntries(), 1u);
    // Drop-downs: one list open at a time; the mask closes them.
    Editor().OnClickRoleDownBtn();
    EXPECT_TRUE(Editor().IsRoleUp());
    Editor().OnClickCardDownBtn();
    EXPECT_FALSE(Editor().IsRoleUp());
    EXPECT_TRUE(Editor().IsCardUp());
    PressEntry("CardGrid", 3);
    EXPECT_FALSE(Editor().IsCardUp());
    Editor().OnClickRoleDownBtn();
    PressEntry("RoleGrid", 1);
    std::size_t from = Sent();
    Editor().OnClickSaveBtn();
    // The save is a request and no more. The slot stays empty until the reply arrives, so a
    // refused save leaves nothing to undo.
    ASSERT_EQ(SentOf<net::C2S_ShortcutUseData>(from).size(), 1u);
    EXPECT_EQ(store->data().shortcutUseDataArrays[3], nullptr) << "nothing stored before the reply";
    Exchange();
    Run(0.3f);
    ASSERT_TRUE(store->data().shortcutUseDataArrays[3]);
    EXPECT_EQ(store->data().shortcutUseDataArrays[3]->cardPageindex, 3);
    // The second hero entry was picked, which stands for BloodMage's page index 1. This is a
    // position in the hero's list, while the wear request further down carries the page's id.
    EXPECT_EQ(store->data().shortcutUseDataArrays[3]->tanlentPageindex, 1);
    EXPECT_TRUE(Row(3).box->ActiveSelf());
    EXPECT_EQ(Row(3).w.petName->text, "Config/PetConfig/Cat_Name");

    // A forged save naming a pet not owned: refused, the old preset kept on both sides.
    net::C2S_ShortcutUseData forged;
    forged.uid = std::string("me");
    forged.index = 3;
    forged.roleName = std::string("BloodMage");
    forged.petName = std::string("Dog");
    // Dog has a config row on both sides, so the refusal rests on the ownership and not on an
    // unknown name.
    ASSERT_EQ(tables->net.SendMessage(forged, false), net::SendResult::Sent);
    Exchange();
    EXPECT_EQ(store->data().shortcutUseDataArrays[3]->petName.value_or(""), "Cat");
    // Position 0 here is the first stored preset and not slot 0. The account has stored one, the
    // preset of slot 3.
    EXPECT_EQ(gameserver::HeroRecords(game->store()).Shortcuts("me").at(0).petName, "Cat");
    // A new login carries the stored preset.
    again = LoggedIn(transportAgain, netAgain);
    ASSERT_TRUE(again->data().shortcutUseDataArrays[3]);
    EXPECT_EQ(again->data().shortcutUseDataArrays[3]->cardPageindex, 3);
    EXPECT_EQ(again->data().shortcutUseDataArrays[3]->tanlentPageindex, 1);
    EXPECT_EQ(again->data().shortcutUseDataArrays[3]->petName.value_or(""), "Cat");

    // Applied outside the lobby: page 3 itself (not unnamed page 0), no flag changed before the
    // replies, the list stays open.
    const bool page0Worn = Role("BloodMage")->myTalentPageDataList[0]->isWear;
    const bool page1Worn = Role("BloodMage")->myTalentPageDataList[1]->isWear;
    from = Sent();
    Row(3).useBtn->onClick.Emit();
    const auto talents = SentOf<net::C2S_WearTalenPage>(from);
    const auto cards = SentOf<net::C2S_WearCardPage>(from);
    const auto pets = SentOf<net::C2S_UsePet>(from);
    ASSERT_EQ(talents.size(), 1u);
    // The preset keeps page index 1, and the request names that page by its row id, which is 2.
    EXPECT_EQ(talents[0]->talentPageId, 2);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->index, 3);
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(pets[0]->petId.value_or(""), "Cat");
    // Exchange has not been called yet, so the worn flags must be as before. Marking them early
    // would show a page as worn even if the server refused it.
    EXPECT_EQ(Role("BloodMage")->myTalentPageDataList[0]->isWear, page0Worn);
    EXPECT_EQ(Role("BloodMage")->myTalentPageDataList[1]->isWear, page1Worn);
    EXPECT_TRUE(UINotificationUtil::Cached(UINotificationUtil::NewShortcutApplicationNotification)->IsVisible());

    // In the lobby the character swaps to the preset's hero and the list closes.
    std::vector<std::string> swapped;
    PresetServices ps;
    ps.inLobby = [] { return true; };
    // The service gets a whole player description. Recording the hero's name is enough to see that
    // the preset's hero was used and that the call came once.
    ps.appleRecreateCharacter = [&](const PlayerData& p) { swapped.push_back(p.RoleData->role.value_or("")); };
    SetPresetServices(ps);
    Row(3).useBtn->onClick.Emit();
    Run(1.0f);
    EXPECT_EQ(swapped, std::vector<std::string>{"BloodMage"});
    EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::NewShortcutApplicationNotification)->IsVisible());
    // An empty slot's use button sends nothing.
    from = Sent();
    Row(5).useBtn->onClick.Emit();
    // Slot 5 was not filled, so its button has nothing to apply and must not send half a request.
    EXPECT_EQ(Sent(), from);
}

TEST_F(LoadoutPresetTest, StoredSlotsNamingWhatTheAccountLacksShowEmpty) {
    struct Case {
        const char* name;
        std::string hero, pet;
        int talentPage, cardPage;
        bool shown;
    };
    // The limits follow from the fixture: two talent pages make index 2 the first one outside, ten
    // card pages make 9 the last valid one and 10 the first outside. An empty pet name is a valid
    // choice, an unknown one is not.
    const std::vector<Case> cases = {
        {"a preset of the account", "BloodMage", "Cat", 0, 3, true},
        {"no pet", "BloodMage", "", 1, 9, true},
        {"an unknown hero", "Nobody", "", 0, 0, false},
        {"an unknown pet", "BloodMage", "Ghost", 0, 0, false},
        {"a talent page outside", "BloodMage", "", 2, 0, false},
        {"a card page outside", "BloodMage", "", 0, 10, false},
        {"a negative card page", "BloodMage", "", 0, -1, false},
    };
    // The slots are written straight into the client's data, as if they had come with a login. The
    // pointer shown in the row must stay null for a bad one, so that its use button has nothing to
    // act on.
    auto& slots = store->mutableData().shortcutUseDataArrays;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto e = std::make_shared<net::S2C_ShortcutUseData>();
        e->rtCode = 2001;
        e->index = static_cast<int32_t>(i);
        e->roleName = cases[i].hero;
        e->petName = cases[i].pet;
        e->tanlentPageindex = cases[i].talentPage;
        e->cardPageindex = cases[i].cardPage;
        slots[i] = e;
    }
    // Drops messages from the set-up, so the count below covers this opening alone.
    tables->errors.clear();
    UINotificationUtil::ShowNewShortcutApplicationNotification();
    Run(0.5f);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Row(static_cast<int>(i)).box->ActiveSelf(), cases[i].shown) << cases[i].name;
        EXPECT_EQ(Row(static_cast<int>(i)).playerdata != nullptr, cases[i].shown) << cases[i].name;
    }
    const auto logged = std::count_if(tables->errors.begin(), tables->errors.end(),
                                      [](const std::string& e) { return e.rfind("preset slot", 0) == 0; });
    // Five of the seven cases are bad and each is to be reported once. The two good ones add
    // nothing.
    EXPECT_EQ(logged, 5);
    // The preset without a pet is shown like the others, with its pet picture hidden.
    EXPECT_FALSE(Row(1).w.petIcon->GetGameObject().ActiveSelf());
}


// ---- the diamond to talent experience popup ----------------------------------------------------

using LevelState = DiamondToTalentExperienceNotification::TalentLevelData;

// The rows of the fixture's table are Exp 100, 200, 300 (levels 0, 1, 2; 3 is the top).
TEST_F(HeroWindowTest, TalentLevelDataAddsLevelByLevelOnTheExperienceTable) {
    // The first three numbers are the start and what is added, the rest the expected state: level,
    // experience within it, what that level needs, how much was taken in and how much was left
    // over.
    struct Case {
        const char* name;
        int level, experience, add;
        int wantLevel, wantExperience, wantNeed, wantAdded, wantLeft;
        const char* exp;
        const char* addExp;
    };
    // Past the top: from level 0 with 50 it takes 50, 200 and 300 to reach level 3, 550 in all, so
    // 450 of the 1000 are handed back. Completing a level exactly moves on to the next one at 0
    // and does not stay at 100/100.
    const Case cases[] = {
        {"within a level", 0, 50, 20, 0, 70, 100, 20, 0, "70/100", "+20"},
        {"exactly completes a level", 0, 50, 50, 1, 0, 200, 50, 0, "0/200", "+50"},
        {"across a level", 0, 50, 120, 1, 70, 200, 120, 0, "70/200", "+120"},
        {"past the top", 0, 50, 1000, 3, 0, -1, 550, 450, "Max", "+550"},
        {"at the top", 3, 0, 10, 3, 0, -1, 0, 10, "Max", ""},
        {"nothing", 1, 150, 0, 1, 150, 200, 0, 0, "150/200", ""},
    };
    for (const Case& c : cases) {
        LevelState d;
        d.Set(c.level, c.experience);
        EXPECT_EQ(d.AddExperience(c.add), c.wantLeft) << c.name;
        EXPECT_EQ(d.level, c.wantLevel) << c.name;
        EXPECT_EQ(d.experience, c.wantExperience) << c.name;
        EXPECT_EQ(d.needExperience, c.wantNeed) << c.name;
        EXPECT_EQ(d.addExperience, c.wantAdded) << c.name;
        EXPECT_EQ(d.GetExp(), c.exp) << c.name;
        EXPECT_EQ(d.GetAddExp(), c.addExp) << c.name;
        // A need of -1 is the mark for the top level, the one state in which nothing more can be
        // added.
        EXPECT_EQ(d.CanAddExperience(), c.wantNeed != -1) << c.name;
        // Measured from the start state, the distance covered must equal the amount taken in. This
        // checks the two calculations against each other, also across levels.
        EXPECT_EQ(d.DeltaExperience(c.level, c.experience), c.wantAdded) << c.name;
    }
    LevelState d;
    d.Set(1, 150);
    // Level 1 with 150 lacks 50 to level 2 and then 300 to the top, 350 together. The bar stands
    // at 150 of 200, and at the top it is full although the experience there is 0.
    EXPECT_EQ(d.UpToMaxLevel(), 350);
    EXPECT_EQ(d.GetSliderValue(), 0.75f);
    d.Set(3, 0);
    EXPECT_EQ(d.UpToMaxLevel(), 0);
    EXPECT_EQ(d.GetSliderValue(), 1.0f);
}

// Open, Press and Read here hide the base fixture's functions of the same names, so in this
// fixture and those built on it they act on the exchange popup and not on the hero window.
class TalentExperienceTest : public HeroWindowTest {
protected:
    // Writes the level straight into the client's record. The game server does not learn of it, so
    // tests that go on to a real exchange set the server's record as well or start from its own
    // state.
    void Open(int level, int experience, bool isEditor = false) {
        const player::RolePtr role = Role("BloodMage");
        role->talentLevel = level;
        role->talentExperience = experience;
        ShowDiamondToTalentExperienceNotification(role, isEditor);
        Run(0.5f);
    }
    DiamondToTalentExperienceNotification& Popup() {
        return Panel<DiamondToTalentExperienceNotification>(UINotificationUtil::DiamondToTalentExperienceNotification);
    }
    UIDriver D() { return UIDriver::ForPopup(UINotificationUtil::DiamondToTalentExperienceNotification); }
    void Press(const std::string& button) {
        D().Click("Background/" + button);
        Run(0.1f);
    }
    std::string Read(const std::string& path) { return D().ReadText("Background/" + path); }
    // Level, bar text, planned text, diamonds to spend, experience to gain, diamonds owned.
    std::vector<std::string> Texts() {
        return {Read("LevelObj/TalentLevelText"), Read("ExpSlider/ExpText"), Read("ExpSlider/AddExpText"),
                Read("UseDiamond/Num"),           Read("ChangeToExperience/Num"), Read("HaveDiamond/Num")};
    }
    std::string LastToast() { return LastToastText(); }
    // The bar's value runs from 0 to 1 within a level and is 1 at the top.
    float Bar() { return D().Get("Background/ExpSlider").GetComponent<engine::Slider>()->Value(); }
};

TEST_F(TalentExperienceTest, AddAndMaxPlanWithinTheDiamondsAndTheTopLevel) {
    struct Case {
        const char* name;
        int diamonds, level, experience;
        const char* button;
        std::vector<std::string> texts;
        const char* secondToast;  // the same button pressed again
    };
    // One diamond buys one point of experience, and a plan ends at whichever comes first, the
    // diamonds or the top. 60 diamonds from level 1 with 150 fill the missing 50 and leave 10 of
    // 300 in level 2. The second toast names the limit that was met.
    const Case cases[] = {
        {"add reaches the top", 1000, 0, 50, "AddBtn", {"Lv3", "Max", "+550", "550", "550", "1000"}, "天赋等级已是最高级"},
        {"add stops at the diamonds", 120, 0, 50, "AddBtn", {"Lv1", "70/200", "+120", "120", "120", "120"}, "钻石不足"},
        {"max to the top", 10000, 1, 150, "MaxBtn", {"Lv3", "Max", "+350", "350", "350", "10000"}, "天赋等级已是最高级"},
        {"max stops at the diamonds", 60, 1, 150, "MaxBtn", {"Lv2", "10/300", "+60", "60", "60", "60"}, "钻石不足"},
    };
    for (const Case& c : cases) {
        // Sets the balance on the client alone. That is enough, as planning is local and no
        // request is sent in this test.
        store->SetDiamond(c.diamonds);
        Open(c.level, c.experience);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Lv" + std::to_string(c.level),
                                                     std::to_string(c.experience) + "/" + (c.level == 0 ? "100" : "200"), "",
                                                     "0", "0", std::to_string(c.diamonds)}))
            << c.name;
        Press(c.button);
        EXPECT_EQ(Texts(), c.texts) << c.name;
        const std::size_t sent = Sent();
        // The same button again can add nothing, whichever limit was reached. It must say why and
        // leave the plan as it is.
        Press(c.button);
        EXPECT_EQ(LastToast(), c.secondToast) << c.name;
        EXPECT_EQ(Texts(), c.texts) << c.name << ": a refused press plans nothing more";
        EXPECT_EQ(Sent(), sent) << c.name;
        Press("CloseBtn");
        Run(0.5f);
    }
    // At the top from the start both buttons only toast.
    Open(3, 0);
    EXPECT_EQ(Bar(), 1.0f);
    Press("MaxBtn");
    EXPECT_EQ(LastToast(), "天赋等级已是最高级");
}

// The exchange on the game server: nothing planned sends nothing; 120 diamonds planned from
// level 0 with 50 are charged and levelled by the server, the bar runs from the old state over
// two seconds, and a new login agrees.
TEST_F(TalentExperienceTest, AnExchangeIsChargedAndLevelledByTheServerAndANewLoginAgrees) {
    // Puts the hero on the server at level 0 with 50, the state the popup is opened with. If the
    // two differed, the server would level from another start than the one shown.
    gameserver::HeroRecords(game->store()).SetTalentLevels("me", 0, 0, 50, 0);
    Relogin();
    std::vector<std::pair<int, std::string>> purchases;
    DiamondToTalentExperienceNotification::services.purchaseItem = [&](int n, const std::string& role) {
        purchases.emplace_back(n, role);
    };
    int refreshes = 0;
    // The dispatcher is shared by all tests, and this listener counts in a local variable. It is
    // removed again at the end of the test.
    const auto hook = core::EventDispatcher::Instance().AddListener(core::EventName::TalentEvent::OnMyRoleDataRefresh,
                                                                    [&] { ++refreshes; });
    Open(0, 50);
    const std::size_t before = Sent();
    Press("ConfirmBtn");
    EXPECT_EQ(Sent(), before) << "nothing planned: no request";

    Press("AddBtn");  // 500 diamonds held: 500 planned, level 2 with 250 of 300
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Lv2", "250/300", "+500", "500", "500", "500"}));
    Press("ConfirmBtn");
    const auto sent = SentOf<net::C2S_ChangeTalentExperience>(before);
    ASSERT_EQ(sent.size(), 1u);
    // The request names the diamonds and the hero, not the level reached. The level is worked out
    // on the server from its own record.
    EXPECT_EQ(sent[0]->diamond, 500);
    EXPECT_EQ(sent[0]->role.value_or(""), "BloodMage");
    Exchange();
    EXPECT_EQ(purchases, (std::vector<std::pair<int, std::string>>{{500, "BloodMage"}}));
    EXPECT_GE(refreshes, 1);
    EXPECT_EQ(Read("ExpSlider/AddExpText"), "") << "the plan is cleared";
    EXPECT_TRUE(Popup().isTweenPlaying());
    // The diamonds change with the reply at once, while level and experience follow with the bar.
    EXPECT_EQ(Read("HaveDiamond/Num"), "0");
    EXPECT_EQ(Read("UseDiamond/Num"), "0");
    // The bar runs from the old state (0, 50) at 250 a second: a tenth of a second of the
    // fixture's frames (tweens advance twice per frame) reaches level 1.
    Run(0.1f);
    // A run of 0.1 counts as 0.2 seconds for the bar, and at 250 a second that is 50 points. Added
    // to the 50 at the start they fill level 0 exactly, which shows as level 1 with 0 of 200.
    EXPECT_EQ(Read("LevelObj/TalentLevelText"), "Lv1");
    EXPECT_EQ(Read("ExpSlider/ExpText"), "0/200");
    EXPECT_EQ(Read("ExpSlider/AddExpText"), "");
    Run(0.7f);
    // After 0.8 of the fixture's time the bar has used 1.6 of its 2 seconds and still moves. The
    // next 0.4 take it past the end.
    EXPECT_TRUE(Popup().isTweenPlaying());
    Run(0.4f);
    EXPECT_FALSE(Popup().isTweenPlaying());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Lv2", "250/300", "", "0", "0", "0"}));
    EXPECT_EQ(Popup().levelUpAnimations(), 2) << "one for each level passed";

    const auto hero = gameserver::HeroRecords(game->store()).Hero("me", 0);
    // 500 added to 50 makes 550, less 100 for level 0 and 200 for level 1, which leaves level 2
    // with 250.
    EXPECT_EQ(std::make_pair(hero->talentLevel, hero->talentExperience), std::make_pair(2, 250));
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kDiamond), 0);
    again = LoggedIn(transportAgain, netAgain);
    player::RolePtr fresh;
    for (const auto& r : again->data().roleDataArray) {
        if (r->role.value_or("") == "BloodMage") fresh = r;
    }
    ASSERT_TRUE(fresh);
    EXPECT_EQ(std::make_pair(fresh->talentLevel, fresh->talentExperience), std::make_pair(2, 250));
    EXPECT_EQ(again->diamond(), 0);
    EXPECT_EQ(std::make_pair(Role("BloodMage")->talentLevel, Role("BloodMage")->talentExperience), std::make_pair(2, 250));
    core::EventDispatcher::Instance().RemoveListener(core::EventName::TalentEvent::OnMyRoleDataRefresh, hook);
}

// A refusal changes nothing and keeps the plan; a reply after the popup closed is not its own.
TEST_F(TalentExperienceTest, ARefusalKeepsThePlanAndTheRecord) {
    Open(0, 0);
    // Plans the 500 diamonds the client knows of: 100 and 200 fill two levels and 200 stay in
    // level 2.
    Press("AddBtn");
    // The server's balance falls below the plan before the request arrives.
    ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Spend("me", {{kDiamond, 450}}));
    const std::size_t before = Sent();
    Press("ConfirmBtn");
    ASSERT_EQ(SentOf<net::C2S_ChangeTalentExperience>(before).size(), 1u);
    Exchange();
    // The reply is decoded to make sure that the server did refuse for want of money. Without this
    // the unchanged popup could also mean that no answer came.
    ASSERT_FALSE(replies.empty());
    const std::unique_ptr<net::BaseProtocol> reply = tables->net.GetProtocol(replies.back());
    auto* r = dynamic_cast<net::S2C_ChangeTalentExperience*>(reply.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rtCode, 4010);
    EXPECT_FALSE(Popup().isTweenPlaying());
    // The plan is still on screen with its 500 diamonds, so the player can change it and try
    // again. The record stays at level 0.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Lv2", "200/300", "+500", "500", "500", "500"}));
    EXPECT_EQ(std::make_pair(Role("BloodMage")->talentLevel, Role("BloodMage")->talentExperience), std::make_pair(0, 0));
    const auto hero = gameserver::HeroRecords(game->store()).Hero("me", 0);
    EXPECT_EQ(std::make_pair(hero->talentLevel, hero->talentExperience), std::make_pair(0, 0));
}

// Developer mode spends a pretend balance of 100000 and sends nothing.
TEST_F(TalentExperienceTest, DeveloperModeSpendsAPretendBalanceAndSendsNothing) {
    Open(0, 0, true);
    EXPECT_EQ(Read("HaveDiamond/Num"), "100000");
    const std::size_t before = Sent();
    Press("AddBtn");
    Press("ConfirmBtn");
    EXPECT_EQ(Sent(), before);
    // From nothing to the top takes 100 + 200 + 300 = 600, so 99400 of the pretend balance remain.
    // The account's own diamonds are not touched.
    EXPECT_EQ(Popup().editorDiamond(), 100000 - 600);
    Run(2.5f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Lv3", "Max", "", "0", "0", "99400"}));
    // The record passed in is levelled directly, without a reply to wait for. Here it is the
    // account's own record, so the change shows on the client.
    EXPECT_EQ(std::make_pair(Role("BloodMage")->talentLevel, Role("BloodMage")->talentExperience), std::make_pair(3, 0));
}


// ---- the pet rank-up popup ---------------------------------------------------------------------

// Cat's star rows: rank 1 costs 100 diamonds and 30 stars (the stars held equal the need: red),
// rank 2 costs 50 diamonds. The cat is bought at level 1 and rank 1.
class PetUpgradeTest : public TalentExperienceTest {
protected:
    // The cat is added on the game server after the base set-up has logged in, so a second login
    // is needed for the client to see it.
    void SetUp() override {
        TalentExperienceTest::SetUp();
        gameserver::PetRecords(game->store()).Add("me", "Cat");
        Relogin();
        // The service is static and captures this fixture. The base TearDown clears it.
        NewPetsUpgradeNotification::services.logEvent = [this](int event, const std::vector<std::string>& values) {
            events.emplace_back(event, values);
        };
    }
    // Raises the cat to `level` on the server and logs in again, as after its level steps.
    void RaiseCat(int level) {
        gameserver::Pet cat = *gameserver::PetRecords(game->store()).Find("me", "Cat");
        cat.level = level;
        gameserver::PetRecords(game->store()).Set("me", cat);
        Relogin();
    }
    // Looks the pet up anew at each call, so a test reads the record the store holds now and not
    // one from before a login or a rank-up.
    player::PetPtr Cat() const {
        for (const auto& p : store->data().petDataArray) {
            if (p->petid.value_or("") == "Cat") return p;
        }
        return nullptr;
    }
    NewPetsUpgradeNotification& Rank() { return Panel<NewPetsUpgradeNotification>(UINotificationUtil::NewPetsUpgradeNotification); }
    UIDriver R() { return UIDriver::ForPopup(UINotificationUtil::NewPetsUpgradeNotification); }
    void OpenCat() {
        ShowNewPetsUpgradeNotification(Cat());
        Run(0.5f);
    }
    // Collects the texts of the visible cost cells alone, so the length of the list also tells how
    // many currencies the next rank needs.
    std::vector<std::string> Held() {
        std::vector<std::string> out;
        for (const auto& item : Rank().items()) {
            if (item.View->ActiveSelf()) out.push_back(item.numTxt->text);
        }
        return out;
    }
    std::vector<std::pair<int, std::vector<std::string>>> events;
};

TEST_F(PetUpgradeTest, ARankUpIsChargedByTheServerAtItsRowAndANewLoginAgrees) {
    // Level 10 is what rank 1 needs before a rank-up, as the refusal test below shows with level
    // 9.
    RaiseCat(10);
    OpenCat();
    EXPECT_EQ(R().ReadText("Background/ClassText"), "1阶");
    EXPECT_EQ(R().ReadText("Background/LevelText"), "10 <color=#67FF42>+10</color>");
    EXPECT_EQ(R().ReadText("Background/MagicText"), "1 <color=#67FF42>+1</color>");
    // The rank's own sign is lit, and the light marks the rank to be reached next: LightImg2 at
    // rank 1 and LightImg3 after the rank-up.
    EXPECT_TRUE(R().State("Background/Classes/Class1").active);
    EXPECT_FALSE(R().State("Background/Classes/Class2").active);
    EXPECT_TRUE(R().State("Background/Lights/LightImg2").active);
    EXPECT_EQ(Held(), (std::vector<std::string>{"<color=#AF8D79>(500)</color>", "<color=#FF1D1D>(30)</color>"}))
        << "an amount equal to the need shows red";
    const std::size_t before = Sent();
    R().Click("Background/UpgradeBtn");
    Run(0.3f);
    // The request leaves with the confirmation and not with the upgrade button.
    Confirm();
    const auto sent = SentOf<net::C2S_UpgradePet>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->petId.value_or(""), "Cat");
    EXPECT_EQ(sent[0]->type, 0);
    Exchange();
    Run(0.2f);
    EXPECT_EQ(Rank().curLevel(), 2);
    EXPECT_EQ(R().ReadText("Background/ClassText"), "2阶");
    EXPECT_TRUE(R().State("Background/Classes/Class2").active);
    EXPECT_TRUE(R().State("Background/Lights/LightImg3").active);
    EXPECT_EQ(Held(), (std::vector<std::string>{"<color=#AF8D79>(400)</color>"})) << "the next row has one cost";
    EXPECT_EQ(LastToast(), "升阶成功");
    ASSERT_EQ(events.size(), 1u);
    // The last two values are the rank before and after. They must come from both sides of the
    // change, so the old rank has to be noted before the record is updated.
    EXPECT_EQ(events[0], (std::pair<int, std::vector<std::string>>{30022, {"0", "Cat", "0", "", "", "1", "2"}}));
    EXPECT_EQ(store->diamond(), 400);
    // The 30 stars were shown in red and yet are enough: the server takes them and the balance
    // ends at exactly 0.
    EXPECT_EQ(store->starNum(), 0);

    const auto pet = gameserver::PetRecords(game->store()).Find("me", "Cat");
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->star, 2);
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kDiamond), 400);
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kStar), 0);
    again = LoggedIn(transportAgain, netAgain);
    bool found = false;
    // The flag makes a login without the cat fail. The loop alone would pass if the pet were
    // missing from the list.
    for (const auto& p : again->data().petDataArray) {
        if (p->petid.value_or("") != "Cat") continue;
        found = true;
        EXPECT_EQ(p->petstarlevel, 2);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(again->diamond(), 400);
}

// Opened over the pet window, a rank-up leaves the window on the ranked-up record: its level-up
// button hands that record on, so the level step the new stage allows is asked, not refused.
TEST_F(PetUpgradeTest, TheRankUpLeavesThePetWindowOnTheNewStage) {
    RaiseCat(10);
    UINotificationUtil::ShowNewPetsNotification();
    Run(0.5f);
    auto* window = UINotificationUtil::Cached(UINotificationUtil::NewPetsNotification)->DataAs<NewPetsNotification>();
    ASSERT_NE(window, nullptr);
    // Selects the cat in the window before the popup opens over it, so there is a record the
    // rank-up could leave outdated.
    window->SetCurPetData(Cat());
    OpenCat();
    R().Click("Background/UpgradeBtn");
    Run(0.3f);
    Confirm();
    Exchange();
    Run(0.2f);
    ASSERT_EQ(LastToast(), "升阶成功");
    ASSERT_TRUE(window->curPetData());
    EXPECT_EQ(window->curPetData()->petid.value_or(""), "Cat");
    EXPECT_EQ(window->curPetData()->petstarlevel, 2);
}

// At rank 1 a level below 10 is refused by the popup with the level needed; the same request
// forged past it is refused by the server, which changes nothing.
TEST_F(PetUpgradeTest, BelowTheLevelTheRankUpIsRefusedOnBothSides) {
    gameserver::Pet cat = *gameserver::PetRecords(game->store()).Find("me", "Cat");
    cat.star = 1;
    // One level below the 10 that rank 1 asks for, the closest value that must still be refused.
    cat.level = 9;
    gameserver::PetRecords(game->store()).Set("me", cat);
    Relogin();
    OpenCat();
    const std::size_t before = Sent();
    R().Click("Background/UpgradeBtn");
    Run(0.2f);
    EXPECT_EQ(LastToast(), "守护兽需达到10等级");
    EXPECT_EQ(Sent(), before);
    // The confirm popup may not have been created yet or may be cached but hidden. Both count as
    // not open.
    EXPECT_EQ(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath) != nullptr &&
                  UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath)->IsVisible(),
              false);

    // Calls the store directly and so goes past the popup's own check. The server has to refuse by
    // its own record of the level, and the popup then shows the failure without moving on.
    ASSERT_TRUE(store->UpgradePet("Cat", 0));
    Exchange();
    Run(0.2f);
    EXPECT_EQ(LastToast(), "升阶失败");
    EXPECT_EQ(Rank().curLevel(), 1);
    EXPECT_TRUE(events.empty());
    const auto pet = gameserver::PetRecords(game->store()).Find("me", "Cat");
    EXPECT_EQ(std::make_pair(pet->star, pet->level), std::make_pair(1, 9));
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kDiamond), 500);
    EXPECT_EQ(Cat()->petstarlevel, 1);
}

// At rank 5 the button is hidden, the cap shows the full-rank text, the bonus is hidden, and a
// press only toasts.
TEST_F(PetUpgradeTest, AtTheTopRankOnlyTheFullRankToastAnswers) {
    gameserver::Pet cat = *gameserver::PetRecords(game->store()).Find("me", "Cat");
    cat.star = 5;
    cat.level = 50;
    gameserver::PetRecords(game->store()).Set("me", cat);
    Relogin();
    OpenCat();
    EXPECT_FALSE(R().State("Background/UpgradeBtn").active);
    EXPECT_FALSE(R().State("Background/MagicText").active);
    EXPECT_EQ(R().ReadText("Background/LevelText"), "已满阶");
    // At the top rank the signs of the lower ranks are lit as well, five in all.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(R().State("Background/Classes/Class" + std::to_string(i)).active) << i;
    const std::size_t before = Sent();
    // The button is hidden at this rank, so its handler is called directly to cover a press that
    // gets through all the same.
    Rank().OnUpgradeBtnClick();
    Run(0.2f);
    EXPECT_EQ(LastToast(), "守护兽已满阶");
    EXPECT_EQ(Sent(), before);
}


// ---- the sigil forge-all preview ---------------------------------------------------------------

// Sigils: 3001 -> 3002 -> 3003 (three each; 3003 rarity 4), 3101 -> 3102, 3201 of rarity 4.
class SigilCraftTest : public TalentExperienceTest {
protected:
    // Sets amounts absolutely: what the ledger holds is spent first, then the new amount is added.
    // Ids not in the map are left alone. A zero removes the entry on the client, so it looks like
    // an item that was never held.
    void Hold(const std::map<int, int>& counts) {
        gameserver::PlayerLedger ledger(game->store());
        for (const auto& [id, n] : counts) {
            const int now = ledger.Balance("me", id);
            if (now > 0) {
                ASSERT_TRUE(ledger.Spend("me", {{id, now}}));
            }
            if (n > 0) {
                ASSERT_TRUE(ledger.Add("me", id, n));
            }
            // The game server's login carries no material counts: the client's view is set alike.
            if (n > 0) store->mutableData().materialDic[id] = n;
            else store->mutableData().materialDic.erase(id);
        }
    }
    NewPetsSigilCraftNotification& Craft() {
        return Panel<NewPetsSigilCraftNotification>(UINotificationUtil::NewPetsSigilCraftNotification);
    }
    void OpenCraft() {
        UINotificationUtil::ShowNewPetsSigilCraftNotification();
        Run(0.5f);
    }
    // The shown rows: (sigil id, amount in the cell).
    static std::vector<std::pair<int, std::string>> Shown(const std::vector<NewPetsSigilCraftNotification::Row>& rows) {
        // Hidden rows are skipped, so a row left over from a fuller list does not count as shown.
        std::vector<std::pair<int, std::string>> out;
        for (const auto& r : rows) {
            if (r.Go->ActiveSelf()) out.emplace_back(r.ID, r.uiGoodsItem->numTxt().text);
        }
        return out;
    }
    int Stock(int id) { return gameserver::PlayerLedger(game->store()).Balance("me", id); }
};

TEST_F(SigilCraftTest, ThePreviewListsWhatForgingAllUsesAndMakes) {
    struct Case {
        const char* name;
        std::map<int, int> held;
        std::vector<int> candidates;
        std::vector<int> materials;
        std::vector<std::pair<int, int>> products;
    };
    // Nine of 3001 make three of 3002 and these one 3003. The middle step appears neither as
    // material nor as product, since it is used up on the way. Two of 3101 are too few: they are
    // candidates, but nothing is consumed or made.
    const Case cases[] = {
        {"nine make one of the second target", {{3001, 9}}, {3001}, {3001}, {{3003, 1}}},
        {"two are carried unforged", {{3101, 2}}, {3101}, {}, {}},
        {"four make one with one left", {{3001, 4}}, {3001}, {3001}, {{3002, 1}}},
        {"rarity 4 takes no part", {{3201, 5}, {3001, 3}}, {3001}, {3001}, {{3002, 1}}},
        // Candidates by type, higher first; material rows as the passes reach them (from the
        // list's end); products in ascending id of what was forged.
        {"two kinds", {{3001, 3}, {3101, 3}}, {3101, 3001}, {3001, 3101}, {{3002, 1}, {3102, 1}}},
    };
    for (const Case& c : cases) {
        // Hold leaves unnamed ids alone, so the whole set is emptied first. Otherwise a case would
        // also forge what the one before it held.
        Hold({{3001, 0}, {3002, 0}, {3003, 0}, {3101, 0}, {3102, 0}, {3201, 0}});
        Hold(c.held);
        OpenCraft();
        EXPECT_EQ(Craft().allSigilIDList(), c.candidates) << c.name;
        std::vector<int> materials;
        for (const auto& [id, n] : Shown(Craft().itemList())) {
            materials.push_back(id);
            // The lookup throws for an id that is not in the case, so a material row for something
            // the account does not hold fails as well.
            EXPECT_EQ(n, std::to_string(c.held.at(id))) << c.name << ": a material row shows the amount held";
        }
        EXPECT_EQ(materials, c.materials) << c.name;
        std::vector<std::pair<int, int>> products;
        // Ids and amounts of the products are two parallel lists and are joined here for the
        // comparison.
        for (std::size_t i = 0; i < Craft().allCraftIDList().size(); ++i) {
            products.emplace_back(Craft().allCraftIDList()[i], Craft().allCraftNumList()[i]);
        }
        EXPECT_EQ(products, c.products) << c.name;
        EXPECT_EQ(Shown(Craft().craftItemList()).size(), c.products.size()) << c.name;
        UIDriver::ForPopup(UINotificationUtil::NewPetsSigilCraftNotification).Click("Background/CloseBtn");
        Run(0.5f);
    }
}

// Forge-all sends the held amounts; the server forges once from its own counts. A request with
// inflated amounts is refused and changes nothing; with nothing to forge no request leaves.
TEST_F(SigilCraftTest, ForgeAllIsForgedFromTheServersCountsAndInflatedAmountsAreRefused) {
    Hold({{3001, 4}, {3101, 2}, {3201, 5}});
    int marks = 0;
    NewPetsSigilCraftNotification::markForgeAll = [&] { ++marks; };
    OpenCraft();
    const std::size_t before = Sent();
    UIDriver::ForPopup(UINotificationUtil::NewPetsSigilCraftNotification).Click("Background/AllCraftBtn");
    Run(0.2f);
    const auto sent = SentOf<net::C2S_ForgePetSigil>(before);
    ASSERT_EQ(sent.size(), 1u);
    // The two arrays belong together by position. Type 2 comes before type 1, and 3201 is left out
    // for its rarity. The two pieces of 3101 are sent although they cannot be forged, so the
    // server decides what becomes of them.
    EXPECT_EQ(sent[0]->sigilIdArray, (std::vector<int32_t>{3101, 3001}));
    EXPECT_EQ(sent[0]->sigilNumArray, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(marks, 1);
    Exchange();
    // Three of the four 3001 become one 3002 and one is left. The two of 3101 and the five of 3201
    // stay as they were.
    EXPECT_EQ((std::vector<int>{Stock(3001), Stock(3002), Stock(3101), Stock(3201)}), (std::vector<int>{1, 1, 2, 5}));
    EXPECT_EQ((std::vector<int>{store->GetMoneyNum(3001), store->GetMoneyNum(3002), store->GetMoneyNum(3101)}),
              (std::vector<int>{1, 1, 2}));

    // The client claims forty: refused, nothing changes on either side.
    const std::size_t forged = Sent();
    // One piece of 3001 is left on the server against forty claimed. The request goes out through
    // the store and past the popup, which would have sent the amount held.
    ASSERT_TRUE(store->ForgePetSigils({3001}, {40}));
    Exchange();
    const std::unique_ptr<net::BaseProtocol> reply = tables->net.GetProtocol(replies.back());
    auto* r = dynamic_cast<net::S2C_ForgePetSigil*>(reply.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rtCode, 4010);
    EXPECT_EQ(Sent(), forged + 1);
    EXPECT_EQ((std::vector<int>{Stock(3001), Stock(3002)}), (std::vector<int>{1, 1}));
    EXPECT_EQ((std::vector<int>{store->GetMoneyNum(3001), store->GetMoneyNum(3002)}), (std::vector<int>{1, 1}));

    // Nothing of rarity 3 or less held: the toast, no request.
    Hold({{3001, 0}, {3002, 0}, {3101, 0}});
    // Five of 3201 are still held at this point. Having sigils is thus not enough, there must be
    // one whose rarity lets it be forged.
    OpenCraft();
    const std::size_t idle = Sent();
    UIDriver::ForPopup(UINotificationUtil::NewPetsSigilCraftNotification).Click("Background/AllCraftBtn");
    Run(0.2f);
    EXPECT_EQ(LastToast(), "未达到合成条件");
    EXPECT_EQ(Sent(), idle);
}


// The talent tab on BloodMage's three pages: 1000 and 1001 (type 0) and 1002 (type 1), each of 16
// talents. On page 1000: 201 takes three levels, 202 needs 201 at level 1, 203 and 204 conflict;
// the rest take one level. The hero has three talent points; the fourth costs 100 diamonds, the
// fifth 100 diamonds and 5 stars. Hunter rank 1 unlocks the second page.
class TalentPagesTest : public HeroWindowTest {
protected:
    // Replaces the two pages of the base settings with three and adds the price of a page reset,
    // 50 of currency 0. The remaining settings stay as they are.
    Rows SettingRows() const override {
        Rows rows = kSettingRows;
        for (auto& [key, cells] : rows) {
            if (key == "BloodMageTalentPage") cells = {{"Value3", "1000;1001;1002"}};
        }
        rows.push_back({"ResetTalentPageTalent", {{"Value3", "0"}, {"Value4", "50"}}});
        return rows;
    }
    void MoreRows() override {
        Rows talents, pages;
        for (int page = 0; page < 3; ++page) {
            std::string ids;
            for (int k = 1; k <= 16; ++k) {
                // The hundreds tell the page and the rest the node: 201 to 216 lie on the first
                // page, 301 to 316 on the second, 401 to 416 on the third. Node 5 of the second
                // page is talent 305.
                const int id = (page + 2) * 100 + k;
                const std::string n = std::to_string(id);
                ids += (k > 1 ? ";" : "") + n;
                Cells c{{"Level", id == 201 ? "3" : "1"}, {"SpritePath", "Talent/t" + n}, {"Name_I2Localize", "T" + n},
                        {"Introduce_I2Localize", "I" + n + "a;I" + n + "b;I" + n + "c"}};
                if (id == 202) c.insert({{"NeedTalent", "201"}, {"NeedTalentLevel", "1"}});
                // The exclusion is written on both talents, so it holds whichever of the two is
                // learned first.
                if (id == 203) c.insert({"ConflictTalent", "204"});
                if (id == 204) c.insert({"ConflictTalent", "203"});
                talents.push_back({n, c});
            }
            // Two pages of type 0 and one of type 1. One page of each type is worn at a time, so
            // putting on the second page takes off the first and leaves the third alone.
            pages.push_back({std::to_string(1000 + page),
                             {{"TalentID", ids}, {"Type", page == 2 ? "1" : "0"}, {"SpritePath", "Talent/page"},
                              {"LineSpritePath", "Talent/line"}, {"TalentSpritePath", "Talent/bg" + std::to_string(page) + ";Talent/icon" + std::to_string(page)},
                              {"Name_I2Localize", "Page" + std::to_string(page)}}});
        }
        Both("TalentConfig", talents);
        Both("TalentPageConfig", pages);
        // The keys belong to the hero's fourth and fifth level. Two currencies are written as
        // parallel lists, so the fifth costs 100 of type 0 and 5 of type 2.
        Both("NewTalentLevelConfig", {{"10004", {{"Moneytype", "0"}, {"Config", "100"}}},
                                      {"10005", {{"Moneytype", "0;2"}, {"Config", "100;5"}}}});
        Both("NewHunterConfig", {{"1", {{"UnlockItemConfig", "20"}}}});
        tables->Table("BaseI2LocalizeConfig",
                      {{"ConsumeTalentDust", {{"value1_I2Localize", "消耗{0}"}}},
                       {"LackofTalent", {{"value1_I2Localize", "天赋点不足"}}},
                       {"TalentPageNotUnlockedYet", {{"value1_I2Localize", "天赋页未解锁"}}},
                       {"TalentPageFulllevel", {{"value1_I2Localize", "已满级"}}},
                       {"Unlockedcharacter", {{"value1_I2Localize", "角色未解锁"}}},
                       {"TalentPageNotExist", {{"value1_I2Localize", "天赋页不存在"}}}},
                      true);
    }
    // Level, pages and the login come in this order: the login carries what the server has at that
    // moment, so the pages must be laid out before it.
    void SetUp() override {
        HeroWindowTest::SetUp();
        gameserver::HeroRecords heroes(game->store());
        heroes.SetTalentLevels("me", 0, 3, 0, 1);
        heroes.EnsurePages("me", 0, {1000, 1001, 1002});
        Relogin();
        CharacterWindowServices s;
        s.logEvent = [this](int event, const std::vector<std::string>& values) {
            events.push_back(std::to_string(event));
            events.insert(events.end(), values.begin(), values.end());
        };
        SetCharacterWindowServices(s);
    }
    // Opens the window on the talent tab for the account's hero, or for a copy when one is given.
    // An open window is closed first in the way that runs no callbacks.
    void OpenTalents(bool isEditor = false, player::RolePtr role = nullptr) {
        if (engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::NewCharacterNotification); p && p->IsVisible()) {
            Window().GuideAutoClickClose();
            Run(1.0f);
        }
        ShowNewCharacterNotification(role ? role : Role("BloodMage"), isEditor, 1, nullptr);
        Run(1.3f);
    }
    TalentSubPanel& Talents() {
        return *Driver().Get("Background/TalentObj").GetComponent<TalentSubPanel>();
    }
    static constexpr const char* kT = "Background/TalentObj/";
    void Tap(const std::string& rest) {
        Driver().Click(kT + rest);
        Run(0.2f);
    }
    // Page and node count from 1 as in the scene's object names, while Levels and ServerLevels
    // below take the page's position from 0.
    void Node(int page, int node) { Tap("TalentScrollObj/Content/TalentPage" + std::to_string(page) + "/TalentBtn" + std::to_string(node)); }
    std::string Text(const std::string& rest) { return Driver().ReadText(kT + rest); }
    bool On(const std::string& rest) { return Driver().State(kT + rest).active; }
    std::string NodeLabel(int page, int node) {
        return Text("TalentScrollObj/Content/TalentPage" + std::to_string(page) + "/TalentBtn" + std::to_string(node) + "/Num/Text");
    }
    // The layout's first child is not a toast, so fewer than two children mean that none is shown.
    // The newest toast is the last child.
    std::string LastToast() {
        if (UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath) == nullptr) return {};
        engine::GameObject& layout = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath).Get("Layout");
        if (layout.ChildCount() < 2) return {};
        return layout.Child(layout.ChildCount() - 1).Find("Notification Title")->GetComponent<engine::Text>()->text;
    }
    // Talent levels of a page position, by id, on the client's record and on the server.
    static std::map<int, int> Levels(const player::MyRoleData& role, std::size_t page) {
        std::map<int, int> out;
        for (const auto& t : role.myTalentPageDataList.at(page)->myTalentDataList) out[t->talentId] = t->level;
        return out;
    }
    // A page without talents and a page that is not there both give an empty map, so a test that
    // expects nothing learned does not tell the two apart.
    std::map<int, int> ServerLevels(int position) {
        for (const auto& p : gameserver::HeroRecords(game->store()).Pages("me", 0)) {
            if (p.position == position) return p.talents;
        }
        return {};
    }
    static std::vector<bool> Worn(const player::MyRoleData& role) {
        std::vector<bool> out;
        for (const auto& p : role.myTalentPageDataList) out.push_back(p->isWear);
        return out;
    }
    std::vector<bool> ServerWorn() {
        std::vector<bool> out;
        for (const auto& p : gameserver::HeroRecords(game->store()).Pages("me", 0)) out.push_back(p.wear);
        return out;
    }
    // The result code of the last reply of the talent page family.
    int CodeOfLast() const {
        // No reply and a reply of another family both give -1, which differs from each refusal
        // code the tests look for.
        if (replies.empty()) return -1;
        const std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(replies.back());
        if (auto* r = dynamic_cast<net::S2C_LearnNewTalent*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_LevelUpNewTalent*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_ResetNewTalent*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_WearTalenPage*>(m.get())) return r->rtCode;
        return -1;
    }
    // Opens the second page on the client alone. The game server goes by the hunter level in its
    // own records, so a test can have the page open on one side and closed on the other.
    void UnlockSecondPage() { store->mutableData().unlockItemSet.insert(static_cast<int>(player::UnlockItem::SecondTalent)); }
    std::vector<std::string> events;
};

TEST_F(TalentPagesTest, PlannedLearnedUpgradedAndWornOnTheServerAndANewLoginAgrees) {
    OpenTalents();
    EXPECT_EQ(NodeLabel(1, 1), "0/3");
    EXPECT_EQ(Text("DownObj/down/TalentPageBtn1/numText"), "0/3");
    EXPECT_EQ(Text("RightObj/TalentLevelText"), "3/3");
    EXPECT_EQ(Text("RightObj/LevelText"), "LV 0/3");
    EXPECT_EQ(Text("RightObj/IntroduceText"), "Config/TalentConfig/I201a");
    // Two points on 201, one on 202 (which needs 201): the plan shows in yellow on the shared page.
    Tap("RightObj/AddBtn");
    Tap("RightObj/AddBtn");
    EXPECT_EQ(NodeLabel(1, 1), "<color=yellow>2</color>/3");
    EXPECT_EQ(Text("RightObj/LevelText"), "LV <color=yellow>2</color>/3");
    EXPECT_EQ(Text("RightObj/NokText"), kBaseText + "消耗2");
    EXPECT_TRUE(On("RightObj/UpgradeDetermine"));
    EXPECT_FALSE(On("RightObj/ResetBtn"));
    Node(1, 2);
    Tap("RightObj/AddBtn");
    // The plan has one entry for each level, in the order of the clicks, so 201 stands in it
    // twice.
    EXPECT_EQ(Talents().simulationAddTalentID(), (std::vector<int>{201, 201, 202}));
    EXPECT_EQ(Text("RightObj/NokText"), kBaseText + "消耗3");
    const std::size_t from = Sent();
    Tap("RightObj/UpgradeDetermine/UpgradeBtn");
    // The whole plan goes out as one request. The server can therefore accept or refuse it as a
    // unit, and a talent is not learned without the one it depends on.
    const auto learns = SentOf<net::C2S_LearnNewTalent>(from);
    ASSERT_EQ(learns.size(), 1u);
    EXPECT_EQ(learns[0]->talentPageId, 1000);
    EXPECT_EQ(learns[0]->talentIdArray.value_or(std::vector<int32_t>{}), (std::vector<int32_t>{201, 201, 202}));
    Exchange();
    Run(0.1f);
    const std::map<int, int> learned{{201, 2}, {202, 1}};
    EXPECT_EQ(ServerLevels(0), learned);
    EXPECT_EQ(Levels(*Role("BloodMage"), 0), learned);
    EXPECT_TRUE(On("TalentScrollObj/Content/TalentPage1/TalentBtn1/effect"));
    EXPECT_EQ(events, (std::vector<std::string>{"30004", "0", "201;201;202"}));
    Run(1.0f);
    EXPECT_FALSE(On("TalentScrollObj/Content/TalentPage1/TalentBtn1/effect"));
    // Drawn before the plan is cleared, in the plain colour.
    EXPECT_EQ(NodeLabel(1, 1), "<color=white>2</color>/3");
    // Two levels of 201 and one of 202 use up the three points.
    EXPECT_EQ(Text("RightObj/TalentLevelText"), "0/3");

    // The fourth point at the row the tab shows: 100 diamonds.
    EXPECT_EQ(Talents().MoneyTypeList(), std::vector<int>{0});
    EXPECT_EQ(Talents().MoneyNumList(), std::vector<int>{100});
    events.clear();
    Tap("RightObj/UpTalentPageBtn");
    Exchange();
    Run(0.1f);
    EXPECT_EQ(gameserver::HeroRecords(game->store()).Hero("me", 0)->talentLevel, 4);
    EXPECT_EQ(Role("BloodMage")->talentLevel, 4);
    EXPECT_EQ(store->diamond(), 400);
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kDiamond), 400);
    // The new point is free at once: three of four are spent. The price shown next is already that
    // of the fifth.
    EXPECT_EQ(Text("RightObj/TalentLevelText"), "1/4");
    EXPECT_EQ(LastToast(), "天赋金尘提升成功");
    EXPECT_EQ(events, (std::vector<std::string>{"30003", "0", "BloodMage", "4"}));
    // The next row has two costs: two cost items.
    EXPECT_EQ(Talents().MoneyTypeList(), (std::vector<int>{0, 2}));

    // Wearing the second page once it is unlocked on both sides: the marks move with the reply.
    UnlockSecondPage();
    gameserver::PlayerLedger(game->store()).SetHunterLevel("me", 1);
    Tap("DownObj/down/TalentPageBtn2/WearBtnObj");
    // The click has sent the request but moved no mark. Both worn pages stay marked until the
    // server has agreed.
    EXPECT_EQ(Worn(*Role("BloodMage")), (std::vector<bool>{true, false, true}));
    Exchange();
    Run(0.1f);
    // The first and second page share a type and swap, and the third, of the other type, stays
    // worn.
    EXPECT_EQ(Worn(*Role("BloodMage")), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(ServerWorn(), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(On("DownObj/down/TalentPageBtn1/WearBtnObj/Hook"));
    EXPECT_TRUE(On("DownObj/down/TalentPageBtn2/WearBtnObj/Hook"));

    // A new login carries the same pages, levels, marks and talent level.
    again = LoggedIn(transportAgain, netAgain);
    const player::MyRoleData& fresh = *again->data().roleDataArray.at(0);
    EXPECT_EQ(Levels(fresh, 0), learned);
    EXPECT_EQ(Worn(fresh), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(fresh.talentLevel, 4);
}

TEST_F(TalentPagesTest, APageLevelBoughtBeforeTheServerLaidThePagesOutIsShown) {
    // A new account's hero has no page records until its first talent request; the tab lays the
    // pages out on its working copy, and the level reply refreshes from the record without pages.
    Role("BloodMage")->myTalentPageDataList.clear();
    OpenTalents();
    EXPECT_EQ(Text("RightObj/TalentLevelText"), "3/3");
    Tap("RightObj/UpTalentPageBtn");
    Exchange();
    Run(0.1f);
    EXPECT_EQ(Role("BloodMage")->talentLevel, 4);
    // Without page records nothing counts as spent, so all four points are free. The refresh has
    // to cope with the empty list and must still show the new level.
    EXPECT_EQ(Text("RightObj/TalentLevelText"), "4/4");
    EXPECT_EQ(LastToast(), "天赋金尘提升成功");
}

TEST_F(TalentPagesTest, RefusedLearnsAndWearsLeaveThePagesAtTheirRecordedLevelsAndMarks) {
    OpenTalents();
    // Four points planned with three free: red, and the confirm undoes the plan and sends nothing.
    Tap("RightObj/MaxBtn");
    // The full 201 takes three levels, and 202 and 203 take one each. Five are planned against
    // three free, hence the red 5 in the cost text.
    Node(1, 2);
    Tap("RightObj/AddBtn");
    Node(1, 3);
    Tap("RightObj/AddBtn");
    EXPECT_EQ(Text("RightObj/NokText"), kBaseText + "消耗<color=red>5</color>");
    std::size_t from = Sent();
    Tap("RightObj/UpgradeDetermine/UpgradeBtn");
    EXPECT_EQ(Sent(), from);
    EXPECT_EQ(LastToast(), kBaseText + "天赋点不足");
    // The plan is drawn by writing levels into the shared page, so undoing it has to remove these
    // entries again. A leftover would look like a learned talent.
    EXPECT_TRUE(Levels(*Role("BloodMage"), 0).empty());
    EXPECT_EQ(NodeLabel(1, 1), "<color=white>0</color>/3");

    // The client believing in more points than the server holds: the server refuses, the plan is
    // undone on the shared page and the tab goes on with the account's record.
    Role("BloodMage")->talentLevel = 5;
    // The client now believes in five points and lets the next plan of exactly five through, three
    // on 201 and one each on 202 and 205. The server still counts three, so its check is the one
    // that refuses.
    OpenTalents();
    Tap("RightObj/MaxBtn");
    Node(1, 2);
    Tap("RightObj/AddBtn");
    Node(1, 5);
    Tap("RightObj/AddBtn");
    from = Sent();
    Tap("RightObj/UpgradeDetermine/UpgradeBtn");
    ASSERT_EQ(SentOf<net::C2S_LearnNewTalent>(from).size(), 1u);
    Exchange();
    Run(0.1f);
    EXPECT_EQ(CodeOfLast(), 4021);
    EXPECT_TRUE(Levels(*Role("BloodMage"), 0).empty());
    EXPECT_TRUE(ServerLevels(0).empty());
    // Compares the pointers: the tab must go on with the account's own record and not with a copy,
    // or later changes would be made to something nobody else sees.
    EXPECT_EQ(Talents().temproledata(), Role("BloodMage"));
    EXPECT_EQ(NodeLabel(1, 1), "<color=white>0</color>/3");
    Role("BloodMage")->talentLevel = 3;

    // A talent of another page, sent as the tab would: refused, the page stays as recorded.
    net::C2S_LearnNewTalent forged;
    forged.uid = std::string("me");
    forged.role = std::string("BloodMage");
    forged.talentPageId = 1000;
    forged.talentIdArray = std::vector<int32_t>{301};
    // 301 is a real talent but belongs to page 1001, while the request names page 1000. The server
    // must check the pair and not just the id.
    store->net().SendMessage(forged, false);
    Exchange();
    Run(0.1f);
    EXPECT_EQ(CodeOfLast(), 4001);
    EXPECT_TRUE(ServerLevels(0).empty());
    EXPECT_TRUE(Levels(*Role("BloodMage"), 0).empty());

    // The second page unlocked on the client only: the server refuses the learn there.
    UnlockSecondPage();
    Tap("DownObj/down/TalentPageBtn2");
    EXPECT_EQ(Talents().curPageIndex(), 1);
    Tap("RightObj/AddBtn");
    Tap("RightObj/UpgradeDetermine/UpgradeBtn");
    Exchange();
    Run(0.1f);
    // The page counts as locked by the server's own records, whatever the client shows, and this
    // has a code of its own.
    EXPECT_EQ(CodeOfLast(), 4057);
    EXPECT_TRUE(ServerLevels(1).empty());
    EXPECT_TRUE(Levels(*Role("BloodMage"), 1).empty());

    // A refused wear: the marks stay as they were before the click.
    const std::vector<bool> before = Worn(*Role("BloodMage"));
    Tap("DownObj/down/TalentPageBtn2/WearBtnObj");
    EXPECT_EQ(Worn(*Role("BloodMage")), before);
    // Marks the wear request as dealt with, so a later Exchange would not hand it to the game
    // server. The refusal is then written by hand and delivered in place of the server's answer.
    answered = Sent();
    net::S2C_WearTalenPage refusal;
    refusal.rtCode = 4001;
    refusal.role = std::string("BloodMage");
    refusal.talentPageId = 1001;
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(refusal));
    Run(0.1f);
    EXPECT_EQ(Worn(*Role("BloodMage")), before);
    EXPECT_EQ(ServerWorn(), before);
}

TEST_F(TalentPagesTest, PlanningStepsReduceResetAndHide) {
    OpenTalents();
    // Two adds, then reduces: one planned point left keeps the confirm area; the last one hides
    // it and brings the reset button back.
    Tap("RightObj/AddBtn");
    Tap("RightObj/AddBtn");
    Tap("RightObj/ReduceBtn");
    // Reduce takes back one planned level at a time, so one of the two entries for 201 remains.
    EXPECT_EQ(Talents().simulationAddTalentID(), std::vector<int>{201});
    EXPECT_TRUE(On("RightObj/UpgradeDetermine"));
    Tap("RightObj/ReduceBtn");
    EXPECT_TRUE(Talents().simulationAddTalentID().empty());
    EXPECT_FALSE(On("RightObj/UpgradeDetermine"));
    EXPECT_TRUE(On("RightObj/ResetBtn"));
    EXPECT_EQ(Talents().TalentNumColor(), TalentSubPanel::ColorEnum::white);
    // A conflicting talent cannot be planned: 203 learned blocks 204.
    Node(1, 3);
    Tap("RightObj/AddBtn");
    Node(1, 4);
    EXPECT_FALSE(On("RightObj/AddBtn"));
    // Hiding the tab with a plan undoes it and drops the talents left at level 0.
    Driver().Click("Background/TabStrip/TapBtn1");
    Run(0.3f);
    // Talent 203 was planned but not confirmed. Switching the tab must not leave it behind on the
    // account's record, where it would count as learned.
    EXPECT_TRUE(Levels(*Role("BloodMage"), 0).empty());

    // A reset at the "ResetTalentPageTalent" price, confirmed, charged by the server.
    Driver().Click("Background/TabStrip/TapBtn2");
    Run(1.3f);
    Tap("RightObj/MaxBtn");
    Tap("RightObj/UpgradeDetermine/UpgradeBtn");
    Exchange();
    Run(0.1f);
    // Asserted before the reset, because a reset of an empty page would make the checks below pass
    // without showing anything.
    ASSERT_EQ(ServerLevels(0), (std::map<int, int>{{201, 3}}));
    EXPECT_FALSE(On("RightObj/AddBtn"));  // 201 at its top: the node's buttons lock
    Tap("RightObj/ResetBtn");
    Confirm();
    Exchange();
    Run(0.1f);
    EXPECT_TRUE(ServerLevels(0).empty());
    EXPECT_TRUE(Levels(*Role("BloodMage"), 0).empty());
    EXPECT_EQ(store->diamond(), 450);
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kDiamond), 450);
    // The reset costs 50 of the 500 diamonds and gives all three points back.
    EXPECT_EQ(Text("RightObj/TalentLevelText"), "3/3");
}

TEST_F(TalentPagesTest, PageUnlockLayoutAndTalentLevelPrices) {
    // The second page before the unlock: the toast, the lock sprite; the third always the toast.
    OpenTalents();
    EXPECT_EQ(social::SpritePathOf(Driver().Get(std::string(kT) + "DownObj/down/TalentPageBtn2/Background")),
              "NewCharacterNotification/talentBookIconBook_lock");
    EXPECT_FALSE(On("DownObj/down/TalentPageBtn2/flower"));
    EXPECT_EQ(social::SpritePathOf(Driver().Get(std::string(kT) + "DownObj/down/TalentPageBtn1/Background")), "Talent/bg0");
    // Both buttons answer with the same toast and leave the first page selected. The hero window
    // stays usable after such a click.
    for (int button : {2, 3}) {
        Tap("DownObj/down/TalentPageBtn" + std::to_string(button));
        EXPECT_EQ(LastToast(), kBaseText + "天赋页未解锁") << button;
        EXPECT_EQ(Talents().curPageIndex(), 0) << button;
    }
    EXPECT_TRUE(On("DownObj/down/TalentPageBtn3/WarnText"));
    EXPECT_FALSE(On("DownObj/down/TalentPageBtn3/WearBtnObj"));
    // The wear button of a page not worn has no tick and no label: it is an empty box, not a
    // bare green square.
    EXPECT_FALSE(On("DownObj/down/TalentPageBtn2/WearBtnObj/Hook"));
    // Lists the controls in this area that would be drawn without a picture. An empty list is
    // expected also for the page that is not worn.
    EXPECT_EQ(test::PlainControls(Driver().Get(std::string(kT) + "DownObj/down")), std::vector<std::string>{});
    // Nodes at their design places: node 1 of page 1000 has its top-left corner at (505, 470).
    TalentSubPanel& tab = Talents();
    engine::GameObject& first = Driver().Get(std::string(kT) + "TalentScrollObj/Content/TalentPage1/TalentBtn1");
    engine::Canvas* canvas = engine::Canvas::Of(first);
    ASSERT_NE(canvas, nullptr);
    const engine::Vector2 placed = first.GetComponent<engine::RectTransform>()->anchoredPosition;
    const engine::Vector2 want =
        tab.PositionToAnchored(*canvas->GetGameObject().GetComponent<engine::RectTransform>(), *first.GetComponent<engine::RectTransform>(), {505, 470});
    EXPECT_EQ(placed.x, want.x);
    EXPECT_EQ(placed.y, want.y);
    // The design position is the node's top-left corner, counted from the top left of the screen.
    // Half the node, 18, leads to its centre, 640 and 360 move the origin to the middle, and y
    // turns to point upwards: (505, 470) becomes (-117, -128).
    EXPECT_EQ(want.x, 505.0f + 18.0f - 640.0f);
    EXPECT_EQ(want.y, 360.0f - 470.0f - 18.0f);
    // Drawn alpha, the tree's faded-in group and the node's own multiplied once: a node that can
    // be learned is opaque, a locked one (202 waits for 201) at 0.3, its pictures at full alpha
    // under the group.
    const auto node = [&](int k) -> engine::GameObject& {
        return Driver().Get(std::string(kT) + "TalentScrollObj/Content/TalentPage1/TalentBtn" + std::to_string(k));
    };
    EXPECT_EQ(engine::CanvasGroup::EffectiveAlpha(node(1)), 1.0f);
    EXPECT_EQ(engine::CanvasGroup::EffectiveAlpha(node(2)), 0.3f);
    EXPECT_EQ(engine::CanvasGroup::EffectiveAlpha(*node(2).Find("flower")), 0.3f);
    EXPECT_EQ(node(2).Find("flower")->GetComponent<engine::Image>()->color.a, 1.0f);

    // The price rows' keys.
    const struct {
        int role, type, level, key;
    } keys[] = {{0, 0, 0, 10001}, {2, 1, 5, 31006}, {0, 0, 3, 10004}};
    // The key is (role + 1) * 10000 + type * 1000 + level + 1. For role 2, type 1 and level 5 this
    // gives 30000 + 1000 + 6 = 31006. The level passed in is the present one, so the row found is
    // the price of the next.
    for (const auto& k : keys) EXPECT_EQ(TalentSubPanel::TalentLevelKey(k.role, k.type, k.level), k.key);

    // Short of the cost: the not-enough toast, nothing sent. At the top: the full marker, and the
    // guide's press toasts "TalentPageFulllevel".
    ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Spend("me", {{kDiamond, 450}}));
    // 50 diamonds are left against a price of 100. The login brings the client to the same figure,
    // so it can refuse by itself and need not ask the server.
    Relogin();
    OpenTalents();
    std::size_t from = Sent();
    Tap("RightObj/UpTalentPageBtn");
    EXPECT_EQ(Sent(), from);
    EXPECT_EQ(LastToast(), "钻石不足");
    Role("BloodMage")->talentLevel = 9;
    OpenTalents();
    EXPECT_TRUE(On("RightObj/FullScale"));
    EXPECT_FALSE(On("RightObj/UpTalentPageBtn"));
    // The button is hidden at the top, but the guide calls the handler directly. It then has to
    // answer with a toast and not with a request.
    Talents().OnGuideClickTalentpageBtn();
    Run(0.1f);
    EXPECT_EQ(LastToast(), kBaseText + "已满级");
    EXPECT_EQ(Sent(), from);
}

TEST_F(TalentPagesTest, DeveloperModeCommitsAndResetsLocallyAndSendsNothing) {
    auto copy = std::make_shared<player::MyRoleData>(*Role("BloodMage"));
    const std::size_t from = Sent();
    OpenTalents(true, copy);
    // The second page opens without the unlock; a plan beyond the free points commits here.
    Tap("DownObj/down/TalentPageBtn2");
    EXPECT_EQ(Talents().curPageIndex(), 1);
    // Four points against three free. Node 4 is left out since 304 excludes 303, and 302 needs no
    // other talent on this page.
    for (int node : {1, 2, 3, 5}) {
        Node(2, node);
        Tap("RightObj/AddBtn");
    }
    Tap("RightObj/UpgradeDetermine/UpgradeBtn");
    EXPECT_EQ(Levels(*copy, 1), (std::map<int, int>{{301, 1}, {302, 1}, {303, 1}, {305, 1}}));
    // Wearing marks the copy at once; the reset needs no confirmation.
    Tap("DownObj/down/TalentPageBtn2/WearBtnObj");
    EXPECT_EQ(Worn(*copy), (std::vector<bool>{false, true, true}));
    Tap("RightObj/ResetBtn");
    EXPECT_TRUE(Levels(*copy, 1).empty());
    Tap("RightObj/UpTalentPageBtn");
    EXPECT_EQ(Sent(), from);
    // The copy went through learning, wearing and a reset, and the server's page must have seen
    // none of it.
    EXPECT_TRUE(ServerLevels(1).empty());
}

// ---- the talent tree popup ---------------------------------------------------------------------

// Nodes without given positions are laid out from their grid indices; given ones stay.
TEST(TalentTreeLayout, NodesWithoutGivenPositionsFollowTheirGridIndices) {
    struct Case {
        const char* name;
        engine::Vector2 index, from;
        engine::Vector2 pos, line;
        int sprite;
    };
    // The figures fit x = 252 + 188 * column, less 94 in the rows next to the middle, and y = 266
    // - 156 * row. For (2, 1) that is 252 + 376 - 94 = 534 and 266 - 156 = 110. Each node also
    // gets the place and the sprite of the line to the node it hangs from.
    const std::vector<Case> cases = {
        {"slanted down from the row above", {2, 1}, {1, 0}, {534, 110}, {597, 212}, 2},
        {"horizontal", {1, 0}, {0, 0}, {440, 266}, {378, 292}, 3},
        {"slanted up", {2, -1}, {1, 0}, {534, 422}, {597, 372}, 2},
        {"slanted down to the right", {3, 1}, {1, 0}, {722, 110}, {708, 212}, 1},
        {"horizontal to the left", {0, 0}, {1, 0}, {252, 266}, {378, 292}, 3},
    };
    for (const Case& c : cases) {
        TalentItemData d;
        d.indexPos = c.index;
        d.fromIndex = c.from;
        d.Init();
        EXPECT_EQ(std::make_pair(d.axurePos.x, d.axurePos.y), std::make_pair(c.pos.x, c.pos.y)) << c.name;
        EXPECT_EQ(std::make_pair(d.lineAxurePos.x, d.lineAxurePos.y), std::make_pair(c.line.x, c.line.y)) << c.name;
        EXPECT_EQ(d.lineSpriteIndex, c.sprite) << c.name;
        // Changes the index after the first Init and calls it again. The position must not move:
        // once set, it is treated like a given one.
        d.indexPos = {0, 0};
        d.Init();
        EXPECT_EQ(d.axurePos.x, c.pos.x) << c.name << ": computed once";
    }
    TalentItemData given;
    given.axurePos = {10, 20};
    given.lineAxurePos = {30, 40};
    given.lineSpriteIndex = 1;
    // Here the data brings its own position and line. Init has to leave them alone, although the
    // grid indices would lead elsewhere.
    given.Init();
    EXPECT_EQ(std::make_pair(given.axurePos.x, given.lineAxurePos.y), std::make_pair(10.0f, 40.0f));
    EXPECT_EQ(given.lineSpriteIndex, 1);
}

// Talents on both sides: 101 (two levels), 102 needs 101 at 1 and one point spent, 103 needs 101
// at 2 and 102 at 1 and excludes 104 (BloodMage's only), 104 excludes 103, 105 needs four points
// spent. The tree reset costs 300 diamonds. The template lays out 101-104 and a closed slot for
// BloodMage.
class TalentTreeTest : public HeroWindowTest {
protected:
    // The talent texts show their localisation terms.
    static inline const std::string kTalentText = "Config/TalentConfig/";
    // Adds the price of the tree's reset, 300 of currency 0, to the settings written to both
    // sides. Two resets together are more than the account's 500 diamonds.
    Rows SettingRows() const override {
        Rows rows = kSettingRows;
        rows.push_back({"ResetTalent", {{"Value3", "0"}, {"Value4", "300"}}});
        return rows;
    }
    void MoreRows() override {
        auto talent = [](const char* id, Cells cells) { return std::pair<std::string, Cells>{id, std::move(cells)}; };
        // NeedTalent and NeedTalentLevel are parallel: 103 wants 101 at level 2 and 102 at level
        // 1. LevelLimit counts the points already spent in the tree, not the level of a single
        // talent.
        Both("TalentConfig",
             {talent("101", {{"Level", "2"}, {"Name_I2Localize", "Tough"}, {"Introduce_I2Localize", "Tough1;Tough2"}, {"SpritePath", "Talent/Tough"}}),
              talent("102", {{"Level", "1"}, {"LevelLimit", "1"}, {"NeedTalent", "101"}, {"NeedTalentLevel", "1"},
                             {"Name_I2Localize", "Cards"}, {"Introduce_I2Localize", "Cards1"}}),
              talent("103", {{"Level", "1"}, {"NeedTalent", "101;102"}, {"NeedTalentLevel", "2;1"}, {"ConflictTalent", "104"},
                             {"LimitCharacter", "BloodMage"}, {"Name_I2Localize", "Blade"}, {"Introduce_I2Localize", "Blade1"}}),
              talent("104", {{"Level", "1"}, {"ConflictTalent", "103"}, {"Name_I2Localize", "Rage"}, {"Introduce_I2Localize", "Rage1"}}),
              talent("105", {{"Level", "1"}, {"LevelLimit", "4"}, {"Name_I2Localize", "Far"}, {"Introduce_I2Localize", "Far1"}})});
    }
    // Sets the level on the game server and logs in, so both sides start with the same number of
    // points. Talents a test has stored before this call come with the same login.
    void OpenTree(int talentLevel, bool isEditor = false, std::function<void()> onClose = nullptr) {
        gameserver::HeroRecords(game->store()).SetTalentLevels("me", 0, talentLevel, 0, 0);
        Relogin();
        ShowTalentNotification(Role("BloodMage"), isEditor, std::move(onClose));
        Run(0.5f);
    }
    TalentNotification& Tree() { return Panel<TalentNotification>(UINotificationUtil::TalentNotification); }
    UIDriver T() { return UIDriver::ForPopup(UINotificationUtil::TalentNotification); }
    std::string TreeText(const std::string& path) { return T().ReadText("Background/" + path); }
    static constexpr const char* kDetail = "Background/ScrollView/TalentDetail/";
    std::string DetailText(const std::string& path) { return T().ReadText(std::string(kDetail) + path); }
    bool DetailShows(const std::string& path) { return T().State(std::string(kDetail) + path).active; }
    TalentItem& Node(int talentId) {
        // Searches the nodes in use by talent id. A missing node throws with the id in the
        // message, which fails the test at the right place and spares the callers a null check.
        for (const auto& item : Tree().talentScrollView().usingList()) {
            if (item->itemData() && item->itemData()->talentId == talentId) return *item;
        }
        throw std::runtime_error("no node for talent " + std::to_string(talentId));
    }
    std::string NodeText(int talentId) { return UIDriver(Node(talentId).gameObject()).ReadText("Text"); }
    void Select(int talentId) {
        // The driver is rooted at the node itself, so the empty path means the node.
        UIDriver(Node(talentId).gameObject()).Click("");
        Run(0.3f);
    }
    // Selects a talent, presses its level-up and confirms: the request goes out unanswered.
    void Learn(int talentId) {
        Select(talentId);
        T().Click(std::string(kDetail) + "LevelUpBtn");
        Run(0.3f);
        Confirm();
    }
    std::map<int, int> ClientTalents(const player::MyRoleData& r) const {
        std::map<int, int> out;
        for (const auto& t : r.myTalentDataList) out[t->talentId] = t->level;
        return out;
    }
    std::map<int, int> ServerTalents() { return gameserver::HeroRecords(game->store()).Talents("me", 0); }
    // Reads the notice popup, which is a window of its own and not a toast. It is cached after the
    // first use, so its visibility has to be checked, or an old message would be taken for a new
    // one.
    std::string Warning() {
        engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::BaseNotificationPath);
        if (p == nullptr || !p->IsVisible()) return {};
        return UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).ReadText("Background/Scroll/Message");
    }
    void CloseWarning() {
        UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).Click("Background/CloseBtn");
        Run(0.5f);
    }
    // Delivers a reply without a request before it and without the game server. This way a test
    // can show the tree any code, also those the server would not give in the fixture's state.
    void ReceiveAddTalent(int16_t code, int talent) {
        net::S2C_AddTalent reply;
        reply.rtCode = code;
        reply.dgMessage = std::string();
        reply.role = std::string("BloodMage");
        reply.talent = talent;
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(reply));
        Run(0.5f);
    }
};

TEST_F(TalentTreeTest, TalentsLearnedOnTheServerShowInTheTreeAndANewLoginAgrees) {
    OpenTree(5);
    EXPECT_EQ(TreeText("TalentLevelText"), "Lv5");
    EXPECT_EQ(TreeText("TalentNumText"), "5");
    // Four talents and one closed slot. 105 exists in the table but has no place in the template,
    // so it gets no node.
    ASSERT_EQ(Tree().talentScrollView().usingList().size(), 5u);
    // The closed slot goes by the id -1. It is drawn with a text in place of the level and cannot
    // be pressed.
    EXPECT_EQ(NodeText(-1), "尚未开放");
    EXPECT_FALSE(Node(-1).gameObject().GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(NodeText(101), "0/2");
    // The template gives grid indices only: 103 hangs from 102 at (2, 1), slanted.
    const TalentItemData& placed = *Node(103).itemData();
    EXPECT_EQ(std::make_pair(placed.axurePos.x, placed.axurePos.y), std::make_pair(534.0f, 110.0f));
    EXPECT_EQ(placed.lineSpriteIndex, 2);
    // Every node at non-negative x: the content starts at (0, 0), at least 1076 by 586.
    auto* content = T().Get("Background/ScrollView/Viewport/Content").GetComponent<engine::RectTransform>();
    EXPECT_EQ(std::make_pair(content->anchoredPosition.x, content->anchoredPosition.y), std::make_pair(0.0f, 0.0f));
    EXPECT_GE(content->sizeDelta.x, 1076.0f);
    EXPECT_GE(content->sizeDelta.y, 586.0f);

    std::size_t before = Sent();
    Learn(101);
    const auto sent = SentOf<net::C2S_AddTalent>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->talent, 101);
    EXPECT_EQ(sent[0]->role.value_or(""), "BloodMage");
    EXPECT_EQ(sent[0]->uid.value_or(""), "me");
    EXPECT_EQ(NodeText(101), "0/2") << "nothing changes before the reply";
    Exchange();
    Run(0.2f);
    EXPECT_EQ(NodeText(101), "1/2");
    // Each level costs one point, so four of the five are left.
    EXPECT_EQ(TreeText("TalentNumText"), "4");
    EXPECT_TRUE(Tree().isTalentChange());
    EXPECT_EQ(DetailText("CurLevelText"), "当前等级(1)");
    EXPECT_EQ(DetailText("DetailText"), kTalentText + "Tough1");
    EXPECT_EQ(DetailText("NextObj/NextLevelText"), "下一等级(2)");
    EXPECT_EQ(DetailText("NextObj/NextDetailText"), kTalentText + "Tough2");

    Learn(101);
    Exchange();
    Run(0.2f);
    EXPECT_EQ(NodeText(101), "2/2");
    // At the top level: no next block, no button, no warning.
    EXPECT_FALSE(DetailShows("NextObj"));
    EXPECT_FALSE(DetailShows("LevelUpBtn"));
    EXPECT_FALSE(DetailShows("WarningText"));

    Learn(102);
    Exchange();
    Run(0.2f);
    // Selecting 103 greys 104, the unlearned talent it excludes, and warns of the exclusion.
    Select(103);
    EXPECT_TRUE(Node(104).greyed());
    EXPECT_FALSE(Node(101).greyed());
    EXPECT_EQ(TreeText("ScrollView/AttentionText"), "天赋注意2");
    Learn(103);
    Exchange();
    Run(0.2f);
    // The grey now comes from the learned 103. Before, it was a mere preview because 103 was
    // selected.
    EXPECT_TRUE(Node(104).greyed()) << "excluded by a learned talent";
    // Two levels of 101 and one each of 102 and 103 use four of five points.
    EXPECT_EQ(TreeText("TalentNumText"), "1");

    const std::map<int, int> expected = {{101, 2}, {102, 1}, {103, 1}};
    EXPECT_EQ(ServerTalents(), expected);
    EXPECT_EQ(ClientTalents(*Role("BloodMage")), expected);
    again = LoggedIn(transportAgain, netAgain);
    player::MyRoleData* fresh = again->GetRole("BloodMage");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ClientTalents(*fresh), expected);
    EXPECT_EQ(fresh->talentAddNum(), 1);
}

// Learn checks in their order: the first failing decides, exclusions and prerequisites list
// every failing entry on its own line.
TEST_F(TalentTreeTest, TheDetailSaysWhyATalentCannotBeLearned) {
    struct Case {
        const char* name;
        int roleLevel, talentLevel;
        std::map<int, int> learned;
        int talent;
        int code;
        std::string reason;
    };
    // In most cases several conditions could fail, and the code shows which was looked at first.
    // 103 with 104 learned also lacks both prerequisites but reports the exclusion, and 102 with
    // nothing learned reports the points spent and not the missing 101.
    const std::vector<Case> cases = {
        {"hero locked", -1, 5, {}, 101, 6, "角色未解锁"},
        {"no free point", 0, 2, {{101, 2}}, 102, 3, "天赋点数不足"},
        {"too few spent", 0, 5, {{101, 2}, {102, 1}}, 105, 4, "前置天赋数量不足"},
        {"excluded by a learned talent", 0, 5, {{104, 1}}, 103, 2, "与已学天赋冲突"},
        {"two prerequisites too low", 0, 5, {{101, 1}}, 103, 1, "需要级天赋\n需要级天赋"},
        {"points spent come before prerequisites", 0, 5, {}, 102, 4, "前置天赋数量不足"},
        {"prerequisite met", 0, 5, {{101, 1}}, 102, 0, ""},
    };
    for (const Case& c : cases) {
        player::MyRoleData role;
        role.role = std::string("BloodMage");
        role.roleLevel = c.roleLevel;
        role.talentLevel = c.talentLevel;
        for (const auto& [id, level] : c.learned) {
            role.myTalentDataList.push_back(std::make_shared<player::MyTalentData>(config::TalentConfig::Current().Get(id), level));
        }
        // Starts with a text that must not survive. In the case that succeeds the function has to
        // empty the reason and not just leave it alone.
        std::string reason = "stale";
        // The check is static and works on a bare record, so no window, account or server is
        // needed for these cases.
        EXPECT_EQ(TalentDetailPanel::CanLevelUpTalent(*config::TalentConfig::Current().Get(c.talent), role, reason), c.code) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    // 5 talent levels with 101 at 2 and 102 at 1: two points left, shown in the tree.
    gameserver::HeroRecords(game->store()).SetTalent("me", 0, 101, 2);
    gameserver::HeroRecords(game->store()).SetTalent("me", 0, 102, 1);
    OpenTree(5);
    EXPECT_EQ(TreeText("TalentNumText"), "2");
    Select(104);
    EXPECT_TRUE(DetailShows("LevelUpBtn"));
    EXPECT_FALSE(DetailShows("WarningText"));
    EXPECT_EQ(DetailText("CurLevelText"), "当前等级(0)");
    EXPECT_EQ(DetailText("NextObj/NextLevelText"), "下一等级(1)");
    EXPECT_EQ(DetailText("NextObj/NextDetailText"), kTalentText + "Rage1");
}

// The server's refusals show their warnings and change nothing; other codes show nothing.
TEST_F(TalentTreeTest, RefusedLearnsShowTheServersReasonAndLeaveTheTree) {
    OpenTree(5);
    // Six codes have a text of their own. The last two must stay silent, which keeps a general
    // refusal from being shown with a wrong reason.
    const std::vector<std::pair<int16_t, std::string>> codes = {
        {4021, "天赋点数不足"}, {4022, "天赋已经是最高级"},   {4023, "天赋等级不足"},
        {4024, "角色不能学习该天赋"}, {4025, "天赋前置条件不足"}, {4026, "天赋分支冲突"}, {4001, ""}, {4010, ""}};
    for (const auto& [code, warning] : codes) {
        ReceiveAddTalent(code, 101);
        EXPECT_EQ(Warning(), warning) << code;
        if (!warning.empty()) CloseWarning();
        EXPECT_EQ(NodeText(101), "0/2") << code;
        EXPECT_TRUE(Role("BloodMage")->myTalentDataList.empty()) << code;
    }
    // The flag decides whether closing the tree rebuilds the lobby hero, so a refused learn must
    // not set it.
    EXPECT_FALSE(Tree().isTalentChange());

    // The server holds fewer points than the client was told: the learn is refused there.
    gameserver::HeroRecords(game->store()).SetTalentLevels("me", 0, 0, 0, 0);
    // The client still believes in five points and sends the request. The warning that follows is
    // thus the answer of the real server and not one delivered by hand.
    Learn(101);
    Exchange();
    Run(0.2f);
    EXPECT_EQ(Warning(), "天赋点数不足");
    CloseWarning();
    EXPECT_EQ(NodeText(101), "0/2");
    EXPECT_TRUE(ServerTalents().empty());
    EXPECT_TRUE(Role("BloodMage")->myTalentDataList.empty());
}

// The reset is charged at the server's row; short of diamonds it is refused and nothing changes.
TEST_F(TalentTreeTest, TheResetIsChargedByTheServerAndRefusedWhenShort) {
    std::vector<std::pair<int, std::string>> purchases;
    TalentNotification::services.purchaseItem = [&](int n, const std::string& role) { purchases.emplace_back(n, role); };
    gameserver::HeroRecords(game->store()).SetTalent("me", 0, 101, 2);
    OpenTree(5);
    // Two of five points are already spent, so the reset has something to give back.
    EXPECT_EQ(TreeText("TalentNumText"), "3");
    std::size_t before = Sent();
    T().Click("Background/ResetTalentBtn");
    Run(0.3f);
    Confirm();
    EXPECT_EQ(SentOf<net::C2S_ResetTalent>(before).size(), 1u);
    Exchange();
    Run(0.2f);
    EXPECT_EQ(TreeText("TalentNumText"), "5");
    EXPECT_EQ(NodeText(101), "0/2");
    EXPECT_TRUE(ServerTalents().empty());
    // 300 of the 500 diamonds are taken, which leaves 200. That is too little for the second reset
    // below and makes it fail without further preparation.
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kDiamond), 200);
    EXPECT_EQ(purchases, (std::vector<std::pair<int, std::string>>{{300, "BloodMage"}}));

    Learn(101);
    Exchange();
    Run(0.2f);
    T().Click("Background/ResetTalentBtn");
    Run(0.3f);
    Confirm();
    Exchange();
    Run(0.2f);
    EXPECT_EQ(Warning(), "钻石不足");
    CloseWarning();
    EXPECT_EQ(NodeText(101), "1/2");
    // The refused reset must leave the talent on both sides. If it were cleared before the charge,
    // the hero would lose it for nothing.
    EXPECT_EQ(ServerTalents(), (std::map<int, int>{{101, 1}}));
    EXPECT_EQ(ClientTalents(*Role("BloodMage")), (std::map<int, int>{{101, 1}}));
    // The purchase is reported after a successful charge alone, so the refused reset adds no
    // entry.
    EXPECT_EQ(purchases.size(), 1u);
    TalentNotification::services = {};
}

// In editor mode the tree edits the given record and sends nothing; the exchange stays shut.
TEST_F(TalentTreeTest, EditorModeEditsTheRecordAndSendsNothing) {
    int closes = 0;
    OpenTree(5, true, [&] { ++closes; });
    const std::size_t before = Sent();
    // No Exchange follows these two: in this mode the confirmation changes the record at once, and
    // the second Learn already builds on the first.
    Learn(101);
    Learn(101);
    EXPECT_EQ(NodeText(101), "2/2");
    EXPECT_EQ(TreeText("TalentNumText"), "3");
    T().Click("Background/ChangeExperienceBtn");
    Run(0.3f);
    engine::Popup* exchange = UINotificationUtil::Cached(UINotificationUtil::DiamondToTalentExperienceNotification);
    // The popup may never have been created or may be hidden. Both mean that the exchange did not
    // open.
    EXPECT_TRUE(exchange == nullptr || !exchange->IsVisible());
    T().Click("Background/ResetTalentBtn");
    Run(0.3f);
    // The caller's action has run once by now although the close button was not pressed, and the
    // tree is still there to be read below.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(NodeText(101), "0/2");
    EXPECT_EQ(TreeText("TalentNumText"), "5");
    EXPECT_EQ(Sent(), before);
    EXPECT_TRUE(ServerTalents().empty());
}

// The exchange opens on the tree's hero; closing runs the caller's action and, after a change,
// rebuilds the lobby's hero when the tree showed the chosen one.
TEST_F(TalentTreeTest, TheExchangeOpensOnTheHeroAndClosingRebuildsTheLobbyHero) {
    int rebuilds = 0, closes = 0;
    CharacterWindowServices s;
    s.inLobby = [] { return true; };
    s.rebuildLobbyHero = [&] { ++rebuilds; };
    SetCharacterWindowServices(s);
    OpenTree(5, false, [&] { ++closes; });
    T().Click("Background/ChangeExperienceBtn");
    Run(0.5f);
    auto& exchange = Panel<DiamondToTalentExperienceNotification>(UINotificationUtil::DiamondToTalentExperienceNotification);
    // The exchange must work on the same record as the tree and not on a copy, so that a bought
    // level shows in the tree as well.
    EXPECT_EQ(exchange.myRoleData(), Role("BloodMage"));
    exchange.OnCloseBtnClick();
    Run(0.5f);

    T().Click("Background/CloseBtn");
    Run(0.5f);
    EXPECT_EQ(closes, 1);
    // Closing without a change runs the caller's action but spares the lobby the rebuild. The
    // learn further down sets the change flag and makes the next close rebuild once.
    EXPECT_EQ(rebuilds, 0) << "nothing changed";
    EXPECT_FALSE(T().State("").visible);

    // Opened without a close action this time, so the close below also covers an empty callback.
    ShowTalentNotification(Role("BloodMage"), false, nullptr);
    Run(0.5f);
    Learn(101);
    Exchange();
    Run(0.2f);
    T().Click("Background/CloseBtn");
    Run(0.5f);
    EXPECT_EQ(rebuilds, 1);
}

}  // namespace
}  // namespace ui::test
