// The sigil collection, the sigil extraction and the cosmetics popup over the content builder's bundles, an account
// store of their own (user id "me") and an in-process game server reading the same rows: the
// collection's groups, grades and highlights; the extraction's countdowns, a paid draw charged
// and granted by the server with a new login agreeing, and refused draws changing nothing; the
// ship's preview, pages and install (decorations not owned named back), the effects bought and
// made current, refusals changing nothing.

#include <gtest/gtest.h>

#include "platform/render/Animator.h"
#include "ui/common/GoodsItem.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/PetSigilConfig.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"
#include "server/devserver/GameServerHook.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UIDriver.h"
#include "server/devserver/gameserver/AppearanceRecords.h"
#include "ui/hero/ArkEffect.h"
#include "ui/hero/RegisterHero.h"
#include "ui/hero/SigilCollection.h"
#include "ui/hero/SigilExtract.h"
#include "platform/ui/EventSystem.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/tours/UnlockWalkthroughs.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

constexpr int kSigilDiamond = 0;
constexpr int kSigilStar = 2;

// Sigils: 4002 (type 1) and its grades 4001 and 4003 ("Mighty" begins with "Might"); one
// rarity-4 sigil of types 2 and 3; type 5 leads the fourth group before type 4.
Rows SigilRows() {
    auto sigil = [](int type, int rarity, const std::string& name) {
        return Cells{{"Type", std::to_string(type)}, {"Rarity", std::to_string(rarity)}, {"UISprite", "Sigil/" + name},
                     {"Name_I2Localize", name}, {"Introduction_I2Localize", name + "_Intro"}, {"Probability", "1"}};
    };
    return {{"4001", sigil(1, 1, "Might_Name1")}, {"4002", sigil(1, 4, "Might_Name4")}, {"4003", sigil(1, 4, "Mighty_Name4")},
            {"4101", sigil(2, 4, "Magic_Name4")}, {"4201", sigil(3, 4, "Guard_Name4")}, {"4501", sigil(5, 4, "Odd_Name4")},
            {"4301", sigil(4, 4, "Soul_Name4")}};
}

class SigilPanelsWorld : public CommonPopupWorld {
protected:
    // A guide walkthrough run as the tour runs it, and the player's taps on its lines.
    void StartWalkthrough(int code) {
        RegisterGuidePanels();
        UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
        guide = GuideNotification::Instance();
        walked = false;
        guide->StartRoutine(Walk(guide, code, &walked));
    }
    // A coroutine's arguments live in its frame (a lambda's captures would not outlive the call).
    static engine::Routine Walk(GuideNotification* g, int code, bool* done) {
        engine::Routine w = tours::UnlockWalkthrough(*g, code);
        co_await std::move(w);
        *done = true;
    }
    // Runs until the walkthrough's line waits for a tap; false when it ended first.
    bool AwaitTap() {
        for (int i = 0; i < 100 && !guide->canClick() && !walked; ++i) Run(0.1f);
        return guide->canClick();
    }
    void Tap() {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
        Run(0.05f, 0.05f);
        engine::Input::SetTouches({});
    }
    void AwaitWalked() {
        for (int i = 0; i < 20 && !walked; ++i) Run(0.1f);
        Settle();
    }
    static bool Shown(const std::string& popup) {
        engine::Popup* p = UINotificationUtil::Cached(popup);
        return p != nullptr && p->IsVisible();
    }
    GuideNotification* guide = nullptr;
    bool walked = false;

    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterHeroPanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("magicTime", 0, "{0}h{1}m{2}s");
        source.SetTerm("advancedTime", 0, "{0}d{1}h{2}m");
        localization::LocalizationManager::AddSource(std::move(source));
        Both("PetSigilConfig", SigilRows());
        Rows materials;
        for (const auto& [id, cells] : SigilRows()) materials.push_back({id, {}});
        Both("MaterialConfig", materials, true);
        Both("BaseSettingConfig", {{"ExtralSigil", {{"Value3", "0;2"}, {"Value4", "100;50"}}}}, true);
        AddRows();
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        game = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.diamond = 150;
        a.star = 30;
        ASSERT_TRUE(game->store().Create(a, {{0, 1}}));
        store = LoggedIn();
        UIUtils::SetAccount(store.get());
    }
    void TearDown() override {
        NewPetSigilExtractNotification::services = {};
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        game.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }
    // More rows for both sides, before either reads its tables.
    virtual void AddRows() {}
    void Both(std::string_view table, const Rows& rows, bool append = false) {
        tables->Table(table, rows, append);
        WriteServerRows(folder.Path(), table, rows);
    }
    std::unique_ptr<player::UserDataManager> LoggedIn() {
        tables->net.Init(transport);
        player::UserDataServices s = ConnectedPlayerServices();
        auto made = std::make_unique<player::UserDataManager>(tables->net, std::move(s));
        Relogin();
        return made;
    }
    void Relogin() {
        ASSERT_TRUE(ReceiveRelogin(*game, transport, ++logins));
    }
    // Hands every request sent so far to the game server and its replies to the client.
    void Exchange() {
        AnswerRequests(transport, *game, answered);
    }
    // Drops the requests sent so far unanswered (a reply still on its way).
    void Unanswered() { answered = transport.operations.size(); }
    std::size_t Sent() const { return transport.operations.size(); }
    template <class M>
    std::vector<M*> SentOf(std::size_t from) {
        return RequestsOf<M>(transport, tables->net, decoded, from);
    }

    testcommon::TempFolder folder{"sigil-panels"};
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport;
    std::unique_ptr<player::UserDataManager> store;
    std::size_t answered = 0;
    std::uint64_t logins = 0;
    std::vector<std::unique_ptr<net::BaseProtocol>> decoded;
};

// ---- the sigil collection ----------------------------------------------------------------------

class SigilCollectionTest : public SigilPanelsWorld {
protected:
    void OpenCollection() {
        UINotificationUtil::ShowNewPetSigilCollectionNotification();
        Run(0.5f);
    }
    NewPetSigilCollectionNotification& Collection() {
        return Panel<NewPetSigilCollectionNotification>(UINotificationUtil::NewPetSigilCollectionNotification);
    }
    UIDriver D() { return UIDriver::ForPopup(UINotificationUtil::NewPetSigilCollectionNotification); }
    static std::string Term(const std::string& term) {
        return core::Utils::GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(term));
    }
    std::string Name() { return D().ReadText("Background/Right/NameText"); }
    engine::Color NameColour() { return D().Get("Background/Right/NameText").GetComponent<engine::Text>()->color; }
    // The shown grades' ids and the highlighted one's position (-1: none).
    std::pair<std::vector<int>, int> Grades() {
        std::vector<int> ids;
        int lit = -1;
        for (const auto& g : Collection().sigilItemList()) {
            if (!g->Go->ActiveSelf()) continue;
            if (g->clickImg->ActiveSelf()) lit = static_cast<int>(ids.size());
            ids.push_back(g->curId);
        }
        return {ids, lit};
    }
    // Which group cells are lit, as (row, cell).
    std::vector<std::pair<int, int>> LitCells() {
        std::vector<std::pair<int, int>> out;
        const auto& rows = Collection().showItemList();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r]->itemList.size(); ++c) {
                if (rows[r]->itemList[c]->clickImg->ActiveSelf()) out.emplace_back(static_cast<int>(r), static_cast<int>(c));
            }
        }
        return out;
    }
};

TEST_F(SigilCollectionTest, RaritySigilsAreGroupedByTypeAndTheFirstIsPicked) {
    OpenCollection();
    const std::map<int, std::vector<int>> groups = {{1, {4002, 4003}}, {2, {4101}}, {3, {4201}}, {4, {4501, 4301}}};
    EXPECT_EQ(Collection().sigilDic(), groups);
    const auto& rows = Collection().showItemList();
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> types = {
        {UIUtils::GetPetSigilTypeName(1), "NewPetsNotification/PetGemScreenIcon_2"},
        {UIUtils::GetPetSigilTypeName(2), "NewPetsNotification/PetGemScreenIcon_3"},
        {UIUtils::GetPetSigilTypeName(3), "NewPetsNotification/PetGemScreenIcon_4"},
        {"", "NewPetsNotification/PetGemScreenIcon_6"}};  // type 5 leads the fourth group
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i]->Go->ActiveSelf()) << i;
        EXPECT_EQ(rows[i]->typeTxt->text, types[i].first) << i;
        EXPECT_EQ(social::SpritePathOf(rows[i]->typeImg->GetGameObject()), types[i].second) << i;
        std::vector<int> shown;
        for (const auto& cell : rows[i]->itemList) {
            if (cell->Go->ActiveSelf()) shown.push_back(cell->curId);
        }
        EXPECT_EQ(shown, groups.at(static_cast<int>(i) + 1)) << i;
    }
    EXPECT_EQ(Name(), Term("Might_Name4"));
    EXPECT_EQ(D().ReadText("Background/Right/DescText"), Term("Might_Name4_Intro"));
    EXPECT_EQ(NameColour(), UIUtils::GetGameItemColor(4));
    // "Might" is the stem: its grades and the longer stem "Mighty" too, in file order.
    EXPECT_EQ(Grades(), std::make_pair(std::vector<int>{4001, 4002, 4003}, 1));
    EXPECT_EQ(LitCells(), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(SigilCollectionTest, GradeListsHoldEveryRowContainingTheStem) {
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"Might_Name4", {4001, 4002, 4003}},
        {"Mighty_Name4", {4003}},
        {"might_name1", {}},  // the stem is matched as written
        {"Guard_NAME4", {4201}},
        {"Nothing_Name0", {}},
    };
    for (const auto& [name, ids] : cases) {
        EXPECT_EQ(NewPetSigilCollectionNotification::GetSameTypeSigilID(name), ids) << name;
    }
}

TEST_F(SigilCollectionTest, PickingGradesAndCellsMovesTheHighlights) {
    OpenCollection();
    auto& row0 = *Collection().showItemList()[0];
    // A lower grade: its rarity's colour; the group cell keeps its highlight.
    Collection().sigilItemList()[0]->btn->onClick.Emit();
    EXPECT_EQ(Name(), Term("Might_Name1"));
    EXPECT_EQ(NameColour(), UIUtils::GetGameItemColor(1));
    EXPECT_EQ(Grades(), std::make_pair(std::vector<int>{4001, 4002, 4003}, 0));
    EXPECT_EQ(LitCells(), (std::vector<std::pair<int, int>>{{0, 0}}));
    // Another group's cell: only that cell is lit; its grades replace the list.
    Collection().showItemList()[3]->itemList[1]->btn->onClick.Emit();
    EXPECT_EQ(Name(), Term("Soul_Name4"));
    EXPECT_EQ(Grades(), std::make_pair(std::vector<int>{4301}, 0));
    EXPECT_EQ(LitCells(), (std::vector<std::pair<int, int>>{{3, 1}}));
    row0.itemList[1]->btn->onClick.Emit();
    EXPECT_EQ(Grades(), std::make_pair(std::vector<int>{4003}, 0));
    // A second opening reuses the rows and cells and picks the first sigil again.
    const void* firstRow = Collection().showItemList()[0].get();
    D().Click("Background/CloseBtn");
    Run(0.5f);
    OpenCollection();
    EXPECT_EQ(Collection().showItemList()[0].get(), firstRow);
    EXPECT_EQ(Collection().showItemList().size(), 4u);
    EXPECT_EQ(Name(), Term("Might_Name4"));
    EXPECT_EQ(LitCells(), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(Grades(), std::make_pair(std::vector<int>{4001, 4002, 4003}, 1));
}

// ---- the sigil extraction ----------------------------------------------------------------------

class SigilExtractTest : public SigilPanelsWorld {
protected:
    // The server's clock stands still, so a countdown read from it does not lose a second to a
    // slow machine between the case's set-up and the server's reply.
    void SetUp() override {
        const int64_t now = devserver::UnixSeconds();
        gameserver::SetPlayerClock([now] { return now; });
        SigilPanelsWorld::SetUp();
    }
    void TearDown() override {
        SigilPanelsWorld::TearDown();
        gameserver::SetPlayerClock(nullptr);
    }
    void OpenExtract() {
        UINotificationUtil::ShowNewPetSigilExtractNotification();
        Run(0.3f);
    }
    NewPetSigilExtractNotification& Extract() {
        return Panel<NewPetSigilExtractNotification>(UINotificationUtil::NewPetSigilExtractNotification);
    }
    UIDriver D() { return UIDriver::ForPopup(UINotificationUtil::NewPetSigilExtractNotification); }
    // Cost text, time text, whether the cost label shows.
    std::tuple<std::string, std::string, bool> Block(const char* name) {
        const std::string b = std::string("Background/") + name + "/";
        return {D().ReadText(b + "CostText"), D().ReadText(b + "TimeText"), D().State(b + "NewText").active};
    }
    void FreeIn(int kind, int64_t seconds) {
        gameserver::PetRecords(game->store()).SetFreeAt("me", kind, gameserver::PlayerClockSeconds() + seconds);
    }
    void Confirm() {
        ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath));
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Run(0.3f);
    }
    int ServerHeld(int id) { return gameserver::PlayerLedger(game->store()).Balance("me", id); }
    int SigilsHeld(player::UserDataManager& s) {
        int n = 0;
        for (const auto& [id, cells] : SigilRows()) n += s.GetMoneyNum(std::stoi(id));
        return n;
    }
    int ServerSigils() {
        int n = 0;
        for (const auto& [id, cells] : SigilRows()) n += ServerHeld(std::stoi(id));
        return n;
    }
};

TEST_F(SigilExtractTest, TheServersTimesCountDownToAFreeDraw) {
    FreeIn(0, 5);
    FreeIn(1, 2 * 86400 + 3 * 3600 + 4 * 60 + 30);
    OpenExtract();
    EXPECT_EQ(Block("MagicExtract"), std::make_tuple(std::string("100"), std::string(""), true));
    EXPECT_EQ(D().ReadText("Background/Own/Own0"), "150");
    EXPECT_EQ(D().ReadText("Background/Own/Own1"), "30");
    Exchange();
    std::vector<std::string> magic;
    for (int s = 0; s < 7; ++s) {
        Run(1.0f);
        magic.push_back(std::get<1>(Block("MagicExtract")));
        if (s == 0) {
            EXPECT_EQ(std::get<1>(Block("AdvancedExtract")), "2d3h4m");
        }
    }
    // 5 down to 1, then free: cost 0, no label, the time text emptied and left alone.
    EXPECT_EQ(magic, (std::vector<std::string>{"0h0m5s", "0h0m4s", "0h0m3s", "0h0m2s", "0h0m1s", "", ""}));
    EXPECT_EQ(Block("MagicExtract"), std::make_tuple(std::string("0"), std::string(""), false));
    EXPECT_EQ(Extract().magicTime, -1);
    EXPECT_EQ(std::get<0>(Block("AdvancedExtract")), "50");
}

// Until the server's first time reply a new panel counts nothing down, so a slow reply does not
// show both kinds free.
TEST_F(SigilExtractTest, ASlowTimeReplyShowsTheConfiguredPrices) {
    OpenExtract();
    Unanswered();
    Run(2.0f);
    EXPECT_EQ(Block("MagicExtract"), std::make_tuple(std::string("100"), std::string(""), true));
    EXPECT_EQ(Block("AdvancedExtract"), std::make_tuple(std::string("50"), std::string(""), true));
}

TEST_F(SigilExtractTest, APaidDrawIsChargedAndGrantedByTheServerOnce) {
    std::vector<std::pair<int, std::vector<std::string>>> events;
    NewPetSigilExtractNotification::services.logEvent = [&](int e, const std::vector<std::string>& v) { events.emplace_back(e, v); };
    FreeIn(0, 3600);
    OpenExtract();
    Exchange();
    Run(1.0f);
    const std::size_t before = Sent();
    D().Click("Background/MagicExtract/DrawBtn");
    Run(0.2f);
    Confirm();
    const auto sent = SentOf<net::C2S_ExtractSigil>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::make_tuple(sent[0]->extractType, sent[0]->type, sent[0]->num), std::make_tuple(0, kSigilDiamond, 100));
    Exchange();
    Run(0.3f);
    EXPECT_EQ(store->diamond(), 50);
    EXPECT_EQ(ServerHeld(kSigilDiamond), 50);
    EXPECT_EQ(SigilsHeld(*store), 1);
    EXPECT_EQ(ServerSigils(), 1);
    EXPECT_NE(UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification), nullptr);
    EXPECT_EQ(D().ReadText("Background/Own/Own0"), "50");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 50005);
    EXPECT_EQ(events[0].second[1], "1");
    EXPECT_EQ(events[0].second[3], "100");
    // A new login agrees with what the store booked.
    Relogin();
    EXPECT_EQ(store->diamond(), 50);
    EXPECT_EQ(SigilsHeld(*store), 1);
    EXPECT_EQ(store->GetMoneyNum(kSigilStar), 30);
}

// Refusals leave both sides as they were: a free draw asked before the server's time, a paid draw
// the server calls free, a draw the player cannot pay (stopped before sending).
TEST_F(SigilExtractTest, RefusedDrawsChangeNothing) {
    struct Case {
        const char* name;
        int64_t shownFreeIn;   // the panel's view (server's clock when opened)
        int64_t serverFreeIn;  // the server's clock when the draw arrives
        const char* block;
        int balance;
        bool sends;
    };
    const Case cases[] = {
        {"a free draw before the server's time", 0, 3600, "MagicExtract", 150, true},
        {"a paid draw the server calls free", 3600, 0, "MagicExtract", 150, true},
        {"a draw the player cannot pay", 3600, 3600, "MagicExtract", 60, false},
    };
    for (const Case& c : cases) {
        gameserver::PlayerLedger ledger(game->store());
        ASSERT_TRUE(ledger.Spend("me", {{kSigilDiamond, ledger.Balance("me", kSigilDiamond)}}));
        if (c.balance > 0) {
            ASSERT_TRUE(ledger.Add("me", kSigilDiamond, c.balance));
        }
        FreeIn(0, c.shownFreeIn);
        Relogin();
        OpenExtract();
        Exchange();
        Run(1.0f);
        FreeIn(0, c.serverFreeIn);
        const std::size_t before = Sent();
        D().Click(std::string("Background/") + c.block + "/DrawBtn");
        Run(0.2f);
        Confirm();
        EXPECT_EQ(SentOf<net::C2S_ExtractSigil>(before).size(), c.sends ? 1u : 0u) << c.name;
        Exchange();
        Run(0.3f);
        EXPECT_EQ(store->diamond(), c.balance) << c.name;
        EXPECT_EQ(ServerHeld(kSigilDiamond), c.balance) << c.name;
        EXPECT_EQ(SigilsHeld(*store), 0) << c.name;
        EXPECT_EQ(ServerSigils(), 0) << c.name;
        D().Click("Background/CloseBtn");
        Run(0.5f);
    }
}

// ---- the cosmetics popup ---------------------------------------------------------------------

// Two ship effects of six slots: ShipA is installed and owned whole; of ShipB only its hull.
// Effects: "0" the default, Flame for 100 diamonds, Ice for 1000, Rare not sold, Old lent with
// its loan ended, New lent for a day.
// The guide's walkthrough of the sigil extraction: after the first tap it opens the panel and
// counts step 1, after the second it counts step 2 and closes it.
TEST_F(SigilExtractTest, TheGuidesWalkthroughOpensTheExtractionAndClosesItAfterTheTaps) {
    std::vector<std::string> steps;
    GuideHooks& hooks = GuideNotification::Hooks();
    const GuideHooks saved = hooks;
    hooks.logEvent = [&steps](int event, const std::vector<std::string>& values) {
        steps.push_back(std::to_string(event) + "/" + (values.size() > 1 ? values[1] : std::string()));
    };
    StartWalkthrough(36);
    ASSERT_TRUE(AwaitTap());
    EXPECT_FALSE(Shown(UINotificationUtil::NewPetSigilExtractNotification)) << "only after the tap";
    Tap();
    ASSERT_TRUE(AwaitTap());
    EXPECT_TRUE(Shown(UINotificationUtil::NewPetSigilExtractNotification));
    EXPECT_EQ(steps, std::vector<std::string>{"40013/1"});
    Tap();
    AwaitWalked();
    EXPECT_TRUE(walked);
    EXPECT_EQ(steps, (std::vector<std::string>{"40013/1", "40013/2"}));
    EXPECT_FALSE(Shown(UINotificationUtil::NewPetSigilExtractNotification)) << "closed for the player";
    hooks = saved;
}

class ArkEffectTest : public SigilPanelsWorld {
protected:
    void AddRows() override {
        static const char* kinds[] = {"100", "101", "102", "103", "104", "105"};
        Rows bodies, ships;
        for (const char* ship : {"A", "B"}) {
            std::string ids, icons, names, types;
            for (int k = 0; k < 6; ++k) {
                const std::string id = std::string(ship) + std::to_string(k);
                bodies.push_back({id, {{"Type", kinds[k]}, {"ShipBodyEffectSpritePath", "Ship/" + id + "_{0}"},
                                       {"DummyAnimationPath", "Anim/" + id}, {"FireBornAnimationPath", "Anim/" + id}}});
                ids += (k ? ";" : "") + id;
                icons += (k ? ";" : "") + ("ShipIcon/" + id);
                names += (k ? ";" : "") + (id + "_Name");
                types += (k ? ";" : "") + ("Part" + std::to_string(k));
            }
            ships.push_back({std::string("Ship") + ship, {{"ShipEffectSpritePath", std::string("ShipSet/") + ship}, {"ShipItemEffectID", ids},
                                                          {"ShipItemSpritePath", icons}, {"Rarity", "1"}, {"ShipName_I2Localize", ship},
                                                          {"ShipItemName_I2Localize", names}, {"ShipItemTypeName_I2Localize", types}}});
        }
        Both("ShipBodyEffectConfig", bodies);
        Both("ShipEffectConfig", ships);
        auto effect = [](const char* type, const char* price) {
            return Cells{{"EffectType", type}, {"NeedNumType", "0"}, {"NeedNum", price}, {"UISprite", "OutEffect/Icon"}};
        };
        tables->Table("SkinConfig", {{"BloodMage", {}}});
        Both("BirthAndEesurrectionEffectConfig", {{"0", effect("0", "0")}, {"Flame", effect("1", "100")}, {"Ice", effect("1", "1000")},
                                                   {"Rare", effect("0", "0")}, {"Old", effect("0", "0")}, {"New", effect("0", "0")}});
    }
    void SetUp() override {
        SigilPanelsWorld::SetUp();
        gameserver::AppearanceRecords looks(game->store());
        std::vector<std::string> installed;
        for (int k = 0; k < 6; ++k) {
            installed.push_back("A" + std::to_string(k));
            looks.Add("me", gameserver::Look::ShipEffect, installed.back());
        }
        looks.Add("me", gameserver::Look::ShipEffect, "B0");
        looks.SetShipSlots("me", installed);
        looks.Lend("me", gameserver::Look::OutEffect, "Old", devserver::UnixSeconds() - 10);
        looks.Lend("me", gameserver::Look::OutEffect, "New", devserver::UnixSeconds() + 86400 + 3600 + 120 + 30);
        Relogin();
        role = std::make_shared<player::MyRoleData>();
        role->role = std::string("BloodMage");
    }
    void OpenArk() {
        ShowNewArkEffectNotification(role);
        Run(0.5f);
    }
    NewArkEffectNotification& Ark() { return Panel<NewArkEffectNotification>(UINotificationUtil::NewArkEffectNotification); }
    UIDriver D() { return UIDriver::ForPopup(UINotificationUtil::NewArkEffectNotification); }
    static constexpr const char* kShip = "Background/ShipContent/";
    static constexpr const char* kFx = "Background/EffectContent/";
    void Press(const std::string& path) {
        D().Click(path);
        Run(0.2f);
    }
    void PickShip(int index) {
        Ark().shipItemArray().at(static_cast<std::size_t>(index))->btn->onClick.Emit();
        Run(0.1f);
    }
    void PickCell(int cell) { Press(std::string(kShip) + "DecorateArea/DecorateItem" + std::to_string(cell + 1)); }
    // The slots the visible cells show, and the selected cell.
    std::pair<std::vector<int>, int> Page() {
        std::vector<int> slots;
        int lit = -1;
        const auto& ship = *Ark().shipItemArray().at(static_cast<std::size_t>(Ark().shipClickIndex()));
        for (int i = 0; i < NewArkEffectNotification::kCells; ++i) {
            const std::string cell = std::string(kShip) + "DecorateArea/DecorateItem" + std::to_string(i + 1);
            if (!D().State(cell).active) continue;
            slots.push_back(ship.indexArray[i]);
            if (D().State(cell + "/CilckImage").active) lit = i;
        }
        return {slots, lit};
    }
    std::string State() { return D().ReadText(std::string(kShip) + "StateText"); }
    bool Shows(const std::string& path) { return D().State(path).active; }
    void Confirm() {
        ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath));
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Run(1.0f);
    }
    void PickEffect(const std::string& id) {
        for (const auto& item : Ark().EffectItemArray()) {
            if (item->ID == id) item->btn->onClick.Emit();
        }
        Run(0.1f);
    }
    std::string LastArkToast() {
        if (UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath) == nullptr) return {};
        engine::GameObject& layout = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath).Get("Layout");
        if (layout.ChildCount() < 2) return {};
        return layout.Child(layout.ChildCount() - 1).Find("Notification Title")->GetComponent<engine::Text>()->text;
    }
    std::string Worn() { return gameserver::AppearanceRecords(game->store()).Worn("me", "cur_out_effect"); }

    player::RolePtr role;
};

TEST_F(ArkEffectTest, AnInstallPutsInTheOwnedDecorationsAndNamesTheOthers) {
    OpenArk();
    EXPECT_TRUE(Ark().GetPanelState());
    EXPECT_EQ(State(), core::Utils::GetTranslationSafely("Ship_Live"));
    EXPECT_FALSE(Shows(std::string(kShip) + "EquipBtn"));
    ASSERT_EQ(Ark().shipItemArray().size(), 2u);
    PickShip(1);
    EXPECT_EQ(Page(), std::make_pair(std::vector<int>{0, 1, 2, 3}, 0));
    Press(std::string(kShip) + "PreviewDown/PreviewBtn");
    PickCell(1);
    Press(std::string(kShip) + "PreviewDown/PreviewBtn");
    EXPECT_EQ(Ark().preEquipID(), (std::vector<std::string>{"B0", "B1", "A2", "A3", "A4", "A5"}));
    EXPECT_EQ(State(), core::Utils::GetTranslationSafely("Ship_PreviewState"));
    EXPECT_TRUE(Shows(std::string(kShip) + "EquipBtn"));
    EXPECT_EQ(social::SpritePathOf(D().Get(std::string(kShip) + "Ship/Deck")), "Ship/B1_{0}");
    EXPECT_EQ(social::SpritePathOf(D().Get(std::string(kShip) + "Ship/Hull")), "Ship/B0_{0}");
    const std::size_t before = Sent();
    Press(std::string(kShip) + "EquipBtn");
    const auto sent = SentOf<net::C2S_EquipEffect>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->curShipEffectId->size(), 6u);
    Exchange();
    Run(0.2f);
    const std::vector<std::string> installed = {"B0", "A1", "A2", "A3", "A4", "A5"};
    EXPECT_EQ(gameserver::AppearanceRecords(game->store()).ShipSlots("me"), installed);
    EXPECT_EQ(Ark().equipID(), installed);
    EXPECT_EQ(Ark().preEquipID(), installed);
    EXPECT_EQ(store->data().CurShipEffect, installed);
    EXPECT_EQ(social::SpritePathOf(D().Get(std::string(kShip) + "Ship/Deck")), "Ship/A1_{0}");
    EXPECT_EQ(State(), core::Utils::GetTranslationSafely("Ship_Live"));
    EXPECT_EQ(LastArkToast(), core::Utils::GetTranslationSafely("Ship_ReplaceFailed"));
    Relogin();
    EXPECT_EQ(store->data().CurShipEffect, installed);
}

// The dummies and the torches play their decoration's controller on their images: a two-frame
// loop of a second, whose frames the images show in turn; a previewed decoration swaps it.
TEST_F(ArkEffectTest, TheDummiesAndTorchesPlayTheirDecorationsControllersOnTheirImages) {
    const auto saved = UIGoodsItem::controllerLoader;
    UIGoodsItem::controllerLoader = [](const std::string& path) -> std::shared_ptr<const engine::AnimatorController> {
        if (path.rfind("Anim/", 0) != 0) return nullptr;
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = path;
        engine::AnimatorLayer layer;
        layer.states = {{"Loop", std::make_shared<engine::AnimationClip>(engine::AnimationClip{"loop", 1.0f, true, {}}), 1.0f, "", {}}};
        c->layers = {layer};
        for (const char* n : {"_a", "_b"}) {
            auto frame = engine::Sprite::Create(engine::Texture::Solid(path + n, 1, 1, engine::Color::White()));
            frame->name = path + n;
            c->clipFrames["loop"].push_back(frame);
        }
        return c;
    };
    OpenArk();
    auto controllerOf = [&](const std::string& layer) {
        const auto* animator = D().Get(std::string(kShip) + "Ship/" + layer).GetComponent<engine::Animator>();
        return animator && animator->Controller() ? animator->Controller()->name : std::string("-");
    };
    auto frameOf = [&](const std::string& layer) {
        const auto& sprite = D().Get(std::string(kShip) + "Ship/" + layer).GetComponent<engine::Image>()->sprite;
        return sprite ? sprite->name : std::string("-");
    };
    for (const char* layer : {"FakeNpc1", "FakeNpc2"}) EXPECT_EQ(controllerOf(layer), "Anim/A2") << layer;
    EXPECT_EQ(controllerOf("FireBorn1"), "Anim/A4");
    EXPECT_EQ(controllerOf("Hull"), "-") << "the hull has no animation";
    const std::string first = frameOf("FireBorn1");
    ASSERT_TRUE(first == "Anim/A4_a" || first == "Anim/A4_b") << first;
    Run(0.5f);
    EXPECT_EQ(frameOf("FireBorn1"), first == "Anim/A4_a" ? "Anim/A4_b" : "Anim/A4_a");
    PickShip(1);
    PickCell(2);
    Press(std::string(kShip) + "PreviewDown/PreviewBtn");
    EXPECT_EQ(controllerOf("FakeNpc1"), "Anim/B2");
    EXPECT_EQ(controllerOf("FireBorn1"), "Anim/A4") << "the torches keep theirs";
    UIGoodsItem::controllerLoader = saved;
}

// The guide's walkthrough of the ark, tap by tap: it opens the window, picks the second ship and
// its second decoration, previews and installs it (the server keeps the installed hull, as the
// decoration is not owned), turns to the effects page and closes the window.
TEST_F(ArkEffectTest, TheGuidesWalkthroughPicksPreviewsAndInstallsTheSecondShipsSecondDecoration) {
    player::UserDataManager::Instance().mutableData().roleDataArray = {role};
    const std::size_t before = Sent();
    StartWalkthrough(30);
    ASSERT_TRUE(AwaitTap());
    EXPECT_TRUE(Shown(UINotificationUtil::NewArkEffectNotification));
    Tap();  // the second ship
    ASSERT_TRUE(AwaitTap());
    EXPECT_EQ(Ark().shipClickIndex(), 1);
    Tap();  // its second decoration
    ASSERT_TRUE(AwaitTap());
    EXPECT_EQ(Ark().clickBodyIndex(), 1);
    Tap();  // the preview
    ASSERT_TRUE(AwaitTap());
    EXPECT_EQ(Ark().preEquipID(), (std::vector<std::string>{"A0", "B1", "A2", "A3", "A4", "A5"}));
    Tap();  // the install
    Exchange();
    ASSERT_TRUE(AwaitTap());
    const auto sent = SentOf<net::C2S_EquipEffect>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->curShipEffectId->size(), 6u);
    EXPECT_FALSE(Ark().GetPanelState()) << "on the effects page";
    Tap();
    AwaitWalked();
    EXPECT_TRUE(walked);
    EXPECT_FALSE(Shown(UINotificationUtil::NewArkEffectNotification)) << "closed for the player";
    EXPECT_EQ(gameserver::AppearanceRecords(game->store()).ShipSlots("me"),
              (std::vector<std::string>{"A0", "A1", "A2", "A3", "A4", "A5"}));
}

TEST_F(ArkEffectTest, PagesPreviewsAndTabsFollowTheSelection) {
    OpenArk();
    PickShip(1);
    EXPECT_TRUE(Shows(std::string(kShip) + "NextBtn"));
    Press(std::string(kShip) + "NextBtn");
    EXPECT_EQ(Page(), std::make_pair(std::vector<int>{4, 5}, 0));
    EXPECT_TRUE(Shows(std::string(kShip) + "LastBtn"));
    EXPECT_FALSE(Shows(std::string(kShip) + "NextBtn"));
    PickCell(1);
    EXPECT_EQ(Ark().clickBodyIndex(), 5);
    // Another ship effect opens on the page of the selected slot.
    PickShip(0);
    EXPECT_EQ(Page(), std::make_pair(std::vector<int>{4, 5}, 1));
    EXPECT_EQ(D().ReadText(std::string(kShip) + "PreviewDown/PreviewTxt"), core::Utils::GetTranslationSafely("Ship_Installation"));
    Press(std::string(kShip) + "LastBtn");
    EXPECT_EQ(Page(), std::make_pair(std::vector<int>{0, 1, 2, 3}, 0));
    // Preview then close: the next opening is live again.
    PickShip(1);
    Press(std::string(kShip) + "PreviewDown/PreviewBtn");
    EXPECT_EQ(State(), core::Utils::GetTranslationSafely("Ship_PreviewState"));
    Ark().ClosePanel();
    Run(0.5f);
    OpenArk();
    EXPECT_EQ(State(), core::Utils::GetTranslationSafely("Ship_Live"));
    EXPECT_FALSE(Shows(std::string(kShip) + "EquipBtn"));
    EXPECT_EQ(Ark().preEquipID(), Ark().equipID());
    Ark().ChooseBirthEffectPage();
    EXPECT_FALSE(Ark().GetPanelState());
    EXPECT_TRUE(Shows("Background/EffectContent"));
}

// What each effect offers, and its request's outcome on both sides.
TEST_F(ArkEffectTest, EffectsAreBoughtAndMadeCurrentOnlyAsTheServerAllows) {
    OpenArk();
    Ark().ChooseBirthEffectPage();
    Run(0.1f);
    EXPECT_EQ(Ark().clickIndex(), 0) << "no current effect matches: the first row";
    struct Case {
        const char* name;
        std::string effect;
        bool change, buy;  // the buttons shown on selection
        std::string tip;
        std::string worn;   // after pressing the shown button
        int diamonds;
        bool owned;
    };
    const std::string notUnlocked = core::Utils::GetTranslationSafely("Ship_NotUnlock");
    const std::string inUse = core::Utils::GetTranslationSafely("Ship_Use");
    const std::vector<Case> cases = {
        {"an effect bought short", "Ice", false, true, "", "", 150, false},
        {"an effect not for sale", "Rare", false, false, notUnlocked, "", 150, false},
        {"a change to a loan that ended", "Old", true, false, "", "", 150, false},
        {"an effect bought", "Flame", false, true, "", "", 50, true},
        {"a change to a running loan", "New", true, false, "", "New", 50, false},
    };
    for (const Case& c : cases) {
        PickEffect(c.effect);
        EXPECT_EQ(Shows(std::string(kFx) + "ChangeBtn"), c.change) << c.name;
        EXPECT_EQ(Shows(std::string(kFx) + "BuyBtn"), c.buy) << c.name;
        EXPECT_EQ(D().ReadText(std::string(kFx) + "TipText"), c.tip) << c.name;
        if (c.buy) {
            Press(std::string(kFx) + "BuyBtn");
            Confirm();
        } else if (c.change) {
            Press(std::string(kFx) + "ChangeBtn");
        }
        Exchange();
        Run(0.2f);
        EXPECT_EQ(Worn(), c.worn) << c.name;
        EXPECT_EQ(store->data().CurOutEffect, c.worn) << c.name;
        EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", kSigilDiamond), c.diamonds) << c.name;
        EXPECT_EQ(store->diamond(), c.diamonds) << c.name;
        const bool owned = gameserver::AppearanceRecords(game->store()).Owns("me", gameserver::Look::OutEffect, c.effect);
        EXPECT_EQ(owned, c.owned) << c.name;
        const auto& mine = store->data().OutEffectArray;
        EXPECT_EQ(std::find(mine.begin(), mine.end(), c.effect) != mine.end(), c.owned) << c.name;
        if (c.owned) {
            EXPECT_TRUE(Shows(std::string(kFx) + "ChangeBtn")) << c.name;
            EXPECT_FALSE(Shows(std::string(kFx) + "BuyBtn")) << c.name;
            // The bought effect is revealed; the reveal is put away before the next press.
            engine::Popup* reveal = UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification);
            ASSERT_NE(reveal, nullptr) << c.name;
            EXPECT_TRUE(reveal->IsVisible()) << c.name;
            UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
            Run(1.0f);
        }
    }
    EXPECT_EQ(D().ReadText(std::string(kFx) + "TipText"), inUse);
    // A loan's countdown writes days, hours and minutes after a second.
    const auto& items = Ark().EffectItemArray();
    Run(1.1f);
    EXPECT_EQ(items[5]->limitTxt->text, "1天1时2分");
    EXPECT_TRUE(items[5]->limitedImg->ActiveSelf());
    EXPECT_TRUE(items[4]->limitedImg->ActiveSelf());
    EXPECT_EQ(items[4]->limitTxt->text, "") << "an ended loan writes no time";
    Relogin();
    EXPECT_EQ(store->data().CurOutEffect, "New");
    EXPECT_EQ(store->diamond(), 50);
}

// The preview: the revive side's fixed frame and, 0.45 s on, the hero's look; the effects hide
// after 0.9 s. A skin whose row has no sprite list shows the base look's frames.
TEST_F(ArkEffectTest, ThePreviewShowsTheHerosFramesAndEndsTheEffects) {
    tables->Table("SkinConfig", {{"BloodMage", {}}, {"BloodMage3", {}}, {"BloodMage4", {{"PlayerSpritePath", "Skin/Mage4a;Skin/Mage4b"}}}});
    tables->Load();
    struct Case {
        int skin;
        std::string frame14, look;
    };
    const Case cases[] = {
        {0, "PlayerCharacter/BloodMage_14", "PlayerCharacter/BloodMage_0"},
        {3, "PlayerCharacter/BloodMage_14", "PlayerCharacter/BloodMage_0"},
        {4, "PlayerCharacterBloodMage/BloodMage_skin_4_14", "Skin/Mage4a"},
    };
    for (const Case& c : cases) {
        role->curSkin = c.skin;
        OpenArk();
        Ark().ChooseBirthEffectPage();
        Run(1.0f);  // the opening's own preview ends
        PickEffect("Flame");
        const std::string fx = kFx;
        EXPECT_FALSE(Shows(fx + "BirthHero")) << c.skin;
        EXPECT_TRUE(Shows(fx + "BirthEffect")) << c.skin;
        EXPECT_EQ(social::SpritePathOf(D().Get(fx + "ReviveHero")), c.frame14) << c.skin;
        Run(0.5f);
        EXPECT_TRUE(Shows(fx + "BirthHero")) << c.skin;
        EXPECT_EQ(social::SpritePathOf(D().Get(fx + "BirthHero")), c.look) << c.skin;
        EXPECT_EQ(social::SpritePathOf(D().Get(fx + "ReviveHero")), c.look) << c.skin;
        EXPECT_TRUE(Shows(fx + "ReviveEffect")) << c.skin;
        Run(0.5f);
        EXPECT_FALSE(Shows(fx + "ReviveEffect")) << c.skin;
        EXPECT_FALSE(Shows(fx + "BirthEffect")) << c.skin;
        Ark().ClosePanel();
        Run(0.5f);
    }
}

// The first opening already knows its hero: the preview that the showing starts draws the hero's
// frame, not one of a hero without a name.
TEST_F(ArkEffectTest, TheFirstOpeningsPreviewDrawsTheChosenHero) {
    SpriteManager::TakeMisses();
    ShowNewArkEffectNotification(role);
    Run(0.1f);
    for (const std::string& miss : SpriteManager::TakeMisses()) EXPECT_EQ(miss.find("PlayerCharacter/_"), std::string::npos) << miss;
    EXPECT_EQ(social::SpritePathOf(D().Get(std::string(kFx) + "ReviveHero")), "PlayerCharacter/BloodMage_14");
    Run(0.5f);
    EXPECT_EQ(social::SpritePathOf(D().Get(std::string(kFx) + "ReviveHero")), "PlayerCharacter/BloodMage_0");
}

// A panel closed in the middle of a preview ends its pending steps: they would draw the hero
// into a hidden panel from rows that may be gone by then (a hero without a skin row throws).
TEST_F(ArkEffectTest, ClosingInTheMiddleOfAPreviewEndsItsSteps) {
    OpenArk();
    Ark().ChooseBirthEffectPage();
    Run(1.0f);
    PickEffect("Flame");
    Ark().ClosePanel();
    tables->Table("SkinConfig", {});
    tables->Load();
    EXPECT_NO_THROW(Run(1.0f));
    EXPECT_FALSE(D().Get(std::string(kFx) + "BirthHero").ActiveSelf());
    EXPECT_TRUE(D().Get(std::string(kFx) + "BirthEffect").ActiveSelf());
}

// An account without installed decorations gets no ship effect items; tab 1 works as ever.
TEST_F(ArkEffectTest, NoInstalledListLeavesTheShipTabEmpty) {
    gameserver::AppearanceRecords(game->store()).SetShipSlots("me", {});
    Relogin();
    OpenArk();
    EXPECT_TRUE(Ark().shipItemArray().empty());
    EXPECT_EQ(State(), "");
    EXPECT_FALSE(Shows(std::string(kShip) + "DecorateArea/DecorateItem1"));
    Ark().ChooseBirthEffectPage();
    PickEffect("Flame");
    EXPECT_TRUE(Shows(std::string(kFx) + "BuyBtn"));
}

// The guide's ark walkthrough over an account with no installed decorations finds no second
// ship to point at: it says so, closes the window it opened and ends, leaving no line waiting.
TEST_F(ArkEffectTest, TheGuidesWalkthroughWithoutItsSecondShipClosesTheWindowItOpened) {
    gameserver::AppearanceRecords(game->store()).SetShipSlots("me", {});
    Relogin();
    player::UserDataManager::Instance().mutableData().roleDataArray = {role};
    std::vector<std::string> errors;
    const std::uint64_t hook = engine::Logger::AddHook(
        [&errors](const std::string& message, const std::string&, engine::LogType type) {
            if (type >= engine::LogType::Error && message.rfind("guide walkthrough", 0) == 0) errors.push_back(message);
        },
        engine::HookThread::Main);
    StartWalkthrough(30);
    AwaitWalked();
    engine::Logger::RemoveHook(hook);
    EXPECT_TRUE(walked);
    EXPECT_EQ(errors, std::vector<std::string>{"guide walkthrough: the ship effect panel has fewer than two ships"});
    EXPECT_FALSE(Shown(UINotificationUtil::NewArkEffectNotification)) << "not left open behind the rest of the tour";
    EXPECT_FALSE(guide->canClick());
}

}  // namespace
}  // namespace ui::test
