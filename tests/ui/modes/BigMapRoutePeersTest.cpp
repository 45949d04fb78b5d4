// The long map's route panel and level entry panel on two peers in one process: the decider's
// choice is shown on both in one step, a choice from anyone else or for a button not offered is
// ignored on both, the time-out draws on both peers alike and only the decider writes the room,
// once per choice.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "battle/characters/InputRecord.h"
#include "battle/input/PcInputDevice.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "config/tables/SceneConfig.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "sim/input/InputData.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/RegisterModes.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using sim::test::TestRelay;
using sim::test::TestWorld;

// What one peer's room holds and what its client wrote.
struct RouteRoomLog {
    BigMapRouteRoom room;
    std::vector<std::string> sceneConfigs;
    std::vector<BigMapCommit> commits;
    std::vector<std::string> toasts;
    int draws = 0;
};

std::string RouteConfigText(const std::string& name) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name + ".txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped scene and reward tables the previews read, for one test.
struct RouteTables {
    RouteTables() {
        config::SceneConfig::LoadInstance(RouteConfigText("SceneConfig"));
        config::CardRewardRandomConfig::LoadInstance(RouteConfigText("CardRewardRandomConfig"));
        config::BigMapIntroduceConfig::LoadInstance(RouteConfigText("BigMapIntroduceConfig"));
    }
    ~RouteTables() {
        config::SceneConfig::LoadInstance("");
        config::CardRewardRandomConfig::LoadInstance("");
        config::BigMapIntroduceConfig::LoadInstance("");
    }
};

BigMapRouteRoom TestRoute() {
    BigMapRouteRoom r;
    r.bigMapName = "BigMapGrass";
    r.columns = {{0}, {0, 3, 4}, {1, 2}, {4}, {0}};
    r.allLevelConfig = {"0|0|%%", "1|0|RewardSet_Normal%%", "1|1|%%", "1|2|RewardSet_Elite%%", "2|0|%%", "2|1|%%", "3|0|%%", "4|0|%%"};
    r.curposIndex = {"0"};
    r.bigMapPathIndex = 4;
    r.gameType = 2;
    r.difficulty = 1;
    r.lightFactors = 3;
    return r;
}

BigMapRouteServices ServicesOf(RouteRoomLog& log) {
    BigMapRouteServices s;
    s.read = [&log] { return log.room; };
    s.setSceneConfig = [&log](const std::string& e) { log.sceneConfigs.push_back(e); };
    s.commit = [&log](const BigMapCommit& c) { log.commits.push_back(c); };
    s.toast = [&log](const std::string& t) { log.toasts.push_back(t); };
    s.goToScene = [&log](const std::string& id, const BigMapRouteRoom&) {
        ++log.draws;
        static const char* const kScenes[] = {"Grass_Level_1", "Grass_Level_2", "Grass_Boss_1", "Grass_Town_1", "Grass_Elite_1"};
        (void)id;
        return std::string(kScenes[sim::TDRandom::Range(0, 5, sim::RandomSeedType::Normal)]);
    };
    return s;
}

class BigMapRoutePeers : public ::testing::Test {
protected:
    struct Peer {
        sim::test::FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        battle::PcInputDevice device;
        RouteRoomLog log;
        NewBigMapNotification* route = nullptr;
        NewBigMapEnterNotification* enter = nullptr;
    };

    void SetUp() override {
        RegisterModePanels();
        UINotificationUtil::ResetForTesting();
        sim::TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        dataDir = std::filesystem::temp_directory_path() / ("ui_bigmap_route_" + std::to_string(::getpid()));
        ASSERT_TRUE(InstallTestBundles(world, dataDir)) << "no bundles in " << tree_paths::ContentDir();
        MakePeer(a, 1, "RouteA");
        MakePeer(b, 2, "RouteB");
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
        Block(1);
        while (a.manager->Lockstep()->Ticks() < 60) Block(10);
    }
    void TearDown() override {
        sim::TandemManager::IsNewServer = false;
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName) {
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        p.manager->services.getInstantiatePlayerObject = [this, &scene](sim::TDPlayer&) {
            return &world.World().CreateObject("player", scene);
        };
        p.log.room = TestRoute();
    }
    void Block(int rounds) { sim::test::RunPeersBlock(world, relay, a.manager, b.manager, rounds); }
    // Between steps: the peer's manager and its deciding role (the role is set in each step and
    // is not part of what a manager swap keeps apart; player 1 decides here).
    // Both peers' popups share the canvas: the acting peer's is put in front, the other's aside.
    void Act(Peer& p) {
        p.manager->Activate();
        for (Peer* q : {&a, &b}) {
            for (engine::Component* panel : {static_cast<engine::Component*>(q->route), static_cast<engine::Component*>(q->enter)}) {
                if (panel == nullptr) continue;
                if (auto* rect = panel->GetGameObject().GetComponent<engine::RectTransform>()) {
                    rect->anchoredPosition = {q == &p ? 0.0f : 10000.0f, 0.0f};
                }
            }
        }
        sim::TandemManager::smallestAndActiveId = 1;
        sim::TandemManager::isArbitrationPlayer = &p == &a;
    }

    // Each peer's own copy of the popup (the cache is forgotten between the two).
    void OpenRoutes() {
        for (Peer* p : {&a, &b}) {
            Act(*p);
            UINotificationUtil::ResetForTesting();
            p->route = &Popups::ShowNewBigMapNotification(false);
            p->route->services = ServicesOf(p->log);
            p->route->SetInputDevice(&p->device);
            p->route->Autotime = 10;
            sim::TandemManager::SetTandemUISelect(p->route);
        }
        Settle();
    }
    // Lets the show animations end.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            Block(1);
        }
    }
    void OpenEntries(const BigMapInfo& info) {
        for (Peer* p : {&a, &b}) {
            Act(*p);
            UINotificationUtil::ResetForTesting();
            NewBigMapEnterNotification& panel = UINotificationUtil::PanelOf<NewBigMapEnterNotification>(UINotificationUtil::NewBigMapEnterNotification);
            panel.services = ServicesOf(p->log);
            panel.SetInputDevice(&p->device);
            panel.Show(info);
            p->enter = &panel;
            sim::TandemManager::SetTandemUISelect(p->enter);
        }
        Settle();
    }
    // Runs until both peers' route panels preview `button` (at most `limit` blocks).
    void RunUntilPreview(int button, int limit = 40) {
        auto shows = [button](const Peer& p) { return p.route->mapmsg() && p.route->mapmsg()->SBtnIndex == button; };
        for (int i = 0; i < limit && !(shows(a) && shows(b)); ++i) Block(2);
    }
    void RunUntilEnded(int limit = 400) {
        for (int i = 0; i < limit && !(a.route->isEnd() && b.route->isEnd()); ++i) Block(5);
    }
    void Click(Peer& p, int column, int button) {
        Act(p);
        UIDriver(p.route->GetGameObject()).Click("Route/Columns/Column" + std::to_string(column) + "/Btn" + std::to_string(button) + "/ToolBtn");
    }
    std::uint32_t NextNormal(Peer& p) {
        p.manager->Activate();
        return sim::TDRandom::instance().PeekNext();
    }

    RouteTables tables;
    TestWorld world;
    TestRelay relay{{1, 2}};
    std::filesystem::path dataDir;
    Peer a;
    Peer b;
};

TEST_F(BigMapRoutePeers, TheRouteIsBuiltFromTheRoomOnEveryPeer) {
    a.log.room.curposIndex = {"0", "101"};
    b.log.room.curposIndex = {"0", "101"};
    OpenRoutes();
    for (Peer* p : {&a, &b}) {
        const NewBigMapNotification& r = *p->route;
        ASSERT_EQ(r.PathList().size(), 5u);
        EXPECT_EQ(r.maxPathIndex(), 1);
        EXPECT_EQ(r.curPathIndex(), 2);
        for (const auto& path : r.PathList()) {
            for (const auto& btn : path.BtnArray) EXPECT_EQ(btn.IsClick, path.PathPanelIndex == 2);
        }
        EXPECT_EQ(r.PathList()[1].BtnArray[2].cardrandomcofing, "RewardSet_Elite%%");
        UIDriver d(p->route->GetGameObject());
        EXPECT_EQ(d.ReadText("Route/Columns/Column1/Btn1/ToolBtn/title"), "精英关");
        EXPECT_EQ(d.ReadText("Top/GameType"), "噩梦冒险");
        EXPECT_EQ(d.ReadText("Top/Title"), "Config/BigMapIntroduceConfig/BigMap_Grass_Name");
        EXPECT_EQ(d.ReadText("Top/Difficult"), "噩梦难度-Ⅱ");
    }
}

// The harder long maps cross the difficult grass map: its title is the shipped row of that exact
// name, not the grass adventure's.
TEST_F(BigMapRoutePeers, TheDifficultGrassMapsRouteShowsItsOwnTitle) {
    for (Peer* p : {&a, &b}) {
        p->log.room.bigMapName = "Difficult_BigMapGrass";
        p->log.room.difficulty = 2;
    }
    OpenRoutes();
    for (Peer* p : {&a, &b}) {
        UIDriver d(p->route->GetGameObject());
        EXPECT_EQ(d.ReadText("Top/GameType"), "深渊冒险");
        EXPECT_EQ(d.ReadText("Top/Title"), "Config/BigMapIntroduceConfig/BigMap_DifficultGrass_Name");
    }
}

// A level button with a reward shows the reward row's map picture as its badge and the reward's
// name; one without hides the badge.
TEST_F(BigMapRoutePeers, ALevelButtonsBadgeIsItsRewardsMapPicture) {
    OpenRoutes();
    UIDriver d(a.route->GetGameObject());
    const struct {
        const char* button;
        bool shown;
        const char* sprite;
        const char* name;
    } table[] = {
        {"Column1/Btn0", true, "BigMap/Reward_Normal", "Config/CardRewardRandomConfig/RewardSet_Normal_Name"},
        {"Column1/Btn2", true, "BigMap/Reward_Elite", "Config/CardRewardRandomConfig/RewardSet_Elite_Name"},
        {"Column1/Btn1", false, nullptr, ""},
        {"Column0/Btn0", false, nullptr, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.button);
        const std::string tool = std::string("Route/Columns/") + row.button + "/ToolBtn";
        engine::GameObject& badge = d.Get(tool + "/reward");
        EXPECT_EQ(badge.ActiveSelf(), row.shown);
        EXPECT_EQ(d.ReadText(tool + "/content"), row.name);
        EXPECT_FALSE(d.Get(tool + "/tost").ActiveSelf());
        if (!row.shown) continue;
        const auto* image = badge.GetComponent<engine::Image>();
        ASSERT_TRUE(image->sprite) << "the picture is in the shipped atlases";
        EXPECT_EQ(image->sprite->name, row.sprite);
    }
}

TEST_F(BigMapRoutePeers, TheVisitedButtonShowsTheRoomsPlayersSmallHeads) {
    for (Peer* p : {&a, &b}) {
        p->log.room.curposIndex = {"0", "101"};
        p->log.room.party = {{"Bowman", 0}, {"Old", 0}};
    }
    OpenRoutes();
    for (Peer* p : {&a, &b}) {
        engine::GameObject* heads = p->route->GetGameObject().Find("Route/Columns/Column1/Btn1/ToolBtn/PlayerHead");
        ASSERT_NE(heads, nullptr);
        EXPECT_TRUE(heads->ActiveSelf());
        std::vector<std::string> faces;
        for (int i = 1; i <= 4; ++i) {
            engine::GameObject* slot = heads->Find("head" + std::to_string(i));
            const auto* icon = slot->Find("Icon")->GetComponent<engine::Image>();
            faces.push_back(!slot->ActiveSelf() ? "hidden" : icon->sprite ? icon->sprite->name : "(none)");
        }
        EXPECT_EQ(faces, (std::vector<std::string>{"CommonUI/headSmall_1", "CommonUI/headSmall_3", "hidden", "hidden"}));
    }
}

// The route is wider than the screen and scrolls in its view, a strip across the canvas: at every
// choice the last visited column and the one to choose from lie inside it, placed as the choice
// places them (a column's width left per visited column from the second on); a scroll from there
// moves the route by the scroll, not by a jump to where a content too short would stop it, and
// brings the first and the last columns into sight.
TEST_F(BigMapRoutePeers, TheRouteScrollsInItsViewAndEveryChoiceShowsItsColumnsInside) {
    const struct {
        std::vector<std::string> visited;
        int last;
        float placed;
    } table[] = {
        {{"0"}, 0, 0.0f},
        {{"0", "101"}, 1, -430.0f},
        {{"0", "101", "200"}, 2, -860.0f},
        {{"0", "101", "200", "300"}, 3, -1290.0f},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.last);
        for (Peer* p : {&a, &b}) p->log.room.curposIndex = row.visited;
        OpenRoutes();
        Act(a);
        engine::Canvas::ForceUpdateCanvases();
        UIDriver d(a.route->GetGameObject());
        const engine::Rect view = d.Get("Route").GetComponent<engine::RectTransform>()->CanvasRect();
        const engine::Rect canvas = engine::Canvas::Of(d.Get("Route"))->RootRect();
        EXPECT_EQ(view.x, canvas.x) << "the view spans the canvas";
        EXPECT_EQ(view.width, canvas.width);
        auto& content = *d.Get("Route/Columns").GetComponent<engine::RectTransform>();
        EXPECT_EQ(content.anchoredPosition.x, row.placed);
        const auto inside = [&](int column) {
            const auto& path = a.route->PathList()[static_cast<std::size_t>(column)];
            for (std::size_t i = 0; i < path.BtnArray.size(); ++i) {
                const std::string at = "Route/Columns/Column" + std::to_string(column) + "/Btn" + std::to_string(i) + "/ToolBtn";
                const engine::Rect r = d.Get(at).GetComponent<engine::RectTransform>()->CanvasRect();
                if (r.x < view.x || r.xMax() > view.xMax() || r.y < view.y || r.yMax() > view.yMax()) return testing::AssertionFailure() << at << " at x " << r.x;
            }
            return testing::AssertionSuccess();
        };
        EXPECT_TRUE(inside(row.last)) << "the last visited column";
        EXPECT_TRUE(inside(row.last + 1)) << "the column to choose from";

        auto& scroll = *d.Get("Route").GetComponent<engine::ScrollRect>();
        const float by = row.placed < 0.0f ? 20.0f : -20.0f;  // towards the route's middle
        scroll.ScrollBy({-by, 0.0f});
        EXPECT_EQ(content.anchoredPosition.x, row.placed + by) << "a drag moves the route by itself";
        scroll.ScrollBy({5000.0f, 0.0f});
        engine::Canvas::ForceUpdateCanvases();
        EXPECT_TRUE(inside(4)) << "the last column scrolls into sight";
        scroll.ScrollBy({-5000.0f, 0.0f});
        engine::Canvas::ForceUpdateCanvases();
        EXPECT_EQ(content.anchoredPosition.x, 0.0f);
        EXPECT_TRUE(inside(0)) << "and the first";
    }
}

// A press on a level button that moves less than the drag threshold stays the button's and
// chooses it; one that moves further is handed to the route's view, which scrolls by the whole
// move, and the button chooses nothing.
TEST_F(BigMapRoutePeers, ADragThatStartsOnALevelButtonScrollsTheRouteAndAPressStillChooses) {
    const struct {
        float move;  // screen pixels to the left
        bool chooses;
    } table[] = {
        {0.0f, true},
        {engine::EventSystem::kDragThreshold - 1.0f, true},
        {engine::EventSystem::kDragThreshold, false},
        {240.0f, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.move);
        OpenRoutes();
        Act(a);
        engine::Canvas::ForceUpdateCanvases();
        UIDriver d(a.route->GetGameObject());
        auto& content = *d.Get("Route/Columns").GetComponent<engine::RectTransform>();
        ASSERT_EQ(content.anchoredPosition.x, 0.0f);
        const float scale = engine::Canvas::Of(d.Get("Route"))->scaleFactor;
        const std::string button = "Route/Columns/Column1/Btn2/ToolBtn";
        d.Drag(button, {-row.move, 0.0f}, 4);
        EXPECT_EQ(content.anchoredPosition.x, row.chooses ? 0.0f : -row.move / scale) << "the route moves with a drag only";
        EXPECT_FALSE(d.Get(button).GetComponent<engine::Button>()->IsPressed());
        RunUntilPreview(2);
        if (row.chooses) {
            ASSERT_TRUE(a.route->mapmsg()) << "the press chose the button";
            EXPECT_EQ(a.route->mapmsg()->SBtnIndex, 2);
            EXPECT_EQ(a.log.sceneConfigs.size(), 1u);
        } else {
            EXPECT_FALSE(a.route->mapmsg()) << "the drag chose nothing";
            EXPECT_TRUE(a.log.sceneConfigs.empty());
        }
        a.log = RouteRoomLog{TestRoute(), {}, {}, {}, 0};
        b.log = RouteRoomLog{TestRoute(), {}, {}, {}, 0};
    }
}

TEST(BigMapRouteLooks, LevelIconsAndDifficultyBarsByKind) {
    const std::vector<std::pair<int, std::string>> icons{
        {0, "enemyCommon"}, {1, "bonFire"}, {2, "random"}, {3, "enemyElite"}, {4, "enemyBoss"}, {5, "enemyElite"}, {6, "enemyElite"}, {7, "random"}};
    for (const auto& [type, icon] : icons) EXPECT_EQ(BigMapLevelIcon(type), "LongMapEnterNotificaion/bigMapLevelIcons_" + icon) << type;
    EXPECT_EQ(BigMapLevelIcon(8), "");
    EXPECT_EQ(BigMapLevelIcon(-1), "");
    EXPECT_EQ(BigMapDifficultySprite(2, 0), "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_normal");
    EXPECT_EQ(BigMapDifficultySprite(2, 1), "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_hard");
    EXPECT_EQ(BigMapDifficultySprite(2, 2), "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_dp");
    EXPECT_EQ(BigMapDifficultySprite(2, 3), "");
    EXPECT_EQ(BigMapDifficultySprite(1, 1), "") << "outside the adventure no bar";
}

TEST_F(BigMapRoutePeers, TheDecidersChoiceIsShownOnBothAndTheBeginButtonCommitsItOnce) {
    OpenRoutes();
    Click(a, 1, 2);
    RunUntilPreview(2);
    for (Peer* p : {&a, &b}) {
        ASSERT_TRUE(p->route->mapmsg());
        EXPECT_EQ(p->route->mapmsg()->SPathIndex, 1);
        EXPECT_EQ(p->route->mapmsg()->SMaplevl, 4);
        EXPECT_EQ(p->route->mapmsg()->SceneConfing, "RewardSet_Elite%%");
        EXPECT_EQ(p->log.draws, 1);
    }
    EXPECT_EQ(a.route->mapmsg()->SceneName, b.route->mapmsg()->SceneName);
    for (Peer* p : {&a, &b}) {
        UIDriver d(p->route->GetGameObject());
        EXPECT_EQ(d.ReadText("MapInfo/Tile"), "Config/SceneConfig/Scene_" + a.route->mapmsg()->SceneName + "_Name");
        EXPECT_EQ(d.ReadText("DownMap/Content"), "Config/CardRewardRandomConfig/RewardSet_Elite_Tips");
    }
    EXPECT_EQ(a.log.sceneConfigs, std::vector<std::string>{"1|2|" + a.route->mapmsg()->SceneName}) << "the decider writes the room";
    EXPECT_TRUE(b.log.sceneConfigs.empty());
    EXPECT_EQ(NextNormal(a), NextNormal(b));

    // Clicking the same button again draws nothing more: the scene is in the panels' record.
    Click(a, 1, 0);
    RunUntilPreview(0);
    Click(a, 1, 2);
    RunUntilPreview(2);
    EXPECT_EQ(a.log.draws, 2);
    EXPECT_EQ(b.log.draws, 2);
    EXPECT_EQ(a.log.sceneConfigs.size(), 2u);
    EXPECT_EQ(NextNormal(a), NextNormal(b));

    Act(a);
    UIDriver(a.route->GetGameObject()).Click("MapInfo/BeginGame");
    UIDriver(a.route->GetGameObject()).Click("MapInfo/BeginGame");
    ASSERT_EQ(a.log.commits.size(), 1u);
    EXPECT_EQ(a.log.commits[0].scene, a.route->mapmsg()->SceneName);
    EXPECT_EQ(a.log.commits[0].config, "RewardSet_Elite%%");
    EXPECT_EQ(a.log.commits[0].position, "102");
    EXPECT_EQ(a.log.commits[0].pathIndexLeft, 3);

    // The time limit still ends the selection; nothing more is written.
    RunUntilEnded();
    EXPECT_TRUE(a.route->isEnd());
    EXPECT_TRUE(b.route->isEnd());
    EXPECT_EQ(a.log.commits.size(), 1u);
    EXPECT_TRUE(b.log.commits.empty());
    EXPECT_EQ(NextNormal(a), NextNormal(b));
}

TEST_F(BigMapRoutePeers, PastTheTimeLimitTheDrawnButtonIsCommittedByTheDeciderAlone) {
    OpenRoutes();
    Click(a, 1, 1);
    RunUntilPreview(1);
    RunUntilEnded();
    ASSERT_TRUE(a.route->isEnd() && b.route->isEnd());
    ASSERT_EQ(a.log.commits.size(), 1u);
    EXPECT_TRUE(b.log.commits.empty());
    const BigMapCommit& c = a.log.commits[0];
    ASSERT_EQ(c.position.size(), 3u);
    EXPECT_EQ(c.position[0], '1');
    const int button = c.position[2] - '0';
    EXPECT_EQ(c.config, a.route->PathList()[1].BtnArray[static_cast<std::size_t>(button)].cardrandomcofing);
    // Both peers drew the same scene for it, whatever the preview was.
    EXPECT_EQ(a.route->SceneRecord(), b.route->SceneRecord());
    EXPECT_NE(std::find(a.route->SceneRecord().begin(), a.route->SceneRecord().end(),
                        "1|" + std::to_string(button) + "|" + c.scene),
              a.route->SceneRecord().end());
    EXPECT_EQ(NextNormal(a), NextNormal(b));
    // A change of decider after the end makes no second commit for the same choice.
    Act(a);
    a.route->OnArbitrationPlayerChange();
    EXPECT_EQ(a.log.commits.size(), 1u);
}

TEST_F(BigMapRoutePeers, ChoicesFromOthersOrForButtonsNotOfferedAreIgnoredOnBoth) {
    OpenRoutes();
    // A non-decider's click: a toast, nothing sent.
    Click(b, 1, 0);
    EXPECT_EQ(b.log.toasts, std::vector<std::string>{"等待队长做出选择"});
    EXPECT_FALSE(b.device.UIOtherMessage().has_value() && !b.device.UIOtherMessage()->second.empty());
    // The decider's click on a column not offered: a toast, nothing sent.
    Click(a, 2, 0);
    EXPECT_EQ(a.log.toasts, std::vector<std::string>{"当前关卡不能进入"});

    // Forged messages in the records: from the non-decider, and from the decider for a column or
    // button not offered.
    b.manager->Activate();
    b.device.SetUIOtherMessage(0, "4$1$0$99%99%99");
    for (int i = 0; i < 10; ++i) Block(2);
    a.manager->Activate();
    a.device.SetUIOtherMessage(0, "1$2$0$%%");
    for (int i = 0; i < 10; ++i) Block(2);
    a.manager->Activate();
    a.device.SetUIOtherMessage(0, "0$1$5$%%");
    for (int i = 0; i < 10; ++i) Block(2);
    for (Peer* p : {&a, &b}) {
        EXPECT_FALSE(p->route->mapmsg().has_value());
        EXPECT_EQ(p->log.draws, 0);
    }
    // The level type comes from the route, not from the message.
    a.manager->Activate();
    a.device.SetUIOtherMessage(0, "7$1$1$99%99%99");
    RunUntilPreview(1);
    for (Peer* p : {&a, &b}) {
        ASSERT_TRUE(p->route->mapmsg());
        EXPECT_EQ(p->route->mapmsg()->SMaplevl, 3);
        EXPECT_EQ(p->route->mapmsg()->SceneConfing, "%%");
    }
    EXPECT_EQ(NextNormal(a), NextNormal(b));
}

// The popup is kept between levels: opened again at the next level's end it is a fresh choice,
// nothing of the last one (its end, its preview, its clock) standing.
TEST_F(BigMapRoutePeers, APanelKeptFromTheLastLevelOpensAFreshChoice) {
    OpenRoutes();
    Click(a, 1, 2);
    RunUntilPreview(2);
    RunUntilEnded();
    ASSERT_TRUE(a.route->isEnd() && b.route->isEnd());
    ASSERT_EQ(a.log.commits.size(), 1u);
    for (Peer* p : {&a, &b}) {
        Act(*p);
        p->route->Show(false);
        EXPECT_FALSE(p->route->isEnd());
        EXPECT_FALSE(p->route->mapmsg().has_value());
        sim::TandemManager::SetTandemUISelect(p->route);
        EXPECT_EQ(p->manager->OwnUISelect(), p->route);
    }
    Settle();
    Click(a, 1, 0);
    RunUntilPreview(0);
    for (Peer* p : {&a, &b}) {
        ASSERT_TRUE(p->route->mapmsg());
        EXPECT_EQ(p->route->mapmsg()->SBtnIndex, 0);
    }
    Act(a);
    UIDriver(a.route->GetGameObject()).Click("MapInfo/BeginGame");
    ASSERT_EQ(a.log.commits.size(), 2u);
    EXPECT_EQ(a.log.commits[1].position, "100");
    // Its clock runs anew: the time limit ends this choice too.
    RunUntilEnded();
    EXPECT_TRUE(a.route->isEnd() && b.route->isEnd());
    EXPECT_EQ(a.log.commits.size(), 2u);
    EXPECT_TRUE(b.log.commits.empty());
}

TEST_F(BigMapRoutePeers, TheLevelEntryIsBegunByTheDeciderOnceAndEndsOnTheTimeLimit) {
    BigMapInfo info{1, 2, 4, 12.0f, "BigMapGrass", false, "Grass_Boss_1", "stale"};
    OpenEntries(info);
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(p->enter->MBigMapInfo().SceneConfing, "RewardSet_Elite%%") << "the room's own configuration";
        UIDriver d(p->enter->GetGameObject());
        EXPECT_EQ(d.ReadText("Top/Title"), "Config/SceneConfig/Scene_Grass_Boss_1_Name");
        EXPECT_EQ(d.ReadText("Down/Induce"), "Config/CardRewardRandomConfig/RewardSet_Elite_Tips");
        EXPECT_EQ(d.ReadText("Top/Map"), "噩梦冒险");
    }
    EXPECT_TRUE(UIDriver(a.enter->GetGameObject()).State("Down/BeginBtn").visible);
    EXPECT_FALSE(UIDriver(b.enter->GetGameObject()).State("Down/BeginBtn").visible);
    Act(a);
    UIDriver(a.enter->GetGameObject()).Click("Down/BeginBtn");
    for (int i = 0; i < 40 && a.log.commits.empty(); ++i) Block(2);
    ASSERT_EQ(a.log.commits.size(), 1u);
    EXPECT_EQ(a.log.commits[0].scene, "Grass_Boss_1");
    EXPECT_EQ(a.log.commits[0].position, "102");
    EXPECT_EQ(a.log.commits[0].config, "RewardSet_Elite%%");
    for (int i = 0; i < 400 && !(a.enter->isEnd() && b.enter->isEnd()); ++i) Block(5);
    EXPECT_TRUE(a.enter->isEnd() && b.enter->isEnd());
    EXPECT_EQ(a.log.commits.size(), 1u) << "the time-out enters nothing more";
    EXPECT_TRUE(b.log.commits.empty());
}

// One step's input list as the lockstep hands it: the first player dropped, the decider second.
TEST(BigMapEnterStep, TheDecidersBeginCountsWhereverItsRecordStands) {
    RouteTables tables;
    TestWorld world;
    world.AddScene("EnterStep");
    RegisterModePanels();
    struct Case {
        int senderOfBegin;
        int decider;
        bool entered;
    };
    for (const Case c : {Case{2, 2, true}, Case{1, 2, false}}) {
        engine::GameObject& o = world.World().CreateObject("Enter");
        o.AddComponent<UIElementBuilder>();
        for (int i = 0; i < 15; ++i) {
            engine::GameObject& w = world.World().CreateObject("w" + std::to_string(i));
            w.SetParent(&o);
            w.AddComponent<engine::Text>();
            o.GetComponent<UIElementBuilder>()->gameobjectList.emplace_back(&w);
        }
        RouteRoomLog log;
        log.room = TestRoute();
        auto& panel = o.AddComponent<NewBigMapEnterNotification>();
        panel.services = ServicesOf(log);
        panel.Show(BigMapInfo{1, 0, 0, 30.0f, "BigMap", false, "Grass_Level_1", ""});
        panel.TandemAwake();
        sim::TandemManager::smallestAndActiveId = c.decider;
        sim::TandemManager::isArbitrationPlayer = true;
        sim::InputData first;
        first.ownerID = 1;
        sim::InputData second;
        second.ownerID = 2;
        sim::InputData& begin = c.senderOfBegin == 1 ? first : second;
        begin.AddInt(battle::InputKey::TandemUISelectTick, 1);
        begin.AddString(battle::InputKey::TandemUISelect, "0_");
        std::vector<sim::InputDataBase*> records{&first, &second};
        panel.OnStepUpdate(records);
        EXPECT_EQ(panel.Entered(), c.entered) << "begin from " << c.senderOfBegin;
        EXPECT_EQ(log.commits.size(), c.entered ? 1u : 0u);
        sim::TandemManager::smallestAndActiveId = -1;
        sim::TandemManager::isArbitrationPlayer = false;
        world.World().DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace ui::test
