#pragma once
// The game's AI tasks used by the demo trees: target finding, judging, movement and combat.
// Each takes its tree host (`bt`) and character (`holder`) in OnAwake. Integer fields are
// thousandths of a unit or of a second.

#include <memory>
#include <string>
#include <utility>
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
        life_ = std::make_shared<char>(0);
    }
    void OnBehaviorComplete() override {
        Base::OnBehaviorComplete();
        life_.reset();
    }
    BaseBehaviorTree* bt = nullptr;
    IAiUnit* holder = nullptr;

protected:
    // A delayed answer (box query, path) that is dropped once the tree that asked was destroyed:
    // its task, tree and character may be gone by then.
    template <class F>
    [[nodiscard]] auto WhileAlive(F f) const {
        return [weak = std::weak_ptr<char>(life_), f = std::move(f)](auto&&... args) mutable {
            if (weak.expired()) return;
            f(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<char> life_;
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
