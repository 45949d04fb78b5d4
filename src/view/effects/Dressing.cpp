/*
 * Dresses level objects with sprites, positions and tiles. The sprite and position components work
 * independently of each other: some wait for an index or an event, others act on enable or each
 * frame. The tile code reads its data from components on the tilemap's own object: SixteenGridTile
 * asks SixteenGridData which points are filled, and EmptySpriteData answers which cells are
 * hidden. Both compare cells through CellOf, so authored float positions are rounded the same way.
 */
#include "view/effects/Dressing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/debug/PluginUtils.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace view {
namespace {

engine::Vector3Int CellOf(const engine::Vector3& v) {
    // Rounds to the nearest integer, halves away from zero: 2.9999 becomes 3 where a plain cast
    // would give 2, and -0.5 becomes -1.
    return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)), static_cast<int>(std::lround(v.z))};
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void SpriteListSet::Awake() { spriteRenderer_ = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>()); }

void SpriteListSet::Set(int index) {
    // at() throws std::out_of_range for an index past the end, and for a negative one too, since
    // the cast turns it into a huge value. This happens even when there is no renderer.
    const auto& sprite = spriteArray.at(static_cast<std::size_t>(index));
    if (engine::SpriteRenderer* sr = spriteRenderer_.Get()) sr->sprite = sprite;
}

void PositionListSet::Set(int index) { GetTransform().SetLocalPosition(positionArray.at(static_cast<std::size_t>(index))); }

void SpriteGameTypeChange::Start() {
    if (!m_sprite) {
        if (engine::Transform* child = GetTransform().Find("Sprite")) {
            m_sprite = engine::Ref<engine::SpriteRenderer>(child->GetComponent<engine::SpriteRenderer>());
        }
    }
    // The sprite shown now is saved before listening begins, because type 1 has to bring it back
    // after type 2 has replaced it.
    if (engine::SpriteRenderer* sr = m_sprite.Get()) baseSprite_ = sr->sprite;
    engine::Ref<SpriteGameTypeChange> self(this);
    // The listener holds a reference that it checks on each event instead of a bare this pointer.
    listener_ = core::EventDispatcher::Instance().AddListener<int>(SpriteChangeEvent, [self](int type) {
        if (SpriteGameTypeChange* s = self.Get()) s->OnSpriteChange(type);
    });
    listening_ = true;
}

void SpriteGameTypeChange::OnDestroy() {
    // A component destroyed before its Start has no registration to remove; listening_ tells the
    // two cases apart.
    if (listening_) core::EventDispatcher::Instance().RemoveListener(SpriteChangeEvent, listener_);
    listening_ = false;
}

void SpriteGameTypeChange::OnSpriteChange(int type) {
    engine::SpriteRenderer* sr = m_sprite.Get();
    if (!sr) {
        engine::Logger::Error("更换图片为空");
        return;
    }
    // Types other than 1 and 2 leave the current sprite in place.
    if (type == 1) sr->sprite = baseSprite_;
    if (type == 2) sr->sprite = clone_sprite;
}

bool SpriteGameTypeChange::IsContinue(const std::string& spriteName) const {
    // Matches a part anywhere in the name. An empty list matches nothing, while an empty entry
    // matches every name.
    return std::any_of(ContinueName.begin(), ContinueName.end(),
                       [&](const std::string& part) { return spriteName.find(part) != std::string::npos; });
}

void SpriteAlpha::Awake() {
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->color.a = alphaSet;
}

void SpriteCandleLight::Awake() { spriteRenderer_ = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>()); }

void SpriteCandleLight::OnEnable() {
    if (engine::SpriteRenderer* sr = spriteRenderer_.Get()) defaultColor_ = sr->color;
    defaultScale_ = GetTransform().LocalScale();
    totalTime_ = 0.0f;
}

void SpriteCandleLight::Update() {
    totalTime_ += GetWorld().DeltaTime() * speed;
    // The negative half of the sine is clamped to 0, so the light rests at its lowest for half of
    // each cycle. With speed 1 it starts at default - offset, peaks at default + offset after
    // about 1.57 s, is back down at 3.14 s and stays there until 6.28 s.
    const float s = std::clamp(std::sin(totalTime_), 0.0f, 1.0f);
    if (engine::SpriteRenderer* sr = spriteRenderer_.Get()) {
        engine::Color c = defaultColor_;
        c.a = Lerp(defaultColor_.a - alphaOffset, defaultColor_.a + alphaOffset, s);
        sr->color = c;
    }
    GetTransform().SetLocalScale({Lerp(defaultScale_.x - scaleOffset, defaultScale_.x + scaleOffset, s),
                                  Lerp(defaultScale_.y - scaleOffset, defaultScale_.y + scaleOffset, s), defaultScale_.z});
}

bool SixteenGridData::Filled(int x, int y) const {
    // Only x and y are compared; the z of a listed point is ignored.
    return std::any_of(v3IntList.begin(), v3IntList.end(), [&](const engine::Vector3& v) {
        const engine::Vector3Int c = CellOf(v);
        return c.x == x && c.y == y;
    });
}

void SixteenGridData::Start() { GetWorld().Destroy(*this); }  // the tiles were computed when the level was authored

int SixteenGridTile::NeighbourIndex(const SixteenGridData& data, int x, int y) {
    // Each bit is one of four grid points: 1 above, 2 above left, 4 the cell's own, 8 left. A
    // single filled point (0, 0) therefore shapes four cells: (0, 0) gets 4, (1, 0) gets 8, (0,
    // -1) gets 1 and (1, -1) gets 2.
    return (data.Filled(x, y + 1) ? 1 : 0) | (data.Filled(x - 1, y + 1) ? 2 : 0) | (data.Filled(x, y) ? 4 : 0) |
           (data.Filled(x - 1, y) ? 8 : 0);
}

void SixteenGridTile::GetTileData(const engine::Vector3Int& cell, const engine::Tilemap& tilemap, engine::TileData& data) const {
    const auto* grid = tilemap.GetComponent<SixteenGridData>();
    // On a tilemap without grid data each cell takes sprite 0.
    const int index = grid ? NeighbourIndex(*grid, cell.x, cell.y) : 0;
    if (index == 15 && !fullSpriteArray.empty()) {
        // Index 15 means all four points are filled. Seeding from the cell before drawing ties the
        // variant to the position, so a refresh does not reshuffle the ground.
        core::PluginUtils::SetVessaRandomSeed(cell.x, cell.y);
        const int r = engine::Random::Engine().Range(0, 1000);
        const int pick = core::PluginUtils::GetProbabilityIndex(fullSpriteProbabilityArray, r, -1);
        // With no pick, or one beyond the variants, the plain full sprite is used. spriteArray
        // needs 16 entries to cover all indices; at() throws if it is shorter.
        data.sprite = pick == -1 || pick >= static_cast<int>(fullSpriteArray.size()) ? spriteArray.at(15)
                                                                                      : fullSpriteArray[static_cast<std::size_t>(pick)];
        return;
    }
    data.sprite = spriteArray.at(static_cast<std::size_t>(index));
}

bool EmptySpriteData::IsHidden(const engine::Tilemap& tilemap, const engine::Vector3Int& cell) {
    const auto* data = tilemap.GetComponent<EmptySpriteData>();
    if (!data) return false;
    // Unlike SixteenGridData::Filled, this compares z as well, so a listed point hides a cell only
    // on the same z.
    return std::any_of(data->emptySpritePosList.begin(), data->emptySpritePosList.end(),
                       [&](const engine::Vector3& v) { return CellOf(v) == cell; });
}

void EmptySpriteData::Awake() {
    auto* tilemap = GetComponent<engine::Tilemap>();
    if (!tilemap) return;
    // Only listed cells need a refresh, since IsHidden is false for the rest.
    for (const engine::Vector3& v : emptySpritePosList) tilemap->RefreshTile(CellOf(v));
}

void RegisterDressingClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<SpriteListSet>();
    registry.Register<PositionListSet>();
    registry.Register<SpriteGameTypeChange>();
    registry.Register<SpriteAlpha>();
    registry.Register<SpriteCandleLight>();
    registry.Register<SixteenGridData>();
    registry.Register<EmptySpriteData>();
}

}  // namespace view
