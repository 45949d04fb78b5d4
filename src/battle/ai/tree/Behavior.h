#pragma once
// The host of one tree (one per character, per tree kind) and the tree description it owns.
// A behaviour never shares task objects with another: each reads its own copy of the asset.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "battle/ai/tree/Task.h"
#include "sim/math/FP.h"
#include "sim/math/TDRandom.h"

namespace battle::ai {

class TreeAsset;
class BehaviorManager;
struct TreeStock;
struct TreeStash;

// What a running tree reads of the simulation: its clock and the Normal random stream. Supplied
// by the scene; the default reads the lockstep's clock and the process-wide Normal stream.
class ITreeContext {
public:
    virtual ~ITreeContext() = default;
    [[nodiscard]] virtual sim::FP Now() const = 0;
    // One draw in [min, max) from the simulation's Normal stream.
    virtual int Range(int minValue, int maxValue) = 0;
};
ITreeContext& DefaultTreeContext();

// A context with its own clock and Normal stream, drawn as the simulation's streams draw: for
// headless scenes and two simulations in one process.
class StreamTreeContext : public ITreeContext {
public:
    explicit StreamTreeContext(int seed) : random(static_cast<std::uint32_t>(seed)) {}
    [[nodiscard]] sim::FP Now() const override { return now; }
    int Range(int minValue, int maxValue) override;
    sim::FP now;
    sim::TDRandom random;
};

// A named value shared by the tasks of one tree.
struct SharedVariable {
    std::string typeName;  // full class name, "TreeWright.Runtime.SharedInt"
    std::string name;
    bool isShared = false;
    bool isGlobal = false;
    bool networkSync = false;
    std::string propertyMapping;
    std::variant<std::monostate, int, float, bool, std::string> value;
};

struct BehaviorSource {
    std::string behaviorName;
    std::string behaviorDescription;
    int behaviorID = 0;
    std::unique_ptr<Task> entryTask;
    std::unique_ptr<Task> rootTask;
    std::vector<std::unique_ptr<Task>> detachedTasks;
    std::vector<SharedVariable> variables;
    bool mHasSerialized = false;

    void Clear();
    [[nodiscard]] const SharedVariable* GetVariable(const std::string& name) const;
};

class Behavior {
public:
    Behavior();
    virtual ~Behavior();
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;

    // Name of the host object, used in messages.
    std::string objectName = "Behavior";
    bool startWhenEnabled = true;
    bool pauseWhenDisabled = false;
    bool restartWhenComplete = false;
    bool logTaskChanges = false;
    int group = 0;
    bool resetValuesOnRestart = false;
    bool isPaused = false;
    TaskStatus executionStatus = TaskStatus::Inactive;
    bool initialized = false;
    BehaviorSource mBehaviorSource;
    ITreeContext* context = &DefaultTreeContext();
    // The scene's manager; the process-wide one when none was given.
    BehaviorManager* manager = nullptr;

    std::vector<std::function<void(Behavior&)>> OnBehaviorStart;
    std::vector<std::function<void(Behavior&)>> OnBehaviorRestart;
    std::vector<std::function<void(Behavior&)>> OnBehaviorEnd;

    [[nodiscard]] const TreeAsset* ExternalBehavior() const { return externalBehavior_; }
    // Disables and destroys the running instance, marks the source unread and keeps the asset;
    // enables again when startWhenEnabled.
    void SetExternalBehavior(const TreeAsset* asset);

    void EnableBehavior();
    void DisableBehavior();
    void DisableBehavior(bool pause);

    // Reads the asset (or nothing) into the own source when it is unread. False when reading
    // failed; the error was logged.
    bool CheckForSerialization();

    [[nodiscard]] const SharedVariable* GetVariable(const std::string& name) const {
        return mBehaviorSource.GetVariable(name);
    }

    void OnBehaviorStarted();
    void OnBehaviorRestarted();
    void OnBehaviorEnded();

private:
    friend class TreeAsset;
    const TreeAsset* externalBehavior_ = nullptr;
    // The stock of the asset the tasks were read from, with room for their reset (none: the
    // asset was not stocked).
    std::shared_ptr<TreeStock> keptStock_;
    std::unique_ptr<TreeStash> keptStash_;
};

}  // namespace battle::ai
