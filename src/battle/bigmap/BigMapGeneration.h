#pragma once
// The generation of the adventure map: every peer builds the same map from the same inputs (a
// layout of the path asset drawn by seed, the room's first seed, game type, difficulty, player
// count and the config tables). Every draw comes from the engine generator passed in, seeded
// with the room's first seed, in a fixed order.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapData.h"
#include "platform/engine/Random.h"

namespace battle::bigmap {

// A scene object the map places: its name, and whether a sprite-variant component sits among
// its children (which then draws its variant when placed).
struct BigMapObject {
    std::string name;
    bool hasSpriteRandom = false;
};

// The generation settings the map scene carries.
struct BigMapSerializeData {
    std::vector<BigMapObject> outStaticObjList;
    std::vector<int> outStaticObjProbabilityList;
    std::vector<BigMapObject> areaStaticObjList;  // the one whose name holds "water" stands for a lake
    std::vector<int> areaStaticObjProbabilityList;
    std::vector<BigMapObject> waterObjList;  // 13 pieces by water code - 100
    int createAreaStaticObjProbability = 50;
    int layerMin = 2;
    int layerMax = 5;
    std::vector<BigMapObject> levelObjList;
    std::vector<int> levelProbabilityList;
    std::vector<BigMapObject> bossObjList;
    BigMapPathScriptableObject pathScriptableObject;
    // Loads the path asset a long-map row names (the game's resource loader); nothing when it fails.
    std::function<std::optional<BigMapPathScriptableObject>(const std::string& asset)> loadPathAsset;
};

// What the room gives the generation.
struct BigMapRoomInputs {
    int32_t firstRandomSeed = 0;
    int32_t randomSeed = 0;
    int gameType = 0;
    int difficulty = 0;
    std::string specialMapRow;                         // the long-map row of game type 2
    int playerRoleCount = 1;                           // entries of the room's role data
    std::optional<std::vector<int32_t>> specialMapIntArray;  // long maps
    std::optional<std::vector<int32_t>> lightFactor;
    std::optional<std::vector<int32_t>> levelInfo;     // packed cells of the levels still open
    std::optional<std::vector<int32_t>> moveNodeInfo;  // x0, y0, x1, y1, ... walked cells
    int pathIndex = 0;
    int pathPosIndex = 0;
};

// PathRandom: one draw of the generator in [min, max).
inline int PathRandom(engine::Random& rng, int min, int max) { return rng.Range(min, max); }

// Row `id` of BigMapTypeCardRandomConfig drawn with the generator: empty without a row.
std::string GetCardRewardRandomConfig(int id, engine::Random& rng);

// The steps of the generation, each in the Part's draw order.
// False (and the reason) when the layout asset is empty or the drawn layout fails its checks.
bool GeneratePath(BigMapData& map, const BigMapSerializeData& settings, const BigMapRoomInputs& room,
                  engine::Random& rng, std::string* error);
void GeneratePathObjName(BigMapData& map);
void GenerateStaticObj(BigMapData& map, const BigMapSerializeData& settings, engine::Random& rng);
bool TrySetHexagonWater(BigMapData& map, const Cell& leftPos, int hopeLayer);
// The rim piece of rim cell n of an L-layer lake.
int WaterRimPiece(int n, int layer);
// False (and the reason) when a level index has no object in the settings' lists.
bool GenerateLevel(BigMapData& map, const BigMapSerializeData& settings, const BigMapRoomInputs& room,
                   engine::Random& rng, std::string* error);
void RemoveMovePassLevel(BigMapData& map, const BigMapRoomInputs& room);

// The whole generation, seeding the generator with the room's first seed. On failure the map is
// left empty and the reason is returned.
std::optional<std::string> GenerateMap(BigMapData& map, const BigMapSerializeData& settings, const BigMapRoomInputs& room,
                                       engine::Random& rng);

// The room's position on the map names an existing cell (the walk starts there).
std::optional<std::string> CheckRoomPosition(const BigMapData& map, const BigMapRoomInputs& room);

}  // namespace battle::bigmap
