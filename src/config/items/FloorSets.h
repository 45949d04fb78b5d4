#pragma once
// The level floor's tile sets and area. A scene's data names its floor's set ("FloorTiles") and
// the box of cells it covers ("FloorArea"); a set's variants are the pictures "LevelFloor/<set>_0",
// "_1", ... of the floor atlas, shown by these percentage weights, the plain picture first and
// most. The floor and the content check read this one list and this one reading of the area, so
// a floor the content passes is one the floor draws.

#include <array>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace config {

inline constexpr const char* kFloorTilesKey = "FloorTiles";
inline constexpr const char* kFloorAreaKey = "FloorArea";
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

// A floor's box of cells, both ends included.
struct FloorArea {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// "minX minY maxX maxY": four whole numbers and nothing more (spaces around them aside); nothing
// for anything else. The order of the bounds is left to FloorAreaInverted.
inline std::optional<FloorArea> ReadFloorArea(std::string_view text) {
    std::istringstream in{std::string(text)};
    FloorArea a;
    if (!(in >> a.minX >> a.minY >> a.maxX >> a.maxY)) return std::nullopt;
    std::string rest;
    if (in >> rest) return std::nullopt;
    return a;
}

// A min above its max on either axis: the box holds no cell.
constexpr bool FloorAreaInverted(const FloorArea& a) { return a.minX > a.maxX || a.minY > a.maxY; }

}  // namespace config
