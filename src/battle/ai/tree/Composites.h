#pragma once
// The runtime's composites, decorators and its two deterministic leaf tasks. Each keeps its
// child index and status as plain fields; "reset" (on end) is index 0 and Inactive.

#include <string>
#include <vector>

#include "battle/ai/tree/Behavior.h"
#include "battle/ai/tree/Task.h"

namespace battle::ai {

class Sequence : public Composite {
public:
    [[nodiscard]] int CurrentChildIndex() const override { return currentChildIndex; }
    [[nodiscard]] bool CanExecute() const override;
    void OnChildExecuted(TaskStatus status) override;
    void OnConditionalAbortAt(int childIndex) override;
    void OnEnd() override;
    int currentChildIndex = 0;
    TaskStatus executionStatus = TaskStatus::Inactive;
};

class Selector : public Sequence {
public:
    [[nodiscard]] bool CanExecute() const override;
};

// A sequence over its children in an order chosen on start (`order`: child indexes).
class OrderedSequence : public Sequence {
public:
    [[nodiscard]] int CurrentChildIndex() const override;
    [[nodiscard]] bool CanExecute() const override;
    void OnConditionalAbortAt(int childIndex) override;
    std::vector<int> order;
};

// Children in an order drawn from the simulation's Normal stream on every start, so that every
// peer walks them in the same order.
class RandomSequence : public OrderedSequence {
public:
    void OnStart() override;
    void VisitFields(FieldVisitor& visitor) override;
    int seed = 0;       // kept for old assets; the stream decides
    bool useSeed = false;
};

class RandomSelector : public RandomSequence {
public:
    [[nodiscard]] bool CanExecute() const override;
};

class Parallel : public Composite {
public:
    void OnAwake() override;
    [[nodiscard]] bool CanRunParallelChildren() const override { return true; }
    [[nodiscard]] int CurrentChildIndex() const override { return currentChildIndex; }
    [[nodiscard]] bool CanExecute() const override;
    void OnChildStartedAt(int childIndex) override;
    void OnChildExecutedAt(int childIndex, TaskStatus status) override;
    void OnConditionalAbortAt(int childIndex) override;
    TaskStatus OverrideStatus(TaskStatus status) override;
    void OnEnd() override;
    int currentChildIndex = 0;
    std::vector<TaskStatus> executionStatus;
};

class ParallelSelector : public Parallel {
public:
    TaskStatus OverrideStatus(TaskStatus status) override;
};

class ParallelComplete : public Parallel {
public:
    TaskStatus OverrideStatus(TaskStatus status) override;
};

// Selector over the children ordered by descending priority at start (stable for equals).
class PrioritySelector : public OrderedSequence {
public:
    void OnStart() override;
    [[nodiscard]] bool CanExecute() const override;
};

// Decorators that run their one child while it is inactive or running.
class SingleChildDecorator : public Decorator {
public:
    [[nodiscard]] bool CanExecute() const override {
        return executionStatus == TaskStatus::Inactive || executionStatus == TaskStatus::Running;
    }
    void OnChildExecuted(TaskStatus status) override { executionStatus = status; }
    void OnEnd() override { executionStatus = TaskStatus::Inactive; }
    TaskStatus executionStatus = TaskStatus::Inactive;
};

class Inverter : public SingleChildDecorator {
public:
    TaskStatus Decorate(TaskStatus status) override;
};
class ReturnSuccess : public SingleChildDecorator {
public:
    TaskStatus Decorate(TaskStatus status) override;
};
class ReturnFailure : public SingleChildDecorator {
public:
    TaskStatus Decorate(TaskStatus status) override;
};
class UntilSuccess : public SingleChildDecorator {
public:
    [[nodiscard]] bool CanExecute() const override {
        return executionStatus == TaskStatus::Inactive || executionStatus == TaskStatus::Failure;
    }
};
class UntilFailure : public SingleChildDecorator {
public:
    [[nodiscard]] bool CanExecute() const override {
        return executionStatus == TaskStatus::Inactive || executionStatus == TaskStatus::Success;
    }
};
class Repeater : public SingleChildDecorator {
public:
    [[nodiscard]] bool CanExecute() const override;
    void OnChildExecuted(TaskStatus status) override;
    void OnEnd() override;
    void VisitFields(FieldVisitor& visitor) override;
    int count = 1;
    bool repeatForever = false;
    bool endOnFailure = false;
    int executionCount = 0;
};

// An interrupt point: DoInterrupt stops its subtree with the given status on the next tick.
class Interrupt : public SingleChildDecorator {
public:
    void DoInterrupt(TaskStatus status);
    TaskStatus OverrideStatusOnInterrupt() override { return interruptStatus; }
    TaskStatus interruptStatus = TaskStatus::Failure;
};

// Runs the child of highest utility on its own stack; a failed child leaves the candidates; every
// tick the best candidate is found again and a better one interrupts the running child.
class UtilitySelector : public Composite {
public:
    void OnStart() override;
    [[nodiscard]] bool CanRunParallelChildren() const override { return true; }
    [[nodiscard]] int CurrentChildIndex() const override { return currentChildIndex; }
    [[nodiscard]] bool CanExecute() const override;
    void OnChildStartedAt(int childIndex) override;
    void OnChildExecutedAt(int childIndex, TaskStatus status) override;
    void OnConditionalAbortAt(int childIndex) override;
    TaskStatus OverrideStatus(TaskStatus status) override;
    void OnEnd() override;
    [[nodiscard]] bool CanReevaluate() const override { return true; }
    bool OnReevaluationStarted() override;
    void OnReevaluationEnded(TaskStatus status) override;
    int currentChildIndex = 0;
    TaskStatus executionStatus = TaskStatus::Inactive;
    bool reevaluating = false;
    std::vector<int> availableChildren;

private:
    [[nodiscard]] int Best() const;
};

// A selector whose children run on their own stacks and whose earlier children are tried again
// every tick: when one of them succeeds or runs, the running later child is interrupted;
// otherwise the earlier position and status come back. A disabled child counts as a failure.
class SelectorEvaluator : public Composite {
public:
    [[nodiscard]] bool CanRunParallelChildren() const override { return true; }
    [[nodiscard]] int CurrentChildIndex() const override { return currentChildIndex; }
    [[nodiscard]] bool CanExecute() const override;
    void OnChildStartedAt(int childIndex) override;
    void OnChildExecutedAt(int childIndex, TaskStatus status) override;
    void OnConditionalAbortAt(int childIndex) override;
    TaskStatus OverrideStatus(TaskStatus /*status*/) override { return executionStatus; }
    void OnEnd() override;
    [[nodiscard]] bool CanReevaluate() const override { return true; }
    bool OnReevaluationStarted() override;
    void OnReevaluationEnded(TaskStatus status) override;
    int currentChildIndex = 0;
    TaskStatus executionStatus = TaskStatus::Inactive;
    int storedCurrentChildIndex = -1;
    TaskStatus storedExecutionStatus = TaskStatus::Inactive;
};

// Stops the subtree of each listed Interrupt with Success or Failure on the next tick.
class PerformInterruption : public Action {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& visitor) override;
    std::vector<Task*> interruptTasks;
    bool interruptSuccess = false;
};

// Runs its child only while its conditional holds: evaluated once on entry and, with
// reevaluate, again every tick before anything runs (a failure interrupts the decorator).
class ConditionalEvaluator : public Decorator {
public:
    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    [[nodiscard]] bool CanExecute() const override;
    [[nodiscard]] bool CanReevaluate() const override { return reevaluate; }
    void OnChildExecuted(TaskStatus status) override { executionStatus = status; }
    TaskStatus OverrideStatus(TaskStatus status) override;
    TaskStatus OverrideStatusOnInterrupt() override { return TaskStatus::Failure; }
    void OnEnd() override;
    void VisitFields(FieldVisitor& visitor) override;
    bool reevaluate = false;
    std::unique_ptr<Task> conditionalTask;
    TaskStatus executionStatus = TaskStatus::Inactive;
    mutable bool checkConditionalTask = true;
    mutable bool conditionalTaskFailed = false;
};

// Lets at most maxTaskAccessCount guards of one linked group run their child at once.
class TaskGuard : public Decorator {
public:
    [[nodiscard]] bool CanExecute() const override;
    void OnChildStarted() override;
    void OnChildExecuted(TaskStatus status) override { executionStatus = status; }
    TaskStatus OverrideStatus(TaskStatus status) override;
    void OnEnd() override;
    void VisitFields(FieldVisitor& visitor) override;
    void TaskExecuting(bool increase);
    int maxTaskAccessCount = 1;
    std::vector<Task*> linkedTaskGuards;
    bool waitUntilTaskAvailable = true;
    int executingTasks = 0;
    bool executing = false;
    TaskStatus executionStatus = TaskStatus::Inactive;
};

// Stands for the root of another tree asset, spliced in when the tree is enabled (the
// behaviour-reference tasks; one asset path each).
class BehaviorReference : public Action {
public:
    void VisitFields(FieldVisitor& visitor) override { visitor.String("externalBehavior", externalBehavior); }
    std::string externalBehavior;
};

class BehaviorTreeReference : public BehaviorReference {};

class Wait : public Action {
public:
    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnPause(bool paused) override;
    void OnReset() override;
    void VisitFields(FieldVisitor& visitor) override;
    int waitTime = 1;
    bool randomWait = false;
    int randomWaitMin = 1;
    int randomWaitMax = 1;
    sim::FP waitDuration;
    sim::FP startTime;
    sim::FP pauseTime;
    sim::FP waitTimeFP;
};

class RandomProbability : public Conditional {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& visitor) override;
    int successProbability = 500;
};

}  // namespace battle::ai
