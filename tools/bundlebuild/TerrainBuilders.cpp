/*
 * Works out mountain levels, road blocks and tile placements from plain data; the functions share
 * no state and hand back their results or add to the caller's. BuildMountainLevels is the one that
 * edits a scene: it finds the builders, ranks them through RankMountainLevel and writes the levels
 * back. VisitOrder fixes the order in which painted cells are handled, on which the pairing in
 * InitRoad depends.
 */
#include "TerrainBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace contentbuild::terrain {

namespace {

// The index is the layer value that scenes store, so inserting or moving a name shifts the meaning
// of each later value.
constexpr const char* kLayerNames[] = {
    "Floor", "Mountain0", "WalkShadow", "Default", "Monster", "Mountain", "Default1", "Mountain1", "Default2",
    "Mountain2", "Default3", "Mountain3", "Default4", "Mountain4", "Default5", "Mountain5", "Default6",
    "SpecialMountain", "Wall", "Decorate", "Effect0", "Effect", "Effect2", "PickUp", "Shadow"};
// Ranks 0 to 5 are allowed; the last one takes sorting layer 13 and height layer 14.
constexpr int kMaxLevels = 6;
constexpr int kLevelObjectLayer = 27;

// Matches "road_1" anywhere in the sprite name; an unpainted cell is no road.
bool IsRoad(const PaintedMap& map, const Cell& c) {
    const auto found = map.sprites.find(c);
    return found != map.sprites.end() && found->second.find("road_1") != std::string::npos;
}

// Halves go to the even neighbour, as the editor's rounding does.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// Keeps the order of first insertion, which a set would lose.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The result points into `object` and is valid only while that JSON stays in place; null when no
// component has the type.
const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
    const auto list = object.find("components");
    if (list == object.end() || !list->is_array()) return nullptr;
    for (const auto& c : *list) {
        if (c.is_object() && c.value("type", std::string()) == type) return &c;
    }
    return nullptr;
}

// Every object of the scene, depth first.
void Walk(nlohmann::json& list, std::vector<nlohmann::json*>& out) {
    // A parent is listed before its children. The pointers lead into the tree itself, so adding to
    // or erasing from an array in it can leave them dangling.
    if (!list.is_array()) return;
    for (auto& o : list) {
        if (!o.is_object()) continue;
        out.push_back(&o);
        if (const auto children = o.find("children"); children != o.end()) Walk(*children, out);
    }
}

}  // namespace

std::string SortingLayerName(int layer) {
    return layer >= 0 && layer < static_cast<int>(std::size(kLayerNames)) ? kLayerNames[layer] : "";
}

LevelRank RankMountainLevel(const std::vector<LevelBuilder>& builders, std::size_t self, BuilderKind kind) {
    const LevelBuilder& me = builders.at(self);
    std::vector<int> orders{me.sortingOrder};
    for (std::size_t i = 0; i < builders.size(); ++i) {
        if (i == self) continue;
        const LevelBuilder& other = builders[i];
        // Builders of equal order skip each other and so share a rank. Two others that are equal
        // to each other still count twice: with orders 10, 10 and 20, the first two get k = 0 and
        // the third gets k = 2, sorting layer 7.
        if (other.sortingOrder == me.sortingOrder) continue;
        if (kind == BuilderKind::NewMountains && other.parent == me.parent) continue;
        orders.push_back(other.sortingOrder);
    }
    std::sort(orders.begin(), orders.end());
    // The builder's own order is in the list, so find succeeds, and its position is the number of
    // counted orders below it.
    const int k = static_cast<int>(std::find(orders.begin(), orders.end(), me.sortingOrder) - orders.begin());
    if (k >= kMaxLevels) throw TerrainError("山体不能超过6层");
    return {k, 3 + 2 * k, 4 + 2 * k};
}

// Scans a fixed window, so a painted cell outside it is left out. Within one x the cells come by
// rising y, then x moves on.
std::vector<Cell> VisitOrder(const PaintedMap& map) {
    std::vector<Cell> out;
    for (int x = -50; x <= map.width; ++x) {
        for (int y = -50; y <= map.height; ++y) {
            if (map.sprites.count({x, y})) out.push_back({x, y});
        }
    }
    return out;
}

Roads InitRoad(const PaintedMap& roads) {
    Roads out;
    for (const Cell& c : VisitOrder(roads)) {
        // A cell covered by an earlier block starts none of its own, so the result depends on the
        // visiting order. Road cells at x = 0, 1 and 2 in one row give two big items: x = 0 pairs
        // with its right neighbour, x = 1 is skipped, and x = 2 pairs with its left one although
        // that is already covered.
        if (!IsRoad(roads, c) || out.covered.count(c)) continue;
        const Cell up{c.x, c.y + 1};
        const Cell left{c.x - 1, c.y};
        const Cell right{c.x + 1, c.y};
        bool big = true;
        if (IsRoad(roads, left)) {
            out.covered.insert({c, up, left, {left.x, left.y + 1}});
        } else if (IsRoad(roads, right)) {
            out.covered.insert({c, up, right, {right.x, right.y + 1}});
        } else {
            out.covered.insert({c, up});
            big = false;
        }
        // The item stands at the visited cell, which is the right half of the block when the pair
        // was made to the left.
        out.items.push_back({c, big});
    }
    return out;
}

// Cell (2, -3) is reported as "(2.5, -2.5, 0.0)".
std::string BridgeOverlapMessage(const Cell& cell) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, 0.0)", static_cast<double>(cell.x) + 0.5, static_cast<double>(cell.y) + 0.5);
    return std::string("山路和桥建在了一起 ") + text;
}

// Floor is needed for negative positions: -0.2 belongs to cell -1, while a plain cast would give
// 0.
Cell WorldPosToSize1Vector2Int(float x, float y) {
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

std::pair<float, float> Size1Vector2IntToWorldPos(const Cell& cell) {
    return {static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f};
}

void AddPlacements(Placements& placements, const Cell& tileCell, std::pair<float, float> centre,
                   const std::vector<TileExtendData>& data, bool hasEmptySpriteReceivers) {
    for (const TileExtendData& d : data) {
        const std::string& name = d.recourcesTempPrefabName;
        for (const auto& [dx, dy] : d.offsetArray) {
            // Counted from the tile's centre: centre (3.5, 2.5) with offset (1, 0) gives (4.5,
            // 2.5), which is cell (4, 2).
            const Cell at = WorldPosToSize1Vector2Int(centre.first + dx, centre.second + dy);
            // A prefix test: "No_Tree" records "Tree" as not to be created in that cell. Create
            // and no-create lists are kept apart and not reconciled here.
            if (name.rfind("No_", 0) == 0) {
                AddOnce(placements.noCreateDic[at], name.substr(3));
            } else if (name == "EmptySprite") {
                if (hasEmptySpriteReceivers) {
                    // Hidden cells are counted from the tile's own cell, not its centre, so the
                    // sum is rounded instead of floored. Unlike the two name lists, this one keeps
                    // repeats.
                    placements.emptySprites.push_back({RoundHalfEven(static_cast<float>(tileCell.x) + dx),
                                                       RoundHalfEven(static_cast<float>(tileCell.y) + dy)});
                }
            } else {
                AddOnce(placements.createDic[at], name);
            }
        }
    }
}

nlohmann::json BuildMountainLevels(const nlohmann::json& scene) {
    nlohmann::json out = scene;
    std::vector<nlohmann::json*> objects;
    // The pointers collected here lead into the copy `out`, so no array that holds these objects
    // may change until the last use of `builders`.
    if (auto list = out.find("objects"); list != out.end()) Walk(*list, objects);
    nlohmann::json* colliderObj = nullptr;
    std::vector<nlohmann::json*> builders;
    for (nlohmann::json* o : objects) {
        if (o->value("name", std::string()) == "ColliderObj" && !colliderObj) colliderObj = o;
        if (FindComponent(*o, "MountainsInitInEdtor")) builders.push_back(o);
    }
    // A scene without builders comes back unchanged and needs no "ColliderObj".
    if (builders.empty()) return out;
    if (!colliderObj) throw TerrainError("the scene has no object \"ColliderObj\" for its mountain levels");

    std::vector<LevelBuilder> ranked;
    for (nlohmann::json* b : builders) {
        // A builder without the field ranks with order 0. `ranked` and `ranks` keep the order of
        // `builders`, so one index serves all three.
        const nlohmann::json& fields = FindComponent(*b, "MountainsInitInEdtor")->value("fields", nlohmann::json::object());
        ranked.push_back({fields.value("mountainsSortingOrder", 0), -1});
    }
    // Rank everything before writing anything: a seventh level stops the build with the scene untouched.
    std::vector<LevelRank> ranks;
    for (std::size_t i = 0; i < builders.size(); ++i) ranks.push_back(RankMountainLevel(ranked, i, BuilderKind::Mountains));

    for (std::size_t i = 0; i < builders.size(); ++i) {
        for (auto& c : (*builders[i])["components"]) {
            if (c.value("type", std::string()) == "MountainsInitInEdtor") c["fields"]["sortingLayer"] = ranks[i].sortingLayer;
        }
    }
    nlohmann::json root = {{"name", "MountainsAutoCreate"}, {"children", nlohmann::json::array()}};
    std::set<int> made;
    for (const LevelRank& rank : ranks) {
        if (!made.insert(rank.sortingLayer).second) continue;  // one level of that order already stands
        root["children"].push_back({{"name", SortingLayerName(rank.sortingLayer)},
                                    {"layer", kLevelObjectLayer},
                                    {"components", {{{"type", "HeightTrigger"}, {"fields", {{"height", rank.heightLayer}}}}}}});
    }
    // Last: the builders' objects may sit under "ColliderObj" and move with its children.
    nlohmann::json& children = (*colliderObj)["children"];
    // operator[] adds a null when the key is missing; it is made an array so that the erase and
    // push_back below have one to work on.
    if (!children.is_array()) children = nlohmann::json::array();
    // Removing the earlier result first keeps repeated builds from stacking up level objects; the
    // other children keep their order.
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const nlohmann::json& c) { return c.value("name", std::string()) == "MountainsAutoCreate"; }),
                   children.end());
    children.push_back(std::move(root));
    return out;
}

}  // namespace contentbuild::terrain
