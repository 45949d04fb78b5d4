#pragma once
// The level editor's terrain builders as rules over painted cells: which sorting layer each
// mountain level takes, which road blocks, bridges and mountain items a level's painted maps
// give, and what the newer builder's placements ask to create, not create or hide per cell.
// The editor's creation step (which template a cell instantiates) is not here. BuildMountainLevels
// applies the level rank to a scene file, so the levels and their height zones are saved with it.

#include <compare>
#include <cstddef>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace contentbuild::terrain {

struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
    friend auto operator<=>(const Cell&, const Cell&) = default;
};

// The game's sprite sorting layers by value ("Floor" = 0 ... "Shadow" = 24); "" outside.
std::string SortingLayerName(int layer);

// A build that cannot go on (too many levels, a rule tile without a rule, no "ColliderObj").
class TerrainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One mountain builder of the scene as the rank sees it: the sorting order of its ranking
// renderer and, for the newer kind, the id of its parent object (-1: none).
struct LevelBuilder {
    int sortingOrder = 0;
    int parent = -1;
};
enum class BuilderKind { Mountains, NewMountains };

struct LevelRank {
    int k = 0;             // position among the levels
    int sortingLayer = 0;  // 3 + 2k
    int heightLayer = 0;   // the level's height zone: sortingLayer + 1
};

// Others of the same sorting order (and, for the newer kind, of the same parent) do not count.
// TerrainError "山体不能超过6层" past the sixth level.
LevelRank RankMountainLevel(const std::vector<LevelBuilder>& builders, std::size_t self, BuilderKind kind);

// A painted tilemap: the sprite name in each painted cell and the size of its cell bounds.
struct PaintedMap {
    std::map<Cell, std::string> sprites;
    int width = 0;
    int height = 0;
};

// The painted cells in visiting order: x from -50 to the width, y from -50 to the height, both
// ends included, x-major.
std::vector<Cell> VisitOrder(const PaintedMap& map);

struct RoadItem {
    Cell cell;
    bool isBigRoad = false;  // a 2x2 block
};
struct Roads {
    std::vector<RoadItem> items;
    std::set<Cell> covered;  // mountainRoadPosList
};
// "road_1" cells pair with a road neighbour on the left, else on the right, into 2x2 blocks;
// alone they cover themselves and the cell above.
Roads InitRoad(const PaintedMap& roads);

struct Bridges {
    std::vector<Cell> leftRight;
    std::vector<Cell> upDown;
    std::set<Cell> colliderCells;     // mountainBridgeColliderList
    std::vector<std::string> errors;  // "山路和桥建在了一起 (x, y)" per skipped cell
};
// "山路和桥建在了一起 (x, y, 0)" with the cell's centre in world units.
std::string BridgeOverlapMessage(const Cell& cell);
// markersOf gives the world positions of a left-right bridge item's box-collider markers.
// bridgePos is mountainBridgePosList (cells up-down bridges may not cover).
template <class MarkersOf>
Bridges InitMountainsBridge(const PaintedMap* leftRight, const PaintedMap* upDown, const std::set<Cell>& roadCovered,
                            const std::set<Cell>& bridgePos, MarkersOf markersOf);

struct Mountain {
    Cell cell;
    std::vector<std::size_t> closedMarkers;  // markers of the item switched off where a bridge passes
};
// markersOf gives the world positions of a mountain item's box-collider markers.
template <class MarkersOf>
std::vector<Mountain> InitMountains(const PaintedMap& mountains, const std::set<Cell>& roadCovered,
                                    const std::set<Cell>& bridgeColliders, MarkersOf markersOf);

// The newer builder's placements of one tile: a template name, "No_" + a name, or "EmptySprite",
// each at offsets (world units) from the tile's cell centre.
struct TileExtendData {
    std::string recourcesTempPrefabName;
    std::vector<std::pair<float, float>> offsetArray;
};
struct Placements {
    std::map<Cell, std::vector<std::string>> createDic;
    std::map<Cell, std::vector<std::string>> noCreateDic;
    std::vector<Cell> emptySprites;  // cells of the tilemap whose rule tile is hidden at run time
};

// The one-unit cell of a world position, and a cell's centre.
Cell WorldPosToSize1Vector2Int(float x, float y);
std::pair<float, float> Size1Vector2IntToWorldPos(const Cell& cell);

// Adds the placements of the tile at tileCell (centred at centre in world units). Hidden cells
// are recorded only when the tilemap has hidden-cell receivers.
void AddPlacements(Placements& placements, const Cell& tileCell, std::pair<float, float> centre,
                   const std::vector<TileExtendData>& data, bool hasEmptySpriteReceivers);

// Ranks every "MountainsInitInEdtor" object of a scene by its "mountainsSortingOrder" field,
// writes its "sortingLayer", and puts each level object (named after the layer, object layer
// 27, a "HeightTrigger" of the level's height zone) under "ColliderObj"/"MountainsAutoCreate",
// replacing what an earlier build made there. The "sortingLayer" written and the trigger's
// "height" are layer values.
nlohmann::json BuildMountainLevels(const nlohmann::json& scene);

// ---- templates ----

template <class MarkersOf>
Bridges InitMountainsBridge(const PaintedMap* leftRight, const PaintedMap* upDown, const std::set<Cell>& roadCovered,
                            const std::set<Cell>& bridgePos, MarkersOf markersOf) {
    Bridges out;
    const auto report = [&out](const Cell& c) { out.errors.push_back(BridgeOverlapMessage(c)); };
    if (leftRight) {
        for (const Cell& c : VisitOrder(*leftRight)) {
            if (roadCovered.count(c)) {
                report(c);
                continue;
            }
            out.leftRight.push_back(c);
            for (const auto& [x, y] : markersOf(c)) out.colliderCells.insert(WorldPosToSize1Vector2Int(x, y));
        }
    }
    if (upDown) {
        for (const Cell& c : VisitOrder(*upDown)) {
            if (roadCovered.count(c) || bridgePos.count(c)) {
                report(c);
                continue;
            }
            out.upDown.push_back(c);
        }
    }
    return out;
}

template <class MarkersOf>
std::vector<Mountain> InitMountains(const PaintedMap& mountains, const std::set<Cell>& roadCovered,
                                    const std::set<Cell>& bridgeColliders, MarkersOf markersOf) {
    std::vector<Mountain> out;
    for (const Cell& c : VisitOrder(mountains)) {
        if (roadCovered.count(c)) continue;
        Mountain m{c, {}};
        const auto markers = markersOf(c);
        for (std::size_t i = 0; i < markers.size(); ++i) {
            if (bridgeColliders.count(WorldPosToSize1Vector2Int(markers[i].first, markers[i].second))) m.closedMarkers.push_back(i);
        }
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace contentbuild::terrain
