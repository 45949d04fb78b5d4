/*
 * Prepares a launcher from its config row, points it, turns it over time and makes single bullets.
 * Init must come first, since the other methods read the row and owner it stores; InitUserSkillObj
 * then ties the launcher to a user, whose trap or bullet later supplies masks, scale or rotation.
 * Fire only aims and schedules the turning steps here, while CreateBullet is the call that puts a
 * projectile into the world. LauncherHandle passes the skill's calls on and turns them into no-ops
 * once the component is gone.
 */
#include "battle/weapons/BaseLauncher.h"

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyManager.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/WeaponServices.h"
#include "battle/weapons/WeaponSpawnWorld.h"
#include "config/combat/LauncherArrays.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScratchList.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDRandom.h"
#include "sim/math/SaturatingInt.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

namespace {
// Direction of a vector in degrees, from -180 to 180: (0, 1) gives 90 and (-1, 0) gives 180.
FP AngleOf(const TDVector2& v) { return FP::Atan2(v.y, v.x) * FP::Rad2Deg; }
}  // namespace

std::optional<AimAngles> AimOf(const PropertyHolder& holder) {
    // A holder without a controller fails both casts, as dynamic_cast of null gives null, and ends
    // at nullopt.
    if (const auto* aim = dynamic_cast<const ICharacterAim*>(holder.physicsController())) {
        return AimAngles{aim->moveRotationZ(), aim->direction1RotationZ()};
    }
    if (const auto* body = dynamic_cast<const BasePhysicsController*>(holder.physicsController())) {
        return AimAngles{body->moveRotationZ, body->direction1RotationZ};
    }
    return std::nullopt;
}

// Timer callbacks keep the index and look the holder up when they run, so they hold no pointer to
// a character that may be gone by then.
PropertyHolder* BaseLauncher::HolderOf(int holderIndex) { return PropertyManager::Instance().GetHolder(holderIndex); }

std::vector<FP> BaseLauncher::Expand(std::uint8_t arrayType, const config::ConfigList<int32_t>& list, bool tenths) {
    std::vector<FP> out;
    for (const int v : config::ExpandLauncherList(arrayType, list)) {
        // Angles are written in tenths and times in thousandths: 450 becomes 45 degrees or 0.45 s.
        out.push_back(tenths ? FP(v) * FP::EN1 : core::Utils::ToMilliFP(v));
    }
    return out;
}

bool BaseLauncher::SkillHasLauncherWarnings() const {
    const config::SkillConfigRow* s = owner_.skillRow;
    return s != nullptr && owner_.warningTime != FP::Zero && s->WarningType != 1 && s->WarningEffectType != 4;
}

void BaseLauncher::Init(const std::string& launcherId, FP attackInterval, CreatePrefabCloneData& record,
                        CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) {
    // Must precede SkillHasLauncherWarnings below, which reads owner_.
    owner_ = owner;
    checkNumLimitHelper = cap;
    followTra = GetComponent<sim::TDFollowTransform2D>();
    row = config::LauncherConfig::Current().Get(launcherId);
    if (row->RotateTime) {
        rotateTimeArray = Expand(row->ArrayType, row->RotateTime, false);
        rotateDegreeArray = Expand(row->ArrayType, row->RotateDegree, true);
        // Without an interval there is nothing to divide by; the ratios stay unset and
        // ChangeAttackIntervalTime leaves the times alone.
        if (attackInterval != FP::Zero) {
            rotateTimeAndAttackDeltaTimeRatio.emplace();
            for (const FP t : *rotateTimeArray) rotateTimeAndAttackDeltaTimeRatio->push_back(t / attackInterval);
        }
    }
    // Only the address is kept, so the record has to outlive the launcher's use of it.
    cloneData = &record;
    record.spreadDegree = row->SpreadDegree;
    positionOffset = GetPositionOffset();
    if (SkillHasLauncherWarnings()) {
        bulletScaleY = FP(1);
        // Reads the height from the template, before any bullet exists. A non-zero triggerHeight
        // wins over the trigger's own size, so 1500 gives 1.5; without a template or trigger the
        // height stays 1.
        if (const engine::GameObject* t = WeaponServices::Get().LoadTemplate(row->BulletPath)) {
            if (const auto* trigger = t->GetComponent<sim::FastPhysicsTrigger>()) bulletScaleY = trigger->size.y;
            if (const auto* b = t->GetComponent<BaseBullet>(); b && b->triggerHeight != 0) {
                bulletScaleY = core::Utils::ToMilliFP(b->triggerHeight);
            }
        }
    }
}

TDVector2 BaseLauncher::GetPositionOffset() const {
    if (!row->PositionOffset) return TDVector2();
    const auto& o = *row->PositionOffset;
    // Config values are thousandths: {500, -200} becomes (0.5, -0.2).
    return TDVector2(core::Utils::ToMilliFP(o.at(0)), core::Utils::ToMilliFP(o.at(1)));
}

void BaseLauncher::InitUserSkillObj(const skills::SkillUser* user, const skills::SkillPosRotHookData* newHookData) {
    if (user == nullptr || user->object == nullptr) {
        if (followTra) followTra->SetParent(nullptr, true);
        return;
    }
    // The skill names its user by the scene object; the launcher hangs below it.
    auto* object = const_cast<engine::GameObject*>(static_cast<const engine::GameObject*>(user->object));
    if (followTra) {
        // The launcher sits exactly on its user, with no offset or turn of its own, until Aim or a
        // step of Fire rotates it.
        followTra->SetParent(object, false);
        followTra->SetLocalPosition(TDVector2());
        followTra->SetLocalRotation(FP::Zero);
    }
    // Cleared first, because the launcher may have served another user whose trap or bullet must
    // not supply masks now.
    trap = engine::Ref<engine::Component>();
    bullet = engine::Ref<BaseBullet>();
    // A kept list: a weapon's skills are given their user at every spawn.
    engine::ScratchList<engine::Component*> components;
    object->AppendComponents(components.list);
    for (engine::Component* c : components.list) {
        if (dynamic_cast<ILauncherTrap*>(c) != nullptr) {
            trap = engine::Ref<engine::Component>(c);
            break;
        }
    }
    // A trap takes precedence; the bullet is looked up only without one.
    if (!trap) bullet = engine::Ref<BaseBullet>(object->GetComponent<BaseBullet>());
    // Kept as a bare pointer and read again by Aim and by Fire's first callback, so the hook data
    // must live that long.
    hookData = newHookData;
}

void BaseLauncher::Fire(int holderIndex, BaseDamage& damage) {
    // With AimFrequency 0 the launcher aims once here, before the first callback reads its
    // rotation.
    if (row->AimFrequency == 0) Aim(HolderOf(holderIndex));
    if (!rotateTimeArray) return;
    // The steps share one running rotation and sign, set when the first step's delay is over.
    struct Steps {
        int sign = 1;
        FP rotation;
    };
    // Shared ownership keeps the state alive after Fire returns, and gives each Fire call its own
    // rotation and sign.
    auto steps = std::make_shared<Steps>();
    FP t = DamageDelay(damage);
    // The launcher can be destroyed before a callback runs; the reference then gives null and the
    // callback does nothing.
    engine::Ref<BaseLauncher> self(this);
    Timer().SetTimer(
        [self, steps, holderIndex](int) {
            BaseLauncher* l = self.Get();
            if (l == nullptr) return;
            if (l->hookData != nullptr && l->hookData->IsHookRot()) {
                steps->rotation = l->hookData->rot;
            } else if (HolderOf(holderIndex) != nullptr && l->followTra) {
                steps->rotation = l->followTra->rotation();
            }
            // Beyond 90 degrees either way the launcher faces left, and the steps are mirrored.
            // Starting at 120, steps of 30 and -60 lead to 90 and then 150; starting at 0 they
            // lead to 30 and then -30.
            if (l->row->IsAutoChangeRotateDirection && (steps->rotation > FP(90) || steps->rotation < FP(-90))) {
                steps->sign = -1;
            }
        },
        t);
    for (std::size_t i = 0; i < rotateTimeArray->size(); ++i) {
        // Times add up from the damage delay: a delay of 0.1 s with times 0.2 and 0.3 turns at 0.3
        // s and 0.6 s. They are read now, so a later interval change affects only the next Fire.
        t += (*rotateTimeArray)[i];
        const FP step = rotateDegreeArray.at(i);
        Timer().SetTimer(
            [self, steps, step](int) {
                BaseLauncher* l = self.Get();
                if (l == nullptr) return;
                steps->rotation += step * FP(steps->sign);
                if (l->followTra) l->followTra->SetRotation(steps->rotation);
            },
            t);
    }
}

// Picks the angle from the first source that applies: the hook's rotation, the user bullet's
// rotation, then the holder's target or controller. AimTargetType finally decides how much of that
// angle is used.
void BaseLauncher::Aim(PropertyHolder* holder) {
    FP a;
    if (hookData != nullptr && hookData->IsHookRot()) {
        a = hookData->rot;
        // Even a hooked angle is applied only while there is a bullet or a holder to fire for.
        if (!bullet && holder == nullptr) return;
    } else if (BaseBullet* b = bullet.Get()) {
        a = b->GetComponent<sim::TDTransform2D>()->rotation();
    } else if (holder == nullptr) {
        return;
    } else {
        const TDVector2 here = followTra ? followTra->position() : TDVector2();
        PropertyHolder* target = holder->GetTarget();
        const std::optional<AimAngles> aim = AimOf(*holder);
        const auto physicsAngle = [&] {
            if (!aim) return FP::Zero;
            // AimWay 0 takes direction1RotationZ, other values moveRotationZ.
            return row->AimWay != 0 ? aim->moveRotationZ : aim->direction1RotationZ;
        };
        if (row->PositionOffset) {
            if (target != nullptr && row->AimWay == 0) {
                // Measured from the shifted point, or shots would miss sideways. From (0, 0) with
                // offset (0, 1) and a target at (4, 1) the angle is 0, not the 14 degrees seen
                // from the centre.
                a = AngleOf(target->pos() - (here + positionOffset));
            } else if (holder->physicsController() != nullptr) {
                a = physicsAngle();
            } else {
                a = FP::Zero;
            }
        } else if (holder->physicsController() == nullptr) {
            // Without a controller there is no facing to read, so the target alone gives the
            // direction, and zero stands in when there is no target.
            a = target != nullptr ? AngleOf(target->pos() - here) : FP::Zero;
        } else {
            a = physicsAngle();
        }
    }
    if (followTra == nullptr) return;
    switch (row->AimTargetType) {
        case 0: followTra->SetRotation(FP::Zero); break;
        case 1: followTra->SetRotation(a); break;
        // Left or right only: 120 gives 180, while 90 and -90 still give 0. Types other than 0, 1
        // and 2 leave the rotation as it is.
        case 2: followTra->SetRotation(a > FP(90) || a < FP(-90) ? FP(180) : FP::Zero); break;
        default: break;
    }
}

FP BaseLauncher::GetScale(PropertyHolder* holder) const {
    // A bullet that launches further bullets passes on its own scale, ahead of the holder's.
    if (const BaseBullet* b = bullet.Get()) return b->scaleMul;
    if (holder != nullptr) return holder->bulletScaleMul;
    return FP(1);
}

// Scatters a position around the given point by a random direction and distance; an angle of 90
// with a distance of 2000 adds (0, 2). As the distance is drawn evenly, points lie denser near the
// centre.
TDVector2 BaseLauncher::CalculateOffset(const TDVector2& position) const {
    // Returns before any draw, so a launcher without scatter uses up no numbers of the Normal
    // sequence. For the same reason the order of the two draws below matters: swapping them
    // changes every scattered position.
    if (row->OffsetRadius == 0) return position;
    const int angle = sim::TDRandom::Range(0, 361, sim::RandomSeedType::Normal);
    const int distance = sim::TDRandom::Range(0, sim::InclusiveUpper(row->OffsetRadius), sim::RandomSeedType::Normal);
    return position + TDVector2::RotateByOrigin(TDVector2(core::Utils::ToMilliFP(distance), FP::Zero), FP(angle));
}

IAttackLayerMask* BaseLauncher::GetAttackLayerMask(PropertyHolder* holder) {
    if (holder != nullptr) {
        // The returned pointer is to a member that is refilled on each call, so a later call with
        // another holder changes what earlier receivers see, and it is valid only as long as the
        // launcher.
        holderMask_.holder = engine::Ref<PropertyHolder>(holder);
        return &holderMask_;
    }
    if (engine::Component* t = trap.Get()) return dynamic_cast<ILauncherTrap*>(t);
    // Null when the launcher has neither holder, trap nor bullet.
    return bullet.Get();
}

void BaseLauncher::CreateBullet(CreatePrefabCloneData& record, const TDVector2& position, FP rotation) {
    const TDVector2 p = CalculateOffset(position);
    // Only WarningType 1 hands its warning time to the spawn call; the other types pass zero.
    const bool noWait = owner_.skillRow != nullptr && owner_.skillRow->WarningType == 1;
    engine::GameObject* go = WeaponServices::Get().SyncInstantiate(row->BulletPath, p, rotation,
                                                                   noWait ? owner_.warningTime : FP::Zero, checkNumLimitHelper);
    if (go == nullptr) return;
    engine::ScratchList<ICloneObj*> receivers;
    go->AppendComponents(receivers.list);
    // Each receiver on the object reads the same record, so the caller must have filled it for
    // this shot before calling.
    for (ICloneObj* receiver : receivers.list) receiver->Init(record);
    // The no-wait kind's circle warning is presentation, drawn by the view from the spawn.
    if (noWait) WeaponSpawnWorld::ShowSpawnWarning(p, *go, owner_.warningTime);
}

void BaseLauncher::ChangeAttackIntervalTime(FP interval) {
    if (!rotateTimeAndAttackDeltaTimeRatio || !rotateTimeArray) return;
    // Computed from the stored ratio and not from the current time, so repeated changes don't pile
    // up rounding. A time of 0.2 s at interval 1 has ratio 0.2 and becomes 0.1 s at interval 0.5.
    for (std::size_t i = 0; i < rotateTimeArray->size(); ++i) (*rotateTimeArray)[i] = (*rotateTimeAndAttackDeltaTimeRatio)[i] * interval;
}

// Drops only the kept warning spreads; the launcher's object is destroyed by
// LauncherHandle::Destroy.
void BaseLauncher::Destroy() { warningSpreadDegreeList.reset(); }

// ---- handle ----------------------------------------------------------------------------------

void LauncherHandle::Init(const std::string& launcherId, FP attackInterval, CreatePrefabCloneData& cloneData,
                          CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) {
    if (BaseLauncher* l = launcher_.Get()) l->Init(launcherId, attackInterval, cloneData, cap, owner);
}
void LauncherHandle::InitUserSkillObj(const skills::SkillUser* user, const skills::SkillPosRotHookData* hookData) {
    if (BaseLauncher* l = launcher_.Get()) l->InitUserSkillObj(user, hookData);
}
void LauncherHandle::Fire(int holderIndex, BaseDamage& damage) {
    if (BaseLauncher* l = launcher_.Get()) l->Fire(holderIndex, damage);
}
FP LauncherHandle::GetLastTime() const {
    const BaseLauncher* l = launcher_.Get();
    // A launcher that is gone has nothing left to fire, so the skill gets a duration of zero.
    return l ? l->GetLastTime() : FP::Zero;
}
void LauncherHandle::ChangeAttackIntervalTime(FP interval) {
    if (BaseLauncher* l = launcher_.Get()) l->ChangeAttackIntervalTime(interval);
}
void LauncherHandle::SetWarningSprite(int holderIndex) {
    if (BaseLauncher* l = launcher_.Get()) l->SetWarningSprite(holderIndex);
}
void LauncherHandle::SetWarningSpriteDisactive() {
    if (BaseLauncher* l = launcher_.Get()) l->SetWarningSpriteDisactive();
}
void LauncherHandle::Destroy() {
    if (BaseLauncher* l = launcher_.Get()) {
        // Runs before the object is destroyed, while the component can still clean up.
        l->Destroy();
        WeaponServices::Get().DestroyLocal(l->GetGameObject());
    }
    // Emptied so that a second Destroy, or a call arriving later, finds no launcher and does
    // nothing.
    launcher_ = engine::Ref<BaseLauncher>();
}

}  // namespace battle::weapons
