/*
 * Decides which child of a tree node goes next and what the node's own result is. Composites and
 * decorators do not run their children: they answer CanExecute and CurrentChildIndex, take in
 * child starts and results through the OnChild callbacks, and turn what they recorded into a
 * status in OverrideStatus or Decorate. That record stays in the task between calls, so OnEnd has
 * to clear it before the next run. Nodes that stop a running child go through
 * BehaviorManager::Interrupt, while time and random draws come from the owner's ITreeContext. The
 * registry at the end creates the same tasks by full type name.
 */
#include "battle/ai/tree/Composites.h"

#include <algorithm>

#include "battle/ai/tree/BehaviorManager.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "core/utils/UtilsMath.h"

namespace battle::ai {

namespace {
// A task without an owner falls back to the default context; an owned one needs its owner's
// context to be set, since it is dereferenced here.
ITreeContext& Context(const Task& task) { return task.owner ? *task.owner->context : DefaultTreeContext(); }
int ChildCount(const ParentTask& t) { return static_cast<int>(t.children.size()); }
}  // namespace

// The index bound ends the run after the last child and the status test ends it at the first
// failure. With three children where the second fails, the index is 2 and still in range, so the
// status is what stops it.
bool Sequence::CanExecute() const { return currentChildIndex < ChildCount(*this) && executionStatus != TaskStatus::Failure; }
bool Selector::CanExecute() const { return currentChildIndex < ChildCount(*this) && executionStatus != TaskStatus::Success; }

void Sequence::OnChildExecuted(TaskStatus status) {
    ++currentChildIndex;
    executionStatus = status;
}
// Resumes at the given child. The old result must go too: a leftover Failure would make CanExecute
// refuse the child just selected.
void Sequence::OnConditionalAbortAt(int childIndex) {
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::Inactive;
}
void Sequence::OnEnd() {
    executionStatus = TaskStatus::Inactive;
    currentChildIndex = 0;
}

// Here currentChildIndex is a position in order, not a child index. With order {2, 0, 1}, position
// 0 yields child 2; a position past the end yields 0.
int OrderedSequence::CurrentChildIndex() const {
    return currentChildIndex < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(currentChildIndex)] : 0;
}
// Bounded by order rather than by children, so nothing can run until a subclass has filled order
// in OnStart.
bool OrderedSequence::CanExecute() const {
    return currentChildIndex < static_cast<int>(order.size()) && executionStatus != TaskStatus::Failure;
}
bool RandomSelector::CanExecute() const {
    return currentChildIndex < static_cast<int>(order.size()) && executionStatus != TaskStatus::Success;
}
void RandomSequence::OnStart() {
    // Fisher-Yates from the last position down, one Normal-stream draw per position.
    order.resize(children.size());
    // Starting again from 0, 1, 2... makes the result depend on this start's draws alone, not on
    // the previous shuffle.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    for (int i = static_cast<int>(order.size()) - 1; i > 0; --i) {
        // The upper bound is exclusive, so j may equal i and leave the entry in place. Changing
        // how many draws are made here would shift the results of later draws from the same
        // stream.
        const int j = Context(*this).Range(0, i + 1);
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
}
// The argument is a child index, so it has to be turned back into a position: with order {2, 0,
// 1}, child 0 gives position 1. A child not found in order restarts from the first position.
void OrderedSequence::OnConditionalAbortAt(int childIndex) {
    auto it = std::find(order.begin(), order.end(), childIndex);
    currentChildIndex = it == order.end() ? 0 : static_cast<int>(it - order.begin());
    executionStatus = TaskStatus::Inactive;
}
void RandomSequence::VisitFields(FieldVisitor& visitor) {
    visitor.Int("seed", seed);
    visitor.Bool("useSeed", useSeed);
    Composite::VisitFields(visitor);
}

// Makes one slot per child. The child callbacks index this vector without a bounds check, so this
// must run before the first child starts.
void Parallel::OnAwake() { executionStatus.assign(children.size(), TaskStatus::Inactive); }
bool Parallel::CanExecute() const { return currentChildIndex < ChildCount(*this); }
// The index advances when a child starts, not when it finishes, which lets the next child start
// while this one is still running.
void Parallel::OnChildStartedAt(int childIndex) {
    ++currentChildIndex;
    executionStatus[static_cast<std::size_t>(childIndex)] = TaskStatus::Running;
}
void Parallel::OnChildExecutedAt(int childIndex, TaskStatus status) { executionStatus[static_cast<std::size_t>(childIndex)] = status; }
// Goes back to the first child and forgets every result, whichever child caused the abort.
void Parallel::OnConditionalAbortAt(int childIndex) {
    currentChildIndex = 0;
    for (auto& s : executionStatus) s = TaskStatus::Inactive;
    (void)childIndex;
}
// Ignores the incoming status and judges the slots. One Failure decides at once, even with
// siblings still running: {Running, Failure} gives Failure, {Success, Running} gives Running. An
// Inactive slot does not hold up completion.
TaskStatus Parallel::OverrideStatus(TaskStatus /*status*/) {
    bool complete = true;
    for (TaskStatus s : executionStatus) {
        if (s == TaskStatus::Running) complete = false;
        else if (s == TaskStatus::Failure) return TaskStatus::Failure;
    }
    return complete ? TaskStatus::Success : TaskStatus::Running;
}
void Parallel::OnEnd() {
    // Slots are overwritten rather than removed, because their number is set in OnAwake and not on
    // start.
    for (auto& s : executionStatus) s = TaskStatus::Inactive;
    currentChildIndex = 0;
}
// Mirror of Parallel: one Success decides at once, and Failure is returned when no slot is Running
// or Success, which includes having no children.
TaskStatus ParallelSelector::OverrideStatus(TaskStatus /*status*/) {
    bool complete = true;
    for (TaskStatus s : executionStatus) {
        if (s == TaskStatus::Running) complete = false;
        else if (s == TaskStatus::Success) return TaskStatus::Success;
    }
    return complete ? TaskStatus::Failure : TaskStatus::Running;
}
// Slots are read in child order, not in order of finishing: {Running, Failure, Success} gives
// Failure because the second slot is met first.
TaskStatus ParallelComplete::OverrideStatus(TaskStatus /*status*/) {
    for (TaskStatus s : executionStatus) {
        if (s == TaskStatus::Failure) return TaskStatus::Failure;
        if (s == TaskStatus::Success || s == TaskStatus::Inactive) {
            // Inactive only before the children started: the first settled child decides.
            if (s == TaskStatus::Success) return TaskStatus::Success;
        }
    }
    // No child has started, for example because there are none, so there is nothing to wait for.
    if (currentChildIndex == 0) return TaskStatus::Success;
    return TaskStatus::Running;
}

// Insertion sort by descending priority, with priorities kept in step with order. The strict
// comparison places equals behind earlier ones: priorities 1, 3, 3 give order {1, 2, 0}.
// Priorities are read once per start, so a later change does not reorder a run in progress.
void PrioritySelector::OnStart() {
    order.clear();
    std::vector<float> priorities;
    for (int i = 0; i < ChildCount(*this); ++i) {
        const float p = children[static_cast<std::size_t>(i)]->GetPriority();
        std::size_t at = order.size();
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (priorities[k] < p) {
                at = k;
                break;
            }
        }
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
        priorities.insert(priorities.begin() + static_cast<std::ptrdiff_t>(at), p);
    }
}
// Replaces the inherited rule of stopping on Failure: here a failure moves on to the next priority
// and a success ends the run.
bool PrioritySelector::CanExecute() const {
    return currentChildIndex < static_cast<int>(order.size()) && executionStatus != TaskStatus::Success;
}

// Running and Inactive pass through unchanged, so a child still at work is not reported as
// finished.
TaskStatus Inverter::Decorate(TaskStatus status) {
    if (status == TaskStatus::Success) return TaskStatus::Failure;
    if (status == TaskStatus::Failure) return TaskStatus::Success;
    return status;
}
TaskStatus ReturnSuccess::Decorate(TaskStatus status) { return status == TaskStatus::Failure ? TaskStatus::Success : status; }
TaskStatus ReturnFailure::Decorate(TaskStatus status) { return status == TaskStatus::Success ? TaskStatus::Failure : status; }

// executionCount holds finished runs, so a count of 3 allows the child at 0, 1 and 2.
// repeatForever bypasses the count, while endOnFailure stops either mode after a failed run. A
// count of 0 without repeatForever runs nothing.
bool Repeater::CanExecute() const {
    return (repeatForever || executionCount < count) && (!endOnFailure || executionStatus != TaskStatus::Failure);
}
void Repeater::OnChildExecuted(TaskStatus status) {
    ++executionCount;
    executionStatus = status;
}
void Repeater::OnEnd() {
    executionCount = 0;
    executionStatus = TaskStatus::Inactive;
}
void Repeater::VisitFields(FieldVisitor& visitor) {
    visitor.Int("count", count);
    visitor.Bool("repeatForever", repeatForever);
    visitor.Bool("endOnFailure", endOnFailure);
}

// The status is stored before the manager is called, because the call does not pass it on;
// OverrideStatusOnInterrupt supplies it from the field. Without an owner nothing is interrupted.
void Interrupt::DoInterrupt(TaskStatus status) {
    interruptStatus = status;
    if (owner) (owner->manager ? *owner->manager : BehaviorManager::Instance()).Interrupt(*owner, *this);
}

// The strict comparison gives ties to the earlier candidate, and candidates stay in ascending
// child order. With none left the result is 0, so callers must check availableChildren before
// relying on it.
int UtilitySelector::Best() const {
    int best = availableChildren.empty() ? 0 : availableChildren.front();
    float bestUtility = -3.4e38f;
    for (int i : availableChildren) {
        const float u = children[static_cast<std::size_t>(i)]->GetUtility();
        if (u > bestUtility) {
            bestUtility = u;
            best = i;
        }
    }
    return best;
}

void UtilitySelector::OnStart() {
    availableChildren.clear();
    for (int i = 0; i < static_cast<int>(children.size()); ++i) availableChildren.push_back(i);
    executionStatus = TaskStatus::Inactive;
    currentChildIndex = Best();
}

// Refusing while Running keeps this to one child at a time, although the class allows parallel
// children. A Failure does not block, so the next candidate can be tried.
bool UtilitySelector::CanExecute() const {
    if (executionStatus == TaskStatus::Success || executionStatus == TaskStatus::Running || reevaluating) return false;
    return !availableChildren.empty();
}

void UtilitySelector::OnChildStartedAt(int /*childIndex*/) { executionStatus = TaskStatus::Running; }

// A failed child leaves the candidates until the next OnStart. With utilities 5, 9, 7, child 1
// runs first; if it fails, child 2 is selected next.
void UtilitySelector::OnChildExecutedAt(int childIndex, TaskStatus status) {
    if (status == TaskStatus::Inactive || status == TaskStatus::Running) return;
    executionStatus = status;
    if (status == TaskStatus::Failure) {
        std::erase(availableChildren, childIndex);
        currentChildIndex = Best();
    }
}

void UtilitySelector::OnConditionalAbortAt(int childIndex) {
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::Inactive;
}

// A failure with candidates left is reported as Inactive, so it does not count as the selector's
// own result; once the last candidate has failed, Failure goes out.
TaskStatus UtilitySelector::OverrideStatus(TaskStatus /*status*/) {
    if (executionStatus == TaskStatus::Failure && !availableChildren.empty()) return TaskStatus::Inactive;
    return executionStatus;
}

void UtilitySelector::OnEnd() {
    executionStatus = TaskStatus::Inactive;
    currentChildIndex = 0;
}

bool UtilitySelector::OnReevaluationStarted() {
    if (executionStatus == TaskStatus::Inactive) return false;
    // Utilities are asked again here. The interrupt below must come before currentChildIndex
    // changes, since that still names the child to stop, and the status is cleared afterwards so
    // that nothing reported during the interrupt remains.
    const int best = Best();
    if (best != currentChildIndex && owner) {
        (owner->manager ? *owner->manager : BehaviorManager::Instance())
            .Interrupt(*owner, *children[static_cast<std::size_t>(currentChildIndex)]);
        executionStatus = TaskStatus::Inactive;
        currentChildIndex = best;
        // Holds CanExecute at false until OnReevaluationEnded, so the new best child cannot start
        // in the middle of the reevaluation.
        reevaluating = true;
        return true;
    }
    return false;
}

void UtilitySelector::OnReevaluationEnded(TaskStatus /*status*/) { reevaluating = false; }

bool SelectorEvaluator::CanExecute() const {
    if (executionStatus == TaskStatus::Success || executionStatus == TaskStatus::Running) return false;
    // While reevaluating only the children before the running one are tried.
    if (storedCurrentChildIndex != -1) return currentChildIndex < storedCurrentChildIndex - 1;
    return currentChildIndex < ChildCount(*this);
}

// The index moves past the child as it starts, so the running child is currentChildIndex - 1. The
// reevaluation code relies on this offset.
void SelectorEvaluator::OnChildStartedAt(int /*childIndex*/) {
    ++currentChildIndex;
    executionStatus = TaskStatus::Running;
}

// Inactive from a disabled child becomes Failure, which lets the selector go on to the next one.
// Other Inactive or Running reports leave the status as it was.
void SelectorEvaluator::OnChildExecutedAt(int childIndex, TaskStatus status) {
    if (status == TaskStatus::Inactive && children[static_cast<std::size_t>(childIndex)]->disabled) {
        executionStatus = TaskStatus::Failure;
    }
    if (status != TaskStatus::Inactive && status != TaskStatus::Running) executionStatus = status;
}

void SelectorEvaluator::OnConditionalAbortAt(int childIndex) {
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::Inactive;
}

void SelectorEvaluator::OnEnd() {
    executionStatus = TaskStatus::Inactive;
    currentChildIndex = 0;
}

// Saves position and status, then rewinds to try the earlier children. If child 2 is running, the
// saved index is 3 and CanExecute admits children 0 and 1; if child 0 is running, it admits none.
bool SelectorEvaluator::OnReevaluationStarted() {
    if (executionStatus == TaskStatus::Inactive) return false;
    storedCurrentChildIndex = currentChildIndex;
    storedExecutionStatus = executionStatus;
    currentChildIndex = 0;
    executionStatus = TaskStatus::Inactive;
    return true;
}

void SelectorEvaluator::OnReevaluationEnded(TaskStatus /*status*/) {
    if (executionStatus != TaskStatus::Failure && executionStatus != TaskStatus::Inactive) {
        // An earlier child took over: the one that ran before stops.
        if (owner && storedCurrentChildIndex > 0) {
            (owner->manager ? *owner->manager : BehaviorManager::Instance())
                .Interrupt(*owner, *children[static_cast<std::size_t>(storedCurrentChildIndex - 1)], TaskStatus::Failure);
        }
    } else {
        // No earlier child took over, so the saved position and status return and the running
        // child carries on undisturbed.
        currentChildIndex = storedCurrentChildIndex;
        executionStatus = storedExecutionStatus;
    }
    // -1 marks that no reevaluation is under way and gives CanExecute its normal bound again. It
    // is set last because both branches above still need the saved values.
    storedCurrentChildIndex = -1;
    storedExecutionStatus = TaskStatus::Inactive;
}

// Null entries and tasks that are not Interrupts are skipped by the cast. The result is Success
// even when nothing was interrupted.
TaskStatus PerformInterruption::OnUpdate() {
    for (Task* t : interruptTasks) {
        if (auto* i = dynamic_cast<Interrupt*>(t)) i->DoInterrupt(interruptSuccess ? TaskStatus::Success : TaskStatus::Failure);
    }
    return TaskStatus::Success;
}

void PerformInterruption::VisitFields(FieldVisitor& visitor) {
    visitor.TaskRefList("Interrupt[]", "Interrupt", "interruptTasks", interruptTasks,
                        [](const Task& t) { return dynamic_cast<const Interrupt*>(&t) != nullptr; });
    visitor.Bool("interruptSuccess", interruptSuccess);
}

// The conditional is held outside children, so this class passes on the lifecycle calls itself.
// The owner is set first so that the conditional's OnAwake can already use it.
void ConditionalEvaluator::OnAwake() {
    if (conditionalTask) {
        conditionalTask->owner = owner;
        conditionalTask->OnAwake();
    }
}

void ConditionalEvaluator::OnStart() {
    if (conditionalTask) conditionalTask->OnStart();
    checkConditionalTask = true;
    conditionalTaskFailed = false;
}

// Evaluates the conditional afresh and leaves the cached flags alone, unlike CanExecute. A missing
// conditional counts as failed.
TaskStatus ConditionalEvaluator::OnUpdate() {
    return conditionalTask ? conditionalTask->OnUpdate() : TaskStatus::Failure;
}

// The first call after OnStart evaluates the conditional and later calls reuse the answer, which
// is why the flags are mutable. Only Failure bars the child; a conditional that returns Running
// lets it in. Once the child has finished, the status test prevents a second run.
bool ConditionalEvaluator::CanExecute() const {
    if (checkConditionalTask) {
        checkConditionalTask = false;
        conditionalTaskFailed = !conditionalTask || conditionalTask->OnUpdate() == TaskStatus::Failure;
    }
    return !conditionalTaskFailed && (executionStatus == TaskStatus::Inactive || executionStatus == TaskStatus::Running);
}

// When the conditional failed the child never ran, so the incoming status cannot show it and
// Failure is put in its place.
TaskStatus ConditionalEvaluator::OverrideStatus(TaskStatus status) {
    return conditionalTaskFailed ? TaskStatus::Failure : status;
}

void ConditionalEvaluator::OnEnd() {
    executionStatus = TaskStatus::Inactive;
    checkConditionalTask = true;
    conditionalTaskFailed = false;
    if (conditionalTask) conditionalTask->OnEnd();
}

void ConditionalEvaluator::VisitFields(FieldVisitor& visitor) {
    visitor.Bool("reevaluate", reevaluate);
    visitor.InspectedTask("Conditional", "conditionalTask", conditionalTask);
}

// A guard already holding a place passes regardless of the count, because its own entry is part of
// it: with a limit of 1, executingTasks is 1 after entry and the comparison alone would shut it
// out.
bool TaskGuard::CanExecute() const {
    if (executionStatus != TaskStatus::Inactive && executionStatus != TaskStatus::Running) return false;
    return executing || executingTasks < maxTaskAccessCount;
}

void TaskGuard::OnChildStarted() { TaskExecuting(true); }

// Every guard keeps its own count, and entering or leaving changes it here and in the linked
// guards. Two guards share a limit only if each lists the other: with limit 1, one entering sets
// both counts to 1 and blocks the second until it leaves.
void TaskGuard::TaskExecuting(bool increase) {
    const int delta = increase ? 1 : -1;
    executing = increase;
    executingTasks += delta;
    for (Task* t : linkedTaskGuards) {
        if (auto* g = dynamic_cast<TaskGuard*>(t)) g->executingTasks += delta;
    }
}

TaskStatus TaskGuard::OverrideStatus(TaskStatus status) {
    // Could not enter: wait for the guard, or give up.
    if (!executing && executionStatus == TaskStatus::Inactive) return waitUntilTaskAvailable ? TaskStatus::Running : TaskStatus::Failure;
    return status;
}

void TaskGuard::OnEnd() {
    // Releases a place only if one was taken. A guard that gave up waiting would otherwise push
    // the counts below zero and let too many in.
    if (executing) TaskExecuting(false);
    executionStatus = TaskStatus::Inactive;
}

void TaskGuard::VisitFields(FieldVisitor& visitor) {
    visitor.Int("maxTaskAccessCount", maxTaskAccessCount);
    visitor.TaskRefList("TaskGuard[]", "TaskGuard", "linkedTaskGuards", linkedTaskGuards,
                        [](const Task& t) { return dynamic_cast<const TaskGuard*>(&t) != nullptr; });
    visitor.Bool("waitUntilTaskAvailable", waitUntilTaskAvailable);
}

// Converted once, so a change to waitTime after OnAwake does not affect later starts.
void Wait::OnAwake() { waitTimeFP = core::Utils::ToMilliFP(waitTime); }
void Wait::OnStart() {
    ITreeContext& ctx = Context(*this);
    startTime = ctx.Now();
    // The + 1 makes randomWaitMax itself a possible result, as the upper bound of Range is
    // exclusive. A new duration is drawn on every start.
    waitDuration = randomWait ? core::Utils::ToMilliFP(ctx.Range(randomWaitMin, randomWaitMax + 1)) : waitTimeFP;
}
// Reaching the end time exactly counts as done, so a zero duration succeeds on the first update.
TaskStatus Wait::OnUpdate() {
    return startTime + waitDuration <= Context(*this).Now() ? TaskStatus::Success : TaskStatus::Running;
}
// Moves the start forward by the length of the pause. Started at 10, paused at 12 and resumed at
// 20, the start becomes 18, so 2 units still count as elapsed.
void Wait::OnPause(bool paused) {
    if (paused) pauseTime = Context(*this).Now();
    else startTime = startTime + (Context(*this).Now() - pauseTime);
}
void Wait::OnReset() {
    waitTime = 1;
    randomWait = false;
    randomWaitMin = 1;
    randomWaitMax = 1;
}
void Wait::VisitFields(FieldVisitor& visitor) {
    visitor.Int("waitTime", waitTime);
    visitor.Bool("randomWait", randomWait);
    visitor.Int("randomWaitMin", randomWaitMin);
    visitor.Int("randomWaitMax", randomWaitMax);
}

// The probability is in thousandths: draws run from 0 to 999, so 500 succeeds half the time, 0
// never and 1000 always. Each update takes a draw, even when the outcome is certain.
TaskStatus RandomProbability::OnUpdate() {
    return Context(*this).Range(0, 1000) < successProbability ? TaskStatus::Success : TaskStatus::Failure;
}
void RandomProbability::VisitFields(FieldVisitor& visitor) { visitor.Int("successProbability", successProbability); }

TaskRegistry& TaskRegistry::Instance() {
    static TaskRegistry registry;
    return registry;
}

TaskRegistry::TaskRegistry() {
    const std::string ns = "TreeWright.Runtime.Tasks.";
    Register<EntryTask>(ns + "EntryTask");
    Register<Sequence>(ns + "Sequence");
    Register<Selector>(ns + "Selector");
    Register<RandomSequence>(ns + "RandomSequence");
    Register<RandomSelector>(ns + "RandomSelector");
    Register<Parallel>(ns + "Parallel");
    Register<ParallelSelector>(ns + "ParallelSelector");
    Register<ParallelComplete>(ns + "ParallelComplete");
    Register<PrioritySelector>(ns + "PrioritySelector");
    Register<Inverter>(ns + "Inverter");
    Register<ReturnSuccess>(ns + "ReturnSuccess");
    Register<ReturnFailure>(ns + "ReturnFailure");
    Register<UntilSuccess>(ns + "UntilSuccess");
    Register<UntilFailure>(ns + "UntilFailure");
    Register<Repeater>(ns + "Repeater");
    Register<Interrupt>(ns + "Interrupt");
    Register<PerformInterruption>(ns + "PerformInterruption");
    Register<ConditionalEvaluator>(ns + "ConditionalEvaluator");
    Register<TaskGuard>(ns + "TaskGuard");
    Register<UtilitySelector>(ns + "UtilitySelector");
    Register<SelectorEvaluator>(ns + "SelectorEvaluator");
    Register<BehaviorReference>(ns + "BehaviorReference");
    Register<BehaviorTreeReference>(ns + "BehaviorTreeReference");
    Register<Wait>(ns + "Wait");
    Register<RandomProbability>(ns + "RandomProbability");
}

// The name must match a registered one in full, prefix included; an unknown name gives null. The
// name is stored in the new task as its typeName.
std::unique_ptr<Task> TaskRegistry::Create(std::string_view fullName) const {
    auto it = factories_.find(fullName);
    if (it == factories_.end()) return nullptr;
    auto task = it->second();
    task->typeName = std::string(fullName);
    return task;
}

bool TaskRegistry::Has(std::string_view fullName) const { return factories_.find(fullName) != factories_.end(); }

bool TaskRegistry::CanRenew(const Task& task) const { return renewers_.find(std::type_index(typeid(task))) != renewers_.end(); }

// Looks up the exact dynamic type, so a subclass does not use its base's entry. On false the task
// has not been touched.
bool TaskRegistry::Renew(Task& task) const {
    const auto it = renewers_.find(std::type_index(typeid(task)));
    if (it == renewers_.end()) return false;
    it->second(task);
    return true;
}

}  // namespace battle::ai
