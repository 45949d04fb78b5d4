/*
 * Implements the behaviour tree tasks that find targets, choose whom to follow, switch trees,
 * judge distance, fight, speak and call for help, and registers them by name. Tasks work together
 * through the tree's shared fields: finders write targetIndex or followTargetIndex, and later
 * tasks resolve those indices through the world on each use, with 0 standing for no target.
 * Configured distances and times are in thousandths and become fixed point before use. Box casts
 * may answer after the update that started them, so their callbacks check the holder again before
 * acting.
 */
#include "battle/ai/tasks/AiTasks.h"

#include "battle/ai/BaseAIController.h"
#include "battle/ai/CampManager.h"
#include "battle/ai/tasks/JudgeTasks.h"
#include "battle/ai/tasks/MoveTasks.h"
#include "battle/ai/tasks/StateTasks.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "platform/log/Logger.h"

#include <algorithm>

namespace battle::ai {

namespace {

sim::FP Milli(int v) { return core::Utils::ToMilliFP(v); }

// A null unit counts as not alive, so the result of a Holder lookup can be passed in directly.
bool Alive(const IAiUnit* u) { return u && !u->IsDead() && !u->IsDisappear(); }

// The enemy finder uses two masks: AttackMask decides whether the present target may be kept,
// AimMask which layers the box cast looks at.
std::int32_t AttackMask(const IAiUnit& u) { return CampManager::GetCampLayerMask(CampManager::GetAttackEnemy(u.Layer())); }
std::int32_t AimMask(const IAiUnit& u) { return CampManager::GetCampLayerMask(CampManager::GetAimEnemy(u.Layer())); }
std::int32_t FriendMask(const IAiUnit& u) { return CampManager::GetCampLayerMask(CampManager::GetNormalFriend(u.Layer())); }
// Tests one layer's bit, so layer must be in 0 to 31: mask 8 holds layer 3 and no other.
bool InMask(std::int32_t mask, int layer) { return (static_cast<std::uint32_t>(mask) >> static_cast<unsigned>(layer)) & 1U; }

}  // namespace

// The strings are the registry keys and repeat the class spelling exactly,
// CheckCallHelpConditioinal included, so respelling one changes the key under which the task is
// found.
void RegisterAiTasks(TaskRegistry& registry) {
    RegisterMoveTasks(registry);
    registry.Register<FindFriendConditional>("FindFriendConditional");
    registry.Register<FindEnemyConditional>("FindEnemyConditional");
    registry.Register<JudgeDistanceConditional>("JudgeDistanceConditional");
    registry.Register<CheckCallHelpConditioinal>("CheckCallHelpConditioinal");
    registry.Register<Attack>("Attack");
    registry.Register<CallHelp>("CallHelp");
    registry.Register<SetAITree>("SetAITree");
    registry.Register<UseSkill>("UseSkill");
    registry.Register<AddOrDeleteCard>("AddOrDeleteCard");
    registry.Register<Speak>("Speak");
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
    registry.Register<SaveAction>("SaveAction");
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
    // radius is half the side of the box: 5000 gives a square of 10 by 10 units around the holder.
    const sim::FP side = Milli(radius) * 2;
    searchSize = sim::TDVector2(side, side);
    nextFindDeltaTimeFP = Milli(nextFindDeltaTime);
}

// Remembered so that a late box cast answer can tell whether the holder still has the index it had
// when the task started.
void FindFriendConditional::OnStart() { holderIndex = holder ? holder->Index() : 0; }

void FindFriendConditional::VisitFields(FieldVisitor& v) {
    v.Int("radius", radius);
    v.Int("nextFindDeltaTime", nextFindDeltaTime);
    v.Bool("isFindOtherTargetImmediately", isFindOtherTargetImmediately);
}

bool FindFriendConditional::CheckTargetCamp(const IAiUnit& target) const { return InMask(FriendMask(*holder), target.Layer()); }

// Drops a target that is gone, dead, hidden or in the wrong camp, then searches. With a valid
// target the task succeeds at once and only refreshes it at intervals: with nextFindDeltaTime 500,
// a search at 10 is repeated no earlier than 10.5. Without a target it searches on every update,
// whatever nextFindTime says.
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
    // Only a forced synchronous search can succeed in the update that starts it; otherwise the
    // found target is seen by a later update.
    return isFindOtherTargetImmediately && bt->targetIndex != 0 ? TaskStatus::Success : TaskStatus::Failure;
}

void FindFriendConditional::Search(bool forceSync) {
    BaseBehaviorTree* tree = bt;
    IAiUnit* self = holder;
    const int index = holderIndex;
    bt->world->BoxCastAll(holder->Position(), searchSize, FriendMask(*holder),
                          WhileAlive([tree, self, index](std::span<IAiUnit* const> items) {
                              // Cleared before the checks, so an empty answer also drops the
                              // previous target.
                              tree->targetIndex = 0;
                              if (self->IsDead() || items.empty() || self->Index() != index) return;
                              for (IAiUnit* item : items) {
                                  // Skips every unit sharing the holder's name, which rules out
                                  // the holder itself, since it stands inside its own box.
                                  if (item->Name() == self->Name()) continue;
                                  // There is no break, so the last suitable unit in the answer
                                  // wins; the distance is not compared here, unlike in the enemy
                                  // search.
                                  if (!item->IsDead() && !item->CannotSetAsTarget()) tree->targetIndex = item->Index();
                              }
                          }),
                          forceSync);
}

void FindEnemyConditional::VisitFields(FieldVisitor& v) {
    FindFriendConditional::VisitFields(v);
    v.Bool("isCheckCallHelp", isCheckCallHelp);
}

bool FindEnemyConditional::CheckTargetCamp(const IAiUnit& target) const { return InMask(AttackMask(*holder), target.Layer()); }

// A unit that did damage within RevengeValidTime becomes the target provisionally; the box cast's
// callback clears that choice when it answers and picks the nearest unit instead.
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
        WhileAlive([tree, self, index, checkCallHelp, world](std::span<IAiUnit* const> items) {
            tree->targetIndex = 0;
            if (self->IsDead() || items.empty() || self->Index() != index) return;
            const sim::TDVector2 from = self->Position();
            IAiUnit* best = nullptr;
            sim::FP bestDistance;
            for (IAiUnit* item : items) {
                if (item->IsDead() || item->CannotSetAsTarget()) continue;
                const sim::FP d = sim::TDVector2::DistanceSquared(item->Position(), from);
                // Squared distances order units as real ones do and need no root. The strict
                // comparison keeps the earlier unit on a tie, so the result depends on the order
                // of the answer.
                if (!best || d < bestDistance) {
                    best = item;
                    bestDistance = d;
                }
            }
            if (best) {
                // The call for help is considered only if the box returned units and none of them
                // was suitable; an empty answer has already returned above.
                tree->targetIndex = best->Index();
            } else if (checkCallHelp) {
                IAiUnit* caller = world->Holder(tree->callHelpHolderIndex);
                if (caller && !caller->CannotSetAsTarget() && !caller->IsDead() &&
                    tree->callHelpTime + CallHelpVaildTime > tree->Now()) {
                    tree->targetIndex = caller->Index();
                }
            }
        }),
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

// Works in two steps on the first dead player other than the holder. One run starts a box cast for
// enemies and fails; the next run, on a later tick, reads isFindEnemy and succeeds if no enemy was
// near and nobody is saving the player. For example, tick 100 casts and tick 101 sets the index,
// provided the answer has come by then; tick 102 casts again.
TaskStatus FindPlayerDeadConditional::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    IAiWorld* world = bt->world;
    // A second call in the same tick gets the stored result, otherwise it would consume the step
    // that the first call had just begun.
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
                              WhileAlive([this, self, expected](std::span<IAiUnit* const> items) {
                                  if (self->IsDead() || self->Index() != expected) return;
                                  isFinded = true;
                                  isFindEnemy = std::any_of(items.begin(), items.end(), [](IAiUnit* u) {
                                      return !u->IsDead() && !u->CannotSetAsTarget();
                                  });
                              }),
                              false);
        }
        // Ends the loop after the first dead player, so further dead players wait until this one
        // no longer qualifies.
        break;
    }
    returnResult = result;
    return result;
}

TaskStatus FindFollowConditional::OnUpdate() {
    if (!bt) return TaskStatus::Failure;
    // 0 copies the tree's follow target into targetIndex and fails if that unit does not exist.
    // The other modes choose an index below and always succeed.
    if (followNewPlayerIndex == 0) {
        if (!bt->world->Holder(bt->followTargetIndex)) return TaskStatus::Failure;
        bt->targetIndex = bt->followTargetIndex;
        return TaskStatus::Success;
    }
    // The choice is made once and kept in newIndex, so later updates do not draw again from the
    // shared random context. A result of 0 counts as no choice and is tried again.
    if (newIndex == 0) {
        const std::vector<int> players = bt->world->PlayerHolders();
        const int count = static_cast<int>(players.size());
        // With three players, -1 or 5 draws a list position from Range(0, 3), while 2 is taken as
        // the holder index itself, not as a position in the list.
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

// Type 1 copies the follow target into targetIndex; type 0 chooses a new follow target and leaves
// targetIndex alone. Any other type is logged and fails.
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
        // An empty slot or a missing unit ends the whole search with Failure; it is not skipped in
        // favour of the next player.
        if (index == 0 || !world->Holder(index)) return TaskStatus::Failure;
        if (!world->IsHandUp(index)) {
            bt->followTargetIndex = index;
            return TaskStatus::Success;
        }
    }
    // Reached when each listed player has IsHandUp set, or the list is empty. Index 1 is then the
    // fallback, except for the holder with that index, which would follow itself.
    if (holder->Index() == 1) return TaskStatus::Failure;
    bt->followTargetIndex = 1;
    return TaskStatus::Success;
}

// Asking for the child is what performs the switch, so this query has side effects despite being
// const. The result is 0 to run the first child or -1 to run none; in a talk tree it is always 0.
int SetAITree::CurrentChildIndex() const {
    IAiWorld* world = bt ? bt->world : nullptr;
    IAiUnit* target = nullptr;
    int child = 0;
    int layer = -1;
    if (bt && bt->IsTalkTree()) {
        // In a talk tree the NPC is the one switched, and it talks no more.
        target = bt->TalkNpcUnit();
        if (!target) return 0;
        target->SetCanNotTalkingAnyMore(true);
        layer = campType != DefaultCamp && world ? CampManager::GetLayerByPrefabInitValue14(campType, world->PkMode())
                                                 : target->Layer();
        // An NPC that ends up on the holder's layer is tied to the holder as its clone; this
        // compares the new layer, which is not applied until the end of the tick.
        if (holder && layer == holder->Layer()) target->InitCloneWith(holder->Index());
    } else {
        if (!holder) return isForceRunChild ? 0 : -1;
        if (holder->HasNpcTalker()) holder->SetCanNotTalkingAnyMore(true);
        target = holder;
        child = isForceRunChild ? 0 : -1;
        // With DefaultCamp layer stays -1 here, which is harmless because the deferred step sets
        // the layer only for another camp.
        if (campType != DefaultCamp && world) layer = CampManager::GetLayerByPrefabInitValue14(campType, world->PkMode());
    }
    target->SetInvincible(false);
    BaseBehaviorTree* targetTree = target->Tree();
    BaseAIController* controller = targetTree ? targetTree->controller : nullptr;
    if (controller && world) {
        // Copied into locals because the step below runs at the end of the tick and must not read
        // this task: when the target is the holder, SetAITree acts on the controller of the very
        // tree this task runs in.
        const int camp = campType;
        const std::string path = aiTreePath;
        const std::string talkSelf = talkSelfConfig;
        const bool walkAround = setWalkAround;
        world->AtEndOfTick([controller, target, world, camp, layer, path, talkSelf, walkAround] {
            if (talkSelf.empty()) {
                controller->SetTalkSelf(nullptr);
            } else {
                const std::optional<TalkSelfRow> row = world->TalkSelf(talkSelf);
                // A name for which the world has no row clears the lines, just as an empty name
                // does.
                controller->SetTalkSelf(row ? &*row : nullptr);
            }
            controller->SetWalkAround(walkAround);
            if (camp != DefaultCamp) target->SetLayer(layer);
            // Comes last, so that the talk lines, the walk-around flag and the layer are in place
            // before the tree is changed.
            controller->SetAITree(path);
        });
    }
    return child;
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
    // Squared once here so that OnUpdate needs no root: radius 3000 becomes 9, and a distance of
    // exactly 3 still succeeds. The fixed position is filled only when no target is needed.
    const sim::FP r = Milli(radius);
    radiusFPSqr = r * r;
    if (!isNeedTarget) pos = sim::TDVector2(Milli(x), Milli(y));
}

TaskStatus JudgeDistanceConditional::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    sim::TDVector2 to = pos;
    if (isNeedTarget) {
        // targetType 0 measures to the attack target, any other value to the follow target; a
        // missing unit is a Failure, not a large distance.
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
    // Uses the resolved skillIndex, not skill, so that the charge stopped is the one OnStart
    // began. EndWeaponAccumlate is not called on this path.
    if (holder) holder->StopWeaponAccumlate(skillIndex);
}

void Attack::VisitFields(FieldVisitor& v) {
    // The position in the list is the stored value: entry 1, WeaponAccumlator, is the attackType
    // that the code above treats as charged, so the order must not change.
    static constexpr const char* kAttackType[] = {"WeaponNormal", "WeaponAccumlator"};
    static constexpr const char* kSkill[] = {"Normal", "SpecialSkill"};
    v.Enum("AttackType", "attackType", attackType, kAttackType);
    v.Enum("SkillType", "skill", skill, kSkill);
}

void UseSkill::OnStart() {
    if (!bt || !holder) return;
    // Holds back move behaviour for as long as the task runs, if so configured; OnEnd lifts it
    // again for both use types.
    bt->cannotRunMoveBehaviour = accumlateCannotMove;
    if (useType == 1) {
        // Without a container for the skill the end time is a default value rather than a queried
        // charge time, so there is no charge to wait for.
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

// Takes back the card that OnStart picked up, so a task that itself deletes a card does nothing
// here. The check for a scene change comes before the holder's equipment is touched.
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
    // The same event TalkSelfController sends for its own lines, with the same argument types;
    // that one always passes false where this passes isForceShow.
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

// Passes the tree's current target to the units of the holder's own camp inside the box. With
// isKeepRunning the task stays Running and casts again on every update.
TaskStatus CallHelp::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    BaseBehaviorTree* tree = bt;
    IAiUnit* self = holder;
    const int index = holderIndex;
    // A mask of the holder's layer alone: layer 10 gives 1024.
    const std::int32_t ownCamp = static_cast<std::int32_t>(1U << static_cast<unsigned>(holder->Layer()));
    bt->world->BoxCastAll(holder->Position(), size, ownCamp,
                          WhileAlive([tree, self, index](std::span<IAiUnit* const> items) {
                              if (self->IsDead() || items.empty() || self->Index() != index) return;
                              for (IAiUnit* item : items) {
                                  if (item->IsDead()) continue;
                                  // targetIndex is read when the answer arrives, so the others get
                                  // the target of that moment, not the one at the time of the
                                  // call.
                                  if (BaseBehaviorTree* other = item->Tree()) other->SetCallHelp(tree->targetIndex);
                              }
                          }),
                          false);
    return isKeepRunning ? TaskStatus::Running : TaskStatus::Success;
}

void CallHelp::VisitFields(FieldVisitor& v) {
    v.Int("radius", radius);
    v.Bool("isKeepRunning", isKeepRunning);
}

}  // namespace battle::ai
