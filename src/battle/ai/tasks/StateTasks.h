#pragma once
// Small structural and state tasks: a weighted random branch, a bounded-repeat branch with its
// counter action, a task that never finishes, a test task that always fails, the NPC talk switch
// and the health-bar visibility switch. The composites run exactly one child per entry.

#include <vector>

#include "battle/ai/tasks/AiTasks.h"

namespace battle::ai {

template <class Base>
class OneChildComposite : public AiTask<Base> {
public:
    [[nodiscard]] bool CanExecute() const override { return executionStatus == TaskStatus::Inactive; }
    void OnChildExecuted(TaskStatus status) override { executionStatus = status; }
    void OnEnd() override { executionStatus = TaskStatus::Inactive; }
    TaskStatus executionStatus = TaskStatus::Inactive;
};

class RandomParentTask : public OneChildComposite<Composite> {
public:
    void OnStart() override;
    [[nodiscard]] int CurrentChildIndex() const override { return childIndex; }
    void VisitFields(FieldVisitor& v) override;
    std::vector<int> probabilityArray;
    int childIndex = 0;
};

// First child on its first `time` entries (while counting itself), the second one after.
class FrequencyTask : public OneChildComposite<Composite> {
public:
    [[nodiscard]] int CurrentChildIndex() const override;
    void VisitFields(FieldVisitor& v) override;
    int index = 0;
    bool isSelfAdd = true;
    int time = 1;
};

class FrequencyAction : public AiTask<Action> {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int frequencyTaskIndex = -1;
    int num = 1;
};

class RunningAction : public Action {
public:
    TaskStatus OnUpdate() override { return TaskStatus::Running; }
};

class TestConditional : public AiTask<Conditional> {
public:
    TaskStatus OnUpdate() override { return TaskStatus::Failure; }
};

class SetSomeStateAction : public AiTask<Action> {
public:
    void OnStart() override;
    void VisitFields(FieldVisitor& v) override { v.Bool("setCanNotTalkAnyMore", setCanNotTalkAnyMore); }
    bool setCanNotTalkAnyMore = false;
};

// Raises "GameEventOnShowBlood" + the holder's index with isShowBlood, then runs its first child.
class SetBloodShowTask : public OneChildComposite<Composite> {
public:
    [[nodiscard]] int CurrentChildIndex() const override;
    void VisitFields(FieldVisitor& v) override { v.Bool("isShowBlood", isShowBlood); }
    bool isShowBlood = false;
};

// Rescues a dead team-mate in reach through the pick-up controller: after 0.1 s it starts the
// revive and runs while it lasts; it fails when there is nobody to rescue or the revive ended.
class SaveAction : public AiTask<Action> {
public:
    static inline const sim::FP DefaultWaitTime = sim::FP::EN1;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    sim::FP waitTime = DefaultWaitTime;
    sim::FP beginSaveTime;
    bool isCallPickUp = false;
};

}  // namespace battle::ai
