// The map scene's match managers: the shared map survives the scene's clearing while one lives,
// the map HUD and one figure per player are made, and a player alone without an AI companion
// plays the single-player map manager.
#include <gtest/gtest.h>

#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapManagers.h"
#include "battle/bigmap/BigMapMatchManagers.h"
#include "battle/bigmap/BigMapTandem.h"
#include "battle/match/MatchTestSupport.h"
#include "battle/match/SinglePlayerRecord.h"
#include "common/TempFolder.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDPlayer.h"

namespace battle::bigmap {
namespace {

// Stands in for the scene's prefab loading. A path listed in existing yields a new object and any
// other yields null, which lets a test decide which figures can be found.
struct MapSceneServices : match::BattleSceneServices {
    engine::World* world = nullptr;
    engine::Scene* scene = nullptr;
    std::set<std::string> existing;
    std::vector<std::string> made;
    engine::GameObject* Instantiate(const std::string& path) override {
        // Recorded before the lookup, so made also lists requests that fail.
        made.push_back(path);
        if (!existing.contains(path)) return nullptr;
        return &world->CreateObject(path, *scene);
    }
};

// Points the static match state at this fixture's room and services, and the save folder at a
// temporary one. The managers read that state on their own, so it has to be in place before a test
// adds a manager component.
class BigMapMatchManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Logger::SetFilter(engine::LogType::Exception);
        savedFolder_ = save::SaveFile::DefaultFolder();
        save::SaveFile::SetDefaultFolder(folder.Path());
        room.SetLink(&link);
        match::CustomTandemManager::roomData = &room;
        match::CustomTandemManager::services = &services;
        sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
        sim::ReplayRecord::IsSaveRecord = false;
        match::SinglePlayerRecord::SetSaveDataName("map-user");
        scene = &world.AddScene("BigMapTest");
        services.world = &world.World();
        services.scene = scene;
        // Knight is the one hero with a figure of its own here; a player of any other hero has to
        // end up with the fallback.
        services.existing = {kBigMapCanvas, kFallbackFigure, "Assets.Resources.Prefab.Battle.AutoCreate.BigMap.bricks_Knight.prefab"};
    }
    void TearDown() override {
        // The room and services die with the fixture, so the static pointers to them are cleared
        // first.
        match::CustomTandemManager::roomData = nullptr;
        match::CustomTandemManager::services = nullptr;
        match::CustomTandemManager::IsBigMap = false;
        sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
        save::SaveFile::SetDefaultFolder(savedFolder_);
        engine::Logger::SetFilter(engine::LogType::Log);
    }
    sim::test::TestWorld world;
    testcommon::TempFolder folder;
    std::filesystem::path savedFolder_;
    match::RoomCustomDataManager room;
    // Declared after room because it is built from it, and members are initialised in the order of
    // declaration.
    match::test::FakeRoomLink link{room};
    MapSceneServices services;
    engine::Scene* scene = nullptr;
};

TEST_F(BigMapMatchManagersTest, TheMapSurvivesTheScenesClearingWhileTheRoomsMapManagerLives) {
    // One short path serves as a marker: its presence shows whether a clearing went through.
    BigMapManager::Data().pathList = {{{30, 0}, {31, 0}}};
    auto& o = world.World().CreateObject("Manager", *scene);
    o.AddComponent<BigMapCustomTandemManager>();
    EXPECT_TRUE(match::CustomTandemManager::IsBigMap);
    EXPECT_NE(match::CustomTandemManager::GetInstance<BigMapCustomTandemManager>(), nullptr);
    // An exact match: adding the manager asks for the canvas once and for no figure yet.
    EXPECT_EQ(services.made, std::vector<std::string>{kBigMapCanvas});
    // This call comes while the manager is alive and IsBigMap is set, so the marker path has to
    // survive it.
    BigMapManager::ClearMapData();
    EXPECT_EQ(BigMapManager::Data().pathList.size(), 1u);
    // Immediate destruction runs the manager's clean-up at once, so the flag has dropped by the
    // next line and the second clearing empties the map.
    world.World().DestroyImmediate(o);
    EXPECT_FALSE(match::CustomTandemManager::IsBigMap);
    BigMapManager::ClearMapData();
    EXPECT_TRUE(BigMapManager::Data().pathList.empty());
}

TEST_F(BigMapMatchManagersTest, EachPlayerWalksAsItsHerosFigureOrTheFallbackAndJoinsTheWalk) {
    // The walk is in the scene before any figure is made, so a new figure can be linked to it.
    auto& mapObject = world.World().CreateObject("BigMap", *scene);
    auto& walk = mapObject.AddComponent<BigMapTandemWalk>();
    auto& o = world.World().CreateObject("Manager", *scene);
    auto& manager = o.AddComponent<BigMapCustomTandemManager>();
    // Roles are stored under the player's id, which is how a figure finds its hero: id 1 has a
    // prefab in the services, id 2 has none.
    for (auto [id, hero] : {std::pair{1, "Knight"}, std::pair{2, "Nobody"}}) {
        auto role = std::make_shared<player::MyRoleData>();
        role->role = std::string(hero);
        room.playerRoleDataDic[id] = role;
    }
    sim::TDPlayer knight(1, "a", 1, 0, 0), other(2, "b", 2, 1, 0);
    engine::GameObject* first = manager.InstantiatePlayerObject(knight);
    engine::GameObject* second = manager.InstantiatePlayerObject(other);
    ASSERT_TRUE(first && second);
    // The chosen path is also written to the player, which records whether the own figure or the
    // fallback was used.
    EXPECT_EQ(knight.prefabPath, "Assets.Resources.Prefab.Battle.AutoCreate.BigMap.bricks_Knight.prefab");
    EXPECT_EQ(other.prefabPath, kFallbackFigure);
    // Checked on the second player, so the fallback figure is shown to join the walk like a hero's
    // own.
    EXPECT_EQ(second->GetComponent<BigMapCharacterBehaviour>()->manager, &walk);
    world.World().DestroyImmediate(o);
}

TEST_F(BigMapMatchManagersTest, APlayerAloneWithoutACompanionPlaysTheSingleMapManager) {
    // A single player in the room and no companion name is the combination that leads to the
    // single-player manager.
    link.players = {1};
    auto& o = world.World().CreateObject("Manager", *scene);
    o.AddComponent<BigMapCustomTandemManager>();
    // The component added above is the room's manager, yet the registered instance is the
    // single-player one: the first hands over to the second while starting.
    EXPECT_NE(match::CustomTandemManager::GetInstance<BigMapSingleCustomTandemManager>(), nullptr);
    // The hand-over also changes the global replay mode, which matters for the second half of this
    // test.
    EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::SINGLE_PLAYER);
    EXPECT_TRUE(match::CustomTandemManager::IsBigMap);
    world.Frame();
    world.World().DestroyImmediate(o);
    // Destroying the object clears the map flag for the replacement manager as well.
    EXPECT_FALSE(match::CustomTandemManager::IsBigMap);

    // The first half left the mode at SINGLE_PLAYER, which by itself selects the single-player
    // manager. Without this reset the companion would make no difference.
    sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    // The room still has one player; the name under id 50 is what now counts as a companion.
    room.playerNameDic[50] = std::string("Bot");
    auto& again = world.World().CreateObject("Manager", *scene);
    again.AddComponent<BigMapCustomTandemManager>();
    EXPECT_NE(match::CustomTandemManager::GetInstance<BigMapCustomTandemManager>(), nullptr) << "an AI companion keeps the room's";
    world.World().DestroyImmediate(again);
}

}  // namespace
}  // namespace battle::bigmap
