#pragma once
// Weapon render controllers: the view of one weapon, next to its simulated BaseWeapon. Each
// rendered frame after the frame's updates the sprite root is mirrored by the simulated aim (or
// posed by the move-direction table), the death view replaces it while the holder is dead, and
// the kinds animate shots, swings, charges and bow draws from the skill containers' view events.
// They read simulated state and never write it; a content error met inside the tick (a
// container event, the weapon's synced start) is logged and stays in the view.
//
// An attack animation is a list of timed steps ("kicks": a displacement and a turn of the
// sprite, relative to its rest pose) played in render time on the sprite under the root.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/weapons/BaseWeapon.h"
#include "core/events/EventBehaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "view/render/RenderControllers.h"
#include "view/sorting/SpriteSorting.h"

namespace engine {
class Transform;
class GameObject;
class SpriteRenderer;
class Animator;
}  // namespace engine

namespace battle::weapons {
class BaseWeapon;
}
namespace battle::skills {
class SkillContainer;
}

namespace view {

// One authored step of an attack animation.
struct KickStep {
    float duration = 0.1f;      // authored seconds
    engine::Vector2 move{};     // local displacement at the step's end
    float turn = 0.0f;          // local z turn at the step's end, degrees
};

// The steps of one animation and the times the fit gave them.
class KickSequence {
public:
    static constexpr float kMinFittedTime = 0.01f;

    KickSequence() = default;
    explicit KickSequence(std::vector<KickStep> steps);

    [[nodiscard]] std::size_t size() const { return steps_.size(); }
    [[nodiscard]] float Duration(std::size_t i) const { return durations_.at(i); }
    void SetDuration(std::size_t i, float seconds) { durations_.at(i) = seconds; }
    [[nodiscard]] float Total() const;
    [[nodiscard]] const KickStep& Step(std::size_t i) const { return steps_.at(i); }
    float delayTime = 0.0f;

    // Scales the authored durations to last `seconds` together, keeping their proportions.
    // Fitting from the authored times (not from the last fit) gives the same total every time;
    // a time at or below 0 is raised to the smallest fitted time, so no step lasts 0.
    void FitTo(float seconds);

    // The offset at `t` seconds after the play (forward: steps in order; reverse: each end
    // value negated, as the sword's up-swing).
    [[nodiscard]] std::pair<engine::Vector2, float> Sample(float t, bool reverse) const;

private:
    std::vector<KickStep> steps_;
    std::vector<float> durations_;
};

// The time an attack animation of a weapon gets: its attack interval less 0.02 s and the lead
// time, or the preferred time when it is set and shorter.
float FittedAttackTime(float attackInterval, float leadTime, float preferredTime);

// The sprite root's pose for a simulated aim, in degrees.
struct WeaponPose {
    engine::Vector3 scale;
    engine::Vector3 rotation;
};
WeaponPose PoseForAim(float aim, bool isOnlyTwoSide);

class BaseWeaponRenderController : public core::EventBehaviour {
public:
    static inline const engine::Vector3 BaseScale{1, 1, 1};
    static inline const engine::Vector3 BaseRotation{0, 0, 0};
    static inline const engine::Vector3 RightSideScale{-1, 1, 1};
    static inline const engine::Vector3 RightSideUpRotation{0, 0, 180};
    static inline const engine::Vector3 RightSideDownRotation{0, 0, -180};
    static constexpr const char* kRotateByMoveDirection = "Weapon_RotateByMoveDirection";

    // ---- template settings ----
    bool isOnlyTwoSide = false;
    float skillAnimatorTime = 0.0f;

    // Set-up once, when the weapon object is made (before its synced start).
    virtual void AwakeAfterBaseWeapon(battle::weapons::BaseWeapon& weapon);
    virtual void OnSyncedStart();
    virtual void RefreshAnimation() {}
    virtual void Stop() {}
    virtual void PickUp();
    virtual void Throw();
    void Show();
    void Hide();
    void LockRotate(bool isLock);
    void ForceSetKnifeRenderTra(bool isPickUp);
    void OnCharacterDestroy();
    void CheckState();
    // The sorting hand-over: the weapon sprite's sorting component, its settings saved the first
    // time it is lent; and the component put back under its parent, where and as it was.
    SpriteRendererSortingLayer* GetWeaponSpriteSortingLayer();
    void RevertWeaponSortingLayer();

    // The move-direction pose table: code = 1000 x move octant + aim octant; `rotation` is the
    // aim's engine angle. Codes outside the table give zero.
    static engine::Vector3 GetRotation(int num, float rotation);

    [[nodiscard]] engine::Transform* renderTra() const;
    [[nodiscard]] bool isDeadRender() const { return isDeadRender_; }
    [[nodiscard]] bool isLockRotate() const { return isLockRotate_; }
    [[nodiscard]] battle::weapons::BaseWeapon* weapon() const { return weapon_.Get(); }
    // An attack animation is playing (or waiting for its lead time).
    [[nodiscard]] bool IsKicking() const { return kick_ != nullptr; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;
    virtual void InitComponent() {}
    // The kind's own per-frame work after the base step.
    virtual void FrameStep() {}
    [[nodiscard]] float Aim() const;
    [[nodiscard]] float LevelTime() const;
    [[nodiscard]] battle::skills::SkillContainer* Container(int i) const;
    // Listens on the view bus under prefix + object name + container i's row id; no container:
    // nothing. The handler runs only outside reconnection.
    void ListenContainer(const char* prefix, int i, std::function<void(bool, int)> handler);
    void ListenContainer(const char* prefix, int i, std::function<void()> handler);
    void StopListening();
    // The swung weapons' registrations on container 0: the charge's start (only when it has a
    // charge time) and each use.
    void ListenChargeAndUse(std::function<void()> onStartAccumlate, std::function<void(bool, int)> onFire);
    // The same for a kind whose handlers are its OnStartAccumlate and OnFire.
    template <class Kind>
    void ListenChargeAndUse(Kind& kind) {
        engine::Ref<Kind> self(&kind);
        ListenChargeAndUse(
            [self] {
                if (auto* s = self.Get()) s->OnStartAccumlate();
            },
            [self](bool a, int i) {
                if (auto* s = self.Get()) s->OnFire(a, i);
            });
    }
    // Container 0's charge time, seconds (0 without a container).
    [[nodiscard]] float ChargeTime() const;
    // Plays `seq` on the sprite under the root (restarting a running one); with `holdAfter`
    // steps it stops at the end of those until ReleaseKick.
    void PlayKick(const KickSequence& seq, bool reverse = false, int holdAfter = -1);
    // Plays `seq` from step `from` (a charged strike, ending a hold).
    void ReleaseKick(const KickSequence& seq, std::size_t from);
    void StopKick();
    // Runs `strike` once the charge's wind-up (step 0 of the held kick) is over: now when none is
    // playing. A later kick or StopKick drops it.
    void AfterWindUp(std::function<void()> strike);
    [[nodiscard]] engine::Transform* kickTra() const;

    engine::Ref<battle::weapons::BaseWeapon> weapon_;
    engine::Ref<engine::Transform> renderTra_;
    engine::Ref<engine::Transform> renderTra2_;
    engine::Ref<engine::Transform> kickTra_;
    engine::Ref<engine::Transform> knifeRenderTra_;
    engine::Ref<engine::GameObject> deadRender_;
    engine::Vector3 spriteTraLocalEuler_{};
    bool isLockRotate_ = false;
    engine::Vector3 recordLockRoatationLeft_{}, recordLockRoatationRight_{};
    bool isDeadRender_ = false;
    engine::Ref<SpriteRendererSortingLayer> weaponSpriteSortingLayer_;
    std::optional<SpriteRendererSortingLayer::Data> saveData_;
    engine::Ref<engine::Transform> weaponSpriteSortingLayerParentTra_;
    engine::Vector3 weaponSpriteLocalPos_{};
    engine::Quaternion weaponSpriteLocalRot_{};

private:
    // What the weapon calls inside the tick: each call guarded, so a view fault stays here.
    class Link final : public battle::weapons::IWeaponView {
    public:
        explicit Link(BaseWeaponRenderController& c) : c_(c) {}
        void PickUp() override;
        void Throw() override;
        void Show() override;
        void Stop() override;
        void RefreshAnimation() override;
        void OnCharacterDestroy() override;
        void RevertWeaponSortingLayer() override;
        engine::Component* GetWeaponSpriteSortingLayer() override;

    private:
        BaseWeaponRenderController& c_;
    };
    Link link_{*this};
    const KickSequence* kick_ = nullptr;
    bool kickReverse_ = false;
    float kickStart_ = 0;
    float kickHoldAt_ = -1;  // seconds into the kick it waits at; -1: none
    std::function<void()> afterWindUp_;
    float afterWindUpAt_ = 0;
    std::vector<std::pair<std::string, core::EventHandle>> viewListeners_;
};

// Guns: a kick per shot, timed to the fire rate.
class PistolWeaponRenderController : public BaseWeaponRenderController {
public:
    KickSequence normalGlideSequence;
    void OnSyncedStart() override;
    void RefreshAnimation() override;
    void Stop() override;
    void OnFire();
    // The kick's fit for a fire rate and the damage delay (seconds).
    void Fit(float attackInterval, float leadTime);
    // The reload view's path: the animator path below 0.75 s, the tween path from it on.
    static bool ReloadUsesTweens(float reloadTime) { return reloadTime >= 0.75f; }

    // The reload view (optional, at least four steps; each step's turn is its end angle): its
    // object is shown only while reloading, in place of the kick's object.
    std::optional<KickSequence> reloadGlideSequence;
    KickSequence reloadUpGlideSequence;  // the clip going in, from the start of reload step 2
    engine::Ref<engine::GameObject> reloadObj;
    engine::Ref<engine::Transform> clipInsertTra;
    static constexpr float kClipInsertY = 0.1f;

    // A reload of `reloadTime` seconds begins, or is broken off.
    void OnReload(float reloadTime);
    void OnStopReload();
    [[nodiscard]] bool isReloadShown() const;
    [[nodiscard]] int reloadParam() const;
    // The summed durations of reload steps 2 to the last.
    [[nodiscard]] float reloadGlideTime2() const { return reloadGlideTime2_; }

protected:
    void FrameStep() override;

private:
    void SetUpReload();
    void EndReloadView();
    void SetReloadParam(int v);
    engine::Ref<engine::Animator> reloadAnimator_;
    float reloadGlideTime2_ = 0;
    float e23_ = 0;           // the end angles of steps 2 and 3 together
    float reloadStart_ = -1;  // level time of the tween path's start; -1: not running
    float reloadLength_ = 0;
    int reloadEventsDone_ = 0;
    float timerAt_ = -1;  // real time the animator path ends; -1: none
    int param_ = 0;
    float upStart_ = -1;
};

class RifleWeaponRenderController : public BaseWeaponRenderController {
public:
    KickSequence normalGlideSequence;
    // Sources of the burst: step 0 one shot's kick, step 1 the return.
    KickSequence specialGlideSequence;
    void OnSyncedStart() override;
    void RefreshAnimation() override;
    void OnFire();
    [[nodiscard]] const std::optional<KickSequence>& burst() const { return burst_; }
    // The per-shot kick times of a burst whose extra shots come `delaysMs` after the use.
    static std::vector<float> BurstKickTimes(const std::vector<int>& delaysMs);

private:
    std::optional<KickSequence> burst_;
};

class ShotgunWeaponRenderController : public BaseWeaponRenderController {
public:
    KickSequence rotationSequence;  // at least three steps
    KickSequence moveSequence;      // at least two steps
    void OnSyncedStart() override;
    void RefreshAnimation() override;
    // The turn's fit for a fire rate and the damage delay; the slide takes half the turn's third
    // step, 3 : 2, after its first two.
    void Fit(float attackInterval, float leadTime);
    void Stop() override;
    void OnFire();

protected:
    void FrameStep() override;

private:
    bool movePending_ = false;
    float moveAt_ = 0;
};

// The sword: down-swings and up-swings; a charge's wind-up, hold, strike and return.
class KnifeRenderController : public BaseWeaponRenderController {
public:
    KickSequence normalGlideSequence;
    KickSequence accumlateGlideSequence;  // 0 wind-up, 1 hold, 2 strike, 3 return
    void OnSyncedStart() override;
    void RefreshAnimation() override;
    void Stop() override;
    void OnStartAccumlate();
    void OnFire(bool isAccumlate, int skillIndex);
    void OnFinishWave() { LockRotate(false); }

    // A swing at simulation time `now`: forward (down) or reverse (up); moves the swing state.
    bool NextSwingIsReverse(float now);
    // The swing's fitted time (set by the fit; a follow-up within it plus 0.02 s swings back).
    void SetSwingTime(float fitted) { fireDeltaTime_ = fitted + 0.02f; }
    [[nodiscard]] bool isUp() const { return isUp_; }
    [[nodiscard]] float fireDeltaTime() const { return fireDeltaTime_; }
    [[nodiscard]] bool isCanAccumlate() const { return isCanAccumlate_; }

private:
    float fireDeltaTime_ = 0;
    bool isCanAccumlate_ = false;
    bool isUp_ = false;
    float nextFiringTime_ = 0;
};

// The charge of a sword-like weapon timed from its swing: the wind-up and the steps after the hold
// take the swing's steps' times (charge step i for swing step 0, i + 1 for the others), the hold
// the rest of the charge time.
void FitChargeToSwing(const KickSequence& swing, KickSequence& charge, float accumlateTime);

// The axe: a swing per use; a charge winds up, holds, then spins a full turn when the charge was
// completed or strikes to the swing's hit pose and returns when it was released early.
class AxeWeaponRenderController : public BaseWeaponRenderController {
public:
    KickSequence normalGlideSequence;     // at least three steps when the axe can charge
    KickSequence accumlateGlideSequence;  // 0 wind-up, 1 hold, 2 charged spin, 3 strike, 4 return
    void OnSyncedStart() override;
    void RefreshAnimation() override;
    void Stop() override;
    void OnStartAccumlate();
    void OnFire(bool isAccumlate, int skillIndex);
    // The fit for a fire rate and a charge time (0: the axe cannot charge).
    void Fit(float attackInterval, float accumlateTime);
    [[nodiscard]] bool isCanAccumlate() const { return isCanAccumlate_; }
    // The swing's turn at the end of its step 1: where the early strike ends.
    [[nodiscard]] float baseAnimation1RotationZ() const { return baseAnimation1RotationZ_; }
    // The charge's two endings: wind-up, hold, then the spin, or the strike and the return.
    [[nodiscard]] const KickSequence& spin() const { return spin_; }
    [[nodiscard]] const KickSequence& strike() const { return strike_; }

private:
    bool isCanAccumlate_ = false;
    float baseAnimation1RotationZ_ = 0;
    KickSequence spin_, strike_;
};

// The hammer: punches (alternating two when a second is authored) and the sword's charge; the
// holder's character view moves its arms with it from the events it raises with the holder's
// index.
class HammerWeaponRenderController : public BaseWeaponRenderController, public IHammerHandsSource {
public:
    KickSequence normalGlideSequence;
    KickSequence accumlateGlideSequence;  // 0 wind-up, 1 hold, 2 strike, 3 return
    KickSequence normalGlideSequence2;    // optional second punch
    bool IsDoubleAnimation = false;       // read by the holder's movement code
    void OnSyncedStart() override;
    void RefreshAnimation() override;
    void Stop() override;
    void OnStartAccumlate();
    void OnFire(bool isAccumlate, int skillIndex);
    virtual std::string onUseWeaponEventName() const { return "GameEventOnHammerWeaponUse"; }
    virtual std::string onWeaponStartAccumlateEventName() const { return "GameEventOnHammerWeaponStartAccumlate"; }
    virtual std::string onWeaponAnimationInit() const { return "GameEventOnHammerWeaponAnimationInit"; }
    virtual std::string onWeaponStop() const { return "GameEventOnHammerWeaponStop"; }
    // The charged strike.
    virtual void PlayTween2();
    // The fit for a fire rate and a charge time (0: the hammer cannot charge).
    void Fit(float attackInterval, float accumlateTime);
    // The punch a plain use plays; moves the punch counter.
    const KickSequence& NextPunch();
    [[nodiscard]] int fistindex() const { return fistindex_; }
    [[nodiscard]] bool isCanAccumlate() const { return isCanAccumlate_; }
    // The holder's hands follow the plain hammer's swing and charge as last fitted.
    [[nodiscard]] std::optional<HammerHandTimings> HandTimings() const override;

protected:
    void FrameStep() override;
    // Raises `name` followed by the holder's index on the game's bus; without a holder nothing.
    void RaiseForHolder(const std::string& name);

private:
    bool isCanAccumlate_ = false;
    int fistindex_ = 0;
    bool usePending_ = false;
    float useAt_ = 0;
};

// The spear: the hammer's punches and charge, its strike as authored, and event names that are the
// holder's index alone.
class SpearRenderController : public HammerWeaponRenderController {
public:
    std::string onUseWeaponEventName() const override { return ""; }
    std::string onWeaponStartAccumlateEventName() const override { return ""; }
    std::string onWeaponAnimationInit() const override { return ""; }
    std::string onWeaponStop() const override { return ""; }
    void PlayTween2() override;
    // The hands keep their own timings beside a spear.
    [[nodiscard]] std::optional<HammerHandTimings> HandTimings() const override { return std::nullopt; }
};

// The bow: string frames through the charge, the release pose for the damage delay.
class BowWeaponRenderController : public BaseWeaponRenderController {
public:
    std::vector<std::string> lineFrames;  // sprite names of the string frames
    std::string restSprite;               // the string at rest
    bool isNeedRotateArrow = false;       // the nocked arrow turns upright when aimed to the left
    // The nocked arrow's local position at each string frame; a frame past the list leaves it.
    std::vector<engine::Vector3> arrowPositions;
    void OnSyncedStart() override;
    void RefreshAnimation() override;
    void Stop() override;
    void OnFire(bool isAccumlate, int skillIndex);
    [[nodiscard]] int shownFrame() const { return shownFrame_; }  // -1: at rest
    [[nodiscard]] float waitTime() const { return waitTime_; }
    // floor(elapsed / (total / count)), at most count - 1.
    static int CalculateProgess(float elapsed, float total, int count);
    // The nocked arrow's scale at world z `worldZ` (degrees): its set-up scale, flipped on y
    // while it points into the left half-plane.
    static engine::Vector3 ArrowScale(float worldZ, const engine::Vector3& baseScale);

protected:
    void InitComponent() override;
    void FrameStep() override;

private:
    void ShowFrame(int frame);
    engine::Ref<engine::Transform> arrowTra_;  // "Arrow" under the sprite; shown while drawn
    engine::Vector3 baseArrowLocalScale_{1, 1, 1};
    float waitTime_ = 0;
    float nextNormalTime_ = 0;
    int shownFrame_ = -1;
};

// A weapon drawn by its own animator: triggers per use and charge, clip speeds fitted.
class AnimatorWeaponRenderController : public BaseWeaponRenderController {
public:
    // Shown once a charge is complete (optional).
    engine::Ref<engine::GameObject> accumlateReadyObj;
    float skillAnimatorTime2 = 0.0f;  // preferred length of the special skill's animation; 0: none

    void OnSyncedStart() override;
    void RefreshAnimation() override;
    void Stop() override;
    [[nodiscard]] engine::Animator* animator() const;
    [[nodiscard]] float skillAccumlateTime() const { return skillAccumlateTime_; }

    void OnStartAccumlate();
    void OnFire();
    void OnFireSkill();
    void OnStartAccumlateSkill();
    virtual void CloseAccumlateReadyObj();
    // Shows the ready object after waitTime seconds of real time (a second charge restarts it).
    virtual void OpenAccumlateReadyObj(float waitTime);

protected:
    void InitComponent() override;
    void FrameStep() override;

private:
    engine::Ref<engine::Animator> animator_;
    float attackAccumlateTime_ = 0;
    float skillAccumlateTime_ = 0;
    float readyAt_ = -1;  // real time the ready object shows; -1: none
};

// The flame shows exactly while the weapon fires.
class FlamethrowerWeaponRenderController : public BaseWeaponRenderController {
protected:
    void FrameStep() override;
};

}  // namespace view
