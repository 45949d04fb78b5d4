/*
 * Runs trees of tasks: a host's tree is flattened into index-based arrays and driven by ticks over
 * one or more stacks of active tasks. EnableBehavior reads the source, splices referenced trees,
 * numbers the tasks and pushes the root; the first updates come with the next Tick. A tick first
 * rechecks watched parents and conditionals, which may interrupt or unwind branches, then runs the
 * stacks from the highest index down. RunTask, RunParentTask, PushTask and PopTask call one
 * another, and a status passed by reference carries results up to the parents. PushTask and
 * PopTask do nothing unless the tree is listed as running, so a tree is listed before its first
 * push and unlisted after its last pop. Finished instances go back to a pool with their storage.
 */
#include "battle/ai/tree/BehaviorManager.h"

#include <algorithm>
#include <memory>

#include "battle/ai/tree/Composites.h"
#include "battle/ai/tree/TreeAsset.h"
#include "platform/log/Logger.h"

namespace battle::ai {

namespace {

// Does not own what it points to: the first manager constructed while it is null, or one given to
// SetInstance, is used through it. Only a manager that Instance() had to create itself is owned,
// by gOwned.
BehaviorManager* gInstance = nullptr;
std::unique_ptr<BehaviorManager> gOwned;

constexpr int kUnlisted = 0;
constexpr int kRunning = 1;
constexpr int kPaused = 2;

// One finished conditional that may be checked again. taskStatus is the result it gave when it was
// popped, and a differing OnUpdate result triggers the abort. compositeIndex is the composite
// within which the abort acts; -1 keeps the record dormant until its composite hands it to an
// outer one.
struct ConditionalReevaluate {
    int index = -1;
    TaskStatus taskStatus = TaskStatus::Inactive;
    int compositeIndex = -1;
    int stackIndex = -1;
};

std::string TreeError(const Behavior& behavior, const std::string& what) {
    return "The behavior \"" + behavior.mBehaviorSource.behaviorName + "\" on GameObject \"" + behavior.objectName +
           "\" " + what + ". This behavior will be disabled.";
}

std::string TaskLabel(const Task& task, int index) {
    return "(" + task.typeName + ", index " + std::to_string(index) + ")";
}

}  // namespace

// The flattened state of one tree. taskList, parentIndex, childrenIndex, relativeChildIndex,
// parentCompositeIndex and childConditionalIndex are all addressed by task index, while
// activeStack, nonInstantTaskStatus and interruptionIndex are addressed by stack index and must
// grow and shrink together. The task pointers are not owned; they belong to the host's source,
// which has to outlive the run.
struct BehaviorManager::TreeInstance {
    Behavior* behavior = nullptr;
    std::vector<Task*> taskList;
    std::vector<int> parentIndex;
    std::vector<std::vector<int>> childrenIndex;
    std::vector<int> relativeChildIndex;
    std::vector<std::vector<int>> activeStack;
    // Per stack, the state of the task on top: Running after a push, Inactive after a pop, and
    // Success or Failure while a finished task that is not instant waits for its next run to be
    // popped.
    std::vector<TaskStatus> nonInstantTaskStatus;
    // Per stack, the index of the task to unwind to at the stack's next turn, or -1 when no
    // interruption is pending.
    std::vector<int> interruptionIndex;
    std::vector<ConditionalReevaluate> conditionalReevaluate;
    std::vector<int> parentReevaluate;
    std::vector<int> parentCompositeIndex;
    std::vector<std::vector<int>> childConditionalIndex;
    std::vector<std::vector<int>> stackPool;  // emptied stacks kept with their capacity
    std::vector<std::vector<int>> listPool;   // emptied child lists kept with their capacity
    std::vector<int> scratch;
    int executionCount = 0;
    // Set while DestroyBehavior unwinds the tree, so a task or callback that asks for destruction
    // again during the unwinding returns at once. Init resets it.
    bool destroyBehavior = false;
    int listed = kUnlisted;  // which of the manager's lists holds it

    // Called both when an instance is taken and when it is released. It empties the containers but
    // leaves their capacity, and moves the inner vectors to the pools first, because clearing the
    // outer vector would free their storage.
    void Init(Behavior& host) {
        behavior = &host;
        taskList.clear();
        parentIndex.clear();
        KeepLists(childrenIndex);
        relativeChildIndex.clear();
        for (auto& s : activeStack) {
            s.clear();
            stackPool.push_back(std::move(s));
        }
        activeStack.clear();
        nonInstantTaskStatus.clear();
        interruptionIndex.clear();
        conditionalReevaluate.clear();
        parentReevaluate.clear();
        parentCompositeIndex.clear();
        KeepLists(childConditionalIndex);
        executionCount = 0;
        destroyBehavior = false;
    }

    // An empty child list, with the storage of one an earlier tree used.
    void AddList(std::vector<std::vector<int>>& lists) {
        if (listPool.empty()) {
            lists.emplace_back();
            return;
        }
        lists.push_back(std::move(listPool.back()));
        listPool.pop_back();
    }
    // Keeps as many as the room made when the tree was built (growing the pool would allocate).
    void KeepLists(std::vector<std::vector<int>>& lists) {
        for (auto& list : lists) {
            // A list without storage has nothing worth keeping, and one that finds the pool full
            // is freed by the clear below.
            if (list.capacity() == 0 || listPool.size() == listPool.capacity()) continue;
            list.clear();
            listPool.push_back(std::move(list));
        }
        lists.clear();
    }
    // Makes room for the lists in use plus those already pooled, so KeepLists can take all of them
    // back. With 5 tasks there are 5 child lists and 5 conditional lists; with 4 more in the pool,
    // room is made for 14.
    void ReserveListRoom() {
        const std::size_t lists = childrenIndex.size() + childConditionalIndex.size() + listPool.size();
        if (listPool.capacity() < lists) listPool.reserve(lists);
    }

    // The cast is unchecked: the caller must know that the index is in range and that the task
    // there is a parent.
    [[nodiscard]] ParentTask* Parent(int index) const { return static_cast<ParentTask*>(taskList[static_cast<std::size_t>(index)]); }
    [[nodiscard]] Task* At(int index) const { return taskList[static_cast<std::size_t>(index)]; }
    [[nodiscard]] int StackCount() const { return static_cast<int>(activeStack.size()); }
    [[nodiscard]] std::vector<int>& Stack(int i) { return activeStack[static_cast<std::size_t>(i)]; }

    // True when walking up from index (itself included) reaches parent.
    [[nodiscard]] bool IsChild(int index, int parent) const {
        for (int i = index; i != -1; i = parentIndex[static_cast<std::size_t>(i)]) {
            if (i == parent) return true;
        }
        return false;
    }

    // Collects a and its ancestors in scratch, then climbs from b until it meets one of them. If 0
    // holds 1 and 4, and 1 holds 2 and 3, then for 3 and 4 scratch is {3, 1, 0}; 4 is not in it, 0
    // is, so the result is 0. Whatever scratch held before is lost.
    [[nodiscard]] int LowestCommonAncestor(int a, int b) {
        scratch.clear();
        for (int i = a; i != -1; i = parentIndex[static_cast<std::size_t>(i)]) scratch.push_back(i);
        for (int i = b; i != -1; i = parentIndex[static_cast<std::size_t>(i)]) {
            if (std::find(scratch.begin(), scratch.end(), i) != scratch.end()) return i;
        }
        return -1;
    }

    // A linear search is enough because PopTask updates an existing record rather than adding a
    // second one for the same conditional. The pointer is valid only until conditionalReevaluate
    // is next changed.
    ConditionalReevaluate* Record(int index) {
        for (auto& r : conditionalReevaluate) {
            if (r.index == index) return &r;
        }
        return nullptr;
    }

    // Forgets the records watched by this composite and clears the flag on their tasks in the same
    // pass, so flag and record do not drift apart.
    void DropRecords(int compositeIndex) {
        std::erase_if(conditionalReevaluate, [&](const ConditionalReevaluate& r) {
            if (r.compositeIndex != compositeIndex) return false;
            At(r.index)->nodeData.isReevaluating = false;
            return true;
        });
    }
};

BehaviorManager::BehaviorManager() {
    if (!gInstance) gInstance = this;
}

// Clears the shared pointer only if it points here; destroying a second manager leaves the current
// one in place.
BehaviorManager::~BehaviorManager() {
    if (gInstance == this) gInstance = nullptr;
}

BehaviorManager& BehaviorManager::Instance() {
    if (!gInstance) {
        gOwned = std::make_unique<BehaviorManager>();
        gInstance = gOwned.get();
    }
    return *gInstance;
}

// Takes no ownership: the caller keeps the manager alive while it is set. After null, the next
// call to Instance() creates a manager.
void BehaviorManager::SetInstance(BehaviorManager* manager) { gInstance = manager; }

// The lookup holds running and paused trees alike, so the listed mark decides. A paused tree gives
// null here and is found by FindPaused instead.
BehaviorManager::TreeInstance* BehaviorManager::Find(const Behavior& behavior) const {
    const auto it = byBehavior_.find(&behavior);
    return it != byBehavior_.end() && it->second->listed == kRunning ? it->second : nullptr;
}

BehaviorManager::TreeInstance* BehaviorManager::FindPaused(const Behavior& behavior) const {
    const auto it = byBehavior_.find(&behavior);
    return it != byBehavior_.end() && it->second->listed == kPaused ? it->second : nullptr;
}

bool BehaviorManager::IsBehaviorEnabled(const Behavior& behavior) const { return Find(behavior) != nullptr; }
bool BehaviorManager::IsBehaviorPaused(const Behavior& behavior) const { return FindPaused(behavior) != nullptr; }

bool BehaviorManager::IsEnabled(const TreeInstance& tree) const { return tree.behavior && tree.listed == kRunning; }

// Moves the tree between the running list, the paused list and neither, keeping byBehavior_ and
// the listed mark in step. The behavior pointer must still be set, as it is the lookup key;
// ReleaseInstance therefore calls this before clearing it.
void BehaviorManager::List(TreeInstance& tree, int where) {
    if (tree.listed == kRunning) std::erase(running_, &tree);
    if (tree.listed == kPaused) std::erase(paused_, &tree);
    if (where == kRunning) running_.push_back(&tree);
    if (where == kPaused) paused_.push_back(&tree);
    if (where == kUnlisted) {
        // The entry's node is kept for the next tree listed: a talk's tree comes and goes.
        if (tree.listed != kUnlisted) {
            auto node = byBehavior_.extract(tree.behavior);
            if (!node.empty()) spareNodes_.push_back(std::move(node));
        }
    } else if (const auto it = byBehavior_.find(tree.behavior); it != byBehavior_.end()) {
        it->second = &tree;
    } else if (!spareNodes_.empty()) {
        auto node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        // The key can be changed only while the node is outside the map, so both halves are
        // rewritten before it is inserted again.
        node.key() = tree.behavior;
        node.mapped() = &tree;
        byBehavior_.insert(std::move(node));
    } else {
        byBehavior_.emplace(tree.behavior, &tree);
    }
    tree.listed = where;
}

// Lists the tree first, because pushes and pops are ignored until it counts as running. Stacks and
// records are untouched, so the tree goes on where it stopped. Every task gets OnPause(false), not
// just the active ones.
void BehaviorManager::Unpause(TreeInstance& tree) {
    List(tree, kRunning);
    tree.behavior->executionStatus = TaskStatus::Running;
    tree.behavior->isPaused = false;
    for (Task* task : tree.taskList) task->OnPause(false);
}

// Does nothing for a running tree and resumes a paused one instead of building it anew. A build
// error is logged and leaves the behaviour not running, without a call to its start callbacks.
void BehaviorManager::EnableBehavior(Behavior& behavior) {
    if (Find(behavior)) return;
    if (TreeInstance* paused = FindPaused(behavior)) {
        Unpause(*paused);
        return;
    }
    behavior.CheckForSerialization();
    if (behavior.mBehaviorSource.rootTask) {
        std::string spliceError;
        // References are replaced before numbering, since the indices given by AddToTaskList must
        // cover the spliced tasks too.
        if (!SpliceReferences(behavior.mBehaviorSource.rootTask, 0, spliceError)) {
            engine::Logger::Error(TreeError(behavior, spliceError));
            return;
        }
    }
    Task* root = behavior.mBehaviorSource.rootTask.get();
    if (!root) {
        engine::Logger::Error(TreeError(behavior, "contains no root task"));
        return;
    }
    TreeInstance* tree = nullptr;
    if (!pool_.empty()) {
        tree = pool_.back();
        pool_.pop_back();
    } else {
        all_.push_back(std::make_unique<TreeInstance>());
        tree = all_.back().get();
        // Every instance made may come back at once (a wave killed): the pool has room for all,
        // and so has the list of their lookup entries' kept nodes.
        pool_.reserve(all_.capacity());
        spareNodes_.reserve(all_.capacity());
    }
    tree->Init(behavior);
    // The root's entries in the three parent arrays. AddToTaskList adds them for children only,
    // just before it descends, so these must come first for the arrays to line up with taskList.
    tree->parentIndex.push_back(-1);
    tree->relativeChildIndex.push_back(-1);
    tree->parentCompositeIndex.push_back(-1);
    std::string error;
    if (!AddToTaskList(*tree, root, -1, error)) {
        engine::Logger::Error(TreeError(behavior, error));
        ReleaseInstance(tree);
        return;
    }
    // A stack or an ancestor walk holds at most every task once: room for that now, so a tree
    // taken from the pool for a larger one does not grow them step by step while it runs.
    tree->scratch.reserve(tree->taskList.size());
    tree->ReserveListRoom();
    // Stack 0, the one that carries the root. It is added after numbering because AddStack
    // reserves by the number of tasks.
    AddStack(*tree);
    // All tasks are awake before the tree is listed and before any of them is started.
    for (Task* task : tree->taskList) task->OnAwake();
    List(*tree, kRunning);
    if (!root->disabled) {
        behavior.OnBehaviorStarted();
        behavior.executionStatus = TaskStatus::Running;
        // Pushing starts the root but does not update it; that happens when the tree is ticked.
        PushTask(*tree, 0, 0);
    }
}

// Replaces each reference task under slot by the root of the tree it names, in place. depth counts
// references inside references, not levels of the tree: a child is visited with the same depth,
// and only a spliced root gets depth + 1. On failure error is filled, and references replaced
// earlier stay replaced.
bool BehaviorManager::SpliceReferences(std::unique_ptr<Task>& slot, int depth, std::string& error) {
    // Deep enough for any real nesting; a tree that names itself stops here.
    constexpr int kMaxReferenceDepth = 16;
    if (!slot) return true;
    if (auto* reference = dynamic_cast<BehaviorReference*>(slot.get())) {
        const std::string label = "(" + reference->typeName + ")";
        if (depth >= kMaxReferenceDepth) {
            error = "contains reference task " + label + " nested more than " + std::to_string(kMaxReferenceDepth) + " deep";
            return false;
        }
        const TreeAsset* asset = externalTreeSource ? externalTreeSource(reference->externalBehavior) : nullptr;
        if (!asset) {
            error = "contains reference task " + label + " whose external tree \"" + reference->externalBehavior +
                    "\" cannot be found";
            return false;
        }
        // A temporary host to read the asset into. Only its root task is moved out; the rest of
        // what was read goes away with it.
        Behavior scratch;
        scratch.manager = this;
        std::string readError;
        if (!asset->Instantiate(scratch, readError) || !scratch.mBehaviorSource.rootTask) {
            error = "contains reference task " + label + " whose external tree \"" + reference->externalBehavior +
                    "\" does not read: " + (readError.empty() ? "no root task" : readError);
            return false;
        }
        // The assignment destroys the reference task, so reference must not be used after it. The
        // new root may be a reference itself and is therefore examined again.
        slot = std::move(scratch.mBehaviorSource.rootTask);
        return SpliceReferences(slot, depth + 1, error);
    }
    if (slot->IsParent()) {
        for (auto& child : static_cast<ParentTask*>(slot.get())->children) {
            if (!SpliceReferences(child, depth, error)) return false;
        }
    }
    return true;
}

// Numbers the tree depth first, parents before children. If 0 holds 1 and 3, and 1 holds 2, then
// childrenIndex[0] is {1, 3} and relativeChildIndex[3] is 1. compositeIndex is the nearest
// composite above the task, or -1. On failure the arrays are left half built, and the caller must
// release the instance.
bool BehaviorManager::AddToTaskList(TreeInstance& tree, Task* task, int compositeIndex, std::string& error) {
    const int index = static_cast<int>(tree.taskList.size());
    task->owner = tree.behavior;
    task->referenceID = index;
    tree.taskList.push_back(task);
    if (index == 0 && task->disabled) {
        error = "contains a root task which is disabled " + TaskLabel(*task, index);
        return false;
    }
    tree.AddList(tree.childrenIndex);
    tree.AddList(tree.childConditionalIndex);
    if (!task->IsParent()) {
        if (task->IsConditional() && compositeIndex != -1) {
            tree.childConditionalIndex[static_cast<std::size_t>(compositeIndex)].push_back(index);
        }
        return true;
    }
    auto* parent = static_cast<ParentTask*>(task);
    if (parent->children.empty()) {
        error = "contains a parent task " + TaskLabel(*task, index) + " with no children";
        return false;
    }
    if (static_cast<int>(parent->children.size()) > parent->MaxChildren()) {
        error = "contains a parent task " + TaskLabel(*task, index) + " that cannot hold " +
                std::to_string(parent->children.size()) + " children";
        return false;
    }
    // A composite becomes the nearest composite for its children; any other parent passes on the
    // one it was given. A conditional beneath a decorator is thus still listed under the composite
    // above that decorator.
    const int childComposite = task->IsComposite() ? index : compositeIndex;
    for (std::size_t i = 0; i < parent->children.size(); ++i) {
        Task* child = parent->children[i].get();
        if (!child) {
            error = "contains a parent task " + TaskLabel(*task, index) + " with a null child";
            return false;
        }
        tree.parentIndex.push_back(index);
        tree.relativeChildIndex.push_back(static_cast<int>(i));
        // The current size of taskList is the index the child receives in the recursive call, so
        // it has to be read before descending.
        tree.childrenIndex[static_cast<std::size_t>(index)].push_back(static_cast<int>(tree.taskList.size()));
        tree.parentCompositeIndex.push_back(childComposite);
        if (!AddToTaskList(tree, child, childComposite, error)) return false;
    }
    return true;
}

// Adds a stack at the end along with its entries in the two other per-stack arrays, and returns
// its index. The vector of stacks may be reallocated, so references from Stack() taken earlier are
// no longer valid.
int BehaviorManager::AddStack(TreeInstance& tree) {
    if (!tree.stackPool.empty()) {
        tree.activeStack.push_back(std::move(tree.stackPool.back()));
        tree.stackPool.pop_back();
    } else {
        tree.activeStack.emplace_back();
        // The emptied stacks come back to the pool: room for every one made.
        tree.stackPool.reserve(tree.activeStack.capacity());
    }
    tree.activeStack.back().reserve(tree.taskList.size());
    tree.interruptionIndex.push_back(-1);
    tree.nonInstantTaskStatus.push_back(TaskStatus::Inactive);
    return tree.StackCount() - 1;
}

// Erases the stack from all three per-stack arrays, so every stack above it moves down by one.
// This is why the loops in this code run from the top, compare StackCount() before and after a
// pop, and check their index again.
void BehaviorManager::RemoveStack(TreeInstance& tree, int stackIndex) {
    const auto i = static_cast<std::size_t>(stackIndex);
    tree.activeStack[i].clear();
    tree.stackPool.push_back(std::move(tree.activeStack[i]));
    tree.activeStack.erase(tree.activeStack.begin() + stackIndex);
    tree.interruptionIndex.erase(tree.interruptionIndex.begin() + stackIndex);
    tree.nonInstantTaskStatus.erase(tree.nonInstantTaskStatus.begin() + stackIndex);
}

// The order matters: List needs behavior as its key, and Init needs the host and sets the pointer
// again, so it is cleared last. Afterwards the instance may be handed to another host, and callers
// must not use it.
void BehaviorManager::ReleaseInstance(TreeInstance* tree) {
    List(*tree, kUnlisted);
    tree->Init(*tree->behavior);
    tree->behavior = nullptr;
    pool_.push_back(tree);
}

void BehaviorManager::Tick(Behavior* behavior) {
    if (!behavior) return;
    if (TreeInstance* tree = Find(*behavior)) TickTree(*tree);
}

// Runs one tick. Parents are rechecked first, so an interruption they request is carried out in
// the stack loop below. Going down from the top runs the stacks of parallel children before the
// lower stack that holds their parent. The status starts as Inactive for each stack and is carried
// from a finished task to the one beneath it.
void BehaviorManager::TickTree(TreeInstance& tree) {
    tree.executionCount = 0;
    ReevaluateParentTasks(tree);
    ReevaluateConditionalTasks(tree);
    for (int i = tree.StackCount() - 1; i >= 0; --i) {
        if (i >= tree.StackCount()) continue;
        TaskStatus status = TaskStatus::Inactive;
        const int interruption = tree.interruptionIndex[static_cast<std::size_t>(i)];
        if (interruption != -1) {
            tree.interruptionIndex[static_cast<std::size_t>(i)] = -1;
            // Unwinds everything above the interrupted task before that task itself is popped. A
            // pop may remove the stack, after which index i would name a different one, so a
            // changed count ends the loop.
            while (i < tree.StackCount() && !tree.Stack(i).empty() && tree.Stack(i).back() != interruption) {
                const int before = tree.StackCount();
                PopTask(tree, tree.Stack(i).back(), i, status, true);
                if (tree.StackCount() != before) break;
            }
            if (i < tree.StackCount() && !tree.Stack(i).empty() && tree.Stack(i).back() == interruption) {
                if (tree.At(interruption)->IsParent()) status = tree.Parent(interruption)->OverrideStatusOnInterrupt();
                PopTask(tree, interruption, i, status, true);
            }
        }
        // PopTask reports Running when it has removed an emptied stack, so there is nothing left
        // to run here.
        if (status == TaskStatus::Running) continue;
        int previous = -1;
        while (i < tree.StackCount() && !tree.Stack(i).empty()) {
            const int top = tree.Stack(i).back();
            // Meeting the same task on top twice means that it made no progress, so it waits for
            // the next tick. The tree may also have been disabled by the task that just ran.
            if (top == previous || !IsEnabled(tree)) break;
            previous = top;
            status = RunTask(tree, top, i, status);
            if (status == TaskStatus::Running) break;
        }
    }
}

// Runs one task and returns its status, or previousStatus when nothing ran. previousStatus is how
// a child's result reaches its parent: with stack {0, 1}, task 1 succeeds and is popped, then 0
// runs with Success; if it can execute no further child, RunParentTask returns that Success, and
// OverrideStatus has the last word.
TaskStatus BehaviorManager::RunTask(TreeInstance& tree, int index, int stackIndex, TaskStatus previousStatus) {
    if (index < 0 || index >= static_cast<int>(tree.taskList.size())) return previousStatus;
    Task* task = tree.At(index);
    const int parent = tree.parentIndex[static_cast<std::size_t>(index)];
    if (task->disabled) {
        if (parent != -1) {
            ParentTask* p = tree.Parent(parent);
            if (p->CanRunParallelChildren()) {
                // A disabled child is not pushed, but its parent is told so that it can move on.
                // Under a parallel parent, the stack added just for this child is removed again.
                p->OnChildExecutedAt(tree.relativeChildIndex[static_cast<std::size_t>(index)], TaskStatus::Inactive);
                RemoveStack(tree, stackIndex);
            } else {
                p->OnChildExecuted(TaskStatus::Inactive);
            }
        }
        return previousStatus;
    }
    TaskStatus status = previousStatus;
    // A task that is not instant takes two runs to finish. The first stores its result, say
    // Success, and leaves it on the stack; the next finds that result, pops the task and returns
    // it without another update.
    if (!task->instant) {
        const TaskStatus left = tree.nonInstantTaskStatus[static_cast<std::size_t>(stackIndex)];
        if (left == TaskStatus::Failure || left == TaskStatus::Success) {
            status = left;
            PopTask(tree, index, stackIndex, status, true);
            return status;
        }
    }
    // Has no effect if the task is already on top, so a task that keeps running gets OnStart once
    // and not at every update.
    PushTask(tree, index, stackIndex);
    if (task->IsParent()) {
        auto* p = static_cast<ParentTask*>(task);
        status = RunParentTask(tree, index, stackIndex, status);
        status = p->OverrideStatus(status);
    } else {
        status = task->OnUpdate();
    }
    if (status == TaskStatus::Running) return status;
    if (task->instant) {
        PopTask(tree, index, stackIndex, status, true);
    } else if (stackIndex < tree.StackCount()) {
        tree.nonInstantTaskStatus[static_cast<std::size_t>(stackIndex)] = status;
    }
    return status;
}

// Runs children of a parent while it can execute and no child is left running; a parallel parent
// goes on to its next child regardless. stackIndex is changed for parallel children and restored
// at the end, because RunTask still needs the parent's own stack.
TaskStatus BehaviorManager::RunParentTask(TreeInstance& tree, int index, int& stackIndex, TaskStatus status) {
    ParentTask* parent = tree.Parent(index);
    // A parallel parent that keeps Running as Running starts no children in this call; those
    // already started are run by TickTree on their own stacks.
    if (parent->CanRunParallelChildren() && parent->OverrideStatus(TaskStatus::Running) == TaskStatus::Running) {
        return status;
    }
    const int startStack = stackIndex;
    TaskStatus childStatus = TaskStatus::Inactive;
    int previousChild = -1;
    while (parent->CanExecute() && (childStatus != TaskStatus::Running || parent->CanRunParallelChildren()) &&
           IsEnabled(tree)) {
        const int child = parent->CurrentChildIndex();
        // Being offered the same child twice in a row would loop within one tick. Returning
        // Running keeps the parent on the stack until a later run.
        if (executionsPerTick == ExecutionsPerTickType::NoDuplicates && child == previousChild) {
            status = TaskStatus::Running;
            break;
        }
        if (executionsPerTick == ExecutionsPerTickType::Count && tree.executionCount >= maxTaskExecutionsPerTick) {
            engine::Logger::Warning(tree.behavior->objectName + ": " + tree.behavior->mBehaviorSource.behaviorName +
                                    ": More than the specified number of task executions per tick (" +
                                    std::to_string(maxTaskExecutionsPerTick) + ") have executed, returning early.");
            status = TaskStatus::Running;
            break;
        }
        if (child < 0 || child >= static_cast<int>(tree.childrenIndex[static_cast<std::size_t>(index)].size())) {
            // No such child (a parent that holds its place on purpose): it stays on the stack.
            status = TaskStatus::Running;
            break;
        }
        if (parent->CanRunParallelChildren()) {
            // Each parallel child gets a stack of its own, so it can stay active beside its
            // siblings. It is run at once below, and TickTree continues it from there.
            stackIndex = AddStack(tree);
            parent->OnChildStartedAt(child);
        } else {
            parent->OnChildStarted();
        }
        status = childStatus =
            RunTask(tree, tree.childrenIndex[static_cast<std::size_t>(index)][static_cast<std::size_t>(child)], stackIndex, status);
        previousChild = child;
    }
    stackIndex = startStack;
    return status;
}

// Puts a task on the stack and starts it. executionCount counts these pushes, not updates, and is
// compared with maxTaskExecutionsPerTick in RunParentTask. The observer hears of the task before
// OnStart runs.
void BehaviorManager::PushTask(TreeInstance& tree, int index, int stackIndex) {
    if (!IsEnabled(tree) || stackIndex >= tree.StackCount()) return;
    auto& stack = tree.Stack(stackIndex);
    if (!stack.empty() && stack.back() == index) return;
    stack.push_back(index);
    tree.nonInstantTaskStatus[static_cast<std::size_t>(stackIndex)] = TaskStatus::Running;
    ++tree.executionCount;
    Task* task = tree.At(index);
    task->nodeData.executionStatus = TaskStatus::Running;
    if (observer) observer->OnPush(*tree.behavior, *task, stackIndex);
    task->OnStart();
    if (task->IsParent() && static_cast<ParentTask*>(task)->CanReevaluate()) tree.parentReevaluate.push_back(index);
}

// Ends the task on top of a stack, reports its status to the parent and settles its records. It
// does nothing unless index is on top. status goes both ways: the parent's Decorate may change it,
// and it comes back as Inactive when stack 0 ran empty with notifyOnEmptyStack set, or as Running
// when another stack was removed.
void BehaviorManager::PopTask(TreeInstance& tree, int index, int stackIndex, TaskStatus& status, bool popChildren,
                              bool notifyOnEmptyStack) {
    if (!IsEnabled(tree) || stackIndex >= tree.StackCount()) return;
    if (tree.Stack(stackIndex).empty() || tree.Stack(stackIndex).back() != index) return;
    tree.Stack(stackIndex).pop_back();
    tree.nonInstantTaskStatus[static_cast<std::size_t>(stackIndex)] = TaskStatus::Inactive;
    Task* task = tree.At(index);
    task->OnEnd();
    task->nodeData.executionStatus = status;
    if (observer) observer->OnPop(*tree.behavior, *task, stackIndex, status);

    const int parent = tree.parentIndex[static_cast<std::size_t>(index)];
    if (parent != -1) {
        // The status is recorded before Decorate can change it, because ReevaluateConditionalTasks
        // compares it with the plain result of OnUpdate. With LowerPriority the record starts
        // dormant at -1, since the conditional matters only once its composite has been left; with
        // the other abort types it is watched within its own composite at once.
        if (task->IsConditional()) {
            const int c = tree.parentCompositeIndex[static_cast<std::size_t>(index)];
            if (c != -1) {
                const AbortType abort = static_cast<Composite*>(tree.At(c))->abortType;
                if (abort != AbortType::None) {
                    const int watched = abort == AbortType::LowerPriority ? -1 : c;
                    if (ConditionalReevaluate* r = tree.Record(index)) {
                        r->compositeIndex = watched;
                        r->taskStatus = status;
                    } else {
                        tree.conditionalReevaluate.push_back({index, status, watched, stackIndex});
                    }
                    task->nodeData.isReevaluating = abort != AbortType::LowerPriority;
                }
            }
        }
        ParentTask* p = tree.Parent(parent);
        if (p->CanRunParallelChildren()) {
            p->OnChildExecutedAt(tree.relativeChildIndex[static_cast<std::size_t>(index)], status);
        } else {
            p->OnChildExecuted(status);
            status = p->Decorate(status);
        }
    }

    if (task->IsParent()) {
        auto* self = static_cast<ParentTask*>(task);
        if (self->CanReevaluate()) {
            // Searches from the back to drop the latest entry. A reverse iterator's base() is one
            // element further on, so next(it).base() is the forward iterator to the element found.
            auto it = std::find(tree.parentReevaluate.rbegin(), tree.parentReevaluate.rend(), index);
            if (it != tree.parentReevaluate.rend()) tree.parentReevaluate.erase(std::next(it).base());
        }
        if (task->IsComposite()) {
            const AbortType abort = static_cast<Composite*>(task)->abortType;
            if (abort == AbortType::None || abort == AbortType::Self || tree.Stack(stackIndex).empty()) {
                tree.DropRecords(index);
            }
            if (abort == AbortType::LowerPriority || abort == AbortType::Both) {
                const int outer = tree.parentCompositeIndex[static_cast<std::size_t>(index)];
                if (outer != -1) {
                    if (tree.Parent(outer)->CanRunParallelChildren()) {
                        tree.DropRecords(index);
                    } else {
                        // The composite is left, but its conditionals go on being watched, now on
                        // behalf of the composite around it. This is what lets them abort a later
                        // sibling branch, and where dormant records wake up.
                        for (int conditional : tree.childConditionalIndex[static_cast<std::size_t>(index)]) {
                            if (ConditionalReevaluate* r = tree.Record(conditional)) {
                                r->compositeIndex = outer;
                                tree.At(conditional)->nodeData.isReevaluating = true;
                            }
                        }
                    }
                    // Records handed up earlier by nested composites name this one as their
                    // watcher and move outward with it.
                    for (auto& r : tree.conditionalReevaluate) {
                        if (r.compositeIndex == index) r.compositeIndex = outer;
                    }
                }
            }
        }
    }

    // Ends descendants still active on higher stacks, such as the children of a parallel parent.
    // They are popped as failed through a local status, so the status of the task itself is not
    // overwritten. The inner pops skip this step, as the loop visits the stacks itself.
    if (popChildren) {
        for (int s = tree.StackCount() - 1; s > stackIndex; --s) {
            if (s >= tree.StackCount() || tree.Stack(s).empty() || !tree.IsChild(tree.Stack(s).back(), index)) continue;
            while (s < tree.StackCount() && !tree.Stack(s).empty()) {
                const int before = tree.StackCount();
                TaskStatus failure = TaskStatus::Failure;
                PopTask(tree, tree.Stack(s).back(), s, failure, false, notifyOnEmptyStack);
                if (tree.StackCount() != before) break;
            }
        }
    }

    // An empty stack 0 means the whole tree has finished: it is restarted or destroyed, unless the
    // caller is already unwinding it and has turned notifyOnEmptyStack off. After destruction the
    // instance is back in the pool with no behavior, so callers check IsEnabled or StackCount()
    // before going on.
    if (stackIndex < tree.StackCount() && tree.Stack(stackIndex).empty()) {
        if (stackIndex == 0) {
            if (notifyOnEmptyStack) {
                if (tree.behavior->restartWhenComplete) {
                    Restart(tree);
                } else {
                    DestroyBehavior(*tree.behavior, status);
                }
                status = TaskStatus::Inactive;
            }
        } else {
            RemoveStack(tree, stackIndex);
            status = TaskStatus::Running;
        }
    }
}

// Starts the root again with the same tasks and indices. Dormant records are dropped. The stacks
// must be empty and stack 0 present, as the root is pushed onto it.
void BehaviorManager::Restart(TreeInstance& tree) {
    std::erase_if(tree.conditionalReevaluate, [](const ConditionalReevaluate& r) { return r.compositeIndex == -1; });
    for (Task* task : tree.taskList) task->OnBehaviorRestart();
    tree.behavior->OnBehaviorRestarted();
    PushTask(tree, 0, 0);
}

void BehaviorManager::RestartBehavior(Behavior& behavior) {
    if (TreeInstance* tree = Find(behavior)) {
        for (int s = tree->StackCount() - 1; s >= 0; --s) {
            while (s < tree->StackCount() && !tree->Stack(s).empty()) {
                const int before = tree->StackCount();
                TaskStatus status = TaskStatus::Success;
                // With the notification off, emptying stack 0 neither destroys nor restarts the
                // tree, and that stack stays in place for Restart. status is set anew for each pop
                // because PopTask may change it.
                PopTask(*tree, tree->Stack(s).back(), s, status, true, false);
                if (tree->StackCount() != before) break;
            }
        }
        Restart(*tree);
    }
}

// Pausing only moves a running tree to the paused list and keeps its stacks. Pausing a tree that
// is already paused does nothing, while stopping a paused tree resumes it first, since PopTask
// ignores trees that are not running.
void BehaviorManager::DisableBehavior(Behavior& behavior, bool paused, TaskStatus status) {
    TreeInstance* tree = Find(behavior);
    if (!tree) {
        TreeInstance* p = FindPaused(behavior);
        if (!p || paused) return;
        Unpause(*p);
        tree = p;
    }
    if (paused) {
        List(*tree, kPaused);
        behavior.executionStatus = TaskStatus::Inactive;
        behavior.isPaused = true;
        for (Task* task : tree->taskList) task->OnPause(true);
        return;
    }
    DestroyBehavior(behavior, status);
}

// Pops all active tasks from the highest stack down, tells every task that the tree is complete,
// and releases the instance. The host's status is set and its end callbacks run last, when the
// behaviour no longer counts as enabled, so they see the final state.
void BehaviorManager::DestroyBehavior(Behavior& behavior, TaskStatus status) {
    TreeInstance* tree = Find(behavior);
    if (!tree) {
        tree = FindPaused(behavior);
        if (!tree) return;
        if (tree->destroyBehavior) return;
        Unpause(*tree);
    }
    if (tree->destroyBehavior) return;
    tree->destroyBehavior = true;
    for (int s = tree->StackCount() - 1; s >= 0; --s) {
        while (s < tree->StackCount() && !tree->Stack(s).empty()) {
            const int before = tree->StackCount();
            TaskStatus popStatus = status;
            PopTask(*tree, tree->Stack(s).back(), s, popStatus, true, false);
            if (tree->StackCount() != before) break;
        }
    }
    // Must come before ReleaseInstance, which empties taskList.
    for (Task* task : tree->taskList) task->OnBehaviorComplete();
    ReleaseInstance(tree);
    behavior.executionStatus = status;
    behavior.OnBehaviorEnded();
}

// Only marks the stacks whose top task is the given task or lies beneath it; TickTree does the
// popping at each stack's next turn. Comparing the pointer at referenceID rejects a task that
// belongs to another tree.
void BehaviorManager::Interrupt(Behavior& behavior, Task& task, TaskStatus /*interruptionStatus*/) {
    TreeInstance* tree = Find(behavior);
    if (!tree) return;
    const int index = task.referenceID;
    if (index < 0 || index >= static_cast<int>(tree->taskList.size()) || tree->At(index) != &task) return;
    for (int s = 0; s < tree->StackCount(); ++s) {
        if (tree->Stack(s).empty()) continue;
        if (tree->IsChild(tree->Stack(s).back(), index)) tree->interruptionIndex[static_cast<std::size_t>(s)] = index;
    }
}

// Rechecks active parents that asked for it, the latest pushed first. A parent that is not a
// composite interrupts itself when its update fails; a composite may run its children again on
// stack 0 and is then given the result. Entries can disappear on the way, hence the second check
// of i.
void BehaviorManager::ReevaluateParentTasks(TreeInstance& tree) {
    for (int i = static_cast<int>(tree.parentReevaluate.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(tree.parentReevaluate.size())) continue;
        const int index = tree.parentReevaluate[static_cast<std::size_t>(i)];
        ParentTask* parent = tree.Parent(index);
        if (!parent->IsComposite()) {
            if (parent->OnUpdate() == TaskStatus::Failure) Interrupt(*tree.behavior, *parent);
        } else if (parent->OnReevaluationStarted()) {
            int stack = 0;
            const TaskStatus status = RunParentTask(tree, index, stack, TaskStatus::Inactive);
            parent->OnReevaluationEnded(status);
        }
    }
}

// Updates watched conditionals and, when a result differs from the recorded one, unwinds the
// active branch and points the parents back to the conditional. Say selector 0 holds sequence 1,
// with conditionals 2 and 3, and action 4. Sequence 1 aborts Both and failed on 3, so 0 watches
// the records and 4 runs. When 3 succeeds, 4 is popped, 0 is told to resume child 0, and 1 to
// resume child 1.
void BehaviorManager::ReevaluateConditionalTasks(TreeInstance& tree) {
    for (int i = 0; i < static_cast<int>(tree.conditionalReevaluate.size()); ++i) {
        // A copy, because the pops below can add to or erase from the vector.
        const ConditionalReevaluate record = tree.conditionalReevaluate[static_cast<std::size_t>(i)];
        if (record.compositeIndex == -1) continue;
        const int conditional = record.index;
        const int composite = record.compositeIndex;
        const TaskStatus status = tree.At(conditional)->OnUpdate();
        if (status == record.taskStatus) continue;

        for (int s = tree.StackCount() - 1; s >= 0; --s) {
            if (s >= tree.StackCount() || tree.Stack(s).empty()) continue;
            int top = tree.Stack(s).back();
            const int lca = tree.LowestCommonAncestor(conditional, top);
            // Stacks whose active task meets the conditional only outside the watching composite
            // are left alone.
            if (lca == -1 || !tree.IsChild(lca, composite)) continue;
            const int stacks = tree.StackCount();
            // Pops up to the common ancestor, which stays active. The parent of a popped task is
            // the next one on the stack; when the stack runs empty it is removed, and the changed
            // count ends the loop.
            while (top != -1 && top != lca && tree.StackCount() == stacks) {
                tree.At(top)->OnConditionalAbort();
                TaskStatus failure = TaskStatus::Failure;
                PopTask(tree, top, s, failure, false);
                top = tree.parentIndex[static_cast<std::size_t>(top)];
            }
        }

        // Conditionals from this one onward will run again or are no longer reached, so their
        // records under the composite are dropped; running them again creates new ones.
        for (int j = static_cast<int>(tree.conditionalReevaluate.size()) - 1; j >= i; --j) {
            const auto& r = tree.conditionalReevaluate[static_cast<std::size_t>(j)];
            if (tree.IsChild(r.index, composite)) {
                tree.At(r.index)->nodeData.isReevaluating = false;
                tree.conditionalReevaluate.erase(tree.conditionalReevaluate.begin() + j);
            }
        }

        const int ownComposite = tree.parentCompositeIndex[static_cast<std::size_t>(conditional)];
        // Earlier conditionals of the same composite keep their records, as the tree resumes after
        // them. Since their composite is entered again, they go back to being watched as before it
        // was left: dormant for LowerPriority, otherwise by the composite in their own branch. In
        // the example above, record 2 climbs to 1, whose parent is 0, and is watched by 1 again.
        for (int j = std::min(i, static_cast<int>(tree.conditionalReevaluate.size())) - 1; j >= 0; --j) {
            auto& r = tree.conditionalReevaluate[static_cast<std::size_t>(j)];
            if (tree.parentCompositeIndex[static_cast<std::size_t>(r.index)] != ownComposite) continue;
            if (static_cast<Composite*>(tree.At(ownComposite))->abortType == AbortType::LowerPriority) {
                r.compositeIndex = -1;
                continue;
            }
            int branch = r.index;
            while (branch != -1 && tree.parentIndex[static_cast<std::size_t>(branch)] != composite) {
                branch = tree.parentIndex[static_cast<std::size_t>(branch)];
            }
            while (branch != -1 && !tree.At(branch)->IsComposite()) {
                const auto& kids = tree.childrenIndex[static_cast<std::size_t>(branch)];
                branch = kids.empty() ? -1 : kids.front();
            }
            if (branch != -1) r.compositeIndex = branch;
        }

        // Tell the composite, and every parent between it and the conditional, which branch to
        // resume: the composite re-enters at the conditional's branch on the stack's next run.
        auto& chain = tree.scratch;
        chain.clear();
        for (int a = tree.parentIndex[static_cast<std::size_t>(conditional)]; a != -1 && a != composite;
             a = tree.parentIndex[static_cast<std::size_t>(a)]) {
            chain.push_back(a);
        }
        // When the conditional sits directly under the watching composite the walk collects
        // nothing, so that composite itself is used, and its own parent is told of the branch as
        // well.
        if (chain.empty()) chain.push_back(tree.parentIndex[static_cast<std::size_t>(conditional)]);
        const int top = chain.back();
        const int topParent = tree.parentIndex[static_cast<std::size_t>(top)];
        if (topParent != -1) tree.Parent(topParent)->OnConditionalAbortAt(tree.relativeChildIndex[static_cast<std::size_t>(top)]);
        // From the outermost parent inward, each is given the position of the next one down; the
        // last one gets the position of the conditional.
        for (int k = static_cast<int>(chain.size()) - 1; k >= 0; --k) {
            ParentTask* p = tree.Parent(chain[static_cast<std::size_t>(k)]);
            const int lower = k == 0 ? conditional : chain[static_cast<std::size_t>(k - 1)];
            p->OnConditionalAbortAt(tree.relativeChildIndex[static_cast<std::size_t>(lower)]);
        }
    }
}

// Returns a copy of the list in index order, so a task's position equals its referenceID. It is
// empty when the tree is paused or not enabled.
std::vector<Task*> BehaviorManager::GetTaskList(const Behavior& behavior) const {
    if (const TreeInstance* tree = Find(behavior)) return tree->taskList;
    return {};
}

// Takes the top of each stack, lowest stack first; parents further down a stack are active too but
// are not included. A paused tree gives an empty result.
std::vector<Task*> BehaviorManager::GetActiveTasks(const Behavior& behavior) const {
    std::vector<Task*> result;
    if (const TreeInstance* tree = Find(behavior)) {
        for (const auto& stack : tree->activeStack) {
            if (!stack.empty()) result.push_back(tree->taskList[static_cast<std::size_t>(stack.back())]);
        }
    }
    return result;
}

}  // namespace battle::ai
