/*
 * Shows pooled warning sprites for a set time and takes them down early when their owner asks.
 * Both Show functions go through ShowTimedWarning, which instantiates a template, sizes it, gives
 * the showing a number, lists it under its owner and starts a timer. The timer and
 * HideGroundWarnings both end in ReturnShowing, which compares that number with the object's
 * current one before handing it back. The two function-local maps carry this state across calls.
 */
#include "view/effects/WarningSprites.h"

#include <cmath>
#include <map>
#include <vector>

#include "core/timers/VessaTimerManager.h"
#include "battle/characters/CloneData.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "startup/resources/GameResourceManager.h"
#include "view/effects/FollowEffects.h"

namespace view {

void WarningSetSpriteRenderer::Awake() {
    // A renderer given through SetSpriteRenderer before Awake is kept.
    if (!spriteRenderer_) spriteRenderer_ = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>());
}

void WarningSetSpriteRenderer::SetSize(const engine::Vector2& value) {
    if (spriteRenderer_) spriteRenderer_->size = value;
}

engine::Vector2 WarningSetSpriteRenderer::GetSize() const {
    return spriteRenderer_ ? spriteRenderer_->size : engine::Vector2{0, 0};
}

void LineWarningSetSpriteRenderer::SetSize(const engine::Vector2& value) {
    // Only the length is taken from the caller: {5, 2} is drawn as {5, 0.1}, and GetSize reads
    // back {5, 0.1}.
    WarningSetSpriteRenderer::SetSize({value.x, LineWidth});
}

void CircleWarningSetSpriteRenderer::SetSize(const engine::Vector2& value) {
    const float hx = value.x * 0.5f;
    const float hy = value.y * 0.5f;
    // For a size of {6, 8} the halves are 3 and 4, so m is 5 and the sprite is drawn at {11, 13}.
    // GetSize subtracts the stored 5 again and gives {6, 8}.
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
    // Pixels over pixels per unit give world units. A sprite of 100 by 200 pixels at 100 per unit
    // with scale {-2, 2} gives {2 * 0.4 * 1, 2 * 0.5 * 2} = {0.8, 2}.
    return {std::abs(scale.x) * 0.4f * static_cast<float>(rect.width) / ppu,
            std::abs(scale.y) * 0.5f * static_cast<float>(rect.height) / ppu};
}

namespace {

// The warning templates by a skill row's warning effect type.
const char* WarningTemplate(int effectType) {
    switch (effectType) {
        case 0:
        case 3: return "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.LineWarningEffect.prefab";
        case 1: return "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.RectWarningEffect.prefab";
        case 2: return "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.CircleWarningEffect.prefab";
        // Every type without a case lands here; ShowMarkerWarning relies on that when it passes 4.
        default: return "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.SpriteTypeWarningEffect.prefab";
    }
}

// Each showing of a pooled warning has its number: a timer or a hiding of an earlier showing
// leaves a warning the pool has handed out again alone.
std::map<const engine::GameObject*, unsigned>& Showings() {
    static std::map<const engine::GameObject*, unsigned> showings;
    return showings;
}

struct OwnedShowing {
    engine::Ref<engine::GameObject> warning;
    unsigned showing;
};

// The showings of each owner still up, so that its stop takes them down before their time.
std::map<const void*, std::vector<OwnedShowing>>& Owned() {
    static std::map<const void*, std::vector<OwnedShowing>> owned;
    return owned;
}

void ReturnShowing(const engine::Ref<engine::GameObject>& ref, unsigned showing) {
    engine::GameObject* o = ref.Get();
    // If showing 3 has been returned and the object handed out again as showing 4, the timer of 3
    // finds 4 here and leaves the object alone. The reference also covers an object that no longer
    // exists.
    if (o == nullptr || Showings()[o] != showing) return;
    resources::GameResourceManager::Instance().ReturnGameObject(*o);
}

engine::GameObject* ShowTimedWarning(const void* owner, const char* path, const engine::Vector2& at, const engine::Vector2& size,
                                     float degrees, float seconds) {
    auto& resources = resources::GameResourceManager::Instance();
    engine::GameObject* warning = resources.LoadSyncAndInstantiate(path, at, degrees, resources::GameObjectType::Effect);
    if (warning == nullptr) return nullptr;
    // The virtual call lets each template's component turn the logical size into its own drawn
    // size. A template without the component keeps the size it came with.
    if (auto* shape = warning->GetComponent<WarningSetSpriteRenderer>()) shape->SetSize(size);
    warning->SetActive(true);
    // A new map entry starts at 0, so an object's first showing is number 1.
    const unsigned showing = ++Showings()[warning];
    engine::Ref<engine::GameObject> ref(warning);
    // A warning without an owner is not listed, so HideGroundWarnings cannot reach it and only its
    // timer takes it down.
    if (owner != nullptr) {
        auto& list = Owned()[owner];
        // Drops entries whose object is gone or has been handed out again, so that a long-lived
        // owner's list does not keep collecting them.
        std::erase_if(list, [](const OwnedShowing& s) { return !s.warning || Showings()[s.warning.Get()] != s.showing; });
        list.push_back({ref, showing});
    }
    core::VessaTimerManager::Instance().SetTimer([ref, showing] { ReturnShowing(ref, showing); }, seconds);
    return warning;
}

}  // namespace

engine::GameObject* ShowGroundWarning(const void* owner, int effectType, const engine::Vector2& at, const engine::Vector2& size,
                                      float degrees, float seconds) {
    return ShowTimedWarning(owner, WarningTemplate(effectType), at, size, degrees, seconds);
}

engine::GameObject* ShowMarkerWarning(const void* owner, engine::Transform& user, const engine::SpriteRenderer& body, float seconds) {
    const engine::Vector3 p = user.Position();
    // The {1, 1} has no effect on a marker whose component is SpriteTypeWarningSetSpriteRenderer,
    // as its SetSize ignores the value.
    engine::GameObject* marker = ShowTimedWarning(owner, WarningTemplate(4), {p.x, p.y}, {1, 1}, 0.0f, seconds);
    if (marker == nullptr) return nullptr;
    FollowEffect2CloneData record;
    record.followTra = engine::Ref<engine::Transform>(&user);
    const engine::Vector2 offset = SpriteTypeWarningSetSpriteRenderer::CalculateOffset(body);
    record.offset = {offset.x, offset.y, 0};
    // The start position above is the user's bare origin; the offset reaches the marker through
    // this record, handed to each of its ICloneObj components.
    for (battle::ICloneObj* c : marker->GetComponents<battle::ICloneObj>()) c->Init(record);
    return marker;
}

void HideGroundWarnings(const void* owner) {
    const auto it = Owned().find(owner);
    if (it == Owned().end()) return;
    // The list leaves the map before the first return, so nothing a return sets off can change the
    // list being walked.
    const std::vector<OwnedShowing> list = std::move(it->second);
    Owned().erase(it);
    for (const OwnedShowing& s : list) ReturnShowing(s.warning, s.showing);
}

void RegisterWarningClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<WarningSetSpriteRenderer>();
    registry.Register<LineWarningSetSpriteRenderer>();
    registry.Register<CircleWarningSetSpriteRenderer>();
    registry.Register<SpriteTypeWarningSetSpriteRenderer>();
}

}  // namespace view
