// The level editor's terrain rules over painted cells, and a built scene's mountain levels
// loading with their height zones.
#include "TerrainBuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "view/sorting/SpriteSorting.h"

namespace contentbuild::terrain {
namespace {

TEST(TerrainRankTest, LevelsTakeTheLayersOfTheirSortingOrder) {
    struct Case {
        const char* name;
        std::vector<LevelBuilder> builders;
        BuilderKind kind;
        std::vector<std::pair<std::string, std::string>> layers;  // per builder: level layer, height zone
    };
    // A level's rank is the number of levels below it, and the expected layers are listed in
    // builder order, not by height. In the first case 30 has two below it and takes Mountain1,
    // while 20 has one and takes Mountain. In the newer kind builders 10 and 20 share parent 1 and
    // ignore each other, so both rank lowest; 30 has another parent and counts both.
    const Case cases[] = {
        {"three levels out of order", {{10}, {30}, {20}}, BuilderKind::Mountains,
         {{"Default", "Monster"}, {"Mountain1", "Default2"}, {"Mountain", "Default1"}}},
        // Each of the pair ranks as if the other were absent; a third one counts both.
        {"two of one order count as one level for each other", {{10}, {10}, {20}}, BuilderKind::Mountains,
         {{"Default", "Monster"}, {"Default", "Monster"}, {"Mountain1", "Default2"}}},
        {"the newer kind drops builders of the same parent", {{10, 1}, {20, 1}, {30, 2}}, BuilderKind::NewMountains,
         {{"Default", "Monster"}, {"Default", "Monster"}, {"Mountain1", "Default2"}}},
        {"six levels", {{1}, {2}, {3}, {4}, {5}, {6}}, BuilderKind::Mountains,
         {{"Default", "Monster"}, {"Mountain", "Default1"}, {"Mountain1", "Default2"}, {"Mountain2", "Default3"},
          {"Mountain3", "Default4"}, {"Mountain4", "Default5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.builders.size(); ++i) {
            const LevelRank rank = RankMountainLevel(c.builders, i, c.kind);
            EXPECT_EQ(SortingLayerName(rank.sortingLayer), c.layers[i].first) << i;
            EXPECT_EQ(SortingLayerName(rank.heightLayer), c.layers[i].second) << i;
        }
    }
    // The limit applies to the level being ranked, not to the size of the list. Index 5 has five
    // levels below it and is the sixth, which is allowed even with seven builders present; index 6
    // would be the seventh.
    const std::vector<LevelBuilder> seven{{1}, {2}, {3}, {4}, {5}, {6}, {7}};
    EXPECT_NO_THROW(RankMountainLevel(seven, 5, BuilderKind::Mountains));
    // Caught by hand because the message is compared too, which EXPECT_THROW can't do.
    try {
        (void)RankMountainLevel(seven, 6, BuilderKind::Mountains);
        ADD_FAILURE() << "a seventh level was ranked";
    } catch (const TerrainError& e) {
        EXPECT_STREQ(e.what(), "山体不能超过6层");
    }
}

// Makes a 20 by 20 map. Cells are stored without a bounds check, so a case can place some outside;
// if a cell is given twice, the later sprite wins.
PaintedMap Painted(const std::vector<std::pair<Cell, std::string>>& cells) {
    PaintedMap map;
    map.width = 20;
    map.height = 20;
    for (const auto& [cell, sprite] : cells) map.sprites[cell] = sprite;
    return map;
}

TEST(TerrainRoadTest, RoadCellsPairIntoBlocksLeftNeighbourFirst) {
    // (0,0) (1,0) (2,0): the first pairs with its right neighbour, the third with its left one,
    // the second is already covered. (5,5) stands alone; (8,1) is not a road sprite.
    const PaintedMap roads = Painted({{{0, 0}, "mountain_road_1"}, {{1, 0}, "mountain_road_1"}, {{2, 0}, "mountain_road_1"},
                                      {{5, 5}, "road_1_end"}, {{8, 1}, "road_2"}, {{-50, -50}, "road_1"}, {{21, 0}, "road_1"}});
    // Items come out ordered by x, then y, which puts (-50, -50) first. That cell is visited
    // although it is far below zero, so the scan does not start at the map's zero corner.
    const Roads r = InitRoad(roads);
    ASSERT_EQ(r.items.size(), 4u);
    EXPECT_EQ(r.items[0].cell, (Cell{-50, -50}));
    EXPECT_FALSE(r.items[0].isBigRoad);
    EXPECT_EQ(r.items[1].cell, (Cell{0, 0}));
    EXPECT_TRUE(r.items[1].isBigRoad);
    EXPECT_EQ(r.items[2].cell, (Cell{2, 0}));
    // Nothing is painted to the right of (2, 0), so it pairs to the left, even though (1, 0)
    // already belongs to the first block.
    EXPECT_TRUE(r.items[2].isBigRoad);
    EXPECT_EQ(r.items[3].cell, (Cell{5, 5}));
    EXPECT_FALSE(r.items[3].isBigRoad);
    // A road also covers the cell above it: a lone one covers two cells and a block four. The
    // blocks at (0, 0) and (2, 0) share (1, 0) and (1, 1), so together they cover six cells, not
    // eight.
    const std::set<Cell> covered{{-50, -50}, {-50, -49}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {5, 5}, {5, 6}};
    EXPECT_EQ(r.covered, covered);  // (21, 0) lies past the map's bounds: never visited
}

TEST(TerrainRoadTest, BridgesSkipRoadsAndOpenTheWallsTheyCross) {
    // In each map one bridge is on free ground and one on the road. The up-down map has a further
    // one at (6, 6), which is blocked only by the separate cell set passed to InitMountainsBridge.
    const PaintedMap leftRight = Painted({{{3, 3}, "bridge_lr"}, {{0, 1}, "bridge_lr"}});
    const PaintedMap upDown = Painted({{{4, 4}, "bridge_ud"}, {{6, 6}, "bridge_ud"}, {{0, 0}, "bridge_ud"}});
    const std::set<Cell> road{{0, 0}, {0, 1}};
    // Puts a marker half a cell to the left: the bridge at (3, 3) gets (2.5, 3.2), which lies in
    // cell (2, 3). The marker for (4, 4) would lie in (3, 4), which is not among the expected
    // collider cells, so up-down bridges add none.
    const auto bridgeMarkers = [](const Cell& c) {
        return std::vector<std::pair<float, float>>{{static_cast<float>(c.x) - 0.5f, static_cast<float>(c.y) + 0.2f}};
    };
    const Bridges b = InitMountainsBridge(&leftRight, &upDown, road, {{6, 6}}, bridgeMarkers);
    EXPECT_EQ(b.leftRight, (std::vector<Cell>{{3, 3}}));
    EXPECT_EQ(b.upDown, (std::vector<Cell>{{4, 4}}));
    EXPECT_EQ(b.colliderCells, (std::set<Cell>{{2, 3}}));
    // Left-right bridges are reported before up-down ones, each with the centre of its cell, so
    // (0, 1) reads as (0.5, 1.5). A bridge that is reported is left out of the lists above.
    EXPECT_EQ(b.errors, (std::vector<std::string>{"山路和桥建在了一起 (0.5, 1.5, 0.0)", "山路和桥建在了一起 (0.5, 0.5, 0.0)",
                                                  "山路和桥建在了一起 (6.5, 6.5, 0.0)"}));
    EXPECT_TRUE(InitMountainsBridge(nullptr, nullptr, road, {}, bridgeMarkers).errors.empty());  // no bridge maps

    const PaintedMap mountains = Painted({{{0, 0}, "wall"}, {{2, 3}, "wall"}, {{7, 7}, "wall"}});
    // The first marker falls in the wall's own cell, the second one cell to the right. For the
    // wall at (2, 3) these are cells (2, 3) and (3, 3), and only the first is a bridge collider
    // cell.
    const auto wallMarkers = [](const Cell& c) {
        return std::vector<std::pair<float, float>>{{static_cast<float>(c.x) + 0.1f, static_cast<float>(c.y) + 0.1f},
                                                    {static_cast<float>(c.x) + 1.5f, static_cast<float>(c.y)}};
    };
    const std::vector<Mountain> m = InitMountains(mountains, road, b.colliderCells, wallMarkers);
    ASSERT_EQ(m.size(), 2u);  // the road cell has no mountain
    EXPECT_EQ(m[0].cell, (Cell{2, 3}));
    // Holds positions in the list returned by wallMarkers, so the 0 means the first marker. The
    // wall at (7, 7) meets no bridge and has none.
    EXPECT_EQ(m[0].closedMarkers, (std::vector<std::size_t>{0}));
    EXPECT_TRUE(m[1].closedMarkers.empty());
}

TEST(TerrainPlacementTest, PlacementsFillTheCreateTheNoCreateAndTheHiddenCells) {
    // World positions are rounded down: (11.1, 3.1) is in cell (11, 3). The next check needs that
    // below zero too, as cutting -0.2 toward zero would give 0 and not -1. The way back gives the
    // centre of the cell.
    EXPECT_EQ(WorldPosToSize1Vector2Int(10.5f + 0.6f, 3.5f - 0.4f), (Cell{11, 3}));
    EXPECT_EQ(WorldPosToSize1Vector2Int(-0.2f, -1.0f), (Cell{-1, -1}));
    EXPECT_EQ(Size1Vector2IntToWorldPos({-3, 2}), (std::pair<float, float>{-2.5f, 2.5f}));

    Placements p;
    const Cell tile{10, 3};
    const auto centre = Size1Vector2IntToWorldPos(tile);
    // Offsets are added to the tile centre (10.5, 3.5): (0.6, -0.4) gives (11.1, 3.1) and so cell
    // (11, 3), as does (0.7, -0.3). The No_ prefix is dropped and the rest used as the name in the
    // second map, while the Tree entry in the first map stays. EmptySprite offsets start from the
    // cell (10, 3) instead, so (0.5, 1.5) gives (10.5, 4.5), and rounding halves to even makes
    // that (10, 4).
    AddPlacements(p, tile, centre,
                  {{"Tree", {{0.6f, -0.4f}, {0.0f, 0.0f}}},
                   {"No_Tree", {{0.6f, -0.4f}}},
                   {"Tree", {{0.7f, -0.3f}}},  // the same cell again: listed once
                   {"EmptySprite", {{0.6f, -0.4f}, {0.5f, 1.5f}}}},
                  true);
    EXPECT_EQ(p.createDic, (std::map<Cell, std::vector<std::string>>{{{11, 3}, {"Tree"}}, {{10, 3}, {"Tree"}}}));
    EXPECT_EQ(p.noCreateDic, (std::map<Cell, std::vector<std::string>>{{{11, 3}, {"Tree"}}}));
    // Tile cell + offset, each to the nearest integer with halves to the even one.
    EXPECT_EQ(p.emptySprites, (std::vector<Cell>{{11, 3}, {10, 4}}));

    // With the last argument false, EmptySprite entries are not recorded at all.
    Placements none;
    AddPlacements(none, tile, centre, {{"EmptySprite", {{0.0f, 0.0f}}}}, false);
    EXPECT_TRUE(none.emptySprites.empty());
}

// The editor's builder as the engine meets it in a built scene.
class MountainsInitInEdtor : public engine::Behaviour {
public:
    // These names are the keys under fields in the scene JSON, so they must match what the builder
    // lambda below writes and what BuildMountainLevels reads and fills in.
    static void DescribeFields(engine::FieldList<MountainsInitInEdtor>& f) {
        f.Add("mountainsSortingOrder", &MountainsInitInEdtor::mountainsSortingOrder).Add("sortingLayer", &MountainsInitInEdtor::sortingLayer);
    }
    int mountainsSortingOrder = 0;
    // Not given in the scene below; the build writes the level's layer here as a number.
    int sortingLayer = 0;
};

TEST(TerrainSceneTest, ABuiltSceneLoadsWithItsMountainLevelsAndHeightZones) {
    // Both registrations come before BuildSceneObjects, which has to turn the type names in the
    // scene text into components.
    view::RegisterSortingClasses();
    engine::ComponentRegistry::Global().Register<MountainsInitInEdtor>("MountainsInitInEdtor");
    const auto builder = [](const char* name, int order) {
        return nlohmann::json{{"name", name},
                              {"components", {{{"type", "MountainsInitInEdtor"}, {"fields", {{"mountainsSortingOrder", order}}}}}}};
    };
    // Builders sit at two depths, Low and High under Terrain and Middle at the root, so the build
    // has to search the whole tree and rank them together: 10 is lowest, 20 next, 30 highest.
    nlohmann::json scene = {{"objects", {{{"name", "ColliderObj"}},
                                         {{"name", "Terrain"}, {"children", {builder("Low", 10), builder("High", 30)}}},
                                         builder("Middle", 20)}}};
    nlohmann::json built = BuildMountainLevels(scene);
    built = BuildMountainLevels(built);  // a rebuild replaces what the first build made

    engine::ManualClock clock;
    engine::World world{clock};
    const std::vector<engine::GameObject*> roots = engine::BuildSceneObjects(world, built.dump(), "Mountains.scene");
    ASSERT_EQ(roots.size(), 3u);
    engine::Transform& colliders = roots[0]->GetTransform();
    // One child after two builds shows that the second did not add a further MountainsAutoCreate
    // beside the first.
    ASSERT_EQ(colliders.ChildCount(), 1u);
    engine::Transform& made = colliders.Child(0);
    EXPECT_EQ(made.GetGameObject().Name(), "MountainsAutoCreate");
    ASSERT_EQ(made.ChildCount(), 3u);
    // Follows the order in which the builders appear in the scene, Low, High, Middle, so the
    // highest level comes second. A made level is named after its sorting layer.
    const std::pair<const char*, view::SpriteSortingLayer> levels[] = {
        {"Default", view::SpriteSortingLayer::Monster},
        {"Mountain1", view::SpriteSortingLayer::Default2},
        {"Mountain", view::SpriteSortingLayer::Default1}};
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject& level = made.Child(i).GetGameObject();
        EXPECT_EQ(level.Name(), levels[i].first);
        EXPECT_EQ(level.Layer(), 27);
        auto* zone = level.GetComponent<view::HeightTrigger>();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->height, levels[i].second);
    }
    // Child 1 of Terrain is High. Its own component must have received the layer too, not just the
    // level object made for it.
    auto* high = roots[1]->GetTransform().Child(1).GetGameObject().GetComponent<MountainsInitInEdtor>();
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->sortingLayer, static_cast<int>(view::SpriteSortingLayer::Mountain1));

    // Removes ColliderObj, the first root, and leaves the builders, so there are levels to make
    // and nowhere to put them.
    scene["objects"].erase(0);
    EXPECT_THROW(BuildMountainLevels(scene), TerrainError);  // no "ColliderObj"
    // With no builders a missing ColliderObj is no error, and the scene comes back unchanged.
    EXPECT_EQ(BuildMountainLevels(nlohmann::json{{"objects", nlohmann::json::array()}}), (nlohmann::json{{"objects", nlohmann::json::array()}}));
}

}  // namespace
}  // namespace contentbuild::terrain
