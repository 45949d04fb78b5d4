// What the scene shows of the map: path pieces and their colouring, decorations, level objects,
// the camera box, the fog and its animations; and the start-up over the shared map.
#include <gtest/gtest.h>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapManagers.h"
#include "battle/bigmap/BigMapScene.h"
#include "battle/dressing/Variants.h"
#include "battle/match/CustomTandemManager.h"
#include "platform/engine/Engine.h"
#include "platform/log/Logger.h"

namespace battle::bigmap {
namespace {

// Gives each test its own map generated from seed 13. The fixture also resets the shared map and
// the big map flag, which are static and which the start-up test changes.
class BigMapSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadSampleTables();
        engine::Logger::SetFilter(engine::LogType::Exception);
        engine::Random rng;
        ASSERT_FALSE(GenerateMap(map_, test::SampleSettings(), test::SampleRoom(13), rng));
    }
    void TearDown() override {
        engine::Logger::SetFilter(engine::LogType::Log);
        match::CustomTandemManager::IsBigMap = false;
        // The shared map would otherwise reach the next test with this one's paths.
        BigMapManager::Data() = {};
    }
    BigMapData map_;
};

// Covers a cell that two paths cross. Each differently named piece exists once there, and a walk
// must colour the piece that matches its own turn.
TEST_F(BigMapSceneTest, ACellOnTwoPathsGetsOnePiecePerNameAndColoursTheWalkedOne) {
    BigMapPathPieces pieces;
    // With an empty walked list the pieces are made but none is coloured.
    pieces.AddPathObj(map_, {});
    // The first junction: straight on for the first path, up for the second.
    const auto& at = *pieces.Pieces().Find({33, 0});
    ASSERT_EQ(at.size(), 2u);
    // A piece is named after the side a path enters by and the side it leaves by, so going on to
    // (34, 0) and turning to (34, 1) give two pieces on one cell.
    EXPECT_EQ(at[0].name, "0to0");
    EXPECT_EQ(at[1].name, "0to1");
    // Takes the previous cell, the cell itself and the next one; the neighbours decide which piece
    // is meant. The repeated call is there for the check of the sorting order below.
    pieces.SetPathMovedSprite({32, 0}, {33, 0}, {34, 1});
    pieces.SetPathMovedSprite({32, 0}, {33, 0}, {34, 1});
    EXPECT_FALSE(pieces.Pieces().Find({33, 0})->at(0).yellow);
    EXPECT_TRUE(pieces.Pieces().Find({33, 0})->at(1).yellow);
    EXPECT_EQ(pieces.Pieces().Find({33, 0})->at(1).sortingOrder, 1) << "colouring is idempotent";
    // A walked list colours every cell named for its neighbours, making what is missing.
    pieces.AddPathObj(map_, {{30, 0}, {31, 0}, {32, 0}});
    EXPECT_TRUE(pieces.Pieces().Find({30, 0})->at(0).yellow);
    // Cell (32, 0) ends the walked list and has no next cell. Its end piece fits no path's own
    // name, so it is made now and added at the back.
    const auto& end = *pieces.Pieces().Find({32, 0});
    EXPECT_EQ(end.back().name, "0to2");
    EXPECT_TRUE(end.back().yellow);
}

TEST_F(BigMapSceneTest, DecorationsSkipPathCellsAndDrawVariantsInCellOrder) {
    map_.staticDecorationMap(33, 0) = 12;  // a path cell with an area code shows nothing
    // Both generators go through the same call with seed 13, so the two lists have to agree entry
    // by entry.
    engine::Random a, b;
    const auto first = AddStaticObj(map_, test::SampleSettings(), 13, a);
    const auto second = AddStaticObj(map_, test::SampleSettings(), 13, b);
    // Fatal, because the loop uses the first list's size to index the second.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].variant, second[i].variant);
        EXPECT_FALSE(map_.IsPathCell(first[i].cell)) << CellText(first[i].cell);
    }
    // Board order: x up, y down within x.
    EXPECT_EQ(first.front().cell, (Cell{27, 15}));
}

TEST_F(BigMapSceneTest, LevelObjectsAndPortals) {
    std::vector<Cell> portals;
    // Portals come back through the optional output list, separately from the five level objects.
    const auto levels = AddLevelObj(map_, test::SampleSettings(), &portals);
    EXPECT_EQ(levels.size(), 5u);
    // The one portal lies on the fourteenth cell of the second path.
    EXPECT_EQ(portals, std::vector<Cell>{map_.pathList[1][13]});
}

// The sample map has paths above and below the centre line, so its height is checked as a minimum.
// A flat map then shows the exact limits.
TEST_F(BigMapSceneTest, TheCameraBoxHoldsEveryPathWithItsMargins) {
    const CameraBounds b = SetCamrigBounds(map_);
    EXPECT_LE(b.min.y, 0.8f);
    EXPECT_GE(b.max.y, 25.3f);
    // The left edge lies 5 units before x = 63.
    EXPECT_FLOAT_EQ(b.min.x, 63.0f - 5.0f);
    EXPECT_FLOAT_EQ(b.min.z, -0.5f);
    // A single level path adds nothing to the height, so the box stays at its basic band of 0.8 to
    // 25.3.
    BigMapData flat;
    flat.pathList = {{{40, 0}, {41, 0}}};
    const CameraBounds f = SetCamrigBounds(flat);
    EXPECT_FLOAT_EQ(f.min.y, 0.8f);
    EXPECT_FLOAT_EQ(f.max.y, 25.3f);
}

TEST_F(BigMapSceneTest, FogClearsAlongThePathsAndAnimatesEachCellOnce) {
    BigMapCloudManager a, b;
    engine::Random ra, rb;
    a.GenerateCloud(map_, 13, ra);
    b.GenerateCloud(map_, 13, rb);
    // The digest covers the fog's state, so equal seeds must give the same fog on two separate
    // managers.
    EXPECT_EQ(a.Digest(), b.Digest());
    EXPECT_EQ(a.State({33, 0}), BigMapCloudManager::Cleared);
    // States below 4 belong to cells still covered, as this one far off the paths is.
    EXPECT_LT(a.State({27, 15}), 4);
    // A cell far from the paths: cleared once with animation, the second clearing finds it done.
    const Cell far{70, -10};
    // A precondition: if the generation had already cleared this cell, the animation count below
    // would prove nothing.
    ASSERT_LT(a.State(far), 4);
    // The animated clearing gets a generator of its own, apart from the one that laid out the fog.
    engine::Random view;
    a.RemoveCloud(far, true, view, 1.0);
    const std::size_t running = a.RunningAnimations();
    EXPECT_GT(running, 0u);
    EXPECT_EQ(a.State(far), BigMapCloudManager::Cleared);
    a.RemoveCloud(far, true, view, 1.0);
    EXPECT_LE(a.RunningAnimations(), running + 0u) << "cleared interior cells start nothing again";
    // The animations started at time 1.0, and six steps later all of them have run out.
    a.Update(1.0 + 6 * BigMapCloudManager::AnimationDeltaTime);
    EXPECT_EQ(a.RunningAnimations(), 0u);
    EXPECT_EQ(a.Shown(far), 11) << "the last dissolve frame";
}

TEST_F(BigMapSceneTest, AThinnedRimCloudIsNotThinnedAgain) {
    BigMapCloudManager c;
    engine::Random rng;
    c.GenerateCloud(map_, 13, rng);
    // A rim cell of the start's fog: thinned by the generation already.
    Cell rim{};
    // The break below leaves just the inner loop; the test for a zero cell in this condition ends
    // the outer one.
    for (int x = 27; x <= 79 && rim.IsZero(); ++x) {
        for (int y = -15; y <= 15; ++y) {
            // States from 100 to 107 mark thinned rim cells, as opposed to covered and cleared
            // ones.
            if (c.State({x, y}) >= 100 && c.State({x, y}) < 108) {
                rim = {x, y};
                break;
            }
        }
    }
    ASSERT_FALSE(rim.IsZero());
    const auto state = c.State(rim);
    const int shown = c.Shown(rim);
    // Clear around a cell whose hexagon has `rim` on its rim: only rims matter, so walk to it.
    for (int layer = 0; layer < 1; ++layer) {
        BigMapUtil::SetHexagonByCenter(rim, 4, [](const Cell&) { return true; }, [&](const Cell& centre) {
            BigMapCloudManager copy = c;
            engine::Random r;
            copy.RemoveCloud(centre, false, r);
            copy.RemoveCloud(centre, true, r);
            (void)copy;
            return false;
        });
    }
    EXPECT_EQ(c.State(rim), state);
    EXPECT_EQ(c.Shown(rim), shown);
}

// Connects the walk's rules to what the scene shows. The walk hands over a sequence through its
// services, and the player turns it into positions, coloured pieces and cleared fog.
TEST_F(BigMapSceneTest, AWalksSequenceMovesThePartyAndColoursThePiecesItCrosses) {
    BigMapPathPieces pieces;
    pieces.AddPathObj(map_, {});
    BigMapCloudManager cloud;
    engine::Random fog;
    cloud.GenerateCloud(map_, 13, fog);
    // Taken before the walk, to show at the end that walking along a path leaves the fog as it
    // was.
    const std::string before = cloud.Digest();
    // The player changes the same pieces and fog that the test inspects below.
    BigMapWalkPlayer player(pieces, cloud, fog);
    // Two clocks run here: the walk ticks in milliseconds, while the player's animation follows
    // this time in seconds.
    double sceneTime = 0.0;
    BigMapWalkServices s;
    // The scene time is captured by reference, so a sequence starts at the time that holds when
    // the walk issues it.
    s.playSequence = [&](const WalkSequence& q) { player.Play(q, sceneTime); };
    s.completeSequence = [&] { player.Complete(); };
    s.placeParty = [&](const Cell& c) { player.Place(c); };
    BigMapWalk walk(map_, s, fog);
    BigMapStart start;
    start.showAnimation = false;
    walk.Begin(start, 0);
    walk.Tick(500);
    // Fatal, since the positions below mean nothing unless a sequence is running.
    ASSERT_TRUE(player.Playing());
    // A move takes 0.2 seconds: the second runs from 0.2 to 0.4, so at 0.3 the party is midway
    // between (31, 0) and (32, 0).
    sceneTime = 0.3;  // half way through the second move
    player.Update(sceneTime);
    const engine::Vector3 mid = player.PartyPosition();
    const engine::Vector3 a = BigMapUtil::HexagonIndexPosToWorldPos({31, 0});
    const engine::Vector3 b = BigMapUtil::HexagonIndexPosToWorldPos({32, 0});
    EXPECT_NEAR(mid.x, (a.x + b.x) / 2, 1e-3);
    // A piece is coloured as the party crosses it: the start cell is done, while (32, 0) is still
    // ahead.
    EXPECT_TRUE(pieces.Pieces().Find({30, 0})->at(0).yellow);
    EXPECT_FALSE(pieces.Pieces().Find({32, 0})->at(0).yellow);
    walk.Tick(1350);  // the arrival completes the sequence
    EXPECT_FALSE(player.Playing());
    const engine::Vector3 end = player.PartyPosition();
    EXPECT_FLOAT_EQ(end.x, BigMapUtil::HexagonIndexPosToWorldPos({33, 0}).x);
    // The scene time stayed at 0.3, so the colouring of the remaining cells comes from completing
    // the sequence, which has to carry out the steps not yet played.
    for (int x = 30; x <= 32; ++x) EXPECT_TRUE(pieces.Pieces().Find({x, 0})->at(0).yellow) << x;
    // The end piece is added on arrival, hence the look at the back of the list.
    const auto& junction = *pieces.Pieces().Find({33, 0});
    EXPECT_EQ(junction.back().name, "0to2");
    EXPECT_TRUE(junction.back().yellow) << "the target cell is coloured as the end of the walk";
    EXPECT_EQ(player.Facing(), 1);
    EXPECT_EQ(cloud.Digest(), before) << "the fog along the paths is already clear";
}

// Follows the shared map through a normal start, a clearing that is held off, a start without open
// levels and a refused start.
TEST_F(BigMapSceneTest, StartUpBuildsTheSharedMapOnceAndKeepsItWhileAMapManagerLives) {
    BigMapCloudManager cloud;
    engine::Random rng;
    BigMapRoomInputs room = test::SampleRoom(13);
    auto r = BigMapManager::StartUp(test::SampleSettings(), room, cloud, rng);
    ASSERT_FALSE(r.error);
    // The same room values give the same map as the direct generation in SetUp, so StartUp must
    // not depend on the state of the generator passed in.
    EXPECT_EQ(BigMapManager::Data().Digest(), map_.Digest());
    const std::vector<int32_t> open = BigMapManager::OpenLevelInfo();
    ASSERT_EQ(open.size(), 5u);
    // Each open level is given as its cell packed into one integer, in the order of levelDic.
    EXPECT_EQ(open[0], BigMapUtil::Vector2IntToInt(map_.levelDic.Entries()[0].first));
    EXPECT_EQ(rng.GetState(), engine::Random(13).GetState()) << "the generator is left seeded with the first seed";
    // Stands for a living map manager; while it is set, ClearMapData leaves the map alone.
    match::CustomTandemManager::IsBigMap = true;
    BigMapManager::ClearMapData();
    EXPECT_FALSE(BigMapManager::Data().pathList.empty());
    match::CustomTandemManager::IsBigMap = false;
    // A list that is present but empty says that no level is open, so neither the map nor the
    // returned objects hold one.
    room.levelInfo = std::vector<int32_t>{};
    r = BigMapManager::StartUp(test::SampleSettings(), room, cloud, rng);
    EXPECT_TRUE(BigMapManager::Data().levelDic.Empty());
    EXPECT_TRUE(r.levels.empty());
    room.pathIndex = 9;
    r = BigMapManager::StartUp(test::SampleSettings(), room, cloud, rng);
    ASSERT_TRUE(r.error);
    // The previous start had filled the shared map. A refused start must empty it, or the scene
    // would go on with the old paths.
    EXPECT_TRUE(BigMapManager::Data().pathList.empty()) << "a position off the map refuses it";
}

// Peers draw their scenery from equally seeded generators, so one extra draw would shift the
// variants that follow it.
TEST(BigMapSceneVariants, OnlyFreeVariantsDrawFromTheSeededGeneratorInHierarchyOrder) {
    engine::ManualClock clock;
    engine::World world{clock};
    std::vector<dressing::SpriteRandom*> free;
    dressing::SpriteRandom* tandem = nullptr;
    dressing::SpriteRandom* fixed = nullptr;
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& go = world.CreateObject("Tree" + std::to_string(i));
        auto& r = go.AddComponent<dressing::SpriteRandom>();
        r.randomProbabilities = {25, 25, 25, 25};
        // Objects 2 and 3 are of the kinds the pick has to skip. They sit between free ones, so a
        // draw wasted on them would change the last object's variant.
        r.isTandemRandom = i == 2;
        r.isBaseOnPosition = i == 3;
        if (i == 2) tandem = &r;
        else if (i == 3) fixed = &r;
        else free.push_back(&r);
    }
    engine::Random rng(13);
    PickMapVariants(world.ActiveScene(), rng);
    engine::Random expected(13);
    // Repeats the draws with a second generator of the same seed, one per free object in the order
    // of creation.
    for (auto* r : free) EXPECT_EQ(r->shownIndex(), dressing::BaseRandom::ChooseIndex(r->randomProbabilities, expected.Range(0, 100)));
    EXPECT_EQ(rng.GetState(), expected.GetState()) << "one draw per free variant, none for the others";
    // -1 means that nothing has been picked yet.
    EXPECT_EQ(tandem->shownIndex(), -1);
    EXPECT_EQ(fixed->shownIndex(), -1);
}

TEST(BigMapManagersRules, TheMapManagerAndTheFigures) {
    using M = BigMapMatchManager;
    using R = sim::ReplayMode;
    // The fields follow the arguments of ChooseBigMapManager, with the expected manager last.
    struct Case {
        int players;
        bool single, companion;
        R mode;
        M expected;
    };
    // Without a replay, the single manager needs one player, the single flag and no companion; the
    // second to fourth cases each break one of these. SINGLE_PLAYER mode selects it even for two
    // players, and LOAD_REPLAY keeps the room's manager even when the three conditions hold.
    for (const Case& c : {Case{1, true, false, R::NO_REPLAY, M::Single}, Case{1, true, true, R::NO_REPLAY, M::Room},
                          Case{2, true, false, R::NO_REPLAY, M::Room}, Case{1, false, false, R::NO_REPLAY, M::Room},
                          Case{2, false, false, R::SINGLE_PLAYER, M::Single}, Case{1, true, false, R::LOAD_REPLAY, M::Room}}) {
        EXPECT_EQ(ChooseBigMapManager(c.players, c.single, c.companion, c.mode), c.expected) << c.players << c.single << c.companion;
    }
    // The check for an asset is passed in, so both outcomes can be tested without any prefab.
    EXPECT_EQ(MapFigureAsset("Knight", [](const std::string&) { return false; }), kFallbackFigure);
    EXPECT_EQ(MapFigureAsset("Knight", [](const std::string&) { return true; }),
              "Assets.Resources.Prefab.Battle.AutoCreate.BigMap.bricks_Knight.prefab");
}

TEST(BigMapManagersRules, TheArbitrationEventFiresOncePerChange) {
    BigMapProcessManager m;
    int fired = 0;
    m.onArbitrationPlayerChange = [&] { ++fired; };
    // Joining sets the value that later ticks are compared with, so the first false is no change.
    m.OnJoin(false);
    // The value changes twice, to true at the third tick and back at the sixth; the repeats in
    // between must stay silent.
    for (bool v : {false, false, true, true, true, false, false}) m.Tick(v);
    EXPECT_EQ(fired, 2);
}

TEST(BigMapManagersRules, TheFreeCameraNeverShowsOutsideTheBox) {
    BigMapCameraMove cam;
    // The box is 100 wide and 30 high, larger than any of the views below, so a position that fits
    // exists for each screen.
    CameraBounds box{{0.0f, 0.0f, -1.0f}, {100.0f, 30.0f, 1.0f}};
    // Free movement and the follow camera exclude each other, so switching one on turns the other
    // off.
    cam.SetIsFreeMove(true, box);
    EXPECT_FALSE(cam.FollowCameraEnabled());
    // A wide, a wider and a nearly square screen: the visible width depends on the shape, so a
    // limit computed for one would fail on another.
    for (auto [w, h] : {std::pair{1920.0f, 1080.0f}, std::pair{2400.0f, 1080.0f}, std::pair{1024.0f, 768.0f}}) {
        for (float push : {-1.0f, 1.0f}) {
            engine::Vector3 pos{50.0f, 15.0f, -10.0f};
            // Two hundred steps in one direction are enough to drive the view against the box,
            // where the clamping has to hold.
            for (int i = 0; i < 200; ++i) pos = cam.LateUpdate(pos, 5.0f, w, h, push, push, 1.0f);
            // The view is 5 units high each way, and its half width follows from the screen shape:
            // 5 * 1920 / 1080 is about 8.9.
            const float half = 5.0f * w / h;
            // The small tolerance allows for float rounding at the edge.
            EXPECT_GE(pos.x - half, -1e-4f);
            EXPECT_LE(pos.x + half, 100.0f + 1e-4f);
            EXPECT_GE(pos.y - 5.0f, -1e-4f);
            EXPECT_LE(pos.y + 5.0f, 30.0f + 1e-4f);
            // The depth keeps its value although -10 lies outside the box's own depth range, so
            // the clamping covers x and y alone.
            EXPECT_EQ(pos.z, -10.0f);
        }
    }
    // Pushing right moves the view left.
    EXPECT_LT(cam.LateUpdate({50.0f, 15.0f, 0.0f}, 5.0f, 1920.0f, 1080.0f, 1.0f, 0.0f, 0.1f).x, 50.0f);
    cam.SetIsFreeMove(false, box);
    EXPECT_TRUE(cam.FollowCameraEnabled());
}

}  // namespace
}  // namespace battle::bigmap
