/*
 * Turns a config row into one shape query around the user's hit centre and passes it to the cast
 * damage object. Init reads the shape and creates that object, and InitUserSkillObj finds the
 * transform that supplies position and angle. UseSkill then hands over GetParam as a callback, so
 * centre, angle and scale are read when the cast asks for them. Without a cast damage object the
 * strike does nothing beyond the base skill's part.
 */
#include "battle/skills/HitSkill.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillCharacters.h"
#include "battle/skills/SkillDamageSlot.h"
#include "battle/skills/SkillRowChecks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScratchList.h"
#include "sim/lockstep/TDFollowTransform2D.h"

namespace battle::skills {

using sim::FP;
using sim::TDVector2;

CastShape CastShapeOfCollisionType(int collisionType) {
    if (collisionType == 1) return CastShape::Rect;
    if (collisionType == 3) return CastShape::RectCenter;
    return CastShape::Circle;
}

void HitSkill::Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container, const void* newParent,
                    std::string newInParentValueName) {
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    const int type = skillRow->CollisionType;
    // The entry check comes before the list is dereferenced, since both rectangle types need two
    // numbers. Sizes and radii go through the same conversion as the row's times.
    if (type == 1 || type == 3) {
        const auto& a = skillRow->AttackSize;
        RequireEntries(*skillRow, "AttackSize", EntryCount(a), 2);
        size = TDVector2(MsToSeconds((*a)[0]), MsToSeconds((*a)[1]));
    } else if (type == 2) {
        radius = MsToSeconds(skillRow->Radius);
    } else {
        // Type 0 and unknown types get a radius of one, not the row's Radius.
        radius = FP::One;
    }
    // The pointer stays null if the world has no factory, which is why the methods below test it
    // before use.
    castDamage_.reset();
    if (world.castDamageFactory) {
        castDamage_ = world.castDamageFactory(world, CastShapeOfCollisionType(type));
        castDamage_->InitConfig(*skillRow);
    }
}

// The pointer must really refer to a GameObject, because the cast is unchecked. An empty name
// falls back by type: 2 to HitCircleCenter, 1 to HitCenter and all others to HitRectCenter. A
// missing child gives null.
sim::TDFollowTransform2D* HitSkill::FindSkillHitTransform(const void* userObject, int collisionType,
                                                          const std::string& transformName) {
    if (userObject == nullptr) return nullptr;
    const auto* o = static_cast<const engine::GameObject*>(userObject);
    std::string name = transformName;
    if (name.empty()) name = collisionType == 2 ? "HitCircleCenter" : collisionType == 1 ? "HitCenter" : "HitRectCenter";
    engine::GameObject* child = o->Find(name);
    return child != nullptr ? child->GetComponent<sim::TDFollowTransform2D>() : nullptr;
}

void HitSkill::InitUserSkillObj(const SkillUser* newUser, const SkillPosRotHookData* newHookData) {
    BaseSkill::InitUserSkillObj(newUser, newHookData);
    // A null user clears the pointer, so no transform of the previous user is kept.
    hitCenterFollowTra = newUser != nullptr
                             ? FindSkillHitTransform(newUser->object, skillRow->CollisionType, skillRow->CollisionTransformName)
                             : nullptr;
}

std::optional<FP> HitSkill::DamageDelayTime() const {
    if (!castDamage_) return std::nullopt;
    return castDamage_->damageParam.damageDelayTime;
}

FP HitSkill::GetLastTime() const { return DamageDelayTime().value_or(FP::Zero) + BaseSkill::GetLastTime(); }

void HitSkill::RescaleDamageTimes(FP interval) {
    if (!castDamage_) return;
    DamageParam& p = castDamage_->damageParam;
    // For the times tested against zero, a zero ratio keeps the present value. A ratio of 0.2 with
    // an interval of 1.5 gives 0.3.
    if (damageDelayTimeAndAttackDeltaTimeRatio != FP::Zero) p.damageDelayTime = damageDelayTimeAndAttackDeltaTimeRatio * interval;
    if (moveDelayTimeAndAttackDeltaTimeRatio != FP::Zero) p.attackerMoveDelayTime = moveDelayTimeAndAttackDeltaTimeRatio * interval;
    if (moveTimeAndAttackDeltaTimeRatio != FP::Zero) castDamage_->ChangeAttackMoveTime(moveTimeAndAttackDeltaTimeRatio * interval);
    if (specialTimeAndAttackDeltaTimeRatio != FP::Zero) p.operationTime = specialTimeAndAttackDeltaTimeRatio * interval;
    // These two lock times are written without that test, so a zero ratio sets them to zero.
    p.attackerCannotUseTime = hitCannotUseTimeAndAttackDeltaTimeRatio * interval;
    p.attackerCannotRotateTime = hitCannotRotateTimeAndAttackDeltaTimeRatio * interval;
    if (warningTimeRatio != FP::Zero) warningTime = warningTimeRatio * interval;
}

// A hooked position wins over the transform. With neither, both coordinates are FP::MinValue, a
// marker for having no position rather than a place on the map.
TDVector2 HitSkill::GetPos() const {
    if (hookData != nullptr && hookData->IsHookPos()) return hookData->pos;
    if (hitCenterFollowTra == nullptr) return TDVector2(FP::MinValue, FP::MinValue);
    return hitCenterFollowTra->position();
}

// The rotation hook is tested separately from the position hook, so a strike can take its place
// from the hook and its angle from the transform.
FP HitSkill::GetRot() const {
    if (hookData != nullptr && hookData->IsHookRot()) return hookData->rot;
    return hitCenterFollowTra != nullptr ? hitCenterFollowTra->rotation() : FP::Zero;
}

CastParam HitSkill::GetParam(PropertyHolder* holder) {
    FP scale = FP::One;
    // A bullet's scale replaces the holder's scale; the two are not multiplied together. A base
    // size of 2 by 1 at scale 1.5 becomes 3 by 1.5.
    if (bulletScaleMul) {
        scale = *bulletScaleMul;
    } else if (holder != nullptr) {
        scale = holder->scaleMul;
    }
    CastParam p;
    if (holder != nullptr && castDamage_) p.layerMask = CastLayerMask(*holder, *castDamage_);
    p.center = GetPos();
    p.userObject = user.object;
    const int type = skillRow->CollisionType;
    if (type == 1 || type == 3) {
        p.shape = type == 1 ? CastShape::Rect : CastShape::RectCenter;
        // The trap's own rectangle counts only while the user is a trap; a value left in trapSize
        // has no effect for other users.
        const TDVector2 base = trapSize && user.kind == SkillUserKind::Trap ? *trapSize : size;
        p.size = base * scale;
        p.angle = GetRot();
    } else {
        p.shape = CastShape::Circle;
        p.radius = radius * scale;
    }
    return p;
}

bool HitSkill::Reusable() const {
    return extraSkillArray.empty() && syncTimerIndex->empty() && vessaTimerIndex->empty() &&
           (!castDamage_ || !castDamage_->hitHolderDeltaTimeDic);
}

void HitSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    if (!castDamage_) return;
    engine::BorrowRoom(*syncTimerIndex);  // the first hit's timers take a gone skill's storage
    world_->timer->BeginRecord(syncTimerIndex);
    // CollisionType 0 makes no query: the last branch applies just the attacker's states and
    // movement, and does nothing if the holder is gone.
    if (skillRow->CollisionType != 0) {
        auto getParam = [this](PropertyHolder* h) { return GetParam(h); };
        if (user.kind == SkillUserKind::Trap || user.kind == SkillUserKind::Bullet) {
            // Without an identity function a constant 1 is supplied, so the identity reads the
            // same on every call.
            auto objIndex = userObjIndex ? userObjIndex : std::function<int()>([] { return 1; });
            // Without a push of the user's own every item stays where it is (the cast's default).
            castDamage_->DamageWithoutHolderHandle(holderIndex, getParam, userBeatBack, objIndex);
        } else {
            castDamage_->Damage(holderIndex, getParam);
        }
    } else if (PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex)) {
        castDamage_->HandleStateAndMoveSpeed(h, FacingAngle(h), MoveAngle(h));
    }
    world_->timer->EndRecord();
}

}  // namespace battle::skills
