#pragma once
// The level floor's tile sets. A scene's data names its floor's set ("FloorTiles"); a set's
// variants are the pictures "LevelFloor/<set>_0", "_1", ... of the floor atlas, shown by these
// percentage weights, the plain picture first and most. The floor and the content check read
// this one list, so a set the content names is one the floor draws.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace config {

inline constexpr const char* kFloorTilesKey = "FloorTiles";
inline constexpr std::string_view kFloorAtlas = "LevelFloor";

struct FloorSet {
    std::string_view name;
    std::span<const int> weights;  // percent, one per variant picture
};

inline constexpr int kStoneFloorWeights[] = {40, 20, 20, 20};
inline constexpr int kGrassFloorWeights[] = {40, 20, 15, 10, 10, 5};
inline constexpr int kSandFloorWeights[] = {30, 20, 15, 10, 10, 5, 5, 5};

inline constexpr std::array<FloorSet, 3> kFloorSets = {{
    {"Stone", kStoneFloorWeights},
    {"Grass", kGrassFloorWeights},
    {"Sand", kSandFloorWeights},
}};

// The set of that name (compared exactly, as the floor looks it up), or null.
constexpr const FloorSet* FindFloorSet(std::string_view name) {
    for (const FloorSet& set : kFloorSets) {
        if (set.name == name) return &set;
    }
    return nullptr;
}

// The picture of a set's variant i: "LevelFloor/<set>_<i>".
inline std::string FloorPicture(std::string_view set, std::size_t variant) {
    return std::string(kFloorAtlas) + "/" + std::string(set) + "_" + std::to_string(variant);
}

}  // namespace config
