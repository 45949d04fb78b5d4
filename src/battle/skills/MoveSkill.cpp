/*
 * Carries out a skill's move as a chain of timers that starts in UseSkill. After the damage delay,
 * a dash goes through FindTargetPos and CalculateTimeAndSetTimer to repeated DashStep calls, while
 * MoveType 3 goes through BeginMove to repeated ChaseStep calls. A step computes the next
 * position, sweeps the stretch just covered for hits and fires the loop skills that are due. With
 * a warning time, the end point is found during the warning and waits in targetPos until the dash.
 * EnterMoving and Finish are a pair: what the first changes on the character the second puts back,
 * so a path that gives up after EnterMoving has to reach Finish.
 */
#include "battle/skills/MoveSkill.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillCharacters.h"
#include "battle/skills/SkillRowChecks.h"
#include "core/utils/UtilsRandom.h"
#include "platform/engine/ScratchList.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::skills {

using sim::FP;
using sim::TDVector2;

namespace {

// May be null. Timer callbacks capture the index and look the character up again when they run,
// instead of keeping a pointer across ticks.
PropertyHolder* Holder(int holderIndex) { return PropertyManager::Instance().GetHolder(holderIndex); }

// Degrees counter-clockwise from the positive x axis: (0, 3) gives 90.
FP AngleOf(const TDVector2& v) { return FP::Atan2(v.y, v.x) * FP::Rad2Deg; }

TDVector2 UnitAt(FP degrees) {
    const FP r = degrees * FP::Deg2Rad;
    return TDVector2(FP::Cos(r), FP::Sin(r));
}

// Does nothing for a holder without a simulated transform.
void SetSimulatedPosition(PropertyHolder& holder, const TDVector2& p) {
    if (sim::TDTransform2D* t = holder.tdTransform2D()) t->SetPosition(p);
}

void SetMapPower(PropertyHolder& holder, sim::MapLogicPositionPower power) {
    if (sim::TDTransform2D* t = holder.tdTransform2D()) t->SetMapLogicPositionPower(power);
}

void SetLastTickSpeed(PropertyHolder* holder, FP value) {
    if (ISkillMoveBody* body = MoveBodyOf(holder)) body->SetLastTickSpeed(value);
}

}  // namespace

// The values one dash step reads; they live with its timers.
struct MoveSkill::DashState {
    // The motion is stored as start values plus elapsed time, so a step can be computed without
    // the sum of the earlier ones. v is a magnitude; a is signed along direction, negative when
    // the dash slows down.
    FP beginTime, endTime;
    TDVector2 direction;
    FP angle;
    TDVector2 beginPos, lastPos;
    bool isEnd = false;
    FP endSpeed;
    FP v, a;
};

// Unlike a dash, a chase goes from lastPos step by step, because its goal moves. loseTargetTime is
// MaxValue while there is a target, otherwise the moment at which the chase gives up.
struct MoveSkill::ChaseState {
    FP endTime;
    FP loseTargetTime = FP::MaxValue;
    TDVector2 lastTargetPos, lastPos;
    bool isEnd = false;
};

void MoveSkill::Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container, const void* newParent,
                     std::string newInParentValueName) {
    // The base goes first: the lines below read skillRow.
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    damage_.Make(world, CastShape::RectCenter, *skillRow);
    damage().damageParam.operationState = OperationMoveState::SuperArmor;

    const auto& row = *skillRow;
    // MoveType 4 needs the offset even if the row leaves it out, because UseSkill dereferences it
    // without a check.
    if (row.MoveOffset || row.MoveType == 4) RequireEntries(row, "MoveOffset", EntryCount(row.MoveOffset), 2);
    // Two entries per loop skill: the time of its first use, then the interval between uses.
    if (row.UseSkill) RequireEntries(row, "UseSkillTimeParam", EntryCount(row.UseSkillTimeParam), 2 * row.UseSkill->size());
    if (row.MoveType != 3) {
        maxLength = MsToSeconds(row.MaxLength);
        minLength = MsToSeconds(row.MinLength);
    }
    // Speeds and lengths are stored in the row at the same scale as times, hence the shared
    // conversion.
    speed = MsToSeconds(row.MoveSpeed);
    acceleratedSpeed = MsToSeconds(row.AcceleratedSpeed);
    sizeY = MsToSeconds(row.HitWidth);
    offset = TDVector2(FP::Zero, MsToSeconds(row.OffsetY));

    loopSkillArray.clear();
    beginUseSkillTimeArray.clear();
    useSkillDeltaTimeArray.clear();
    beginUseSkillTimeAndAttackDeltaTimeRatio.clear();
    useSkillDeltaTimeAndAttackDeltaTimeRatio.clear();
    if (row.UseSkill) {
        const std::optional<FP> interval = container != nullptr ? container->AttackDeltaTime() : std::nullopt;
        for (std::size_t i = 0; i < row.UseSkill->size(); ++i) {
            loopSkillArray.push_back(Create(world, (*row.UseSkill)[i], container, this));
            const auto& p = *row.UseSkillTimeParam;
            const FP first = MsToSeconds(p[2 * i]);
            const FP delta = MsToSeconds(p[2 * i + 1]);
            beginUseSkillTimeArray.push_back(first);
            useSkillDeltaTimeArray.push_back(delta);
            // The ratios keep the loop timing in step with the attack interval. A first use at 0.5
            // s with an interval of 2 s stores 0.25. Without an interval, or with a zero one, both
            // ratio lists stay empty and RescaleDamageTimes leaves the configured times alone.
            if (interval && *interval != FP::Zero) {
                beginUseSkillTimeAndAttackDeltaTimeRatio.push_back(first / *interval);
                useSkillDeltaTimeAndAttackDeltaTimeRatio.push_back(delta / *interval);
            }
        }
        nextUseLoopSkillTimeArray.assign(loopSkillArray.size(), FP::Zero);
    }
    endDelayTime = MsToSeconds(row.EndDelayTime);
    if (row.MoveOffset) {
        targetOffset = TDVector2(MsToSeconds((*row.MoveOffset)[0]), MsToSeconds((*row.MoveOffset)[1]));
    }
    cloneData.targetHolderIndex = 0;
}

// The loop skills act for the same user, so they are bound along with this one.
void MoveSkill::InitUserSkillObj(const SkillUser* newUser, const SkillPosRotHookData* newHookData) {
    BaseSkill::InitUserSkillObj(newUser, newHookData);
    for (auto& s : loopSkillArray) s->InitUserSkillObj(newUser, newHookData);
}

void MoveSkill::ChangeStateAttackObj(const void* newParent) {
    BaseSkill::ChangeStateAttackObj(newParent);
    for (auto& s : loopSkillArray) s->ChangeStateAttackObj(newParent);
}

// Recomputes the times from the stored ratios, not from the current times, so repeated changes do
// not compound: ratio 0.25 gives 0.25 s at interval 1 and 0.5 s at interval 2. A zero damage ratio
// means the delay is not tied to the interval.
void MoveSkill::RescaleDamageTimes(FP interval) {
    DamageParam& p = damage().damageParam;
    if (damageDelayTimeAndAttackDeltaTimeRatio != FP::Zero) p.damageDelayTime = damageDelayTimeAndAttackDeltaTimeRatio * interval;
    for (std::size_t i = 0; i < beginUseSkillTimeAndAttackDeltaTimeRatio.size(); ++i) {
        beginUseSkillTimeArray[i] = beginUseSkillTimeAndAttackDeltaTimeRatio[i] * interval;
        useSkillDeltaTimeArray[i] = useSkillDeltaTimeAndAttackDeltaTimeRatio[i] * interval;
    }
}

// Also fine when no move is running: Finish then leaves the character's states alone.
void MoveSkill::Stop(int holderIndex) {
    BaseSkill::Stop(holderIndex);
    Finish(holderIndex);
}

void MoveSkill::Destroy() {
    BaseSkill::Destroy();
    for (auto& s : loopSkillArray) s->Destroy();
}

// Drops a search for the end point that has not run yet; -1 means none is pending.
void MoveSkill::SetWarningSpriteDisactive(int holderIndex) {
    BaseSkill::SetWarningSpriteDisactive(holderIndex);
    if (warningSpriteSetTargetTimerIndex != -1) {
        world_->timer->RemoveTimer(warningSpriteSetTargetTimerIndex);
        warningSpriteSetTargetTimerIndex = -1;
    }
}

// ---- states -----------------------------------------------------------------------------

void MoveSkill::HandleState(int holderIndex) { damage_.HandleStateAndMoveSpeed(Holder(holderIndex)); }

// Runs at the warning and again at the use. Both calls set the same values, and isUseSkill tells
// Finish that there is something to undo.
void MoveSkill::EnterMoving(PropertyHolder& holder) {
    isUseSkill = true;
    SetMapPower(holder, sim::MapLogicPositionPower::IsAllowPierceWall);
    holder.SetKinematic(true);
}

// Hands back the id list's storage, the counterpart of the borrowing in AddMoveTimer.
MoveSkill::~MoveSkill() { engine::ReturnRoom(*moveSkillSyncTimerIndex); }

// Timers of a move have to be set through here, since Finish removes just the ids in this list.
// Ids of timers that have already run stay listed until then.
int MoveSkill::AddMoveTimer(sim::SyncTimer::Callback callback, FP delay, int triggerCount, FP deltaTime) {
    if (moveSkillSyncTimerIndex->capacity() < kMoveTimersAtMost) {
        // A gone skill's storage, with room for a whole move: its steps never grow the list.
        engine::BorrowRoom(*moveSkillSyncTimerIndex);
        moveSkillSyncTimerIndex->reserve(kMoveTimersAtMost);
    }
    const int id = world_->timer->SetTimer(std::move(callback), delay, triggerCount, deltaTime);
    moveSkillSyncTimerIndex->push_back(id);
    return id;
}

// Without an area lookup every point counts as area 1, so area comparisons succeed.
int MoveSkill::AreaOf(const TDVector2& p) const { return world_->areaOf ? world_->areaOf(p) : 1; }

FP MoveSkill::UserScale(const PropertyHolder* holder) const { return holder != nullptr ? holder->scaleMul : FP::One; }

// ---- use --------------------------------------------------------------------------------

void MoveSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    PropertyHolder* h = Holder(holderIndex);
    if (h == nullptr) return;
    // MoveType 4 is handed over to the character at once: no moving state is entered and no timer
    // is set, so Finish has nothing to undo for it.
    if (skillRow->MoveType == 4) {
        const auto& m = *skillRow->MoveOffset;  // checked when the skill was made
        h->ConveyorBelt(TDVector2(MsToSeconds(m[0]), MsToSeconds(m[1])));
        return;
    }
    EnterMoving(*h);
    const FP delay = damage().damageParam.damageDelayTime;
    // The states are applied in stages, with the duration set before HandleState each time. With a
    // delay of 0.3 s, a dash of 0.5 s and an end delay of 0.2 s, this call covers 0.3 s and the
    // one at the dash's start 0.7 s.
    damage_.SetBaseDamageTime(delay);
    HandleState(holderIndex);
    AddMoveTimer(
        [this, holderIndex](int) {
            if (skillRow->MoveType == 3) {
                BeginMove(holderIndex);
            } else if (warningTime != FP::Zero) {
                // The point was fixed during the warning, so the dash follows the lane that was
                // shown even if the target has moved since.
                CalculateTimeAndSetTimer(holderIndex, targetPos);
            } else {
                FindTargetPos(holderIndex, [this](int i, TDVector2 p) { CalculateTimeAndSetTimer(i, p); });
            }
        },
        delay);
}

void MoveSkill::SetWarningSprite(int holderIndex) {
    BaseSkill::SetWarningSprite(holderIndex);
    // A chase has no end point to search for in advance.
    if (warningTime == FP::Zero || skillRow->MoveType == 3) return;
    PropertyHolder* h = Holder(holderIndex);
    if (h == nullptr) return;
    EnterMoving(*h);
    // Kept out of the move's timer list and in a field of its own, so that ending the warning can
    // cancel it without ending the move.
    warningSpriteSetTargetTimerIndex = world_->timer->SetTimer(
        [this, holderIndex](int) {
            // The warning shows where the dash will go; the point stays in targetPos for it.
            FindTargetPos(holderIndex, [this](int i, TDVector2 end) { ShowDashWarning(i, end); });
            // It has run, so SetWarningSpriteDisactive has nothing left to remove.
            warningSpriteSetTargetTimerIndex = -1;
        },
        FP::EN1);
}

void MoveSkill::ShowDashWarning(int holderIndex, const TDVector2& end) {
    if (!SkillWorld::viewGroundWarning || skillRow->WarningEffectType == 4) return;
    PropertyHolder* h = Holder(holderIndex);
    if (h == nullptr) return;
    const TDVector2 p = h->pos();
    const FP length = TDVector2::Distance(p, end);
    // The lane template unless the row names another; it lasts the rest of the warning.
    const int type = skillRow->WarningEffectType == 0 ? 1 : skillRow->WarningEffectType;
    // The lane appears EN1 after the warning began, so that much is taken off its duration, down
    // to zero at the least.
    const FP left = warningTime > FP::EN1 ? warningTime - FP::EN1 : FP::Zero;
    // The lane is centred halfway along the dash. From (0, 0) to (6, 0) with offset (0, 1) the
    // centre is (3, 1), the length 6 and the angle 0.
    SkillWorld::viewGroundWarning(this, type, p + offset + (end - p) / FP(2), TDVector2(length, sizeY * UserScale(h)), AngleOf(end - p),
                                  left);
}

void MoveSkill::HideWarningSprite() {
    if (SkillWorld::viewHideGroundWarning) SkillWorld::viewHideGroundWarning(this);
}

// MoveType 0 and 1 dash along the facing if there is a living target; other dash types, and these
// two without a target, use the moving direction. The continuation is not called when there is no
// holder, for MoveType 3, or when the move ends before the ray answers.
void MoveSkill::FindTargetPos(int holderIndex, std::function<void(int, TDVector2)> continuation) {
    if (skillRow->MoveType == 3) return;
    PropertyHolder* h = Holder(holderIndex);
    if (h == nullptr) return;
    const TDVector2 p = h->pos();
    const int type = skillRow->MoveType;
    PropertyHolder* target =
        world_->characters != nullptr ? Holder(world_->characters->LivingTarget(holderIndex)) : nullptr;
    TDVector2 u;
    TDVector2 end;
    if ((type == 0 || type == 1) && target != nullptr) {
        u = UnitAt(FacingAngle(h));
        // A negative speed means a dash backwards: the end point is placed behind the character.
        if (speed < FP::Zero) u = -u;
        if (type == 0) {
            // The target supplies just the distance, not the direction. With limits 2 and 6, a
            // target at 9 gives 6, at 1 gives 2 and at 4 gives 4. Comparing squares leaves the
            // root for the case between the limits.
            const FP d2 = TDVector2::DistanceSquared(target->pos(), p);
            FP length;
            if (d2 > maxLength * maxLength) {
                length = maxLength;
            } else if (d2 < minLength * minLength) {
                length = minLength;
            } else {
                length = FP::Sqrt(d2);
            }
            end = p + u * length;
        } else {
            end = p + u * maxLength;
        }
    } else {
        FP a = MoveAngle(h);
        if (speed < FP::Zero) a = a + FP(180);
        // Takes the point maxLength to the right of the character and turns it around the
        // character by the angle.
        end = TDVector2::RotateByPoint(p + TDVector2(maxLength, FP::Zero), p, a);
        u = UnitAt(a);
    }
    // The offset is in the dash's own frame: x forward, y to the left. With u = (0, 1) and offset
    // (1, 2) the end moves by (-2, 1). This comes after the length limits, so the final distance
    // may lie outside them.
    if (skillRow->MoveOffset) end = end + u * targetOffset.x + TDVector2(-u.y, u.x) * targetOffset.y;
    end = end + core::Utils::GetRandomOffset(skillRow->OffsetRadius);

    // Area 0 is not accepted as a start: the character's last right area replaces it, and if that
    // is 0 too, an error is logged and area 1 is used.
    int area = AreaOf(p);
    if (area == 0) area = static_cast<int>(h->lastRightArea);
    if (area == 0) {
        engine::Logger::Error(h->GetGameObject().Name() + " " + p.ToString() + " " + kIllegalCellError);
        area = 1;
    }
    const int endArea = AreaOf(end);
    if (ISkillMoveBody* body = MoveBodyOf(h)) body->RotateDirection1(AngleOf(end - p));

    // The wall ray is skipped if the end lies in the starting area and the row lets the dash pass
    // static objects; an end in another area is still checked.
    if (endArea == area && skillRow->IsPenetrateStaticObj) {
        targetPos = end;
        continuation(holderIndex, end);
        return;
    }
    if (!world_->raycast) {
        targetPos = end;
        continuation(holderIndex, end);
        return;
    }
    // Finish raises this counter, so a ray answered after the move ended neither overwrites
    // targetPos nor starts a dash.
    const int generation = threadActionIndex;
    world_->raycast(p, end, kRayLayerMask,
                    [this, generation, holderIndex, p, end, continuation](std::optional<TDVector2> hit) {
                        if (generation != threadActionIndex) return;
                        TDVector2 point = end;
                        // Stops one unit short of the wall: a ray from (0, 0) that hits at (5, 0)
                        // gives (4, 0).
                        if (hit) point = *hit - (end - p).normalized();
                        targetPos = point;
                        continuation(holderIndex, point);
                    });
}

// Solves d = v*t + a/2*t*t for the dash time t, then sets the step timer and the end timer.
// Whoever calls it must have put the same point in targetPos, because DashStep lands there.
bool MoveSkill::CalculateTimeAndSetTimer(int holderIndex, const TDVector2& target) {
    PropertyHolder* h = Holder(holderIndex);
    if (h == nullptr) return false;
    const FP d = TDVector2::Distance(h->pos(), target);
    const FP v = FP::Abs(speed);
    // v is a magnitude measured toward the target, so the acceleration changes sign along with a
    // negative speed: speed -10 with acceleration -2 becomes v = 10, a = 2 and still speeds up.
    const FP a = speed < FP::Zero ? -acceleratedSpeed : acceleratedSpeed;
    FP t;
    if (a == FP::Zero) {
        t = d / v;
    } else {
        const FP discriminant = v * v + FP(4) * (a / FP(2)) * d;
        if (discriminant > FP::Zero) {
            const FP root = FP::Sqrt(discriminant);
            const FP t1 = (-v + root) / a;
            const FP t2 = (-v - root) / a;
            // With v = 2, a = 2, d = 8 the roots are 2 and -4, and 2 is taken. With v = 10, a =
            // -4, d = 8 they are 1 and 4: the dash would pass the point at 1 s and come back over
            // it at 4 s, so the earlier one counts.
            if (t1 >= FP::Zero && t2 <= FP::Zero) {
                t = t1;
            } else if (t2 >= FP::Zero && t1 <= FP::Zero) {
                t = t2;
            } else {
                t = t1 < t2 ? t1 : t2;
            }
        } else if (discriminant == FP::Zero) {
            // The speed reaches zero exactly at the point: v = 8, a = -4, d = 8 gives 2 s.
            t = -v / a;
        } else {
            // The deceleration stops the dash short of its point: no move, and the character is
            // released at once instead of staying in the moving state.
            engine::Logger::Error(skillRow->Id + kCannotArriveError);
            Finish(holderIndex);
            return false;
        }
    }
    const FP now = world_->now();
    auto s = std::allocate_shared<DashState>(engine::pool::Allocator<DashState>{});  // one a dash: a recycled block
    s->beginTime = now;
    s->endTime = now + t;
    s->direction = (target - h->pos()).normalized();
    s->angle = AngleOf(target - h->pos());
    s->beginPos = s->lastPos = h->pos();
    s->v = v;
    s->a = a;
    damage_.SetBaseDamageTime(t + endDelayTime);
    HandleState(holderIndex);
    StartLoopSkills();
    // The trigger count is a mere ceiling; the Finish timer set below ends the stepping.
    AddMoveTimer([this, holderIndex, s](int) { DashStep(holderIndex, *s); }, FP::EN3, 100000, FP::Zero);
    if (endDelayTime != FP::Zero) {
        // Arrival: the trail effects end and the animator moves to its last stage (view only).
        AddMoveTimer([](int) {}, t);
        AddMoveTimer([this, holderIndex](int) { Finish(holderIndex); }, t + endDelayTime);
    } else {
        // Finish waits EN1 past the arrival to leave room for a step at or after endTime, the one
        // that puts the character on targetPos. With an end delay, that delay does the same.
        AddMoveTimer([this, holderIndex](int) { Finish(holderIndex); }, t + FP::EN1);
    }
    return true;
}

// Sets the first due times from now, so it runs at the start of the movement and not at the use,
// which may lie a damage delay earlier.
void MoveSkill::StartLoopSkills() {
    const FP now = world_->now();
    nextUseLoopSkillTimeArray.resize(loopSkillArray.size());
    for (std::size_t i = 0; i < loopSkillArray.size(); ++i) nextUseLoopSkillTimeArray[i] = now + beginUseSkillTimeArray[i];
}

void MoveSkill::UseLoopSkill(int holderIndex) {
    const FP now = world_->now();
    for (std::size_t i = 0; i < loopSkillArray.size(); ++i) {
        if (now >= nextUseLoopSkillTimeArray[i]) {
            loopSkillArray[i]->UseSkillDirectly(holderIndex);
            // Adds to the planned time, not to now, so a late step does not shift the rhythm. With
            // a first use at 0.2 s and an interval of 0.5 s, a move begun at 10 fires at the first
            // steps from 10.2, 10.7 and so on. A skill fires at most once per step.
            nextUseLoopSkillTimeArray[i] = nextUseLoopSkillTimeArray[i] + useSkillDeltaTimeArray[i];
        }
    }
}

// Casts one rectangle over the whole stretch between two positions, so a fast move does not skip
// characters standing between them. A zero width means the move itself hits nothing.
void MoveSkill::Sweep(int holderIndex, const TDVector2& from, const TDVector2& to, FP length, FP angle) {
    if (sizeY == FP::Zero || damage_.cast() == nullptr) return;
    PropertyHolder* h = Holder(holderIndex);
    CastParam p;
    p.shape = CastShape::RectCenter;
    p.center = ((from + offset) + (to + offset)) / FP(2);
    p.size = TDVector2(length, sizeY * UserScale(h));
    p.angle = angle;
    if (h != nullptr) p.layerMask = CastLayerMask(*h, *damage_.cast());
    const int generation = threadActionIndex;
    // The first callback reports that the move has ended since the cast was made; the second
    // applies the pause between hits on the same character.
    damage_.cast()->DamageForMoveSkill(
        holderIndex, p, [this, generation] { return generation != threadActionIndex; },
        [this](const HitTarget& item) { return CanHitItem(item); });
}

void MoveSkill::DashStep(int holderIndex, DashState& s) {
    PropertyHolder* h = Holder(holderIndex);
    // The step timer keeps running through the end delay; from here on it just keeps the speed
    // reported and no longer moves the character.
    if (s.isEnd) {
        SetLastTickSpeed(h, s.endSpeed + FP(5));
        return;
    }
    const FP now = world_->now();
    TDVector2 pos;
    if (now >= s.endTime) {
        // Lands on the exact point instead of using the formula, which would overshoot when the
        // tick falls after endTime.
        pos = targetPos;
        s.isEnd = true;
        s.endSpeed = s.v + (s.endTime - s.beginTime) * s.a;
        SetLastTickSpeed(h, s.endSpeed + FP(5));
    } else {
        const FP e = now - s.beginTime;
        // Start plus v*e plus a/2*e*e along the direction: v = 10, a = -4, e = 0.5 gives 4.5 from
        // the start.
        pos = s.beginPos + s.direction * s.v * e + s.direction * (s.a / FP(2)) * e * e;
        SetLastTickSpeed(h, s.v + e * s.a + FP(5));
    }
    // The character is moved before the loop skills fire, so they start from the new position.
    // lastPos changes last because the sweep still needs the old one.
    if (h != nullptr) SetSimulatedPosition(*h, pos);
    UseLoopSkill(holderIndex);
    Sweep(holderIndex, s.lastPos, pos, TDVector2::Distance(s.lastPos, pos), s.angle);
    s.lastPos = pos;
}

void MoveSkill::BeginMove(int holderIndex) {
    PropertyHolder* h = Holder(holderIndex);
    PropertyHolder* target =
        world_->characters != nullptr ? Holder(world_->characters->LivingTarget(holderIndex)) : nullptr;
    // UseSkill has already put the character in the moving state, so giving up has to go through
    // Finish.
    if (h == nullptr || target == nullptr || target->isDead()) {
        Finish(holderIndex);
        return;
    }
    // The collider stays off for the whole chase; Finish turns it on again.
    h->SetTDColliderDisable(true);
    auto s = std::make_shared<ChaseState>();
    const FP followTime = MsToSeconds(skillRow->FollowTime);
    s->endTime = world_->now() + followTime;
    damage_.SetBaseDamageTime(followTime);
    HandleState(holderIndex);
    s->lastTargetPos = target->pos();
    s->lastPos = h->pos();
    StartLoopSkills();
    AddMoveTimer([this, holderIndex, s](int) { ChaseStep(holderIndex, *s); }, FP::EN3, 100000, FP::Zero);
}

void MoveSkill::ChaseStep(int holderIndex, ChaseState& s) {
    // During an end delay the step timer is still alive, and this keeps it from ending the chase a
    // second time.
    if (s.isEnd) return;
    const FP now = world_->now();
    PropertyHolder* h = Holder(holderIndex);
    // Time running out is not enough: the character must also be in the same area as the target's
    // last position. Otherwise it keeps moving, so that the chase does not end on the wrong side
    // of a wall.
    if ((now >= s.endTime || now >= s.loseTargetTime) && AreaOf(s.lastPos) == AreaOf(s.lastTargetPos)) {
        s.isEnd = true;
        if (endDelayTime != FP::Zero) {
            damage_.SetBaseDamageTime(endDelayTime);
            HandleState(holderIndex);
            AddMoveTimer([this, holderIndex](int) { Finish(holderIndex); }, endDelayTime);
        } else {
            Finish(holderIndex);
        }
        return;
    }
    PropertyHolder* target =
        world_->characters != nullptr ? Holder(world_->characters->LivingTarget(holderIndex)) : nullptr;
    if (target != nullptr) {
        // Losing the target starts a grace time of half a second, and having one again cancels it.
        // Lost at 4.0, the chase may end from 4.5; meanwhile it heads for the last known position.
        s.loseTargetTime = FP::MaxValue;
    } else if (s.loseTargetTime == FP::MaxValue) {
        s.loseTargetTime = now + FP::Half;
    }
    const FP dt = world_->lockedTimeStep;
    // The states were applied for the follow time, which is over, so they are renewed one step at
    // a time while the chase goes on.
    if (now >= s.endTime) {
        damage_.SetBaseDamageTime(dt);
        HandleState(holderIndex);
    }
    if (target != nullptr) s.lastTargetPos = target->pos();
    const TDVector2 u = (s.lastTargetPos - s.lastPos).normalized();
    const FP angle = AngleOf(s.lastTargetPos - s.lastPos);
    TDVector2 pos;
    if (acceleratedSpeed == FP::Zero) {
        pos = s.lastPos + u * speed * dt;
        SetLastTickSpeed(h, speed + FP(5));
    } else {
        const FP w = speed + acceleratedSpeed * dt;
        pos = s.lastPos + u * w * dt + u * (acceleratedSpeed / FP(2)) * dt * dt;
        SetLastTickSpeed(h, w + FP(5));
    }
    const FP radius = h != nullptr ? h->colliderRadius : FP::Zero;
    // The rectangle reaches beyond both ends of the step by the collider radius plus 1. A step of
    // 0.3 with radius 0.5 is swept over a length of 3.3.
    Sweep(holderIndex, s.lastPos, pos, TDVector2::Distance(s.lastPos, pos) + FP(2) * radius + FP(2), angle);
    if (h != nullptr && !h->isDead()) {
        SetSimulatedPosition(*h, pos);
        if (ISkillMoveBody* body = MoveBodyOf(h)) body->RotateDirection1(angle);
    }
    UseLoopSkill(holderIndex);
    s.lastPos = pos;
}

bool MoveSkill::CanHitItem(const HitTarget& item) {
    if (item.holder == nullptr) return true;
    const FP now = world_->now();
    const auto it = hitHolderTime.find(item.holder->index);
    if (it != hitHolderTime.end() && it->second > now) return false;
    hitHolderTime[item.holder->index] = now + kHitInterval;
    return true;
}

// Ends a move from whatever stage it is in, and may be called repeatedly. The counter goes up
// first, so that answers still on their way count as late.
void MoveSkill::Finish(int holderIndex) {
    threadActionIndex += 1;
    for (const int id : *moveSkillSyncTimerIndex) world_->timer->RemoveTimer(id);
    moveSkillSyncTimerIndex->clear();
    // The character is restored just if this skill changed it. The flag is cleared even when the
    // holder is gone, so a later Finish does not reset a character that takes the same index.
    if (isUseSkill) {
        if (PropertyHolder* h = Holder(holderIndex)) {
            h->SetTDColliderDisable(false);
            h->SetKinematic(false);
            SetMapPower(*h, sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
            ResetUserStates(*h);
        }
        isUseSkill = false;
    }
    // The next move may hit the same characters at once, without waiting out the pause from this
    // one.
    hitHolderTime.clear();
    for (auto& s : loopSkillArray) s->Stop(holderIndex);
}

}  // namespace battle::skills
