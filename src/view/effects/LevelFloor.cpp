/*
 * Builds a scene's floor tilemap from two values in its SceneSerializeData: the tile set's name
 * and the cell box. Build finds the data, parses the area, makes one RandomTile with its sprites
 * loaded, and only then creates the object and fills the cells. The variety comes later, when
 * GetTileData picks a sprite from each cell's position.
 */
#include "view/effects/LevelFloor.h"

#include "battle/dressing/Variants.h"
#include "battle/level/SerializeData.h"
#include "config/items/FloorSets.h"
#include "core/debug/PluginUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "view/sorting/SpriteSorting.h"

namespace view {

static_assert(std::string_view(LevelFloor::kAtlas) == config::kFloorAtlas, "the floor loads its pictures from the atlas the check reads");

battle::level::SceneSerializeData* LevelFloor::SceneDataOf(engine::World& world) { return SceneDataOf(world, world.ActiveScene()); }

battle::level::SceneSerializeData* LevelFloor::SceneDataOf(engine::World& world, engine::Scene& scene) {
    for (auto* data : world.FindComponents<battle::level::SceneSerializeData>(true)) {
        // The world may hold several scenes, so data belonging to another one is skipped.
        if (data->GetGameObject().GetScene() == &scene) return data;
    }
    return nullptr;
}

int RandomTile::GetChooseIndex(const engine::Vector3Int& cell) const {
    engine::Random random(core::PluginUtils::VessaRandomSeed(cell.x, cell.y));
    return battle::dressing::BaseRandom::ChooseIndex(randomProbabilities, random.Range(0, 100));
}

void RandomTile::GetTileData(const engine::Vector3Int& cell, const engine::Tilemap&, engine::TileData& data) const {
    if (sprites.empty()) return;
    const auto index = static_cast<std::size_t>(GetChooseIndex(cell));
    // An index past the sprites falls back to the first; a negative one turns huge in the cast and
    // does the same.
    data.sprite = sprites[index < sprites.size() ? index : 0];
}

std::optional<FloorArea> LevelFloor::ParseArea(std::string_view text) {
    const auto a = config::ReadFloorArea(text);
    // An area such as "5 0 2 3" reads as four numbers but is refused, since its minimum x exceeds
    // its maximum.
    if (!a || config::FloorAreaInverted(*a)) return std::nullopt;
    return a;
}

std::shared_ptr<const RandomTile> LevelFloor::MakeTile(const std::string& set, const SpriteLoader& load) {
    const config::FloorSet* floor = config::FindFloorSet(set);
    if (floor == nullptr) return nullptr;
    auto tile = std::make_shared<RandomTile>();
    tile->name = set;
    tile->randomProbabilities.assign(floor->weights.begin(), floor->weights.end());
    for (std::size_t i = 0; i < floor->weights.size(); ++i) {
        auto sprite = load(config::FloorPicture(set, i));
        // One missing picture discards the whole tile, because sprites and weights must match
        // index for index.
        if (!sprite) return nullptr;
        tile->sprites.push_back(std::move(sprite));
    }
    return tile;
}

engine::Tilemap* LevelFloor::Build(engine::World& world, const SpriteLoader& load) { return Build(world, world.ActiveScene(), load); }

engine::Tilemap* LevelFloor::Build(engine::World& world, engine::Scene& scene, const SpriteLoader& load) {
    const battle::level::SceneSerializeData* data = SceneDataOf(world, scene);
    if (!data) return nullptr;
    const auto set = data->FindValue(kTilesKey);
    // Naming no floor is a normal case and is not logged, unlike a bad area or missing pictures.
    if (!set) return nullptr;
    const auto areaText = data->FindValue(kAreaKey);
    const auto area = areaText ? ParseArea(*areaText) : std::nullopt;
    if (!area) {
        engine::Logger::Error("floor: the scene's \"" + std::string(kAreaKey) + "\" is not \"minX minY maxX maxY\"");
        return nullptr;
    }
    // Made before the object, so a failure leaves no empty floor in the scene.
    const auto tile = MakeTile(*set, load);
    if (!tile) {
        engine::Logger::Error("floor: no pictures for the floor \"" + *set + "\"");
        return nullptr;
    }
    engine::GameObject& go = world.CreateObject(kObjectName, scene);
    auto& map = go.AddComponent<engine::Tilemap>();
    SpriteSortingLayerUtil::SetSpriteSortingLayer(map, SpriteSortingLayer::Floor);
    // Both ends are included: "0 0 9 4" fills 10 by 5, or 50 cells, all sharing one tile.
    for (int y = area->minY; y <= area->maxY; ++y) {
        for (int x = area->minX; x <= area->maxX; ++x) map.SetTile({x, y, 0}, tile);
    }
    return &map;
}

}  // namespace view
