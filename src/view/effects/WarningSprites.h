#pragma once
// Ground warnings before a skill hits: the skill sets a logical size (x along the warning, y
// across it, world units) and the component turns it into the drawn size of its sprite, so a
// sliced outline stretches without scaling.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace view {

class WarningSetSpriteRenderer : public engine::Behaviour {
public:
    void Awake() override;
    virtual void SetSize(const engine::Vector2& value);
    [[nodiscard]] virtual engine::Vector2 GetSize() const;
    [[nodiscard]] engine::SpriteRenderer* spriteRenderer() const { return spriteRenderer_.Get(); }
    void SetSpriteRenderer(engine::SpriteRenderer* renderer) { spriteRenderer_ = engine::Ref<engine::SpriteRenderer>(renderer); }

protected:
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
};

// Along a path: the length as given, a fixed thin width.
class LineWarningSetSpriteRenderer : public WarningSetSpriteRenderer {
public:
    static constexpr float LineWidth = 0.1f;
    void SetSize(const engine::Vector2& value) override;
};

// A circle drawn with a margin of half its diagonal, read back as the size set.
class CircleWarningSetSpriteRenderer : public WarningSetSpriteRenderer {
public:
    void SetSize(const engine::Vector2& value) override;
    [[nodiscard]] engine::Vector2 GetSize() const override;
    [[nodiscard]] engine::Vector2 addSize() const { return addSize_; }

private:
    engine::Vector2 addSize_{0, 0};
};

// A marker over its user: keeps its authored size.
class SpriteTypeWarningSetSpriteRenderer : public WarningSetSpriteRenderer {
public:
    void SetSize(const engine::Vector2& value) override { (void)value; }
    // 40 % of the drawn sprite's width right and half its height up from the carrier's origin,
    // by the absolute scale (a mirrored body still gets a positive offset).
    [[nodiscard]] static engine::Vector2 CalculateOffset(const engine::SpriteRenderer& sr);
};

void RegisterWarningClasses();

// The template of a warning effect type (2: the circle of a spawn held back behind it) of a
// logical size, centred at a spot and turned by degrees (a dash's lane, a shot's line), for its
// owner (a skill, a launcher; none for a spawn's circle), shown for seconds of real time and then
// returned to its pool. Null when the pool refuses it.
engine::GameObject* ShowGroundWarning(const void* owner, int effectType, const engine::Vector2& at, const engine::Vector2& size,
                                      float degrees, float seconds);
// The marker over a user for its owner: it follows the user's transform, beside the top of
// its body sprite, for seconds.
engine::GameObject* ShowMarkerWarning(const void* owner, engine::Transform& user, const engine::SpriteRenderer& body, float seconds);
// Takes an owner's warnings still up back to their pool (its use stopped or began).
void HideGroundWarnings(const void* owner);

}  // namespace view
