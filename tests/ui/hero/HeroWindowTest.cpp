// The hero window over the content builder's bundles, an account store of its own (user id "me")
// and an in-process game server reading the very rows the client shows: a star power-up, a hero
// unlock, a skin bought and worn and a property point spent, each charged at the row shown, and
// a new login agreeing with the store; forged requests refused with nothing changed on either
// side; the window's tabs and close; the showcase's skin arrows; the property views' figures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/room/NetworkingPeer.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "session/TutorialMenuMgr.h"
#include "ui/common/CommonFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/RegisterHero.h"

namespace ui::test {
namespace {

constexpr int kDiamond = 0;
constexpr int kStar = 2;

// Hero rows: BloodMage owned; its second star costs 20 stars; Bowman sells for 300 diamonds,
// Scat is not for sale. Skins: BloodMage1 for 100 diamonds, BloodMage2 not for sale, Bowman1.
Rows HeroPropertyRows() {
    auto hero = [](const char* id, int type, int price, int capacity) {
        return std::pair<std::string, Cells>{
            id, {{"moneyType", std::to_string(type)}, {"UnlockNeedDiamond", std::to_string(price)},
                 {"CardCapacity", std::to_string(capacity)}, {"Strength", "3"}, {"Shield", "1"}, {"Attack", "2"},
                 {"BaseMoveSpeed", "6000"}, {"DodgeProbability", "60"}}};
    };
    return {hero("BloodMage", 0, 0, 2), hero("BloodMage1", 2, 10, 3), hero("BloodMage2", 2, 20, 4),
            hero("Bowman", 0, 300, 2),  hero("Bowman1", 2, 10, 3),    hero("Scat", -1, 0, 2),
            hero("Old", 0, 100, 2),     hero("Bubble", 0, 100, 2),    hero("CommanderLin", 0, 100, 2),
            hero("Lillian", 0, 100, 2),   hero("Lillian1", 2, 10, 3)};
}

Rows HeroSkinRows() {
    Rows rows;
    for (const char* hero : {"BloodMage", "Bowman", "Scat", "Bubble", "CommanderLin"}) rows.push_back({hero, {}});
    rows.push_back({"BloodMage1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "100"}, {"Rarity", "2"}}});
    rows.push_back({"BloodMage2", {{"UnlockMoneyType", "-1"}, {"UnlockMoneyNum", "100"}}});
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
        for (int k = 0; k < 5; ++k) rows.push_back({std::to_string(hero * 10000 + k), {{"PropertyAdditionConfig", "a" + std::to_string(k)}}});
    }
    return rows;
}

const Rows kAdditionRows = {{"a0", {{"StrengthAdd", "1"}}},
                            {"a1", {{"ShieldAdd", "1"}}},
                            {"a2", {{"AttackAdd", "1"}}},
                            {"a3", {{"BaseMoveSpeedAdd", "500"}}},
                            {"a4", {{"DodgeProbabilityAdd", "30"}}}};
const Rows kSettingRows = {{"StrengthenNum", {{"Value3", "1;1"}}}, {"ResetPropertyPoint", {{"Value3", "0"}, {"Value4", "100"}}}};

// A snapshot of what both sides hold of the account.
struct Holdings {
    std::vector<int> levels, curSkins;
    std::vector<std::vector<int32_t>> skins;
    std::vector<std::vector<int>> points;
    int diamond = 0, star = 0;
    friend bool operator==(const Holdings&, const Holdings&) = default;
};

class HeroWindowTest : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterHeroPanels();
        StrengthenSubPanel::ResetSkinCountsForTesting();
        Both("PropertyConfig", HeroPropertyRows());
        Both("SkinConfig", HeroSkinRows());
        Both("PropertyStrengthenConfig", StrengthenRows());
        Both("PropertyAdditionConfig", kAdditionRows);
        Both("BaseSettingConfig", kSettingRows, true);
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        game = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.diamond = 500;
        a.star = 30;
        ASSERT_TRUE(game->store().Create(a, {{0, 1}}));
        store = LoggedIn(transport, tables->net);
        UIUtils::SetAccount(store.get());
        menu = std::make_unique<session::TutorialMenuMgr>(peer, tables->net, hooks, [] { return 0.0; });
        menu->store = store.get();
        SetCharacterWindowServices({});
    }
    void TearDown() override {
        SetCharacterWindowServices({});
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        menu.reset();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        again.reset();
        game.reset();
        CommonPopupWorld::TearDown();
    }

    // The rows go to the client's tables and, as the same text, to the game server's folder.
    void Both(std::string_view table, const Rows& rows, bool append = false) {
        tables->Table(table, rows, append);
        const config::ConfigTableEntry* entry = nullptr;
        for (const auto& e : config::ConfigTableRegistry()) {
            if (e.name == table) entry = &e;
        }
        ASSERT_NE(entry, nullptr);
        std::ofstream out(folder.Path() / (std::string(table) + ".txt"), std::ios::binary);
        for (const auto& [key, cells] : rows) out << config::test::RowWith(*entry, key, cells) << "\n";
    }
    // A store on the login the game server gives now.
    std::unique_ptr<player::UserDataManager> LoggedIn(net::testing::RecordingRoomTransport& t, net::NetSystemManager& n) {
        n.Init(t);
        player::UserDataServices s;
        s.localUserId = [] { return std::string("me"); };
        s.isConnected = [] { return true; };
        s.hasRoomMatchManager = [] { return false; };
        auto made = std::make_unique<player::UserDataManager>(n, std::move(s));
        devserver::LoginRequest request;
        request.parameters = {{"loginType", "-1"}, {"uid", "me"}};
        request.isRelogin = true;
        const auto result = game->BeginLogin(1, request, {});
        EXPECT_TRUE(result && result->accepted);
        if (result) t.Receive(net::NetSystemManager::kServerEventCode, result->loginReply);
        EXPECT_FALSE(made->loginFillRefused());
        return made;
    }
    void Exchange() {
        for (; answered < transport.operations.size(); ++answered) {
            const auto& frame = transport.operations[answered].parameters.at(net::NetSystemManager::kFrameParameterKey);
            for (const auto& reply : game->HandleMessage("me", frame, "")) {
                transport.Receive(net::NetSystemManager::kServerEventCode, reply);
            }
        }
    }
    std::size_t Sent() const { return transport.operations.size(); }

    player::RolePtr Role(const std::string& hero) const {
        for (const auto& r : store->data().roleDataArray) {
            if (r->role.value_or("") == hero) return r;
        }
        return nullptr;
    }
    // Opens the window on a hero (closing it first when it is open, as the lobby does).
    void Open(const std::string& hero, bool isEditor = false, int tab = 0, std::function<void()> onClose = nullptr) {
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
    static constexpr const char* kC = "Background/CharacterObj/";
    std::string P(const std::string& rest) const { return kC + rest; }
    bool Shows(const std::string& rest) { return Driver().State(P(rest)).active; }
    std::string Read(const std::string& rest) { return Driver().ReadText(P(rest)); }
    void Confirm() {
        ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath));
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Run(0.5f);
    }
    void Press(const std::string& rest) {
        Driver().Click(P(rest));
        Run(0.2f);
    }

    Holdings ClientHoldings(player::UserDataManager& s) const {
        Holdings h;
        for (const auto& r : s.data().roleDataArray) {
            h.levels.push_back(r->roleLevel);
            h.curSkins.push_back(r->roleLevel >= 0 ? r->curSkin : 0);
            std::vector<int32_t> skins;
            for (int32_t k : r->skinArray.value_or(std::vector<int32_t>{})) {
                if (k != 0) skins.push_back(k);
            }
            h.skins.push_back(skins);
            h.points.push_back(r->myStrengthenIdList);
        }
        h.diamond = s.diamond();
        h.star = s.starNum();
        return h;
    }
    Holdings ServerHoldings() {
        Holdings h;
        gameserver::HeroRecords heroes(game->store());
        gameserver::PlayerLedger ledger(game->store());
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

    testcommon::TempFolder folder{"hero-window"};
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport, transportAgain;
    net::NetSystemManager netAgain;
    std::unique_ptr<player::UserDataManager> store, again;
    room::NetworkingPeer peer;
    session::SessionHooks hooks;
    std::unique_ptr<session::TutorialMenuMgr> menu;
    std::size_t answered = 0;
};

TEST_F(HeroWindowTest, PowerUpUnlockSkinAndPointAreChargedAtTheRowShownAndANewLoginAgrees) {
    Open("BloodMage");
    EXPECT_EQ(Read("TopObj/StarText"), "30");
    ASSERT_TRUE(Shows("StarLevelUpBtn"));
    EXPECT_EQ(Read("CardNumText"), "3");
    EXPECT_TRUE(Shows("CardGrid/Item3/Lock") == false && Shows("CardGrid/Item4/Lock"));

    // The second star: the next row's 20 stars.
    const int stars = store->starNum();
    Press("StarLevelUpBtn");
    Confirm();
    Exchange();
    Run(1.5f);
    EXPECT_EQ(Role("BloodMage")->roleLevel, 2);
    EXPECT_EQ(store->starNum(), stars - config::PropertyConfig::Current().Get("BloodMage2")->UnlockNeedDiamond);
    EXPECT_TRUE(Shows("StarParent/Star2"));
    EXPECT_FALSE(Shows("StarParent/Star3"));
    EXPECT_EQ(Read("CardNumText"), "4");
    EXPECT_FALSE(Shows("StarLevelUpBtn")) << "no row for a third star";
    EXPECT_EQ(Read("RightObj/PropertyText"), "2");

    // A point on blood: 10000.
    Press("RightObj/AttObj1/AddBtn");
    Exchange();
    Run(3.0f);
    EXPECT_EQ(Role("BloodMage")->myStrengthenIdList, std::vector<int>{10000});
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
    ASSERT_TRUE(Shows("UseSkinBtn"));
    Press("UseSkinBtn");
    Exchange();
    EXPECT_EQ(Role("BloodMage")->curSkin, 1);
    EXPECT_TRUE(Shows("UsingSkinText"));

    // Bowman from the hero list, unlocked at its row's 300 diamonds.
    Tab().characterItems()[1].btn->onClick.Emit();
    Run(0.6f);
    ASSERT_EQ(Window().myRoleData()->role.value_or(""), "Bowman");
    ASSERT_TRUE(Shows("NeedUnlockObj/UnlockCharacterBtn"));
    Press("NeedUnlockObj/UnlockCharacterBtn");
    Confirm();
    Exchange();
    EXPECT_EQ(Role("Bowman")->roleLevel, 0);
    EXPECT_EQ(store->diamond(), 400 - config::PropertyConfig::Current().Get("Bowman")->UnlockNeedDiamond);
    EXPECT_TRUE(Shows("UsingSkinText"));
    EXPECT_TRUE(Shows("StarLevelUpBtn"));

    // Both sides hold the same, and a new login shows it.
    const Holdings client = ClientHoldings(*store);
    EXPECT_EQ(client, ServerHoldings());
    again = LoggedIn(transportAgain, netAgain);
    EXPECT_EQ(ClientHoldings(*again), client);
}

TEST_F(HeroWindowTest, RefusedRequestsLeaveBothSidesAsTheyWere) {
    gameserver::PlayerLedger ledger(game->store());
    struct Case {
        const char* name;
        std::function<std::shared_ptr<net::BaseProtocol>()> request;
    };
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
    const std::vector<Case> cases = {
        {"a short balance", [&] { return powerUp(2); }},
        {"a level skipped", [&] { return powerUp(3); }},
        {"a hero not for sale", [] {
             auto m = std::make_shared<net::C2S_UnlockRole>();
             m->uid = std::string("me");
             m->role = std::string("Scat");
             return m;
         }},
        {"a skin not for sale", [&] { return unlockSkin("BloodMage", 2); }},
        {"a skin of a hero not owned", [&] { return unlockSkin("Bowman", 1); }},
        {"wearing a skin not owned", [] {
             auto m = std::make_shared<net::C2S_UseSkin>();
             m->uid = std::string("me");
             m->role = std::string("BloodMage");
             m->skin = 1;
             return m;
         }},
        {"another hero's strengthenId", [&] { return point(20000); }},
        {"a point with none left", [&] { return point(10001); }},
    };
    // One point to spend at level 1, spent; stars short of the second star's 20.
    Open("BloodMage");
    Press("RightObj/AttObj3/AddBtn");
    Exchange();
    ASSERT_TRUE(ledger.Spend("me", {{kStar, 15}}));
    again = LoggedIn(transportAgain, netAgain);
    store.swap(again);
    UIUtils::SetAccount(store.get());
    menu->store = store.get();
    tables->net.Init(transport);
    Open("BloodMage");
    const Holdings before = ServerHoldings();
    ASSERT_EQ(ClientHoldings(*store), before);
    ASSERT_EQ(before.points[0], std::vector<int>{10002});
    const std::string shownStars = Read("TopObj/StarText");
    for (const Case& c : cases) {
        const std::size_t sent = Sent();
        auto m = c.request();
        ASSERT_EQ(tables->net.SendMessage(*m, false), net::SendResult::Sent) << c.name;
        Exchange();
        Run(0.3f);
        EXPECT_GT(Sent(), sent) << c.name;
        EXPECT_EQ(ServerHoldings(), before) << c.name;
        EXPECT_EQ(ClientHoldings(*store), before) << c.name;
        EXPECT_EQ(Read("TopObj/StarText"), shownStars) << c.name;
        EXPECT_EQ(Read("RightObj/PropertyText"), "0") << c.name;
    }
    // The client itself sends nothing it cannot pay: the confirm re-tests the balance.
    const std::size_t sent = Sent();
    Press("StarLevelUpBtn");
    if (UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath)) Confirm();
    EXPECT_EQ(Sent(), sent);
}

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
    EXPECT_EQ(calls, (std::vector<std::string>{"tab", "onClose", "rebuild"}));

    // Reopened with -1: the tab last shown. The guide's close calls nothing.
    calls.clear();
    Open("BloodMage", false, -1, [&] { calls.push_back("onClose"); });
    EXPECT_EQ(Window().curTapIndex(), 1);
    Window().GuideAutoClickClose();
    Run(1.0f);
    EXPECT_TRUE(calls.empty());

    // Developer mode on a copy: every skin owned, no power-up, no hero list, no rebuild; the
    // point and the skin change the copy only.
    auto copy = std::make_shared<player::MyRoleData>(*Role("Lillian"));
    copy->roleLevel = 1;
    const std::size_t sent = Sent();
    ShowNewCharacterNotification(copy, true, 0, [&] { calls.push_back("onClose"); });
    Run(1.2f);
    EXPECT_FALSE(Shows("StarLevelUpBtn"));
    EXPECT_FALSE(Shows("CharacterScrollRect"));
    EXPECT_EQ(copy->skinArray.value_or(std::vector<int32_t>{}), (std::vector<int32_t>{0, 1, 2, 3}));
    Press("RightObj/AttObj2/AddBtn");
    Press("RightCharacterBtn");
    ASSERT_TRUE(Shows("UseSkinBtn"));
    Press("UseSkinBtn");
    EXPECT_EQ(copy->curSkin, 1);
    EXPECT_EQ(copy->myStrengthenIdList, std::vector<int>{70001});
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(Role("Lillian")->roleLevel, -1);
    Driver().Click("Background/CloseBtn");
    Run(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"tab", "onClose"}));
}

TEST_F(HeroWindowTest, SkinArrowsStepOverMarkedSkinsAndStopAtAGap) {
    struct Case {
        const char* hero;
        std::vector<int> rights, lefts;  // curSkin after each press, from 0
    };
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
    EXPECT_EQ(Read("NeedUnlockObj/CostText"), "尚未拥有角色");
    // Scat is not for sale: no cost icon.
    Open("Scat");
    EXPECT_FALSE(Shows("NeedUnlockObj/CostImage"));
    EXPECT_EQ(Read("NeedUnlockObj/CostText"), "限特殊活动获取");
}

TEST_F(HeroWindowTest, PropertyViewsShowTruncatedQuotients) {
    Open("BloodMage");
    struct Case {
        int view;
        const char* column;
        int value, shown;
    };
    const std::vector<Case> cases = {
        {3, "BaseMoveSpeed", 5999, 0}, {3, "BaseMoveSpeed", 6000, 1}, {3, "BaseMoveSpeed", 10499, 9},
        {4, "DodgeProbability", 59, 1}, {4, "DodgeProbability", 60, 2}, {0, "Strength", 7, 7},
        {1, "Shield", 2, 2},           {2, "Attack", 9, 9},
    };
    for (const Case& c : cases) {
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
    Tab().propertyView(2).UpdateView(role, nine, 1);
    EXPECT_FALSE(Shows("RightObj/AttObj3/AddBtn"));
    Tab().UpdateCharacterProperty();
    EXPECT_TRUE(Shows("RightObj/AttObj3/AddBtn"));
    EXPECT_EQ(Read("RightObj/AttObj3/AddText"), "+1");
}

}  // namespace
}  // namespace ui::test
