/*
 * Drives a leaping bomb and an owner-bound shield on simulation time, and picks sprites by value
 * range. The bomb is a chain of timers and one event: its lifetime runs out, the skill charges and
 * is released, and the skill-use event starts the leap, which each synced update advances until
 * the destroy timer ends it. A timer index of -1 means that no timer is pending, and each callback
 * resets its own index before doing anything else.
 */
#include "battle/ai/SpecialAIControllers.h"

#include "battle/ai/CampManager.h"
#include "core/utils/TDEaseFunctions.h"
#include "core/utils/UtilsMath.h"

namespace battle::ai {

FollowBombAIController::FollowBombAIController(IAiUnit& holder, IAiWorld& world, ITreeAssetSource& assets,
                                               ITreeContext& context, BehaviorManager& manager, const Settings& settings)
    : BaseAIController(holder, world, assets, context, manager),
      moveSpeed(core::Utils::ToMilliFP(settings.moveSpeed)),
      explodeTime(core::Utils::ToMilliFP(settings.explodeTime)),
      liveTime(core::Utils::ToMilliFP(settings.liveTime)) {
    // The name has to be complete before Listen registers under it, and must not change while
    // listening, since StopListening removes the handler by the same name.
    onSkillUseEventName = "GameEventOnSkillContainerUse" + holder.Name() + settings.skillRowId;
    Listen();
}

FollowBombAIController::~FollowBombAIController() {
    StopListening();
    // The timers call back into this controller.
    RemoveTimers();
    if (destroyTimerIndex != -1) world_.RemoveTimer(destroyTimerIndex);
}

void FollowBombAIController::Listen() {
    // The constructor and InitAfterPropertyHolderStart both call Listen; the flag keeps a second
    // call from registering a second handler.
    if (listening_) return;
    skillUse_ = core::EventDispatcher::Instance().AddListener<bool, int>(
        onSkillUseEventName, [this](const bool&, const int&) { OnSkillUse(); });
    listening_ = true;
}

void FollowBombAIController::StopListening() {
    if (!listening_) return;
    core::EventDispatcher::Instance().RemoveListener(onSkillUseEventName, skillUse_);
    listening_ = false;
}

void FollowBombAIController::InitAfterPropertyHolderStart() {
    // A bomb taken again from the pool hears its skill again.
    Listen();
    RemoveTimers();
    // Two timers in a row: after liveTime the charge of skill 0 starts, and after that skill's
    // charge time it is released. The second is set inside the first, so RemoveTimers before the
    // first fires cancels both steps.
    autoUseSkillTimerIndex = world_.SetTimer(liveTime, [this] {
        autoUseSkillTimerIndex = -1;
        holder_.StartSkillAccumlate(0);
        autoUseAccumlateTimerIndex = world_.SetTimer(holder_.SkillAccumlateTime(0), [this] {
            autoUseAccumlateTimerIndex = -1;
            holder_.EndSkillAccumlate(0);
        });
    });
}

void FollowBombAIController::RemoveTimers() {
    if (autoUseSkillTimerIndex != -1) world_.RemoveTimer(autoUseSkillTimerIndex);
    if (autoUseAccumlateTimerIndex != -1) world_.RemoveTimer(autoUseAccumlateTimerIndex);
    autoUseSkillTimerIndex = -1;
    autoUseAccumlateTimerIndex = -1;
}

// Cancels the automatic charge, then fixes start, end and duration of the leap once; a target that
// moves afterwards is not followed.
void FollowBombAIController::OnSkillUse() {
    isDisable = true;
    RemoveTimers();
    IAiUnit* target = world_.Holder(behaviorTree.targetIndex);
    startPos = holder_.Position();
    if (target && !target->IsDead()) {
        targetPos = target->Position();
        const sim::FP distance = sim::TDVector2::Distance(startPos, targetPos);
        // At speed 4, a distance of 6 takes 1.5 s, while a distance of 1 gives 0.25 s and is
        // raised to the 0.5 s minimum. The minimum also keeps moveTime above zero for the division
        // in OnSyncedUpdate.
        moveTime = moveSpeed > sim::FP(0) ? distance / moveSpeed : MinMoveTime;
        if (moveTime < MinMoveTime) moveTime = MinMoveTime;
    } else {
        targetPos = startPos;
        moveTime = MinMoveTime;
    }
    beginMoveTime = behaviorTree.Now();
    if (destroyTimerIndex != -1) world_.RemoveTimer(destroyTimerIndex);
    destroyTimerIndex = world_.SetTimer(moveTime + explodeTime, [this] {
        destroyTimerIndex = -1;
        holder_.DestroyProperty();
    });
    beginToMove = true;
    if (onLeap) onLeap();
}

void FollowBombAIController::OnSyncedUpdate() {
    BaseAIController::OnSyncedUpdate();
    const sim::FP now = behaviorTree.Now();
    if (beginToMove) {
        if (beginMoveTime + moveTime >= now) {
            // The branch condition keeps the eased fraction at 1 or below: a leap begun at 10 with
            // moveTime 1.5 passes 0.5 at 10.75.
            holder_.SetPosition(core::TDEaseFunctions::EaseOutQuad(startPos, targetPos, (now - beginMoveTime) / moveTime));
        } else {
            beginToMove = false;
        }
    }
}

// Only the charge timers stop here; a destroy timer set by OnSkillUse keeps running.
void FollowBombAIController::OnCharacterDead() { RemoveTimers(); }

void FollowBombAIController::ResetObj() {
    BaseAIController::ResetObj();
    StopListening();
    RemoveTimers();
    if (destroyTimerIndex != -1) world_.RemoveTimer(destroyTimerIndex);
    destroyTimerIndex = -1;
    beginToMove = false;
}

OldShieldAIController::OldShieldAIController(IAiUnit& shield, IAiWorld& world, sim::TDVector2 offsetBase, sim::FP rotationBase)
    : baseOffset(offsetBase), baseRotation(rotationBase), rotation(rotationBase), shield_(shield), world_(world) {}

void OldShieldAIController::InitClone(IAiUnit& summoner, sim::FP scaleFactor) {
    shield_.SetLayer(summoner.Layer());
    belongHolderIndex = summoner.Index();
    // Scaled from baseOffset, not from the current offset, so repeated initialisation does not
    // compound the factor.
    offset = baseOffset * scaleFactor;
    shield_.SetPosition(summoner.Position() + offset);
}

// The shield swings with its owner up to an eighth turn either way and then snaps: facing 100
// gives 145 % 90 - 45 = 10, and -30 becomes 330, then 375 % 90 - 45 = -30.
sim::FP OldShieldAIController::Tilt(sim::FP facingDegrees) {
    sim::FP a = facingDegrees;
    if (a < sim::FP(0)) a = a + sim::FP(360);
    sim::FP m = (a + sim::FP(45)) % sim::FP(90);
    return m - sim::FP(45);
}

void OldShieldAIController::OnSyncedUpdate() {
    IAiUnit* owner = world_.Holder(belongHolderIndex);
    if (!owner || owner->IsDead() || owner->IsDisappear()) {
        shield_.DestroyProperty();
        return;
    }
    const sim::FP tilt = Tilt(owner->FacingDegrees());
    shield_.SetPosition(owner->Position() + sim::TDVector2::RotateByPoint(offset, sim::TDVector2::zero, tilt));
    rotation = baseRotation + tilt;
}

std::string ChangeAISpriteController::SpriteFor(int value) const {
    std::string sprite;
    for (const SpriteData& d : dataList) {
        // Both bounds are inclusive and the loop runs on after a hit: with 0 to 50 and then 50 to
        // 100, value 50 takes the second sprite.
        if (d.MinValue <= value && value <= d.MaxValue) sprite = d.SpritePath;
    }
    return sprite;
}

}  // namespace battle::ai
