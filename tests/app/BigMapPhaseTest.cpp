// The adventure map between two levels, on two clients behind the test relay: both build the grass
// map from the shipped scene and the room's seeds, walk the same party, the deciding client's bot
// presses the HUD's buttons (the enter button at the first level, a way at the junction) and
// enters the level every peer drew; the peers' checksums agree at every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AssetPopupTemplates.h"
#include "app/ClientPanels.h"
#include "app/BigMapPhase.h"
#include "app/MatchClient.h"
#include "app/RunContent.h"
#include "app/RunLevelServices.h"
#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapMatchManagers.h"
#include "battle/bigmap/BigMapTandem.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/bigmap/BigMapUtil.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/ConfigManager.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BigMapConfig.h"
#include "config/tables/BigMapTypeCardRandomConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "config/tables/DeepDarkMapConfig.h"
#include "config/tables/SceneConfig.h"
#include "platform/log/Logger.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/TandemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/hud/UIBigMap.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardPackageRandomNotification.h"
#include "platform/render/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/SpriteRenderer.h"
#include "view/render/CharacterLooks.h"
#include "common/TreePaths.h"

namespace app {
namespace {

std::string ReadAsset(const std::string& relative) {
    std::ifstream in(tree_paths::AssetsDir() + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ReadTable(const std::string& name) {
    std::ifstream in(tree_paths::AssetsDir() + "/Config/" + name + ".txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BigMapPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The client registers every panel once at start-up.
        RegisterClientPanels();
        engine::Logger::SetFilter(engine::LogType::Exception);
        sim::TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        config::BigMapConfig::LoadInstance(ReadTable("BigMapConfig"));
        config::BaseSettingConfig::LoadInstance(ReadTable("BaseSettingConfig"));
        config::BigMapTypeCardRandomConfig::LoadInstance(ReadTable("BigMapTypeCardRandomConfig"));
        config::CardRewardRandomConfig::LoadInstance(ReadTable("CardRewardRandomConfig"));
        config::SceneConfig::LoadInstance(ReadTable("SceneConfig"));
        battle::bigmap::BigMapManager::Data().Clear();
        content = FolderContent(tree_paths::AssetsDir());
        relay.sceneName = "BigMapGrass";
        for (match::RoomCustomDataManager* room : {&roomA, &roomB}) {
            room->firstRandomSeed = 4242;
            room->randomSeed = 777;
            room->gameType = 0;
            room->bigMapName = std::string("BigMapGrass");
            room->playerRoleDataDic[1] = std::make_shared<player::MyRoleData>();
            room->playerRoleDataDic[2] = std::make_shared<player::MyRoleData>();
            // The card packages were chosen in the waiting room.
            room->playerNewCardPackageDic[1] = std::vector<int32_t>{1};
        }
    }
    void TearDown() override {
        b.reset();
        a.reset();
        world.Frame();
        battle::bigmap::BigMapManager::Data().Clear();
        config::BigMapConfig::LoadInstance("");
        config::BaseSettingConfig::LoadInstance("");
        config::BigMapTypeCardRandomConfig::LoadInstance("");
        config::CardRewardRandomConfig::LoadInstance("");
        config::SceneConfig::LoadInstance("");
        // Tables were blanked under a manager that may have loaded them all: the next fixture
        // that asks for the whole set loads it again.
        config::ConfigManager::ResetForTesting();
        sim::TandemManager::IsNewServer = false;
        engine::Logger::SetFilter(engine::LogType::Log);
    }

    std::unique_ptr<BigMapPhase> MakePeer(sim::test::FakeRoom& room, int actor, const std::string& sceneName,
                                          const match::RoomCustomDataManager& data, bool hud) {
        room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        room.syncedScene = "BigMapGrass";
        engine::Scene& scene = world.AddScene(sceneName);
        sim::LockstepServices services;
        services.room = &room;
        services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        BigMapPhaseOptions options;
        options.hud = hud;
        options.ownMap = !hud;
        options.drawn = hud && drawA;
        return std::make_unique<BigMapPhase>(world.World(), scene, content, std::move(services), data, options);
    }

    void Start() {
        a = MakePeer(roomStateA, 1, "MapClientA", roomA, true);
        b = MakePeer(roomStateB, 2, "MapClientB", roomB, false);
        ASSERT_TRUE(sim::test::StartPeers(world, relay, &a->Manager(), &b->Manager()));
    }
    // Runs blocks until done; the bots look at their HUDs after every block and the checksums of
    // the two peers are compared at every block.
    void RunUntil(const std::function<bool()>& done, int limit = 1500) {
        for (int i = 0; i < limit && !done(); ++i) {
            sim::test::RunPeersBlock(world, relay, &a->Manager(), &b->Manager(), 1);
            ASSERT_EQ(a->Checksum(), b->Checksum()) << "block " << i;
            if (a->BotPress()) ++pressesA;
            if (b->BotPress()) ++pressesB;
        }
    }

    sim::test::TestWorld world;
    sim::test::TestRelay relay{{1, 2}};
    sim::test::FakeRoom roomStateA, roomStateB;
    match::RoomCustomDataManager roomA, roomB;
    std::shared_ptr<RunContent> content;
    std::unique_ptr<BigMapPhase> a, b;
    int pressesA = 0;
    int pressesB = 0;
    bool drawA = false;  // the first client draws its map
};

TEST_F(BigMapPhaseTest, BothClientsWalkTheSameMapAndTheDecidersPressEntersTheLevelBothDrew) {
    Start();
    ASSERT_NE(a->Hud(), nullptr);
    EXPECT_EQ(b->Hud(), nullptr);
    EXPECT_EQ(a->Map().Digest(), b->Map().Digest());
    EXPECT_EQ(a->Map().levelDataDic.Count(), 7u);
    EXPECT_EQ(a->Hud()->LevelMarkers().size(), 7u);
    RunUntil([this] { return a->Entered().has_value(); });
    ASSERT_TRUE(a->Entered()) << a->Checksum();
    EXPECT_EQ(pressesA, 1) << "the enter button of the first level";
    EXPECT_EQ(pressesB, 0) << "the other client has no buttons";
    EXPECT_FALSE(b->Entered()) << "only the deciding client enters";
    ASSERT_EQ(a->ShownLevels().size(), 1u);
    EXPECT_EQ(a->ShownLevels(), b->ShownLevels());
    const std::string& scene = a->Entered()->sceneName;
    EXPECT_TRUE(scene == "Grass_Level_1" || scene == "Grass_Level_2") << scene;
    EXPECT_EQ(scene, a->ShownLevels().front());
    EXPECT_FALSE(a->Entered()->boss);
    // Entering took the level off the map on both peers alike.
    sim::test::RunPeersBlock(world, relay, &a->Manager(), &b->Manager(), 2);
    EXPECT_EQ(a->Checksum(), b->Checksum());
    a->EnterThroughRoom(roomA, *a->Entered());
}

TEST_F(BigMapPhaseTest, AfterTheFirstLevelTheBotTakesAWayAtTheJunctionAndBothPeersFollowIt) {
    // Back from the first level: the room holds where the party stands and what it walked.
    // The levels still open: every one but the first (the layout's levels are the 3rd, 7th, 11th
    // and 15th cells of both ways).
    using battle::bigmap::BigMapUtil;
    const battle::bigmap::Cell first{32, 0};
    std::vector<int32_t> open;
    for (const std::vector<int>& steps : {std::vector<int>{0, 0, 0, -1, -1}, std::vector<int>{0, 0, 0, 1, 1}}) {
        battle::bigmap::Cell at{30, 0};
        for (int i = 1; i <= 14; ++i) {
            at = BigMapUtil::NodeMove(at, i <= static_cast<int>(steps.size()) ? steps[static_cast<std::size_t>(i - 1)] : 0);
            if (i == 6 || i == 10 || i == 14) open.push_back(BigMapUtil::Vector2IntToInt(at));
        }
    }
    for (match::RoomCustomDataManager* room : {&roomA, &roomB}) {
        room->bigMapPathIndex = 0;
        room->bigMapPathPosIndex = 2;
        room->bigMapMoveNodeInfo = std::vector<int32_t>{30, 0, 31, 0, 32, 0};
        room->levelInfo = open;
        room->bigMapEnterSceneNameInfo = std::vector<net::String>{std::string("Grass_Level_1")};
    }
    Start();
    EXPECT_FALSE(a->Map().levelDic.Contains(first)) << "the passed level is gone";
    EXPECT_EQ(a->Map().levelDic.Count(), 6u);
    EXPECT_EQ(a->Hud()->LevelMarkers().size(), 6u) << "a marker over every open level";
    // At the junction the buttons follow the first cells of the two ways.
    RunUntil([this] { return a->Hud()->curState() == ui::UIBigMap::State::WaitForSelectPath; });
    std::vector<std::string> followed;
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(a->Hud()->PathFollow(i), nullptr);
        const engine::GameObject* target = a->Hud()->PathFollow(i)->target.Get();
        followed.push_back(target ? target->Name() : "-");
    }
    EXPECT_EQ(followed, (std::vector<std::string>{"34_-1", "34_1"}));
    RunUntil([this] { return a->Entered().has_value(); });
    ASSERT_TRUE(a->Entered()) << a->Checksum();
    EXPECT_EQ(pressesA, 2) << "a way at the junction, then the enter button";
    EXPECT_EQ(a->Entered()->target, (battle::bigmap::Cell{1, 6})) << "the bot took the upper way to its first level";
    EXPECT_EQ(a->ShownLevels(), b->ShownLevels());
    EXPECT_EQ(a->Entered()->sceneName, "Grass_Time_1") << "the upper way's first level is of type 2";
}

// The drawn map of the client with a view: a renderer per path piece, decoration and open level,
// the camera's box, and a cloud per board cell showing the fog's state; the walk colours the pieces
// it passed and clears the fog around the cells it walked into, while both peers' walks agree
// with only one of them drawing.
TEST_F(BigMapPhaseTest, TheDrawnMapShowsThePiecesDecorationsLevelsAndFogAndFollowsTheWalk) {
    view::CharacterLooks::LoadSprites(ReadAsset("View/ObjectLooks.json"));
    drawA = true;
    Start();
    using battle::bigmap::BigMapBoard;
    using battle::bigmap::Cell;
    const auto children = [this](const char* name) {
        const engine::GameObject* o = world.World().Find(name);
        return o ? o->GetTransform().ChildCount() : std::size_t{0};
    };
    std::size_t pieces = 0;
    for (const auto& [cell, list] : a->Pieces().Pieces().Entries()) pieces += list.size();
    EXPECT_GT(pieces, 0u);
    EXPECT_EQ(children("Path"), pieces);
    // Every piece is an instance of its template, named by the piece.
    for (const auto& [cell, list] : a->Pieces().Pieces().Entries()) {
        for (const auto& piece : list) {
            const engine::GameObject* path = world.World().Find("Path");
            ASSERT_NE(path, nullptr);
            EXPECT_NE(path->Find(piece.name), nullptr) << piece.name;
        }
    }
    EXPECT_GT(children("StaticDecoration"), 0u);
    EXPECT_EQ(children("Level"), a->Map().levelDic.Count());
    EXPECT_EQ(children("CloudParent"), static_cast<std::size_t>((BigMapBoard::MaxX - BigMapBoard::MinX + 1) * (2 * BigMapBoard::PathMaxY + 1)));
    ASSERT_NE(world.World().Find("Bround"), nullptr);
    // What a cloud shows is the fog's state: the path cells are clear, far cells covered.
    const auto cloud = [this](const Cell& c) {
        const engine::GameObject* o = world.World().Find("CloudParent/Cloud" + battle::bigmap::CellText(c));
        return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    const auto showsFog = [&](const Cell& c) {
        const engine::SpriteRenderer* r = cloud(c);
        return r && r->visible && r->sprite != nullptr;
    };
    const Cell start{30, 0}, far{79, 15};
    ASSERT_NE(cloud(far), nullptr);
    EXPECT_FALSE(showsFog(start));
    EXPECT_TRUE(showsFog(far));
    EXPECT_EQ(cloud(far)->sprite, engine::SpriteLibrary::Find("BigMapCommon/Cloud_" + std::to_string(a->Cloud().Shown(far))));
    const auto yellowPieces = [this] {
        std::size_t n = 0;
        for (const auto& [cell, list] : a->Pieces().Pieces().Entries()) {
            for (const auto& piece : list) n += piece.yellow ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(yellowPieces(), 0u) << "nothing walked yet";

    RunUntil([this] { return a->Entered().has_value(); });
    ASSERT_TRUE(a->Entered());
    a->UpdateView(1000.0);  // the walk's view sequence and the fog's animations run out
    EXPECT_GT(yellowPieces(), 0u) << "the walked pieces turn yellow";
    std::size_t drawnYellow = 0;
    for (const engine::SpriteRenderer* r : world.World().FindComponents<engine::SpriteRenderer>()) {
        if (r->sprite && r->sprite->name.size() > 7 && r->sprite->name.ends_with("_Yellow")) ++drawnYellow;
    }
    EXPECT_EQ(drawnYellow, yellowPieces()) << "every yellow piece is drawn in its yellow sprite";
    const engine::GameObject* party = world.World().Find("Party");
    ASSERT_NE(party, nullptr);
    // A view position, reached by interpolation: near, not bit-equal.
    ASSERT_NE(a->Walk().Walk(), nullptr);
    const Cell stands = a->Walk().Walk()->PartyCell();
    const engine::Vector3 target = battle::bigmap::BigMapUtil::HexagonIndexPosToWorldPos(stands);
    EXPECT_NEAR(party->GetTransform().Position().x, target.x, 1e-4) << "the party stands at the level it entered";
    EXPECT_NEAR(party->GetTransform().Position().y, target.y, 1e-4);
    EXPECT_FALSE(showsFog(stands));
    EXPECT_NE(stands, start) << "the party walked";
}

// Over the drawn map every open level wears its marker where the map's own camera shows the level:
// the battle's camera stays in the world under the map's, but the map's is the main camera while
// the map lives, and the battle's is main again once the map goes.
TEST_F(BigMapPhaseTest, TheLevelMarkersStandOverTheirLevelsAsTheMapCameraShowsThem) {
    view::CharacterLooks::LoadSprites(ReadAsset("View/ObjectLooks.json"));
    engine::GameObject& battleCamera = world.World().CreateObject("Main Camera");
    battleCamera.SetTag("MainCamera");
    battleCamera.GetTransform().SetPosition({0, 0, -10});
    battleCamera.AddComponent<engine::Camera>().orthographicSize = 9.5f;
    ASSERT_EQ(engine::Camera::Main(), battleCamera.GetComponent<engine::Camera>());
    drawA = true;
    Start();
    ASSERT_NE(a->MapCamera(), nullptr);
    EXPECT_EQ(engine::Camera::Main(), a->MapCamera()) << "the map's camera is main from the start";
    std::vector<std::string> followed, levels;
    for (const auto& [cell, index] : a->Map().levelDic.Entries()) levels.push_back(battle::bigmap::CellText(cell));
    // The party walks to its first level and the camera comes to rest there.
    RunUntil([this] { return a->CameraMove().IsFreeMove(); });
    a->UpdateView(2000.0);
    sim::test::RunPeersBlock(world, relay, &a->Manager(), &b->Manager(), 1);
    const engine::Camera* camera = a->MapCamera();
    ASSERT_NE(camera, nullptr);
    const auto& markers = a->Hud()->LevelMarkers();
    ASSERT_EQ(markers.size(), levels.size());
    std::size_t inView = 0;
    for (const auto& ref : markers) {
        engine::GameObject* marker = ref.Get();
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(marker->ActiveInHierarchy());
        const auto* follow = marker->GetComponent<ui::UIFollow>();
        ASSERT_NE(follow, nullptr);
        const engine::GameObject* level = follow->target.Get();
        ASSERT_NE(level, nullptr) << "a marker follows nothing";
        followed.push_back(level->Name());
        const engine::Vector3 screen = camera->WorldToScreenPoint(level->GetTransform().Position());
        const engine::Canvas* canvas = engine::Canvas::Of(*marker);
        ASSERT_NE(canvas, nullptr);
        const engine::Vector2 at = canvas->ScreenToCanvas({screen.x, screen.y});
        const engine::Vector2 placed = marker->GetComponent<engine::RectTransform>()->anchoredPosition;
        EXPECT_EQ(placed.x, at.x + follow->offset.x) << level->Name();
        EXPECT_EQ(placed.y, at.y + follow->offset.y) << level->Name();
        if (screen.x >= 0 && screen.x < static_cast<float>(engine::Camera::ScreenWidth()) && screen.y >= 0 &&
            screen.y < static_cast<float>(engine::Camera::ScreenHeight()))
            ++inView;
    }
    std::sort(followed.begin(), followed.end());
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(followed, levels) << "one marker over every open level";
    EXPECT_GT(inView, 0u) << "the levels near the party are in view";
    EXPECT_EQ(engine::Camera::Main(), camera);
    a.reset();
    EXPECT_EQ(engine::Camera::Main(), battleCamera.GetComponent<engine::Camera>()) << "the map went: the battle's camera is main again";
    EXPECT_TRUE(battleCamera.CompareTag("MainCamera"));
}

// The drawn map's camera: on the party while it walks, then the player's drag between walks;
// a held drag to a side stops at the "Bround" box's edge on screens of either shape.
TEST_F(BigMapPhaseTest, BetweenWalksTheDragMovesTheCameraWithinTheBox) {
    view::CharacterLooks::LoadSprites(ReadAsset("View/ObjectLooks.json"));
    drawA = true;
    Start();
    EXPECT_FALSE(a->CameraMove().IsFreeMove()) << "the camera follows the party as the map begins";
    RunUntil([this] { return a->CameraMove().IsFreeMove(); });
    ASSERT_TRUE(a->CameraMove().IsFreeMove()) << "the party's arrival hands the camera to the player";
    engine::GameObject* drag = world.World().Find("BigMapCanvas(Clone)/CameraDrag");
    ASSERT_NE(drag, nullptr);
    auto* stick = drag->GetComponent<engine::Joystick>();
    const engine::Canvas* canvas = engine::Canvas::Of(*drag);
    ASSERT_TRUE(stick && canvas);
    const engine::Camera* camera = a->MapCamera();
    ASSERT_NE(camera, nullptr);
    const engine::GameObject* bround = world.World().Find("Bround");
    ASSERT_NE(bround, nullptr);
    const engine::Vector3 centre = bround->GetTransform().Position();
    const engine::Vector3 half = bround->GetTransform().LocalScale() * 0.5f;
    double seconds = 2000.0;
    a->UpdateView(seconds);  // the walk's view sequence has run out
    const auto at = [camera] { return camera->GetGameObject().GetTransform().Position(); };
    // Pushes the stick from its centre by the canvas offset and holds it for a while.
    const auto hold = [&](engine::Vector2 offset, double forSeconds) {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 middle = drag->GetComponent<engine::RectTransform>()->CanvasRect().Center();
        engine::PointerEvent e;
        e.position = canvas->CanvasToScreen({middle.x + offset.x, middle.y + offset.y});
        e.pressPosition = e.position;
        stick->OnPointerDown(e);
        for (double t = 0; t < forSeconds; t += 0.05) a->UpdateView(seconds += 0.05);
        stick->OnPointerUp(e);
        a->UpdateView(seconds += 0.05);
    };
    const int screenWidth = engine::Camera::ScreenWidth(), screenHeight = engine::Camera::ScreenHeight();
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::Camera::SetScreenSize(width, height);
        const float w = camera->orthographicSize * camera->Aspect();
        const float h = camera->orthographicSize;
        const auto edge = [](float lo, float hi, float v) { return lo > hi ? (lo + hi) * 0.5f : v; };
        hold({100.0f, 0.0f}, 60.0);
        EXPECT_EQ(at().x, edge(centre.x - half.x + w, centre.x + half.x - w, centre.x - half.x + w)) << "pushing right moves the view left";
        const engine::Vector3 before = at();
        hold({-100.0f, 0.0f}, 0.2);
        EXPECT_GT(at().x, before.x);
        EXPECT_EQ(at().y, before.y);
        const engine::Vector3 moved = at();
        a->UpdateView(seconds += 1.0);
        EXPECT_EQ(at(), moved) << "a released stick leaves the camera where it is";
        hold({-100.0f, 0.0f}, 60.0);
        EXPECT_EQ(at().x, edge(centre.x - half.x + w, centre.x + half.x - w, centre.x + half.x - w));
        hold({0.0f, -100.0f}, 60.0);
        EXPECT_EQ(at().y, edge(centre.y - half.y + h, centre.y + half.y - h, centre.y + half.y - h));
        hold({0.0f, 100.0f}, 60.0);
        EXPECT_EQ(at().y, edge(centre.y - half.y + h, centre.y + half.y - h, centre.y - half.y + h));
    }
    engine::Camera::SetScreenSize(screenWidth, screenHeight);
}

TEST_F(BigMapPhaseTest, AFaultInTheHudStaysThereAndTheWalkGoesOnAlike) {
    // The level info cannot find its texts: the HUD fails inside the decider's tick.
    config::SceneConfig::LoadInstance("");
    Start();
    RunUntil([this] { return a->Entered().has_value(); });
    ASSERT_TRUE(a->Entered()) << a->Checksum();
    EXPECT_EQ(a->ShownLevels(), b->ShownLevels());
}

TEST(BigMapStartFromRoom, TheLongMapsIntroAndTheChosenCardPackageShapeTheStart) {
    struct Case {
        const char* row;
        std::vector<int32_t> maps;
        bool passed;
        bool chosen;
        bool longMap;
        double intro;
    };
    const Case cases[] = {
        {"", {}, false, false, false, 0.0},
        {"LM", {1}, false, true, true, 2.0},
        {"LM", {1, 2}, false, false, true, 5.0},
        {"LM", {1, 2}, true, false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.maps.size()) + (c.passed ? " passed" : ""));
        match::RoomCustomDataManager room;
        room.specialMapRow = std::string(c.row);
        if (!c.maps.empty()) room.specialMapIntArray = c.maps;
        if (c.passed) room.levelInfo = std::vector<int32_t>{5};
        room.playerRoleDataDic[3] = std::make_shared<player::MyRoleData>();
        room.playerRoleDataDic[4] = std::make_shared<player::MyRoleData>();
        if (c.chosen) room.playerNewCardPackageDic[3] = std::vector<int32_t>{9};
        room.playerNewCardPackageDic[4] = std::vector<int32_t>{9};
        BigMapPhaseOptions options;
        std::vector<bool> asked;
        options.longMapIntro = [&asked](bool middle) {
            asked.push_back(middle);
            return middle ? 5.0 : 2.0;
        };
        const battle::bigmap::BigMapStart s = StartFromRoom(room, options);
        EXPECT_EQ(s.longMap, c.longMap);
        EXPECT_EQ(s.longMapIntroSeconds, c.intro);
        EXPECT_EQ(s.newCardPackageChosen, c.chosen) << "the first player's package decides";
        EXPECT_EQ(s.levelPassed, c.passed);
        EXPECT_EQ(asked.size(), c.longMap ? 1u : 0u);
    }
}

// A client back in a room tells the map's walk from a level by the room's scene and the levels
// the map entered so far.
TEST(BigMapRoomOnWalk, TheRoomsSceneAndTheEnteredLevelsTellTheWalkFromALevel) {
    struct Case {
        const char* what;
        std::optional<std::string> bigMapName;
        std::optional<std::string> scene;
        std::vector<std::string> entered;
        bool onWalk;
    };
    const std::vector<Case> cases{
        {"the map's own scene", "BigMapGrass", "BigMapGrass", {"Grass_Level_1"}, true},
        {"the start level before the first choice", "BigMapGrass", "Demo_Level1", {}, true},
        {"a level the map entered", "BigMapGrass", "Grass_Level_1", {"Grass_Level_1"}, false},
        {"the second level the map entered", "BigMapGrass", "Grass_Time_1", {"Grass_Level_1", "Grass_Time_1"}, false},
        {"a room of another map", "DemoRun", "Demo_Level1", {}, false},
        {"a room that names no map", std::nullopt, "Demo_Level1", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match::RoomCustomDataManager room;
        room.bigMapName = c.bigMapName;
        room.curScene = c.scene;
        if (!c.entered.empty()) {
            room.bigMapEnterSceneNameInfo.emplace();
            for (const std::string& e : c.entered) room.bigMapEnterSceneNameInfo->push_back(e);
        }
        EXPECT_EQ(RoomOnMapWalk(room, "BigMapGrass"), c.onWalk);
    }
}

// A client back in an adventure's room holds the levels the map entered as the run's, after the
// run's own and in the room's order, as the client that stayed does: the level the room is at has
// the same place in both clients' runs.
TEST(BigMapRoomOnWalk, AClientBackInTheRoomTakesTheLevelsTheMapEnteredAfterTheRunsOwn) {
    const std::vector<std::string> own{"Demo_Level1", "Demo_Level2", "Demo_Boss"};
    struct Case {
        const char* what;
        std::optional<std::string> bigMapName;
        std::vector<std::string> before;
        std::vector<std::string> entered;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        {"back in the second level", "BigMapGrass", own, {"Grass_Time_1", "Grass_Level_2"},
         {"Demo_Level1", "Demo_Level2", "Demo_Boss", "Grass_Time_1", "Grass_Level_2"}},
        {"levels it entered before it left are kept once", "BigMapGrass",
         {"Demo_Level1", "Demo_Level2", "Demo_Boss", "Grass_Time_1"}, {"Grass_Time_1", "Grass_Level_2"},
         {"Demo_Level1", "Demo_Level2", "Demo_Boss", "Grass_Time_1", "Grass_Level_2"}},
        {"before the map's first choice", "BigMapGrass", own, {}, own},
        {"a room of another map", "DemoRun", own, {"Grass_Time_1"}, own},
        {"a room that names no map", std::nullopt, own, {"Grass_Time_1"}, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match::RoomCustomDataManager room;
        room.bigMapName = c.bigMapName;
        if (!c.entered.empty()) {
            room.bigMapEnterSceneNameInfo.emplace();
            for (const std::string& e : c.entered) room.bigMapEnterSceneNameInfo->push_back(e);
        }
        std::vector<std::string> levels = c.before;
        AddLevelsTheMapEntered(levels, room, "BigMapGrass");
        EXPECT_EQ(levels, c.after);
    }
}

// A level left for the next one goes back to the adventure map the room names while the run walks
// it; a run without a map keeps the level's own way on; the dungeon takes the row of its table
// after the room's level, and the level's own way on past the table.
TEST(BigMapLevelEnd, TheNextSceneIsTheRoomsMapWhileTheRunWalksOne) {
    struct Case {
        const char* what;
        int gameType;
        std::optional<std::string> bigMapName;
        bool mapHasPaths;
        bool levelInfo;
        int level;
        std::string next;
    };
    const std::vector<Case> cases{
        {"the default run: its map name but no map", 0, "DemoRun", false, false, 1, "Demo_Level2"},
        {"a room that names no map", 0, std::nullopt, true, true, 1, "Demo_Level2"},
        {"the map's paths are built", 0, "BigMapGrass", true, false, 1, "BigMapGrass"},
        {"the room holds the map's open levels", 0, "BigMapGrass", false, true, 1, "BigMapGrass"},
        {"the tower's room", 1, "BigMapGrass", false, true, 2, "BigMapGrass"},
        {"the long map chooses by its route", 2, "BigMapGrass", true, true, 2, "Demo_Level2"},
        {"the dungeon's first level", 5, "BigMapGrass", true, true, 1, "DeepDark_Level_2"},
        {"the dungeon's second level", 5, std::nullopt, false, false, 2, "DeepDark_Level_3"},
        {"the dungeon past its table", 5, "BigMapGrass", true, true, 4, "Demo_Level2"},
        {"the dungeon's level before its table", 5, std::nullopt, false, false, 0, "Demo_Level2"},
    };
    config::DeepDarkMapConfig::LoadInstance(ReadTable("DeepDarkMapConfig"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match::RoomCustomDataManager room;
        room.gameType = c.gameType;
        room.bigMapName = c.bigMapName;
        room.level = c.level;
        if (c.levelInfo) room.levelInfo = std::vector<int32_t>{};
        EXPECT_EQ(RunLevelServices::NextSceneAfterLevel(room, c.mapHasPaths, "Demo_Level2"), c.next);
    }
    config::DeepDarkMapConfig::LoadInstance("");
    match::RoomCustomDataManager last;
    last.bigMapName = std::string("DemoRun");
    EXPECT_EQ(RunLevelServices::NextSceneAfterLevel(last, false, ""), "") << "the default run's last level ends it";
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The map's match manager lives with the map: the shared map data survive the map scene's
// clearing while the party walks it, and are cleared again once the map is gone.
TEST_F(BigMapPhaseTest, WhileTheMapsMatchManagerLivesTheSharedMapIsKept) {
    EXPECT_FALSE(match::CustomTandemManager::IsBigMap);
    Start();
    EXPECT_TRUE(match::CustomTandemManager::IsBigMap);
    EXPECT_NE(match::CustomTandemManager::GetInstance<battle::bigmap::BigMapCustomTandemManager>(), nullptr);
    const std::string digest = a->Map().Digest();
    battle::bigmap::BigMapManager::ClearMapData();
    EXPECT_FALSE(battle::bigmap::BigMapManager::Data().pathList.empty());
    EXPECT_EQ(battle::bigmap::BigMapManager::Data().Digest(), digest);
    // Each player has a figure in the map's scene that joined the walk.
    RunUntil([] { return false; }, 5);
    std::size_t figures = 0;
    engine::Scene* scene = world.World().GetScene("MapClientA");
    ASSERT_NE(scene, nullptr);
    for (engine::GameObject* root : scene->Roots()) {
        if (const auto* c = root->GetComponent<battle::bigmap::BigMapCharacterBehaviour>()) figures += c->manager ? 1 : 0;
    }
    EXPECT_EQ(figures, 2u);
    b.reset();
    a.reset();
    world.Frame();
    EXPECT_FALSE(match::CustomTandemManager::IsBigMap);
    battle::bigmap::BigMapManager::ClearMapData();
    EXPECT_TRUE(battle::bigmap::BigMapManager::Data().pathList.empty());
}

// The seeds go into the room as the client writes a new room's properties; every peer reads them
// from there. Rooms of other seeds grow other maps; the peers of one room the same one.
TEST_F(BigMapPhaseTest, EachRoomGrowsTheMapOfItsOwnFirstSeedAndItsPeersTheSameOne) {
    const auto roomOf = [](std::uint32_t seed, match::RoomCustomDataManager& room) {
        room::Hashtable properties;
        SetRoomSeeds(properties, seed);
        room.OnNuvonCustomRoomPropertiesChanged(properties, 0);
    };
    std::vector<std::string> digests;
    for (const std::uint32_t seed : {SeedOfRoom("match-101"), SeedOfRoom("match-102")}) {
        roomOf(seed, roomA);
        roomOf(seed, roomB);
        EXPECT_EQ(roomA.firstRandomSeed, static_cast<std::int32_t>(seed));
        EXPECT_EQ(roomA.randomSeed, static_cast<std::int32_t>(seed));
        // Each peer builds the map as its client starts the map scene.
        const std::string round = std::to_string(digests.size());
        a = MakePeer(roomStateA, 1, "MapClientA" + round, roomA, true);
        b = MakePeer(roomStateB, 2, "MapClientB" + round, roomB, false);
        EXPECT_EQ(a->Map().Digest(), b->Map().Digest()) << "seed " << seed;
        digests.push_back(a->Map().Digest());
        // The scene's lake object is found by its name: lakes of several cells form.
        using battle::bigmap::BigMapBoard;
        int lakeCells = 0;
        for (int x = BigMapBoard::MinX; x <= BigMapBoard::MaxX; ++x) {
            for (int y = -BigMapBoard::PathMaxY; y <= BigMapBoard::PathMaxY; ++y) {
                lakeCells += a->Map().staticDecorationMap(x, y) >= battle::bigmap::DecorationCode::WaterBase ? 1 : 0;
            }
        }
        EXPECT_GT(lakeCells, 6) << "seed " << seed;
        b.reset();
        a.reset();
        world.Frame();
        battle::bigmap::BigMapManager::Data().Clear();
    }
    EXPECT_NE(digests[0], digests[1]);
}

// A fresh map in a run of two, its card packages dealt and none chosen yet: the reels open on the
// client with the HUD with the ten seconds' countdown. Its player does not pull, the other does;
// once the countdown has run out the map pulls for the first, whose reels then spin; 8 s of
// simulation time after that last pull the map closes the reels. The peers agree all along.
TEST_F(BigMapPhaseTest, InARunOfTwoTheReelsCountDownTheMapPullsForWhoHasNotAndClosesThemEightSecondsAfter) {
    config::CardPackageConfig::LoadInstance(ReadTable("CardPackageConfig"));
    // The reels' popup from its template file, as the client reads it from its bundle.
    ui::UINotificationUtil::ResetForTesting();
    ui::UINotificationUtil::SetTemplateSource(test::AssetPopupTemplate);
    for (match::RoomCustomDataManager* room : {&roomA, &roomB}) {
        room->playerNewCardPackageDic.clear();
        room->playerSelectRandomCardPackageDic[1] = std::vector<int32_t>{0, 1, 2};
        room->playerSelectRandomCardPackageDic[2] = std::vector<int32_t>{2, 1, 0};
        room->playerTotalRandomCardPackageDic[1] = std::vector<int32_t>{0, 1, 2};
        room->playerTotalRandomCardPackageDic[2] = std::vector<int32_t>{0, 1, 2};
    }
    Start();
    const auto now = [this] {
        a->Manager().Activate();
        return sim::TandemManager::Time();
    };
    const auto reels = [] { return ui::UIPanelManager::GetPanel<ui::run::CardPackageRandomNotification>(); };
    std::optional<sim::FP> opened, spun, closed;
    std::string countdownAtOpen, countdownAtSpin;
    int pullsB = 0;
    for (int i = 0; i < 1500 && !closed; ++i) {
        sim::test::RunPeersBlock(world, relay, &a->Manager(), &b->Manager(), 1);
        ASSERT_EQ(a->Checksum(), b->Checksum()) << "block " << i;
        if (b->BotPress()) ++pullsB;  // only the second player pulls
        if (!a->CardPackageShows()) continue;
        const ui::UIDriver panel = ui::UIDriver::ForPopup(ui::UINotificationUtil::CardPackageRandomNotification);
        if (!opened) {
            opened = now();
            EXPECT_TRUE(panel.State("TimeObj").active);
            countdownAtOpen = panel.ReadText("TimeObj/TimeText");
        }
        if (!spun && !panel.State("ScrollBtn").active) {
            spun = now();
            countdownAtSpin = panel.ReadText("TimeObj/TimeText");
        }
        if (!closed && reels()->closing()) closed = now();
    }
    config::CardPackageConfig::LoadInstance("");
    ui::UINotificationUtil::SetTemplateSource({});
    ui::UINotificationUtil::ResetForTesting();
    ASSERT_TRUE(opened && spun && closed) << opened.has_value() << spun.has_value() << closed.has_value() << " pulls " << pullsB;
    EXPECT_EQ(pullsB, 1);
    EXPECT_EQ(countdownAtOpen, "10 s");
    EXPECT_EQ(countdownAtSpin, "0 s") << "the countdown ran out before the map pulled";
    // The map pulled once the ten seconds had run out, not before.
    EXPECT_GE(spun->RawValue(), (*opened + sim::FP(10)).RawValue()) << spun->RawValue() << " " << opened->RawValue();
    // Closed 8 s of simulation time after the last pull (the walk's timers count whole
    // milliseconds).
    const sim::FP ms = sim::FP::One / sim::FP(1000);
    EXPECT_LT(std::abs((*closed - *spun - sim::FP(8)).RawValue()), ms.RawValue()) << closed->RawValue();
}

}  // namespace
}  // namespace app
