/*
 * Builds the adventure map from one generator in a fixed order: a layout is drawn, decoded and
 * shifted onto the board, its cells get path-piece names, the ground around them gets decoration
 * codes, and its levels get objects and rewards. GenerateMap runs these steps over a shared
 * BigMapData, where later steps read what earlier ones stored. Peers must reach the same map, so a
 * draw added, dropped or moved can change whatever follows it.
 */
#include "battle/bigmap/BigMapGeneration.h"

#include <algorithm>

#include "config/cards/BigMapCardReward.h"
#include "config/tables/LongBigMapConfig.h"
#include "core/utils/UtilsRandom.h"
#include "config/items/WeightedPick.h"
#include "platform/log/Logger.h"

namespace battle::bigmap {

namespace {
core::Utils::RangeFunc Draws(engine::Random& rng) {
    return [&rng](int min, int max) { return rng.Range(min, max); };
}
}  // namespace

// The seed type handed to the callback is ignored: reward draws come from the map's own generator
// and continue its sequence.
std::string GetCardRewardRandomConfig(int id, engine::Random& rng) {
    return config::DrawBigMapCardRewardSet(id, config::kBigMapRewardStream,
                                           [&rng](int min, int max, sim::RandomSeedType) { return rng.Range(min, max); });
}

bool GeneratePath(BigMapData& map, const BigMapSerializeData& settings, const BigMapRoomInputs& room, engine::Random& rng,
                  std::string* error) {
    map.pathList.clear();
    map.nodeDic.Clear();
    map.levelDataDic.Clear();
    std::optional<BigMapPathScriptableObject> longMapAsset;
    // Only game type 2 with a named row can replace the scene's layouts. A row that is missing or
    // names no asset falls back to them, while a named asset that fails to load refuses the map.
    if (room.gameType == 2 && !room.specialMapRow.empty()) {
        const auto row = config::LongBigMapConfig::Current().TryGet(room.specialMapRow);
        if (row && !row->BigMapPathAsset.empty()) {
            if (settings.loadPathAsset) longMapAsset = settings.loadPathAsset(row->BigMapPathAsset);
            if (!longMapAsset) {
                if (error) *error = "the long map's path asset " + row->BigMapPathAsset + " does not load";
                return false;
            }
        }
    }
    const auto& layouts = longMapAsset ? longMapAsset->pathDataList : settings.pathScriptableObject.pathDataList;
    const int a = PathRandom(rng, 0, static_cast<int>(layouts.size()));
    if (layouts.empty()) {
        if (error) *error = "the path asset holds no layout";
        return false;
    }
    std::string why;
    auto layout = DecodePathData(layouts[static_cast<std::size_t>(a)], &why);
    if (!layout) {
        engine::Logger::Error("解释地图数据失败 " + why);
        if (error) *error = "layout " + std::to_string(a) + ": " + why;
        return false;
    }
    const Cell shift{BigMapBoard::PathStartOffsetX, 0};
    map.pathList = std::move(layout->paths);
    // Only cells are shifted, by 30 in x: asset cell (0, 2) becomes board cell (30, 2). The
    // junctions' lists hold indices into pathList, so they are copied unchanged and the paths must
    // keep their order.
    for (Path& p : map.pathList) {
        for (Cell& c : p) c = c + shift;
    }
    for (const auto& [cell, type] : layout->levels.Entries()) {
        // Type 7 becomes type 2 when the room has a single role entry; GenerateLevel then builds
        // the reward id from the changed type.
        map.levelDataDic[cell + shift] = room.playerRoleCount == 1 && type == 7 ? 2 : type;
    }
    for (const auto& [cell, list] : layout->nodes.Entries()) map.nodeDic[cell + shift] = list;
    return true;
}

void GeneratePathObjName(BigMapData& map) {
    map.pathObjNameDic.Clear();
    for (const Path& path : map.pathList) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Cell last = i == 0 ? Cell{} : path[i - 1];
            const Cell next = i + 1 == path.size() ? Cell{} : path[i + 1];
            const std::string name = GetPathName(last, path[i], next);
            auto& names = map.pathObjNameDic[path[i]];
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
}

// Picks the piece from corner positions computed from the layer, alternating two pieces by parity
// between them. For layer 3, a1 is 5 and a2 is 2, and n from 0 to 11 gives 5, 7, 3, 9, 0, 10, 1,
// 11, 8, 6, 8, 2. The result fits only while n counts rim cells in the order the hexagon helper
// visits them.
int WaterRimPiece(int n, int layer) {
    const int a1 = 2 * layer - 1;
    const int a2 = 2 * layer - 4;
    const bool odd = n % 2 != 0;
    if (n == 0) return 5;
    if (n < a1 - 2) return odd ? 7 : 3;
    if (n == a1 - 2) return 9;
    if (n == a1 - 1) return 0;
    if (n >= a1 && n < a1 + a2) return odd ? 10 : 1;
    if (n == a1 + a2) return 11;
    if (n == a1 + a2 + (a1 - 1) / 2) return 6;
    if (n == a2 + 2 * a1 - 1) return 2;
    return odd ? 4 : 8;
}

// Tries the hoped size first and shrinks one layer at a time down to 2; a hopeLayer below 2 fails
// at once. Cells are gathered in pieces and written only when the whole lake fits, so a failed
// attempt leaves the board unchanged. Requiring the band code keeps a lake off earlier decorations
// and lakes.
bool TrySetHexagonWater(BigMapData& map, const Cell& leftPos, int hopeLayer) {
    std::vector<std::pair<Cell, int>> pieces;
    for (int layer = hopeLayer; layer >= 2; --layer) {
        pieces.clear();
        bool ok = true;
        int rim = 0;
        auto free = [&map](const Cell& c) {
            return BigMapBoard::OnBoard(c) && map.staticDecorationMap[c] == DecorationCode::Band && !map.IsPathCell(c);
        };
        BigMapUtil::SetHexagonByLeftPos(
            leftPos, layer,
            [&](const Cell& c) {
                if (!free(c)) return ok = false;
                pieces.emplace_back(c, 12);
                return true;
            },
            [&](const Cell& c) {
                if (!free(c)) return ok = false;
                pieces.emplace_back(c, WaterRimPiece(rim++, layer));
                return true;
            });
        if (!ok) continue;
        for (const auto& [c, piece] : pieces) map.staticDecorationMap[c] = static_cast<std::uint8_t>(DecorationCode::WaterBase + piece);
        return true;
    }
    return false;
}

void GenerateStaticObj(BigMapData& map, const BigMapSerializeData& settings, engine::Random& rng) {
    using B = BigMapBoard;
    auto& board = map.staticDecorationMap;
    board.Clear();
    // Each path cell opens a vertical strip reaching 2 to 5 cells above and below it, cut at the
    // board's edge. The cells come from pathObjNameDic, so GeneratePathObjName must have run
    // first.
    for (const auto& [cell, names] : map.pathObjNameDic.Entries()) {
        const int a = PathRandom(rng, 2, 6);
        for (int y = std::max(-B::PathMaxY, cell.y - a); y <= std::min(B::PathMaxY, cell.y + a); ++y) {
            if (board.IsLegal(cell.x, y)) board(cell.x, y) = DecorationCode::Band;
        }
    }
    // Band rows on the start column grow 0 to 3 cells to the left, as far as x 27. Other rows take
    // no draw.
    for (int y = -B::PathMaxY; y <= B::PathMaxY; ++y) {
        if (board(B::PathStartOffsetX, y) != DecorationCode::Band) continue;
        const int d = PathRandom(rng, 0, 4);
        for (int x = std::max(B::MinX, B::PathStartOffsetX - d); x <= B::PathStartOffsetX - 1; ++x) board(x, y) = DecorationCode::Band;
    }
    int water = -1;
    for (std::size_t i = 0; i < settings.areaStaticObjList.size() && water < 0; ++i) {
        if (settings.areaStaticObjList[i].name.find("water") != std::string::npos) water = static_cast<int>(i);
    }
    // The weights with water at zero serve the second draw when no lake fits. Their sum shrinks
    // too: weights 70 and 30, with water at 30, are redrawn out of 70.
    std::vector<int> dry = settings.areaStaticObjProbabilityList;
    if (water >= 0 && static_cast<std::size_t>(water) < dry.size()) dry[static_cast<std::size_t>(water)] = 0;
    const int drySum = config::SumWeights(dry);
    const auto draw = Draws(rng);
    for (int x = B::MinX; x <= B::MaxX; ++x) {
        for (int y = B::PathMaxY; y >= -B::PathMaxY; --y) {
            const Cell c{x, y};
            if (board[c] != DecorationCode::Band || map.IsPathCell(c)) continue;
            if (PathRandom(rng, 0, 100) >= settings.createAreaStaticObjProbability) continue;
            auto i = static_cast<std::uint8_t>(core::Utils::CalculateProbability(settings.areaStaticObjProbabilityList, 100, draw));
            // The size is drawn even when the kind is not water, which keeps the draw order the
            // same for both. layerMax is included: limits 2 and 5 give 2 to 5.
            const int layers = PathRandom(rng, settings.layerMin, settings.layerMax + 1);
            if (water >= 0 && i == water) {
                if (TrySetHexagonWater(map, c, layers)) continue;
                i = static_cast<std::uint8_t>(core::Utils::CalculateProbability(dry, drySum, draw));
            }
            board[c] = static_cast<std::uint8_t>(DecorationCode::AreaBase + i);
        }
    }
    map.outStaticObjIndex = core::Utils::CalculateProbability(settings.outStaticObjProbabilityList, 100, draw);
}

bool GenerateLevel(BigMapData& map, const BigMapSerializeData& settings, const BigMapRoomInputs& room, engine::Random& rng,
                   std::string* error) {
    map.levelDic.Clear();
    map.levelNameDic.Clear();
    map.levelRewardDic.Clear();
    const auto draw = Draws(rng);
    for (const auto& [cell, type] : map.levelDataDic.Entries()) {
        if (type == 4) {
            if (settings.bossObjList.empty()) {
                if (error) *error = "a boss level and no boss object";
                return false;
            }
            // Index 10 marks a boss, so a drawn index of 10 or more is refused below. A boss takes
            // no draw for its object.
            map.levelDic[cell] = 10;
            map.levelNameDic[cell] = settings.bossObjList.front().name;
        } else {
            const int b = core::Utils::CalculateProbability(settings.levelProbabilityList, 100, draw);
            if (b < 0 || static_cast<std::size_t>(b) >= settings.levelObjList.size() || b >= 10) {
                if (error) *error = "level object " + std::to_string(b) + " is not in the scene's list";
                return false;
            }
            map.levelDic[cell] = b;
            map.levelNameDic[cell] = settings.levelObjList[static_cast<std::size_t>(b)].name;
        }
        int maps = 1;
        if (room.gameType == 2) {
            if (room.specialMapIntArray) {
                maps = static_cast<int>(std::min<std::size_t>(room.specialMapIntArray->size(), config::kMaxBigMapSpecialMaps + 1));
            } else {
                engine::Logger::Error("GenerateLevel中的specialMapIntArray的length为0，当作1处理");
            }
        }
        // The room's values are written by any member: past their bounds the level has no rewards.
        if (!config::BigMapRewardValuesFit(type, room.gameType, room.difficulty, room.gameType == 2 ? maps : 0)) {
            // Three empty rewards with their two separators, the same shape as a drawn result;
            // this level takes no reward draws.
            map.levelRewardDic[cell] = "%%";
            continue;
        }
        // For type 2, game type 2 and difficulty 1 the base is 2102. Three special maps and four
        // light factors (bucket 1) add 300010, giving 302112; the second and third rewards then
        // use 312112 and 322112.
        int id = type + room.gameType * 1000 + room.difficulty * 100;
        if (room.gameType == 2) {
            const std::size_t lights = room.lightFactor ? room.lightFactor->size() : 0;
            const int bucket = lights < 3 ? 0 : lights < 5 ? 1 : 2;
            id += 100000 * maps + 10 * bucket;
        }
        std::string reward = GetCardRewardRandomConfig(id, rng);
        reward += '%';
        reward += GetCardRewardRandomConfig(id + 10000, rng);
        reward += '%';
        reward += GetCardRewardRandomConfig(id + 20000, rng);
        map.levelRewardDic[cell] = std::move(reward);
    }
    return true;
}

// Without a list every level stays, while an empty list removes them all. Passed cells are
// gathered first because removing an entry during the walk would invalidate its iterators.
void RemoveMovePassLevel(BigMapData& map, const BigMapRoomInputs& room) {
    if (!room.levelInfo) return;
    std::vector<Cell> passed;
    for (const auto& [cell, index] : map.levelDic.Entries()) {
        const int packed = BigMapUtil::Vector2IntToInt(cell);
        if (std::find(room.levelInfo->begin(), room.levelInfo->end(), packed) == room.levelInfo->end()) passed.push_back(cell);
    }
    for (const Cell& c : passed) map.levelDic.Remove(c);
}

std::optional<std::string> GenerateMap(BigMapData& map, const BigMapSerializeData& settings, const BigMapRoomInputs& room,
                                       engine::Random& rng) {
    rng.InitState(room.firstRandomSeed);
    std::string error;
    bool ok = false;
    try {
        ok = GeneratePath(map, settings, room, rng, &error);
        if (ok) {
            GeneratePathObjName(map);
            GenerateStaticObj(map, settings, rng);
            ok = GenerateLevel(map, settings, room, rng, &error);
        }
    } catch (const std::exception& e) {
        error = std::string("the map's tables: ") + e.what();
        ok = false;
    }
    if (ok) return std::nullopt;
    // A half-built map must not survive, because StartUp takes a non-empty path list for a
    // finished map. The object names and level types are emptied separately, as Clear does not
    // cover them.
    map.Clear();
    map.pathObjNameDic.Clear();
    map.levelDataDic.Clear();
    return error;
}

std::optional<std::string> CheckRoomPosition(const BigMapData& map, const BigMapRoomInputs& room) {
    if (room.pathIndex < 0 || static_cast<std::size_t>(room.pathIndex) >= map.pathList.size()) {
        return "the room's path " + std::to_string(room.pathIndex) + " is not on a map of " + std::to_string(map.pathList.size()) + " paths";
    }
    const Path& p = map.pathList[static_cast<std::size_t>(room.pathIndex)];
    if (room.pathPosIndex < 0 || static_cast<std::size_t>(room.pathPosIndex) >= p.size()) {
        return "the room's cell " + std::to_string(room.pathPosIndex) + " is not on path " + std::to_string(room.pathIndex);
    }
    return std::nullopt;
}

}  // namespace battle::bigmap
