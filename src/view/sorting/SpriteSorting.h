#pragma once
// The game's 25 sorting layers and their engine layers; height zones over the terrain; the
// per-object height tracker that puts a character's sprites on the layer of the highest zone it
// stands in; the per-sprite sorter that orders sprites inside a layer by screen position.
//
// Zone contacts: the engine stand-in has no 2D trigger callbacks for render-time objects, so a
// zone is a box (`size`, centred on its object) and whoever carries the contact point (the
// tracker itself, or its hook's object) compares the zones it stands in once a frame and raises
// enter and exit as the engine would.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace view {

enum class SpriteSortingLayer : std::int32_t {
    Floor = 0, Mountain0, WalkShadow, Default, Monster, Mountain, Default1, Mountain1, Default2, Mountain2, Default3,
    Mountain3, Default4, Mountain4, Default5, Mountain5, Default6, SpecialMountain, Wall, Decorate, Effect0, Effect,
    Effect2, PickUp, Shadow
};
inline constexpr int kSpriteSortingLayerCount = 25;
const char* SpriteSortingLayerName(SpriteSortingLayer layer);

class SpriteSortingLayerUtil {
public:
    // The engine's sorting layers in drawing order: the 25 and "Character" (drawn with the
    // characters' default height).
    static void DefineEngineLayers();
    static void SetSpriteSortingLayer(engine::Renderer& sprite, SpriteSortingLayer layer);
    // std::out_of_range for a renderer on a layer outside the 25 ("Character").
    static SpriteSortingLayer GetSpriteSortingLayer(const engine::Renderer& sprite);
    // Rebuilds the tables (after the engine's list changed); std::logic_error when two values
    // share one engine id.
    static void Rebuild();

private:
    static void Build();
};

class HeightTrigger final : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<HeightTrigger>& f) {
        f.Add("height", &HeightTrigger::height).Add("size", &HeightTrigger::size);
    }
    SpriteSortingLayer height = SpriteSortingLayer::Default;
    engine::Vector2 size{1, 1};  // the zone's box, centred on the object
    [[nodiscard]] bool Contains(const engine::Vector3& point) const;
    static const std::vector<HeightTrigger*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The zones a contact point stands in, compared once a frame.
class ZoneContacts {
public:
    using Handler = std::function<void(HeightTrigger&)>;
    void Step(const engine::Vector3& point, const Handler& enter, const Handler& exit);
    void Clear() { inside_.clear(); }

private:
    std::vector<engine::Ref<HeightTrigger>> inside_;
};

class SpriteHeightSystemHook final : public engine::Behaviour {
public:
    using Callback = std::function<void(HeightTrigger&)>;
    std::vector<std::pair<std::uint64_t, Callback>> onTriggerEnter2D;
    std::vector<std::pair<std::uint64_t, Callback>> onTriggerExit2D;

protected:
    void LateUpdate() override;

private:
    ZoneContacts contacts_;
};

class SpriteHeightSystem final : public engine::Behaviour, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<SpriteHeightSystem>& f) {
        f.Add("hasCollider", &SpriteHeightSystem::hasCollider);
    }
    // The object carries a collider whose contacts count (the engine's 2D collider).
    bool hasCollider = true;

    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRendererList;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> onResetSpriteRenderer;
    // Handlers are dropped by key (their owner's id).
    void AddResetHandler(std::uint64_t key, std::function<void()> handler);
    void RemoveResetHandler(std::uint64_t key);

    [[nodiscard]] bool isLock() const { return isLock_; }
    void SetLock(bool lock);
    void AddSpriteRenderer(const std::vector<engine::SpriteRenderer*>& renderers);
    void RemoveSpriteRenderer(const std::vector<engine::SpriteRenderer*>& renderers);
    void ChangeSpriteHeightSystemHook(SpriteHeightSystemHook& hook);
    [[nodiscard]] SpriteSortingLayer GetPosZ() const;
    [[nodiscard]] const std::vector<SpriteSortingLayer>& posZList() const { return posZList_; }
    void ResetSpriteRenderer();

    void OnZoneEnter(HeightTrigger& zone);
    void OnZoneExit(HeightTrigger& zone);

    void PoolStartImmediately() override {}
    void PoolStart() override { Init(); }
    void ResetObj() override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Init();
    void SetPosZ();
    void RaiseReset();
    [[nodiscard]] bool inert() const { return !hasCollider; }

    engine::Ref<SpriteHeightSystemHook> hook_;
    bool isAwake_ = false;
    bool isLock_ = false;
    std::vector<SpriteSortingLayer> posZList_;
    ZoneContacts contacts_;
};

class SpriteRendererSortingLayer final : public engine::Behaviour, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<SpriteRendererSortingLayer>& f) {
        f.Add("isStatic", &SpriteRendererSortingLayer::isStatic_)
            .Add("referenceTra", &SpriteRendererSortingLayer::referenceTra)
            .Add("sortingLayerReference", &SpriteRendererSortingLayer::sortingLayerReference)
            .Add("referenceOffset", &SpriteRendererSortingLayer::referenceOffset)
            .Add("SetLayerName", &SpriteRendererSortingLayer::SetLayerName);
    }
    struct Data {
        bool isStatic = true;
        engine::Ref<engine::GameObject> referenceTra;
        engine::Ref<SpriteRendererSortingLayer> sortingLayerReference;
        float referenceOffset = -1;
        void Save(const SpriteRendererSortingLayer& layer);
        void SetLayer(SpriteRendererSortingLayer& layer) const;
    };

    engine::Ref<engine::GameObject> referenceTra;
    engine::Ref<SpriteRendererSortingLayer> sortingLayerReference;
    float referenceOffset = -1;
    std::string SetLayerName;

    [[nodiscard]] bool isStatic() const { return isStatic_; }
    void SetIsStatic(bool value);
    void SetSortingOrder();
    // 10 y - x of the point.
    static float GetNum(const engine::Vector3& p) { return 10.0f * p.y - p.x; }
    // -(v * 100) truncated toward zero.
    static int OrderOf(float v);
    [[nodiscard]] engine::SpriteRenderer* spriteRenderer();

    void PoolStartImmediately() override {}
    void PoolStart() override { SetSortingOrder(); }
    void ResetObj() override {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    bool isStatic_ = true;
    engine::Ref<engine::SpriteRenderer> renderer_;
};

void RegisterSortingClasses();

}  // namespace view
