#pragma once
// A level's floor: a tilemap on the "Floor" sorting layer, beneath everything else, filled over
// the box of cells the scene's data names ("FloorTiles": the tile set, "FloorArea": "minX minY
// maxX maxY", cells, both ends included). Each cell shows one of its set's variants, picked from
// the cell's position, so the same cell looks the same in every run. Drawing only: the floor has
// no collider and reads no simulated state.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/items/FloorSets.h"
#include "platform/engine/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"

namespace battle::level {
class SceneSerializeData;
}

namespace view {

// A tile that shows one of its sprites per cell by percentage weights (draws in [0, 100)), the
// draw seeded by the cell's position. Its own generator: the engine's shared one is left alone.
class RandomTile : public engine::TileBase {
public:
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;
    std::vector<int> randomProbabilities;  // percent, one per sprite
    // The variant a cell shows (0 for an empty weight list or a draw beyond the weights' sum).
    [[nodiscard]] int GetChooseIndex(const engine::Vector3Int& cell) const;
    void GetTileData(const engine::Vector3Int& cell, const engine::Tilemap& tilemap, engine::TileData& data) const override;
};

using FloorArea = config::FloorArea;

class LevelFloor {
public:
    static constexpr const char* kTilesKey = config::kFloorTilesKey;
    static constexpr const char* kAreaKey = config::kFloorAreaKey;
    static constexpr const char* kAtlas = "LevelFloor";
    static constexpr const char* kObjectName = "LevelFloor";

    using SpriteLoader = std::function<std::shared_ptr<const engine::Sprite>(const std::string& path)>;

    // "minX minY maxX maxY" with min <= max; nothing for anything else.
    [[nodiscard]] static std::optional<FloorArea> ParseArea(std::string_view text);
    // The set's tile (config::kFloorSets), its variants loaded as "LevelFloor/<set>_<i>"; null for an unknown set or
    // when a variant's picture is missing (content built without the art).
    [[nodiscard]] static std::shared_ptr<const RandomTile> MakeTile(const std::string& set, const SpriteLoader& load);
    // The scene data of the world's active scene, or of a scene beside it (the lobby's hall);
    // null while it has none (not loaded yet).
    [[nodiscard]] static battle::level::SceneSerializeData* SceneDataOf(engine::World& world);
    [[nodiscard]] static battle::level::SceneSerializeData* SceneDataOf(engine::World& world, engine::Scene& scene);
    // Builds the floor of the world's active scene (or of the scene given, in it) from its scene
    // data; null when the scene names no floor, names it wrongly (logged) or its pictures are
    // missing (logged).
    static engine::Tilemap* Build(engine::World& world, const SpriteLoader& load);
    static engine::Tilemap* Build(engine::World& world, engine::Scene& scene, const SpriteLoader& load);
};

}  // namespace view
