#include "battle/ai/tasks/AiTasks.h"

#include "battle/ai/BaseAIController.h"
#include "battle/ai/CampManager.h"
#include "battle/ai/tasks/JudgeTasks.h"
#include "battle/ai/tasks/StateTasks.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "platform/log/Logger.h"

#include <algorithm>

namespace battle::ai {

namespace {

sim::FP Milli(int v) { return core::Utils::ToMilliFP(v); }

bool Alive(const IAiUnit* u) { return u && !u->IsDead() && !u->IsDisappear(); }

std::int32_t AttackMask(const IAiUnit& u) { return CampManager::GetCampLayerMask(CampManager::GetAttackEnemy(u.Layer())); }
std::int32_t AimMask(const IAiUnit& u) { return CampManager::GetCampLayerMask(CampManager::GetAimEnemy(u.Layer())); }
std::int32_t FriendMask(const IAiUnit& u) { return CampManager::GetCampLayerMask(CampManager::GetNormalFriend(u.Layer())); }
bool InMask(std::int32_t mask, int layer) { return (static_cast<std::uint32_t>(mask) >> static_cast<unsigned>(layer)) & 1U; }

}  // namespace

void RegisterAiTasks(TaskRegistry& registry) {
    registry.Register<FindFriendConditional>("FindFriendConditional");
    registry.Register<FindEnemyConditional>("FindEnemyConditional");
    registry.Register<JudgeDistanceConditional>("JudgeDistanceConditional");
    registry.Register<CheckCallHelpConditioinal>("CheckCallHelpConditioinal");
    registry.Register<MoveToTarget>("MoveToTarget");
    registry.Register<MoveToTargetPosition>("MoveToTargetPosition");
    registry.Register<BackToStartPointAction>("BackToStartPointAction");
    registry.Register<MoveAround>("MoveAround");
    registry.Register<RotateToTarget>("RotateToTarget");
    registry.Register<Attack>("Attack");
    registry.Register<CallHelp>("CallHelp");
    registry.Register<SetAITree>("SetAITree");
    registry.Register<UseSkill>("UseSkill");
    registry.Register<AddOrDeleteCard>("AddOrDeleteCard");
    registry.Register<Speak>("Speak");
    registry.Register<FollowTarget>("FollowTarget");
    registry.Register<FollowTargetRealTime>("FollowTargetRealTime");
    registry.Register<FindPlayerDeadConditional>("FindPlayerDeadConditional");
    registry.Register<FindFollowConditional>("FindFollowConditional");
    registry.Register<SetFollowIndexConditional>("SetFollowIndexConditional");
    registry.Register<CanSeeConditional>("CanSeeConditional");
    registry.Register<RandomParentTask>("RandomParentTask");
    registry.Register<FrequencyTask>("FrequencyTask");
    registry.Register<FrequencyAction>("FrequencyAction");
    registry.Register<RunningAction>("RunningAction");
    registry.Register<TestConditional>("TestConditional");
    registry.Register<SetSomeStateAction>("SetSomeStateAction");
    registry.Register<SetBloodShowTask>("SetBloodShowTask");
    registry.Register<JudgeHPConditional>("JudgeHPConditional");
    registry.Register<JudgeTargetChangeConditional>("JudgeTargetChangeConditional");
    registry.Register<JudgeWeaponTypeConditional>("JudgeWeaponTypeConditional");
    registry.Register<BeHurtConditional>("BeHurtConditional");
    registry.Register<StateConditional>("StateConditional");
    registry.Register<TargetStateConditional>("TargetStateConditional");
}

// ---------------------------------------------------------------- target finding

void FindFriendConditional::OnAwake() {
    AiTask::OnAwake();
    const sim::FP side = Milli(radius) * 2;
    searchSize = sim::TDVector2(side, side);
    nextFindDeltaTimeFP = Milli(nextFindDeltaTime);
}

void FindFriendConditional::OnStart() { holderIndex = holder ? holder->Index() : 0; }

void FindFriendConditional::VisitFields(FieldVisitor& v) {
    v.Int("radius", radius);
    v.Int("nextFindDeltaTime", nextFindDeltaTime);
    v.Bool("isFindOtherTargetImmediately", isFindOtherTargetImmediately);
}

bool FindFriendConditional::CheckTargetCamp(const IAiUnit& target) const { return InMask(FriendMask(*holder), target.Layer()); }

TaskStatus FindFriendConditional::OnUpdate() {
    if (!bt || !holder || !bt->world) return TaskStatus::Failure;
    IAiUnit* target = bt->world->Holder(bt->targetIndex);
    if (!Alive(target) || !CheckTargetCamp(*target)) bt->targetIndex = 0;
    const sim::FP now = bt->Now();
    if (bt->targetIndex != 0) {
        if (nextFindTime <= now) {
            Search(false);
            nextFindTime = now + nextFindDeltaTimeFP;
        }
        return TaskStatus::Success;
    }
    Search(isFindOtherTargetImmediately);
    nextFindTime = now + nextFindDeltaTimeFP;
    return isFindOtherTargetImmediately && bt->targetIndex != 0 ? TaskStatus::Success : TaskStatus::Failure;
}

void FindFriendConditional::Search(bool forceSync) {
    BaseBehaviorTree* tree = bt;
    IAiUnit* self = holder;
    const int index = holderIndex;
    bt->world->BoxCastAll(holder->Position(), searchSize, FriendMask(*holder),
                          [tree, self, index](std::span<IAiUnit* const> items) {
                              tree->targetIndex = 0;
                              if (self->IsDead() || items.empty() || self->Index() != index) return;
                              for (IAiUnit* item : items) {
                                  if (item->Name() == self->Name()) continue;
                                  if (!item->IsDead() && !item->CannotSetAsTarget()) tree->targetIndex = item->Index();
                              }
                          },
                          forceSync);
}

void FindEnemyConditional::VisitFields(FieldVisitor& v) {
    FindFriendConditional::VisitFields(v);
    v.Bool("isCheckCallHelp", isCheckCallHelp);
}

bool FindEnemyConditional::CheckTargetCamp(const IAiUnit& target) const { return InMask(AttackMask(*holder), target.Layer()); }

void FindEnemyConditional::Search(bool forceSync) {
    IAiWorld* world = bt->world;
    const sim::FP now = bt->Now();
    if (IAiUnit* revenge = world->Holder(bt->damageHolderIndex);
        revenge && !revenge->CannotSetAsTarget() && Alive(revenge) && bt->damageTime + RevengeValidTime > now) {
        bt->targetIndex = revenge->Index();
    }
    BaseBehaviorTree* tree = bt;
    IAiUnit* self = holder;
    const int index = holderIndex;
    const bool checkCallHelp = isCheckCallHelp;
    world->BoxCastAll(
        holder->Position(), searchSize, AimMask(*holder),
        [tree, self, index, checkCallHelp, world](std::span<IAiUnit* const> items) {
            tree->targetIndex = 0;
            if (self->IsDead() || items.empty() || self->Index() != index) return;
            const sim::TDVector2 from = self->Position();
            IAiUnit* best = nullptr;
            sim::FP bestDistance;
            for (IAiUnit* item : items) {
                if (item->IsDead() || item->CannotSetAsTarget()) continue;
                const sim::FP d = sim::TDVector2::DistanceSquared(item->Position(), from);
                if (!best || d < bestDistance) {
                    best = item;
                    bestDistance = d;
                }
            }
            if (best) {
                tree->targetIndex = best->Index();
            } else if (checkCallHelp) {
                IAiUnit* caller = world->Holder(tree->callHelpHolderIndex);
                if (caller && !caller->CannotSetAsTarget() && !caller->IsDead() &&
                    tree->callHelpTime + CallHelpVaildTime > tree->Now()) {
                    tree->targetIndex = caller->Index();
                }
            }
        },
        forceSync);
}

void FindPlayerDeadConditional::OnAwake() {
    AiTask::OnAwake();
    const sim::FP side = Milli(enemySearchRadius) * 2;
    searchSize = sim::TDVector2(side, side);
}

void FindPlayerDeadConditional::VisitFields(FieldVisitor& v) {
    v.Int("targetType", targetType);
    v.Int("enemySearchRadius", enemySearchRadius);
}

TaskStatus FindPlayerDeadConditional::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    IAiWorld* world = bt->world;
    if (runTick == world->Ticks()) return returnResult;
    runTick = world->Ticks();
    TaskStatus result = TaskStatus::Failure;
    for (int index : world->PlayerHolders()) {
        if (index == holder->Index() || index == 0) continue;
        IAiUnit* player = world->Holder(index);
        if (!player || !player->IsDead()) continue;
        if (isFinded) {
            isFinded = false;
            if (!isFindEnemy && !player->IsBeingSaved()) {
                (targetType == 0 ? bt->targetIndex : bt->followTargetIndex) = index;
                result = TaskStatus::Success;
            }
        } else {
            isFinded = true;
            holderIndex = holder->Index();
            IAiUnit* self = holder;
            const int expected = holderIndex;
            world->BoxCastAll(holder->Position(), searchSize, AimMask(*holder),
                              [this, self, expected](std::span<IAiUnit* const> items) {
                                  if (self->IsDead() || self->Index() != expected) return;
                                  isFinded = true;
                                  isFindEnemy = std::any_of(items.begin(), items.end(), [](IAiUnit* u) {
                                      return !u->IsDead() && !u->CannotSetAsTarget();
                                  });
                              },
                              false);
        }
        break;
    }
    returnResult = result;
    return result;
}

TaskStatus FindFollowConditional::OnUpdate() {
    if (!bt) return TaskStatus::Failure;
    if (followNewPlayerIndex == 0) {
        if (!bt->world->Holder(bt->followTargetIndex)) return TaskStatus::Failure;
        bt->targetIndex = bt->followTargetIndex;
        return TaskStatus::Success;
    }
    if (newIndex == 0) {
        const std::vector<int> players = bt->world->PlayerHolders();
        const int count = static_cast<int>(players.size());
        if (followNewPlayerIndex == -1 || followNewPlayerIndex > count) {
            const int pick = bt->context->Range(0, count);
            newIndex = pick >= 0 && pick < count ? players[static_cast<std::size_t>(pick)] : 0;
        } else {
            newIndex = followNewPlayerIndex;
        }
    }
    bt->targetIndex = newIndex;
    return TaskStatus::Success;
}

TaskStatus SetFollowIndexConditional::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    IAiWorld* world = bt->world;
    if (type == 1) {
        if (!world->Holder(bt->followTargetIndex)) return TaskStatus::Failure;
        bt->targetIndex = bt->followTargetIndex;
        return TaskStatus::Success;
    }
    if (type != 0) {
        engine::Logger::Error("SetFollowIndexConditional没有type = " + std::to_string(type) + "的实现");
        return TaskStatus::Failure;
    }
    if (world->ActiveSceneName().find("DreamDramaMap") != std::string::npos) return TaskStatus::Failure;
    for (int index : world->PlayerHolders()) {
        if (index == 0 || !world->Holder(index)) return TaskStatus::Failure;
        if (!world->IsHandUp(index)) {
            bt->followTargetIndex = index;
            return TaskStatus::Success;
        }
    }
    if (holder->Index() == 1) return TaskStatus::Failure;
    bt->followTargetIndex = 1;
    return TaskStatus::Success;
}

int SetAITree::CurrentChildIndex() const {
    if (holder) {
        if (holder->HasNpcTalker()) holder->SetCanNotTalkingAnyMore(true);
        BaseAIController* target = bt ? bt->controller : nullptr;
        IAiUnit* unit = holder;
        IAiWorld* world = bt ? bt->world : nullptr;
        if (target && world) {
            const int camp = campType;
            const std::string path = aiTreePath;
            world->AtEndOfTick([target, unit, world, camp, path] {
                if (camp != DefaultCamp) unit->SetLayer(CampManager::GetLayerByPrefabInitValue14(camp, world->PkMode()));
                target->SetAITree(path);
            });
        }
    }
    return isForceRunChild ? 0 : -1;
}

void SetAITree::VisitFields(FieldVisitor& v) {
    static constexpr const char* kCampType[] = {"DefaultCamp", "EnemyCamp", "PlayerCamp", "PlayerEnemyAttackCamp", "NPCCamp"};
    v.Bool("isUseHolderSerializeTree", isUseHolderSerializeTree);
    v.String("aiTreePath", aiTreePath);
    v.Enum("CampType", "campType", campType, kCampType);
    v.Bool("isForceRunChild", isForceRunChild);
    v.String("talkSelfConfig", talkSelfConfig);
    v.Bool("setWalkAround", setWalkAround);
    Composite::VisitFields(v);
}

// ---------------------------------------------------------------- judging

void JudgeDistanceConditional::OnAwake() {
    AiTask::OnAwake();
    const sim::FP r = Milli(radius);
    radiusFPSqr = r * r;
    if (!isNeedTarget) pos = sim::TDVector2(Milli(x), Milli(y));
}

TaskStatus JudgeDistanceConditional::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    sim::TDVector2 to = pos;
    if (isNeedTarget) {
        IAiUnit* target = bt->world->Holder(targetType == 0 ? bt->targetIndex : bt->followTargetIndex);
        if (!target) return TaskStatus::Failure;
        to = target->Position();
    }
    return sim::TDVector2::DistanceSquared(holder->Position(), to) <= radiusFPSqr ? TaskStatus::Success : TaskStatus::Failure;
}

void JudgeDistanceConditional::VisitFields(FieldVisitor& v) {
    v.Int("radius", radius);
    v.Int("targetType", targetType);
    v.Bool("isNeedTarget", isNeedTarget);
    v.Int("x", x);
    v.Int("y", y);
}

// ---------------------------------------------------------------- movement

void MoveToBase::SetPath() {
    pathFinderNodeList.clear();
    curPathFinderIndex = 0;
    nextNodeTolerateTime = bt->Now() + TolerateTime;
    sim::TDVector2 end;
    if (!Destination(end)) return;
    const sim::TDVector2 start = holder->Position();
    if (sim::TDVector2::DistanceSquared(start, end) <= NearSkipSqr()) return;
    pathFinderNodeList = bt->world->FindPath(start, end);
}

void MoveToBase::OnStart() {
    if (bt && holder) SetPath();
}

TaskStatus MoveToBase::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    if (bt->cannotRunMoveBehaviour) return TaskStatus::Running;
    const int count = static_cast<int>(pathFinderNodeList.size());
    if (nextNodeTolerateTime <= bt->Now()) {
        if (curPathFinderIndex >= count - 1) return TaskStatus::Success;
        SetPath();
        return TaskStatus::Running;
    }
    if (curPathFinderIndex >= count) return TaskStatus::Success;
    sim::TDVector2 node = pathFinderNodeList[static_cast<std::size_t>(curPathFinderIndex)];
    if (sim::TDVector2::DistanceSquared(holder->Position(), node) <= DistanceSqr) {
        ++curPathFinderIndex;
        if (curPathFinderIndex == count) return TaskStatus::Success;
        nextNodeTolerateTime = bt->Now() + TolerateTime;
        node = pathFinderNodeList[static_cast<std::size_t>(curPathFinderIndex)];
    }
    Move((node - holder->Position()).normalized());
    return TaskStatus::Running;
}

void MoveToTarget::OnAwake() {
    AiTask::OnAwake();
    offset = sim::TDVector2(Milli(offsetX), Milli(offsetY));
}

void MoveToTarget::VisitFields(FieldVisitor& v) {
    v.Int("targetType", targetType);
    v.Bool("isAbsoluteOffset", isAbsoluteOffset);
    v.Int("offsetX", offsetX);
    v.Int("offsetY", offsetY);
}

IAiUnit* MoveToTarget::Target() const {
    return bt ? bt->world->Holder(targetType == 0 ? bt->targetIndex : bt->followTargetIndex) : nullptr;
}

bool MoveToTarget::Destination(sim::TDVector2& end) {
    IAiUnit* target = Target();
    if (!Alive(target)) return false;
    const sim::TDVector2 start = holder->Position();
    end = target->Position();
    if (offset != sim::TDVector2::zero) {
        if (isAbsoluteOffset) {
            end = end + offset;
        } else {
            const sim::TDVector2 heading = end - start;
            const sim::FP angle = sim::FP::Atan2(heading.y, heading.x) * sim::FP::Rad2Deg;
            end = end + sim::TDVector2::RotateByPoint(offset, sim::TDVector2::zero, angle);
        }
    }
    return true;
}

TaskStatus MoveToTarget::OnUpdate() {
    // A target that is gone leaves nothing to walk to: never move toward a stale position.
    if (bt && !Alive(Target())) return TaskStatus::Failure;
    return MoveToBase::OnUpdate();
}

void MoveToTargetPosition::OnAwake() {
    AiTask::OnAwake();
    if (beginDegree != endDegree) {
        auto normal = [](int tenths) { return ((tenths % 3600) + 3600) % 3600; };
        beginRandomDegree = normal(beginDegree);
        endRandomDegree = normal(endDegree);
        if (beginRandomDegree >= endRandomDegree) beginRandomDegree -= 3600;
    }
}

void MoveToTargetPosition::VisitFields(FieldVisitor& v) {
    v.Bool("isSetTartgetPosition", isSetTartgetPosition);
    v.Int("x", x);
    v.Int("y", y);
    v.Int("minRadius", minRadius);
    v.Int("maxRadius", maxRadius);
    v.Int("beginDegree", beginDegree);
    v.Int("endDegree", endDegree);
}

sim::FP MoveToTargetPosition::NearSkipSqr() const { return Milli(250); }

bool MoveToTargetPosition::Destination(sim::TDVector2& end) {
    const sim::TDVector2 base = isSetTartgetPosition ? sim::TDVector2(Milli(x), Milli(y)) : bt->targetPosition;
    // The distance is drawn before the angle.
    const int distance = minRadius == maxRadius ? minRadius : bt->context->Range(minRadius, maxRadius + 1);
    const int tenths = beginDegree == endDegree ? beginDegree : bt->context->Range(beginRandomDegree, endRandomDegree + 1);
    if (distance == 0 && tenths == 0) {
        end = base;
    } else {
        const sim::TDVector2 ring(Milli(distance), sim::FP(0));
        end = base + sim::TDVector2::RotateByPoint(ring, sim::TDVector2::zero, sim::FP(tenths) * sim::FP::EN1);
    }
    targetPos = end;
    return true;
}

void MoveAround::OnAwake() {
    AiTask::OnAwake();
    moveDeltaTime = Milli(speed) * (bt ? bt->tickTime : sim::FP(1) / 50);
    if (autoSetMoveTargetMaxRadius != 0 && holder && bt) {
        const sim::TDVector2 centre = holder->Position();
        targetPosArray.clear();
        for (int i = 0; i < randomTargetNum; ++i) {
            const int angle = bt->context->Range(0, 361);
            const int radiusMilli = bt->context->Range(autoSetMoveTargetMinRadius, autoSetMoveTargetMaxRadius + 1);
            const sim::TDVector2 point = centre + sim::TDVector2(Milli(radiusMilli), sim::FP(0));
            targetPosArray.push_back(sim::TDVector2::RotateByPoint(point, centre, sim::FP(angle)));
        }
    }
}

void MoveAround::OnStart() {
    if (!bt || !holder) return;
    const std::vector<sim::TDVector2>& points = autoSetMoveTargetMaxRadius != 0 ? targetPosArray : bt->walkAroundPoints;
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    int k = 0;
    if (lastIndex < 0) {
        k = bt->context->Range(0, n);
    } else if (n > 1) {
        k = bt->context->Range(0, n - 1);
        if (k == lastIndex) k = n - 1;
    }
    lastIndex = k;
    targetPos = points[static_cast<std::size_t>(k)];
    beginMoveTime = bt->Now() + sim::FP::EN1;
    MoveToBase::OnStart();
}

TaskStatus MoveAround::OnUpdate() {
    if (targetPos.x == sim::FP::MaxValue) return TaskStatus::Success;
    return MoveToBase::OnUpdate();
}

void MoveAround::VisitFields(FieldVisitor& v) {
    v.Int("speed", speed);
    v.Int("autoSetMoveTargetMinRadius", autoSetMoveTargetMinRadius);
    v.Int("autoSetMoveTargetMaxRadius", autoSetMoveTargetMaxRadius);
    v.Int("randomTargetNum", randomTargetNum);
}

bool MoveAround::Destination(sim::TDVector2& end) {
    if (targetPos.x == sim::FP::MaxValue) return false;
    end = targetPos;
    return true;
}

sim::FP MoveAround::NearSkipSqr() const { return Milli(250); }

void MoveAround::Move(sim::TDVector2 direction) {
    holder->Move(direction);
    if (bt->Now() >= beginMoveTime) holder->SetPosition(holder->Position() + direction * moveDeltaTime);
}

void RotateToTarget::OnAwake() {
    AiTask::OnAwake();
    rotationPerTick = Milli(rotateSpeed) * sim::FP::EN1;
}

void RotateToTarget::VisitFields(FieldVisitor& v) {
    v.Bool("isNeedTarget", isNeedTarget);
    v.Bool("isRotateImmediately", isRotateImmediately);
    v.Int("rotateSpeed", rotateSpeed);
    v.Bool("runOneTime", runOneTime);
    v.Bool("rotateTarget", rotateTarget);
}

TaskStatus RotateToTarget::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    const sim::FP now = bt->Now();
    if (holder->HasPhysicsController() && now >= nextRotateTime) {
        if (isNeedTarget) {
            IAiUnit* target = bt->world->Holder(bt->targetIndex);
            if (target) {
                sim::TDVector2 origin = holder->Position();
                holder->WeaponPosition(origin);
                const sim::TDVector2 d = target->Position() - origin;
                const sim::FP desired = sim::FP::Atan2(d.y, d.x) * sim::FP::Rad2Deg;
                sim::FP angle = desired;
                if (!isRotateImmediately) {
                    const sim::FP current = holder->FacingDegrees();
                    const sim::FP diff = desired - current;
                    if (sim::FP::Abs(diff) > rotationPerTick) angle = current + (diff > sim::FP(0) ? rotationPerTick : -rotationPerTick);
                }
                holder->RotateDirection1(angle, rotateTarget);
            }
        } else {
            holder->RotateDirection1(holder->MoveRotationZ(), false);
        }
        nextRotateTime = now + RotateDeltaTime;
    }
    return runOneTime ? TaskStatus::Success : TaskStatus::Running;
}

sim::FP BackToStartPointAction::NearSkipSqr() const { return Milli(250); }

bool BackToStartPointAction::Destination(sim::TDVector2& end) {
    end = bt->startPos;
    return true;
}

void FollowTarget::OnAwake() {
    AiTask::OnAwake();
    radiusFP = sim::FP(radius) * sim::FP::EN3;
    radiusFPSqr = radiusFP * radiusFP;
}

void FollowTarget::VisitFields(FieldVisitor& v) {
    v.Bool("isSync", isSync);
    v.Int("radius", radius);
}

void FollowTarget::Replan() {
    pathFinderNodeList.clear();
    IAiUnit* target = bt->world->Holder(bt->targetIndex);
    if (!Alive(target)) return;  // nothing to follow: stand
    const sim::TDVector2 start = holder->Position();
    const sim::TDVector2 to = target->Position();
    if (sim::TDVector2::DistanceSquared(start, to) - DontUsePathFinderRangeSqr <= radiusFPSqr) return;
    const sim::FP length = sim::TDVector2::Distance(start, to);
    const sim::TDVector2 end = start + (to - start) * (sim::FP(1) - radiusFP / length);
    pathFinderNodeList = bt->world->FindPath(start, end);
    if (!pathFinderNodeList.empty() && sim::TDVector2::DistanceSquared(pathFinderNodeList.front(), end) >=
                                           sim::TDVector2::DistanceSquared(start, end)) {
        pathFinderNodeList.erase(pathFinderNodeList.begin());
    }
}

TaskStatus FollowTarget::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    const sim::FP now = bt->Now();
    if (nextRefreshPathTime <= now) {
        Replan();
        nextNodeTime = sim::FP();
        nextRefreshPathTime = now + RefreshPathDeltaTime;
    }
    if (nextNodeTime <= now) {
        if (!pathFinderNodeList.empty()) {
            const sim::TDVector2 v = pathFinderNodeList.front() - holder->Position();
            nextNodeTime = now + v.magnitude() / holder->Speed();
            direction = v.normalized();
            pathFinderNodeList.erase(pathFinderNodeList.begin());
        } else {
            direction = sim::TDVector2::zero;
        }
    }
    holder->Move(direction);
    return TaskStatus::Running;
}

void FollowTarget::OnEnd() {
    nextRefreshPathTime = sim::FP();
    pathFinderNodeList.clear();
    nextNodeTime = sim::FP();
    direction = sim::TDVector2::zero;
}

TaskStatus FollowTargetRealTime::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    IAiUnit* target = bt->world->Holder(bt->targetIndex);
    // A missing target leaves the follower standing rather than heading for a stale point.
    direction = Alive(target) ? (target->Position() - holder->Position()).normalized() : sim::TDVector2::zero;
    holder->Move(direction);
    return TaskStatus::Running;
}

// ---------------------------------------------------------------- combat

void Attack::OnStart() {
    if (!holder) return;
    skillIndex = skill;
    if (skillIndex > 0 && !holder->IsWeaponHasSpecialSkill()) skillIndex = 0;
    if (attackType == 1) {
        accumlatorEndTime = bt->Now() + holder->GetWeaponAccumlateTime(skillIndex);
        holder->StartWeaponAccumlate(skillIndex);
    }
}

TaskStatus Attack::OnUpdate() {
    if (!holder) return TaskStatus::Failure;
    if (attackType == 1) {
        if (accumlatorEndTime > bt->Now()) return TaskStatus::Running;
    } else {
        holder->StartWeaponAccumlate(skillIndex);
    }
    holder->EndWeaponAccumlate(skillIndex);
    return TaskStatus::Success;
}

void Attack::OnConditionalAbort() {
    if (holder) holder->StopWeaponAccumlate(skillIndex);
}

void Attack::VisitFields(FieldVisitor& v) {
    static constexpr const char* kAttackType[] = {"WeaponNormal", "WeaponAccumlator"};
    static constexpr const char* kSkill[] = {"Normal", "SpecialSkill"};
    v.Enum("AttackType", "attackType", attackType, kAttackType);
    v.Enum("SkillType", "skill", skill, kSkill);
}

void UseSkill::OnStart() {
    if (!bt || !holder) return;
    bt->cannotRunMoveBehaviour = accumlateCannotMove;
    if (useType == 1) {
        accumlateEndTime = holder->HasSkillContainer(skill) ? bt->Now() + holder->SkillAccumlateTime(skill) : sim::FP();
        holder->StartSkillAccumlate(skill);
    }
}

TaskStatus UseSkill::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    if (useType == 1) {
        if (accumlateEndTime > bt->Now()) return TaskStatus::Running;
    } else {
        holder->StartSkillAccumlate(skill);
    }
    holder->EndSkillAccumlate(skill);
    return TaskStatus::Success;
}

void UseSkill::OnEnd() {
    if (bt) bt->cannotRunMoveBehaviour = false;
}

void UseSkill::OnConditionalAbort() {
    if (holder) holder->StopSkillAccumlate(skill);
}

void UseSkill::VisitFields(FieldVisitor& v) {
    static constexpr const char* kSkills[] = {"SkillA", "SkillB", "SkillC", "SkillD", "SkillE", "SkillF", "SkillG",
                                              "SkillH", "SkillI", "SkillJ", "SkillK", "SkillL", "SkillM", "SkillN",
                                              "SkillO", "SkillP", "SkillQ", "SkillR", "SkillS", "SkillT", "SkillU"};
    static constexpr const char* kUseType[] = {"Normal", "Accumlate"};
    v.Enum("SkillType", "skill", skill, kSkills);
    v.Enum("UseType", "useType", useType, kUseType);
    v.Bool("accumlateCannotMove", accumlateCannotMove);
}

void AddOrDeleteCard::OnStart() {
    if (!holder || !holder->HasEquipmentManager()) return;
    if (isDelete) holder->ThrowBaseCard(cardConfig);
    else holder->PickUpBaseCard(cardConfig);
}

void AddOrDeleteCard::OnBehaviorComplete() {
    if (!isDeleteCardWhenBehaviourComplete || isDelete || !holder || !bt) return;
    if (bt->world->IsChangingScene() || !holder->HasEquipmentManager()) return;
    holder->ThrowBaseCard(cardConfig);
}

void AddOrDeleteCard::VisitFields(FieldVisitor& v) {
    v.String("cardConfig", cardConfig);
    v.Bool("isDelete", isDelete);
    v.Bool("isDeleteCardWhenBehaviourComplete", isDeleteCardWhenBehaviourComplete);
}

void Speak::OnStart() {
    if (!holder || !bt) return;
    core::EventDispatcher::Instance().Dispatcher("GameEventOnSpeak" + std::to_string(holder->Index()),
                                                 bt->world->Translate(str), isForceShow);
}

void Speak::VisitFields(FieldVisitor& v) {
    v.String("str", str);
    v.Bool("isForceShow", isForceShow);
}

void CallHelp::OnAwake() {
    AiTask::OnAwake();
    const sim::FP side = Milli(radius) * 2;
    size = sim::TDVector2(side, side);
}

void CallHelp::OnStart() { holderIndex = holder ? holder->Index() : 0; }

TaskStatus CallHelp::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    BaseBehaviorTree* tree = bt;
    IAiUnit* self = holder;
    const int index = holderIndex;
    const std::int32_t ownCamp = static_cast<std::int32_t>(1U << static_cast<unsigned>(holder->Layer()));
    bt->world->BoxCastAll(holder->Position(), size, ownCamp,
                          [tree, self, index](std::span<IAiUnit* const> items) {
                              if (self->IsDead() || items.empty() || self->Index() != index) return;
                              for (IAiUnit* item : items) {
                                  if (item->IsDead()) continue;
                                  if (BaseBehaviorTree* other = item->Tree()) other->SetCallHelp(tree->targetIndex);
                              }
                          },
                          false);
    return isKeepRunning ? TaskStatus::Running : TaskStatus::Success;
}

void CallHelp::VisitFields(FieldVisitor& v) {
    v.Int("radius", radius);
    v.Bool("isKeepRunning", isKeepRunning);
}

}  // namespace battle::ai
