// The end of a long map's level on two peers: the level flow opens the route panel on both on
// the same tick as their synced choice, the decider's pick is previewed on both, and his begin
// (or the time-out's draw, made alike on both) moves the room on through the level flow's own
// write with the party's carried data, from the decider's peer alone.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/input/PcInputDevice.h"
#include "battle/level/LevelPeers.h"
#include "battle/match/MatchTestSupport.h"
#include "common/TreePaths.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/SceneConfig.h"
#include "platform/log/HookInstall.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "sim/math/TDRandom.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/RegisterModes.h"

namespace ui::test {
namespace {

using battle::level::test::Peer;

std::string ShippedTable(const std::string& name) {
    std::ifstream in(tree_paths::AssetsDir() + "/Config/" + name + ".txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A route of five columns; the party stands on the first button and has four choices left.
BigMapRouteRoom LongMapRoute() {
    BigMapRouteRoom r;
    r.bigMapName = "BigMapGrass";
    r.columns = {{0}, {0, 3}, {1}, {0, 2}, {4}};
    r.allLevelConfig = {"0|0|%%", "1|0|%%", "1|1|%%", "2|0|%%", "3|0|%%", "3|1|%%", "4|0|%%"};
    r.curposIndex = {"0"};
    r.bigMapPathIndex = 3;
    r.gameType = 2;
    return r;
}

class RouteChoicePeers : public battle::level::test::LevelPeers {
protected:
    // LevelServices: a room of the long map in the middle of its first of two maps.
    int GameType() override { return 2; }
    int BigMapPathIndex() override { return 3; }
    int LongMapsDrawn() override { return 1; }
    int LongMapCount() override { return 2; }
    void ShowRoutePanel(std::function<void(const std::string& scene)> enter) override {
        Peer* p = Current();
        opened[p].push_back(sim::TandemManager::Ticks());
        // Each peer its own copy of the popup (the cache is forgotten before each).
        UINotificationUtil::ResetForTesting();
        BigMapRouteServices s;
        s.read = [] { return LongMapRoute(); };
        s.setSceneConfig = [](const std::string&) {};
        s.toast = [](const std::string&) {};
        s.goToScene = [](const std::string&, const BigMapRouteRoom&) {
            static const char* const kScenes[] = {"Grass_Level_1", "Grass_Level_2", "Grass_Elite_1", "Grass_Time_1"};
            return std::string(kScenes[sim::TDRandom::Range(0, 4, sim::RandomSeedType::Normal)]);
        };
        // As the live services do with a level flow's enter: the route's writes, then the level's.
        s.commit = [this, p, enter](const BigMapCommit& c) {
            commits[p].push_back(c);
            enter(c.scene);
        };
        route[p] = &Popups::OpenRouteChoice(std::move(s), p == &a ? &deviceA : &deviceB);
    }

    void SetUp() override {
        RegisterModePanels();
        UINotificationUtil::ResetForTesting();
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_route_choice_" + std::to_string(::getpid()));
        ASSERT_TRUE(InstallTestBundles(world, dataDir_)) << "no bundles in " << tree_paths::ContentDir();
        LevelPeers::SetUp();
        config::SceneConfig::LoadInstance(ShippedTable("SceneConfig"));
        config::BigMapIntroduceConfig::LoadInstance(ShippedTable("BigMapIntroduceConfig"));
        battle::PlayerDataSerializeUtil::Init({});
        // The level ends by itself a second in.
        Start([](Peer& p, engine::Scene&) {
            p.manager->GetGameObject().AddComponent<battle::level::SceneSerializeData>().Set("AutoChangeScene", "1000");
        });
    }
    void TearDown() override {
        LevelPeers::TearDown();
        config::SceneConfig::LoadInstance("");
        config::BigMapIntroduceConfig::LoadInstance("");
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Between steps: the peer's manager and its deciding role; its popup in front of the other's.
    void Act(Peer& p) {
        p.manager->Activate();
        for (Peer* q : {&a, &b}) {
            if (route[q] == nullptr) continue;
            if (auto* rect = route[q]->GetGameObject().GetComponent<engine::RectTransform>()) {
                rect->anchoredPosition = {q == &p ? 0.0f : 10000.0f, 0.0f};
            }
        }
        sim::TandemManager::smallestAndActiveId = 1;
        sim::TandemManager::isArbitrationPlayer = &p == &a;
    }
    // Runs until both peers opened the route, then lets its show animations end.
    void RunUntilOpened() {
        Block(1);
        for (int i = 0; i < 400 && (route[&a] == nullptr || route[&b] == nullptr); ++i) Block(2);
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            Block(1);
        }
    }
    std::string Checksum(Peer& p) {
        p.manager->Activate();
        return p.manager->Lockstep()->GetChecksumForSyncedInfo();
    }

    battle::PcInputDevice deviceA, deviceB;
    std::map<Peer*, NewBigMapNotification*> route;
    std::map<Peer*, std::vector<int>> opened;
    std::map<Peer*, std::vector<BigMapCommit>> commits;

private:
    std::filesystem::path dataDir_;
};

TEST_F(RouteChoicePeers, TheDecidersPickIsShownOnBothAndHisBeginMovesTheRoomOnOnce) {
    RunUntilOpened();
    ASSERT_EQ(opened[&a].size(), 1u);
    EXPECT_EQ(opened[&a], opened[&b]) << "the same tick on both peers";
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(p->manager->OwnUISelect(), route[p]) << "the synced selection pauses the level";
        EXPECT_EQ(route[p]->curPathIndex(), 1);
        EXPECT_TRUE(p->roomWrites.empty()) << "nothing is written before the choice";
    }
    EXPECT_EQ(a.events, b.events);

    Act(a);
    UIDriver(route[&a]->GetGameObject()).Click("Route/Columns/Column1/Btn1/ToolBtn");
    auto shows = [this](Peer* p) { return route[p]->mapmsg() && route[p]->mapmsg()->SBtnIndex == 1; };
    for (int i = 0; i < 40 && !(shows(&a) && shows(&b)); ++i) Block(2);
    ASSERT_TRUE(shows(&a) && shows(&b));
    EXPECT_EQ(route[&a]->mapmsg()->SceneName, route[&b]->mapmsg()->SceneName) << "the same node on both peers";
    EXPECT_EQ(route[&a]->mapmsg()->SMaplevl, 3);
    EXPECT_EQ(Checksum(a), Checksum(b));

    Act(a);
    UIDriver(route[&a]->GetGameObject()).Click("MapInfo/BeginGame");
    UIDriver(route[&a]->GetGameObject()).Click("MapInfo/BeginGame");
    ASSERT_EQ(commits[&a].size(), 1u);
    EXPECT_EQ(commits[&a][0].position, "101");
    EXPECT_EQ(commits[&a][0].pathIndexLeft, 2);
    // The level flow's write: the chosen scene with both players' carried data, once.
    ASSERT_EQ(a.roomWrites.size(), 1u);
    EXPECT_EQ(a.roomWrites[0].nextScene, route[&a]->mapmsg()->SceneName);
    ASSERT_EQ(a.roomWrites[0].players.size(), 2u);
    EXPECT_EQ(a.roomWrites[0].players[0].holderIndex, 1);
    EXPECT_EQ(a.roomWrites[0].players[1].holderIndex, 2);
    EXPECT_FALSE(a.roomWrites[0].players[0].carriedData.empty());

    // The other peer has no begin button, and its begin writes nothing.
    Act(b);
    EXPECT_FALSE(UIDriver(route[&b]->GetGameObject()).State("MapInfo/BeginGame").visible);
    route[&b]->OnClikBeginGame();
    EXPECT_TRUE(commits[&b].empty());
    EXPECT_TRUE(b.roomWrites.empty());
    EXPECT_EQ(Checksum(a), Checksum(b));
    EXPECT_EQ(a.events, b.events);
}

TEST_F(RouteChoicePeers, PastTheTimeLimitBothPeersDrawTheSameNodeAndOnlyTheDeciderEntersIt) {
    RunUntilOpened();
    ASSERT_NE(route[&a], nullptr);
    // Sixty seconds with no choice: the selection ends on both and the level goes on.
    for (int i = 0; i < 600 && !(route[&a]->isEnd() && route[&b]->isEnd()); ++i) Block(5);
    ASSERT_TRUE(route[&a]->isEnd() && route[&b]->isEnd());
    EXPECT_EQ(route[&a]->SceneRecord(), route[&b]->SceneRecord());
    ASSERT_EQ(commits[&a].size(), 1u);
    EXPECT_TRUE(commits[&b].empty());
    ASSERT_EQ(a.roomWrites.size(), 1u);
    EXPECT_TRUE(b.roomWrites.empty());
    const std::string& position = commits[&a][0].position;
    ASSERT_EQ(position.size(), 3u);
    EXPECT_EQ(position[0], '1') << "a node of the next column";
    EXPECT_EQ(a.roomWrites[0].nextScene, commits[&a][0].scene);
    EXPECT_FALSE(a.roomWrites[0].nextScene.empty());
    for (Peer* p : {&a, &b}) EXPECT_EQ(p->manager->OwnUISelect(), nullptr);
    RunTo(a.manager->Lockstep()->Ticks() + 520);
    EXPECT_EQ(Checksum(a), Checksum(b));
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
    EXPECT_EQ(a.events, b.events);
}

// The live commit of a choice the level flow opened: the route's room writes, the remaining
// choices written before the level flow's own write moves the room on, and the client's scene
// change left alone; without the level flow the commit moves the room through that change.
TEST(BigMapRouteCommit, AChoiceTheLevelFlowOpenedGoesOnThroughItAfterTheRoutesWrites) {
    auto& room = match::RoomCustomDataManager::Instance();
    match::test::FakeRoomLink link(room);
    match::IRoomLink* before = room.link();
    room.SetLink(&link);
    room.bigMapPathIndex = 3;
    room.curposIndex = std::vector<net::String>{std::string("0")};
    std::vector<std::string> changed;
    engine::HookScope hooks;
    hooks.Install(BigMapRouteServices::changeSceneInGame, [&changed](const std::string& scene) { changed.push_back(scene); });
    std::vector<std::string> entered;
    LiveBigMapRouteServices([&](const std::string& scene) {
        entered.push_back(scene + " " + std::to_string(room.bigMapPathIndex));
    }).commit(BigMapCommit{"Grass_Elite_1", "RewardSet_Elite%%", "101", 2});
    EXPECT_EQ(entered, std::vector<std::string>{"Grass_Elite_1 2"});
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(room.bigMapPathIndex, 2);
    EXPECT_EQ(room.curposIndex, (net::StringArray{std::vector<net::String>{std::string("0"), std::string("101")}}));
    EXPECT_EQ(room.bigMapEnterSceneNameInfo, (net::StringArray{std::vector<net::String>{std::string("Grass_Elite_1")}}));
    EXPECT_EQ(room.hookCardRewardRandomConfig, net::String("RewardSet_Elite%%"));

    LiveBigMapRouteServices().commit(BigMapCommit{"Grass_Boss_1", "%%", "202", 1});
    EXPECT_EQ(changed, std::vector<std::string>{"Grass_Boss_1"});
    EXPECT_EQ(entered.size(), 1u);
    room.ClearData();
    room.SetLink(before);
}

}  // namespace
}  // namespace ui::test
