#pragma once
// Bullet render controllers: next to a simulated bullet, the muzzle flash when it comes into
// play, the impact where it stops, its trail, and an arrow sticking in what it hit. Effects are
// made on this peer only (the pool's effect kind), outside the simulation. The bullet's
// delegates run inside the tick: a content error there is logged and goes no further.

#include <functional>
#include <string>
#include <vector>

#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "view/render/RenderControllers.h"

namespace engine {
class GameObject;
class Transform;
class SpriteRenderer;
}  // namespace engine
namespace battle::weapons {
class BaseBullet;
}

namespace view {

struct BulletViewHooks {
    // Makes a pooled effect at a world point; none when the path names nothing or the pool refuses.
    static inline std::function<engine::GameObject*(const std::string& path, const engine::Vector2& at)> createEffect;
};

class BaseBulletRenderController : public engine::Behaviour, public core::IPoolObj {
public:
    static constexpr const char* kTrailPath = "Sprite/TrailParticle(Clone)";
    static constexpr const char* kTrailName = "TrailParticle(Clone)";

    // ---- template settings ----
    std::string muzzleFlashEffectStr;
    std::string impactEffectStr;
    std::string TrailEffectStr;

    // The creation step: the bullet, its hit delegate, the skin.
    virtual void Attach(battle::weapons::BaseBullet& bullet);
    virtual void OnHit(engine::GameObject* hitObject, const engine::Vector2& hitPoint);

    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override {}

    [[nodiscard]] battle::weapons::BaseBullet* bullet() const { return bullet_.Get(); }

protected:
    void Start() override;
    [[nodiscard]] std::string SkinPath(bool muzzle) const;

    engine::Ref<battle::weapons::BaseBullet> bullet_;
};

// An arrow: flipped by its flight's half-plane, stuck in what it hit, catching up with a moving
// target for half a second, then riding on it at the hit point.
class ArrowBulletRenderController : public BaseBulletRenderController {
public:
    static constexpr float kCatchUpTime = 0.5f;
    static constexpr float kCatchUpRate = 25.0f;
    static constexpr int kStuckOrder = -32758;
    static constexpr int kFlyingOrder = 32767;

    bool isNeedRotateArrow = false;

    void Attach(battle::weapons::BaseBullet& bullet) override;
    // The sprite root and its sprites (part of Attach).
    void BindParts();
    void OnHit(engine::GameObject* hitObject, const engine::Vector2& hitPoint) override;
    void ResetObj() override;
    void OnInit();

    [[nodiscard]] engine::Transform* renderTra() const;
    [[nodiscard]] bool isStuck() const { return static_cast<bool>(hitTra_); }

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> renderTra_;
    std::vector<engine::Ref<engine::SpriteRenderer>> renderSpriteRendererArray_;
    engine::Vector3 renderTraLocalPos_{}, renderTraLocalScale_{1, 1, 1};
    engine::Ref<engine::Transform> hitTra_;
    engine::Vector3 offset_{};
    float lerpTime_ = 0;
};

// A ground stab: its rise and withdrawal clips fitted to the bullet's hit start and end, drawn
// over the ground once it hits, withdrawn before its life ends.
class GroundStabBulletRenderController : public engine::Behaviour, public core::IPoolObj {
public:
    bool isAlwaysLowerLayer = false;

    void Attach(battle::weapons::BaseBullet& bullet);
    // The times (s) the stab's own clocks start from: its hit start, its hit end, its life.
    void Configure(float beginHitTime, float destroyTime, int liveTimeMs);
    void SetAnimator();
    // Seconds after the start: to the effect layer, withdrawal.
    [[nodiscard]] float layerDelay() const { return startTime_; }
    [[nodiscard]] float withdrawDelay() const { return static_cast<float>(liveTimeMs_) / 1000.0f - endTime_; }
    [[nodiscard]] bool timersPending() const { return setLayerTimer_.Pending() || setAnimatorTimer_.Pending(); }

    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override;

private:
    void Subscribe();
    engine::Ref<battle::weapons::BaseBullet> bullet_;
    engine::Ref<engine::Animator> animator_;
    float startTime_ = 0, endTime_ = 0;
    int liveTimeMs_ = 0;
    ViewTimer setLayerTimer_, setAnimatorTimer_;
};

// An ice field in one of its visual variants, switching to the variant's end animation
// `animationTime` seconds before its life ends. The variant is a local, unseeded choice.
class SamaelIceAttBulletRenderController : public engine::Behaviour, public core::IPoolObj {
public:
    int randomMin = 0, randomMax = 0;
    float animationTime = 0;

    void Attach(battle::weapons::BaseBullet& bullet);
    void Configure(int liveTimeMs);
    void SetAnimator();
    [[nodiscard]] int randomParam() const { return randomParam_; }
    [[nodiscard]] float endDelay() const { return static_cast<float>(liveTimeMs_) / 1000.0f - animationTime; }
    [[nodiscard]] bool timerPending() const { return timer_.Pending(); }

    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override { timer_.Cancel(); }

private:
    void Subscribe();
    engine::Ref<battle::weapons::BaseBullet> bullet_;
    engine::Ref<engine::Animator> animator_;
    int liveTimeMs_ = 0;
    int randomParam_ = 0;
    ViewTimer timer_;
};

// Degrees folded into [-180, 180).
float NormalDegree(float degrees);

// A sprite that must not turn upside down: mirrored on x while the bullet flies into the left
// half-plane.
class ScaleReverseBulletRenderController : public BaseBulletRenderController {
public:
    void Attach(battle::weapons::BaseBullet& bullet) override;
    void PoolStart() override;
    // The sprite's scale for a bullet at world z `degrees`, from its authored scale.
    static engine::Vector3 FacingScale(float degrees, const engine::Vector3& authored);

private:
    engine::Ref<engine::SpriteRenderer> sr_;
    engine::Vector3 srLocalScale_{1, 1, 1};
};

// A sword held in the hand: its animator's "isNormal2" is set while it points right (never
// cleared here; a reused object's animator resets it).
class SwordInHandBulletRenderController : public BaseBulletRenderController {
public:
    void PoolStart() override;
    static bool PointsRight(float degrees);
};

}  // namespace view
