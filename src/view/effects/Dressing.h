#pragma once
// The world's dressing beside the drawn variants: list setters a weapon view steps through,
// the hard difficulty's alternate art, fixed alpha, candle flicker, the sixteen-neighbour tile
// and the cells whose rule tiles hide while playing.

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"

namespace view {

class IListSet {
public:
    virtual ~IListSet() = default;
    virtual void Set(int index) = 0;
    [[nodiscard]] virtual int listCount() const = 0;
};

class SpriteListSet : public engine::Behaviour, public IListSet {
public:
    static void DescribeFields(engine::FieldList<SpriteListSet>& f) { f.Add("spriteArray", &SpriteListSet::spriteArray); }
    std::vector<std::shared_ptr<const engine::Sprite>> spriteArray;
    void Set(int index) override;  // std::out_of_range outside the list
    [[nodiscard]] int listCount() const override { return static_cast<int>(spriteArray.size()); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
};

class PositionListSet : public engine::Behaviour, public IListSet {
public:
    static void DescribeFields(engine::FieldList<PositionListSet>& f) { f.Add("positionArray", &PositionListSet::positionArray); }
    std::vector<engine::Vector3> positionArray;
    void Set(int index) override;  // std::out_of_range outside the list
    [[nodiscard]] int listCount() const override { return static_cast<int>(positionArray.size()); }
};

// Shows clone_sprite when the room's difficulty art is asked for (2) and the start sprite again
// for 1; other values change nothing.
class SpriteGameTypeChange : public engine::Behaviour {
public:
    static constexpr const char* SpriteChangeEvent = "RoomDataEventOnSpriteChange";
    static void DescribeFields(engine::FieldList<SpriteGameTypeChange>& f) {
        f.Add("m_sprite", &SpriteGameTypeChange::m_sprite).Add("clone_sprite", &SpriteGameTypeChange::clone_sprite)
            .Add("ContinueName", &SpriteGameTypeChange::ContinueName);
    }
    engine::Ref<engine::SpriteRenderer> m_sprite;
    std::shared_ptr<const engine::Sprite> clone_sprite;
    std::vector<std::string> ContinueName{"SpriteLighting", "Bridge", "MapItemCommon", "LobbyNew", "floor_halfsnow"};

    void OnSpriteChange(int type);
    // Names the authoring tools leave without an alternate sprite.
    [[nodiscard]] bool IsContinue(const std::string& spriteName) const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const engine::Sprite> baseSprite_;
    core::EventHandle listener_{};
    bool listening_ = false;
};

class SpriteAlpha : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<SpriteAlpha>& f) { f.Add("alphaSet", &SpriteAlpha::alphaSet); }
    float alphaSet = 1.0f;

protected:
    void Awake() override;
};

// Alpha and scale swing with a sine around the colour and scale the sprite had when enabled,
// resting at their low ends while the sine is negative.
class SpriteCandleLight : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<SpriteCandleLight>& f) {
        f.Add("speed", &SpriteCandleLight::speed).Add("scaleOffset", &SpriteCandleLight::scaleOffset)
            .Add("alphaOffset", &SpriteCandleLight::alphaOffset);
    }
    float speed = 20.0f;
    float scaleOffset = 0.1f;
    float alphaOffset = 0.1f;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Color defaultColor_{};
    engine::Vector3 defaultScale_{1, 1, 1};
    float totalTime_ = 0.0f;
};

// The filled cells a sixteen-neighbour tile reads (authoring data, gone once the level plays).
class SixteenGridData : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<SixteenGridData>& f) { f.Add("v3IntList", &SixteenGridData::v3IntList); }
    std::vector<engine::Vector3> v3IntList;  // whole cells (x, y, z)
    [[nodiscard]] bool Filled(int x, int y) const;

protected:
    void Start() override;
};

// A tile on the corner of four data cells: its sprite by which of them are filled.
class SixteenGridTile : public engine::TileBase {
public:
    std::vector<std::shared_ptr<const engine::Sprite>> spriteArray;      // 16, by neighbourhood index
    std::vector<std::shared_ptr<const engine::Sprite>> fullSpriteArray;  // variants of index 15
    std::vector<int> fullSpriteProbabilityArray;                         // thousandths
    [[nodiscard]] static int NeighbourIndex(const SixteenGridData& data, int x, int y);
    void GetTileData(const engine::Vector3Int& cell, const engine::Tilemap& tilemap, engine::TileData& data) const override;
};

// Cells of a tilemap whose rule tiles show no sprite while playing.
class EmptySpriteData : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<EmptySpriteData>& f) { f.Add("emptySpritePosList", &EmptySpriteData::emptySpritePosList); }
    std::vector<engine::Vector3> emptySpritePosList;  // whole cells (x, y, z)
    // What a rule tile of the tilemap asks while playing.
    [[nodiscard]] static bool IsHidden(const engine::Tilemap& tilemap, const engine::Vector3Int& cell);

protected:
    void Awake() override;
};

void RegisterDressingClasses();

}  // namespace view
