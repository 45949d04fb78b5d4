#include "view/effects/WarningSprites.h"

#include <cmath>
#include <map>

#include "core/timers/VessaTimerManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "startup/resources/GameResourceManager.h"

namespace view {

void WarningSetSpriteRenderer::Awake() {
    if (!spriteRenderer_) spriteRenderer_ = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>());
}

void WarningSetSpriteRenderer::SetSize(const engine::Vector2& value) {
    if (spriteRenderer_) spriteRenderer_->size = value;
}

engine::Vector2 WarningSetSpriteRenderer::GetSize() const {
    return spriteRenderer_ ? spriteRenderer_->size : engine::Vector2{0, 0};
}

void LineWarningSetSpriteRenderer::SetSize(const engine::Vector2& value) {
    WarningSetSpriteRenderer::SetSize({value.x, LineWidth});
}

void CircleWarningSetSpriteRenderer::SetSize(const engine::Vector2& value) {
    const float hx = value.x * 0.5f;
    const float hy = value.y * 0.5f;
    const float m = std::sqrt(hx * hx + hy * hy);
    addSize_ = {m, m};
    WarningSetSpriteRenderer::SetSize({value.x + m, value.y + m});
}

engine::Vector2 CircleWarningSetSpriteRenderer::GetSize() const {
    const engine::Vector2 drawn = WarningSetSpriteRenderer::GetSize();
    return {drawn.x - addSize_.x, drawn.y - addSize_.y};
}

engine::Vector2 SpriteTypeWarningSetSpriteRenderer::CalculateOffset(const engine::SpriteRenderer& sr) {
    if (!sr.sprite) return {0, 0};
    const engine::Vector3 scale = sr.GetTransform().LossyScale();
    const engine::RectInt rect = sr.sprite->Rect();
    const float ppu = sr.sprite->PixelsPerUnit();
    return {std::abs(scale.x) * 0.4f * static_cast<float>(rect.width) / ppu,
            std::abs(scale.y) * 0.5f * static_cast<float>(rect.height) / ppu};
}

engine::GameObject* ShowCircleWarning(const engine::Vector2& at, const engine::Vector2& size, float seconds) {
    static constexpr const char* kCircle = "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.CircleWarningEffect.prefab";
    // Each showing of a pooled warning has its number: a timer of an earlier showing leaves a
    // warning the pool has handed out again alone.
    static std::map<const engine::GameObject*, unsigned> showings;
    auto& resources = resources::GameResourceManager::Instance();
    engine::GameObject* warning = resources.LoadSyncAndInstantiate(kCircle, at, 0.0f, resources::GameObjectType::Effect);
    if (warning == nullptr) return nullptr;
    if (auto* shape = warning->GetComponent<WarningSetSpriteRenderer>()) shape->SetSize(size);
    warning->SetActive(true);
    const unsigned showing = ++showings[warning];
    engine::Ref<engine::GameObject> ref(warning);
    core::VessaTimerManager::Instance().SetTimer(
        [ref, showing] {
            engine::GameObject* o = ref.Get();
            if (o == nullptr || showings[o] != showing) return;
            resources::GameResourceManager::Instance().ReturnGameObject(*o);
        },
        seconds);
    return warning;
}

void RegisterWarningClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<WarningSetSpriteRenderer>();
    registry.Register<LineWarningSetSpriteRenderer>();
    registry.Register<CircleWarningSetSpriteRenderer>();
    registry.Register<SpriteTypeWarningSetSpriteRenderer>();
}

}  // namespace view
