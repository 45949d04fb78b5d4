#pragma once
// Runs behaviour trees one tick at a time. A tree only advances through Tick(behavior), called
// from a simulated component's synced update, so trees advance in the order of those updates,
// which is the same on every peer. Nothing here reads real time or an unsimulated random source.
//
// Each enabled behaviour gets a tree instance: its tasks flattened depth-first into taskList
// (index == referenceID, 0 the root) plus parent/child index lists, and one or more execution
// stacks of task indexes (stack 0 the main one; parallel composites open one per child). All
// bookkeeping is by index; instances and stacks are pooled so that ticking allocates nothing.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/ai/tree/Behavior.h"
#include "battle/ai/tree/Task.h"

namespace battle::ai {

// Hooks for tests and debug windows: every push and pop of a task.
class ITreeObserver {
public:
    virtual ~ITreeObserver() = default;
    virtual void OnPush(const Behavior& /*behavior*/, const Task& /*task*/, int /*stack*/) {}
    virtual void OnPop(const Behavior& /*behavior*/, const Task& /*task*/, int /*stack*/, TaskStatus /*status*/) {}
};

class TreeAsset;

class BehaviorManager {
public:
    enum class ExecutionsPerTickType : int { NoDuplicates = 0, Count = 1 };

    BehaviorManager();
    ~BehaviorManager();
    BehaviorManager(const BehaviorManager&) = delete;
    BehaviorManager& operator=(const BehaviorManager&) = delete;

    // The current scene's manager (created on first use when none was made).
    static BehaviorManager& Instance();
    static void SetInstance(BehaviorManager* manager);

    ExecutionsPerTickType executionsPerTick = ExecutionsPerTickType::NoDuplicates;
    int maxTaskExecutionsPerTick = 100;
    ITreeObserver* observer = nullptr;
    // Tree assets by path, for the behaviour-reference tasks (none: every reference fails).
    std::function<const TreeAsset*(const std::string& path)> externalTreeSource;

    void EnableBehavior(Behavior& behavior);
    void DisableBehavior(Behavior& behavior, bool paused, TaskStatus status = TaskStatus::Success);
    void DestroyBehavior(Behavior& behavior, TaskStatus status = TaskStatus::Success);
    void RestartBehavior(Behavior& behavior);
    [[nodiscard]] bool IsBehaviorEnabled(const Behavior& behavior) const;
    [[nodiscard]] bool IsBehaviorPaused(const Behavior& behavior) const;
    void Tick(Behavior* behavior);
    void Interrupt(Behavior& behavior, Task& task, TaskStatus interruptionStatus = TaskStatus::Failure);
    [[nodiscard]] std::vector<Task*> GetTaskList(const Behavior& behavior) const;
    [[nodiscard]] std::vector<Task*> GetActiveTasks(const Behavior& behavior) const;
    [[nodiscard]] int RunningCount() const { return static_cast<int>(running_.size()); }

    struct TreeInstance;

private:
    TreeInstance* Find(const Behavior& behavior) const;
    TreeInstance* FindPaused(const Behavior& behavior) const;
    void Unpause(TreeInstance& tree);
    [[nodiscard]] bool IsEnabled(const TreeInstance& tree) const;
    bool AddToTaskList(TreeInstance& tree, Task* task, int compositeIndex, std::string& error);
    // Replaces each behaviour-reference task under slot by the root of the tree it names.
    bool SpliceReferences(std::unique_ptr<Task>& slot, int depth, std::string& error);
    void TickTree(TreeInstance& tree);
    TaskStatus RunTask(TreeInstance& tree, int index, int stackIndex, TaskStatus previousStatus);
    TaskStatus RunParentTask(TreeInstance& tree, int index, int& stackIndex, TaskStatus status);
    void PushTask(TreeInstance& tree, int index, int stackIndex);
    void PopTask(TreeInstance& tree, int index, int stackIndex, TaskStatus& status, bool popChildren,
                 bool notifyOnEmptyStack = true);
    int AddStack(TreeInstance& tree);
    void RemoveStack(TreeInstance& tree, int stackIndex);
    void Restart(TreeInstance& tree);
    void ReevaluateParentTasks(TreeInstance& tree);
    void ReevaluateConditionalTasks(TreeInstance& tree);
    void ReleaseInstance(TreeInstance* tree);

    // Marks the tree as listed in running_ or paused_ (or neither) and keeps byBehavior_ with it.
    void List(TreeInstance& tree, int where);

    std::vector<TreeInstance*> running_;
    std::vector<TreeInstance*> paused_;
    std::vector<TreeInstance*> pool_;
    std::vector<std::unique_ptr<TreeInstance>> all_;
    // The running or paused tree of each behaviour: every tick looks its tree up, so a walk of
    // the lists would cost each tree the number of trees. Only looked up, never walked.
    std::unordered_map<const Behavior*, TreeInstance*> byBehavior_;
    std::vector<std::unordered_map<const Behavior*, TreeInstance*>::node_type> spareNodes_;
};

}  // namespace battle::ai
