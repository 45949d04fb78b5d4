#pragma once
// The game's AI tasks used by the demo trees: target finding, judging, movement and combat.
// Each takes its tree host (`bt`) and character (`holder`) in OnAwake. Integer fields are
// thousandths of a unit or of a second.

#include <string>
#include <vector>

#include "battle/ai/BaseBehaviorTree.h"
#include "battle/ai/tree/Task.h"

namespace battle::ai {

class TaskRegistry;

// Registers the game's task classes under their asset names (no namespace).
void RegisterAiTasks(TaskRegistry& registry);

template <class Base>
class AiTask : public Base {
public:
    void OnAwake() override {
        Base::OnAwake();
        bt = dynamic_cast<BaseBehaviorTree*>(this->owner);
        holder = bt ? bt->propertyHolder : nullptr;
    }
    BaseBehaviorTree* bt = nullptr;
    IAiUnit* holder = nullptr;
};

class FindFriendConditional : public AiTask<Conditional> {
public:
    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;

    int radius = 5000;
    int nextFindDeltaTime = 3000;
    bool isFindOtherTargetImmediately = false;
    sim::FP nextFindDeltaTimeFP;
    sim::FP nextFindTime;
    sim::TDVector2 searchSize;
    int holderIndex = 0;

protected:
    [[nodiscard]] virtual bool CheckTargetCamp(const IAiUnit& target) const;
    virtual void Search(bool forceSync);
};

class FindEnemyConditional : public FindFriendConditional {
public:
    static inline const sim::FP CallHelpVaildTime = sim::FP(2);
    static inline const sim::FP RevengeValidTime = sim::FP(2);
    void VisitFields(FieldVisitor& v) override;
    bool isCheckCallHelp = true;

protected:
    [[nodiscard]] bool CheckTargetCamp(const IAiUnit& target) const override;
    void Search(bool forceSync) override;
};

// A dead team-mate to rescue, once no enemy is near: an enemy check one tick, the choice the next.
class FindPlayerDeadConditional : public AiTask<Conditional> {
public:
    void OnAwake() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int targetType = 1;
    int enemySearchRadius = 5000;
    sim::TDVector2 searchSize;
    bool isFinded = false;
    bool isFindEnemy = false;
    int holderIndex = 0;
    int runTick = -1;
    TaskStatus returnResult = TaskStatus::Failure;
};

class FindFollowConditional : public AiTask<Conditional> {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override { v.Int("followNewPlayerIndex", followNewPlayerIndex); }
    int followNewPlayerIndex = 0;
    int newIndex = 0;
};

class SetFollowIndexConditional : public AiTask<Conditional> {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override { v.Int("type", type); }
    int type = 0;
};

// No line-of-sight test: always succeeds.
class CanSeeConditional : public AiTask<Conditional> {
public:
    TaskStatus OnUpdate() override { return TaskStatus::Success; }
};

class JudgeDistanceConditional : public AiTask<Conditional> {
public:
    void OnAwake() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int radius = 3000;
    int targetType = 0;
    bool isNeedTarget = true;
    int x = 0;
    int y = 0;
    sim::FP radiusFPSqr;
    sim::TDVector2 pos;
};

// Switches the character to another tree and camp at the end of the tick; without
// isForceRunChild it holds its place (no child) until its tree is replaced.
class SetAITree : public AiTask<Composite> {
public:
    enum CampType : int { DefaultCamp = 0, EnemyCamp = 1, PlayerCamp = 2, PlayerEnemyAttackCamp = 3, NPCCamp = 4 };
    [[nodiscard]] bool CanExecute() const override { return executionStatus == TaskStatus::Inactive; }
    [[nodiscard]] int CurrentChildIndex() const override;
    void OnChildExecuted(TaskStatus /*status*/) override { executionStatus = TaskStatus::Success; }
    void OnEnd() override { executionStatus = TaskStatus::Inactive; }
    void VisitFields(FieldVisitor& v) override;
    bool isUseHolderSerializeTree = false;
    std::string aiTreePath;
    int campType = DefaultCamp;
    bool isForceRunChild = false;
    std::string talkSelfConfig;
    bool setWalkAround = false;
    TaskStatus executionStatus = TaskStatus::Inactive;
};

class CheckCallHelpConditioinal : public AiTask<Conditional> {
public:
    TaskStatus OnUpdate() override { return TaskStatus::Success; }
};

// Walks a grid path to a destination, one node at a time: a node not reached within the
// tolerated second ends the move when it was the last one, else the path is planned again.
class MoveToBase : public AiTask<Action> {
public:
    static inline const sim::FP TolerateTime = sim::FP(1);
    static inline const sim::FP DistanceSqr = sim::FP::Half * sim::FP::Half;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override { pathFinderNodeList.clear(); }

    std::vector<sim::TDVector2> pathFinderNodeList;
    int curPathFinderIndex = 0;
    sim::FP nextNodeTolerateTime;

protected:
    // The destination; false when there is none (no path).
    virtual bool Destination(sim::TDVector2& end) = 0;
    // Closer than this (squared) no path is asked for.
    [[nodiscard]] virtual sim::FP NearSkipSqr() const { return DistanceSqr; }
    // Hands the direction to the physics controller.
    virtual void Move(sim::TDVector2 direction) { holder->Move(direction); }
    void SetPath();
};

// Moves toward the target holder (targetType 0) or the followed one, with an offset.
class MoveToTarget : public MoveToBase {
public:
    void OnAwake() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;

    int targetType = 0;
    bool isAbsoluteOffset = false;
    int offsetX = 0;
    int offsetY = 0;
    sim::TDVector2 offset;

protected:
    bool Destination(sim::TDVector2& end) override;

private:
    [[nodiscard]] IAiUnit* Target() const;
};

// Walks to a point: (x, y) or the tree's targetPosition, plus a random ring offset.
class MoveToTargetPosition : public MoveToBase {
public:
    void OnAwake() override;
    void VisitFields(FieldVisitor& v) override;
    bool isSetTartgetPosition = false;
    int x = 0;
    int y = 0;
    int minRadius = 0;
    int maxRadius = 0;
    int beginDegree = 0;
    int endDegree = 0;
    int beginRandomDegree = 0;
    int endRandomDegree = 0;
    sim::TDVector2 targetPos;

protected:
    bool Destination(sim::TDVector2& end) override;
    [[nodiscard]] sim::FP NearSkipSqr() const override;
};

// Wanders between points: its own ring of points around the start, or the walk-around tree's.
class MoveAround : public MoveToBase {
public:
    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int speed = 3000;
    int autoSetMoveTargetMinRadius = 0;
    int autoSetMoveTargetMaxRadius = 0;
    int randomTargetNum = 3;
    sim::FP moveDeltaTime;
    int lastIndex = -1;
    sim::TDVector2 targetPos{sim::FP::MaxValue, sim::FP::MaxValue};
    sim::FP beginMoveTime;
    std::vector<sim::TDVector2> targetPosArray;

protected:
    bool Destination(sim::TDVector2& end) override;
    [[nodiscard]] sim::FP NearSkipSqr() const override;
    void Move(sim::TDVector2 direction) override;
};

// Walks back to where the tree started.
class BackToStartPointAction : public MoveToBase {
protected:
    bool Destination(sim::TDVector2& end) override;
    [[nodiscard]] sim::FP NearSkipSqr() const override;
};

// Walks a path to a point `radius` short of the target, re-planned every second; never ends.
class FollowTarget : public AiTask<Action> {
public:
    static inline const sim::FP RefreshPathDeltaTime = sim::FP(1);
    static inline const sim::FP DontUsePathFinderRangeSqr = sim::FP(4);
    void OnAwake() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    void VisitFields(FieldVisitor& v) override;
    bool isSync = false;
    int radius = 0;
    sim::FP radiusFP;
    sim::FP radiusFPSqr;
    sim::FP nextRefreshPathTime;
    std::vector<sim::TDVector2> pathFinderNodeList;
    sim::FP nextNodeTime;
    sim::TDVector2 direction;

private:
    void Replan();
};

// Heads straight at the target every tick; never ends.
class FollowTargetRealTime : public AiTask<Action> {
public:
    TaskStatus OnUpdate() override;
    void OnEnd() override {
        nextRefreshPathTime = sim::FP();
        direction = sim::TDVector2::zero;
    }
    sim::FP nextRefreshPathTime;
    sim::TDVector2 direction;
};

// Turns the character toward its target (or its movement) in steps every 0.1 s.
class RotateToTarget : public AiTask<Action> {
public:
    static inline const sim::FP RotateDeltaTime = sim::FP::EN1;
    void OnAwake() override;
    void OnStart() override { nextRotateTime = sim::FP(); }
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    bool isNeedTarget = false;
    bool isRotateImmediately = false;
    int rotateSpeed = 90000;
    bool runOneTime = false;
    bool rotateTarget = false;
    sim::FP rotationPerTick;
    sim::FP nextRotateTime;
};

class Attack : public AiTask<Action> {
public:
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnConditionalAbort() override;
    void VisitFields(FieldVisitor& v) override;
    int attackType = 0;  // WeaponNormal 0, WeaponAccumlator 1
    int skill = 0;       // Normal 0, SpecialSkill 1
    sim::FP accumlatorEndTime;
    int skillIndex = 0;
};

class UseSkill : public AiTask<Action> {
public:
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    void OnConditionalAbort() override;
    void VisitFields(FieldVisitor& v) override;
    int skill = 0;    // SkillA .. SkillU: container 0 .. 20
    int useType = 0;  // Normal 0, Accumlate 1
    bool accumlateCannotMove = false;
    sim::FP accumlateEndTime;
};

class AddOrDeleteCard : public AiTask<Action> {
public:
    void OnStart() override;
    void OnBehaviorComplete() override;
    void VisitFields(FieldVisitor& v) override;
    std::string cardConfig;
    bool isDelete = false;
    bool isDeleteCardWhenBehaviourComplete = false;
};

// Raises "GameEventOnSpeak" + the holder's index with the translated line and isForceShow.
class Speak : public AiTask<Action> {
public:
    void OnStart() override;
    void VisitFields(FieldVisitor& v) override;
    std::string str;
    bool isForceShow = false;
};

// Calls the holder's own camp within radius to its current target.
class CallHelp : public AiTask<Action> {
public:
    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int radius = 5000;
    sim::TDVector2 size;
    bool isKeepRunning = false;
    int holderIndex = 0;
};

}  // namespace battle::ai
