/*
 * Ties a behaviour to its manager and to the asset its tree is built from. Starting, stopping and
 * destroying go to the behaviour's own manager, or to the shared instance when it has none. The
 * tree is loaded on demand by CheckForSerialization, and mHasSerialized decides whether that still
 * has to happen. The contexts here give tasks their clock and random numbers.
 */
#include "battle/ai/tree/Behavior.h"
#include <algorithm>

#include "battle/ai/tree/BehaviorManager.h"
#include "battle/ai/tree/TreeAsset.h"
#include "battle/ai/tree/TreeStock.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"

namespace battle::ai {

namespace {

// Takes time and draws from the lockstep simulation; an extra draw here shifts the results of
// later draws from the same Normal stream.
class LockstepTreeContext final : public ITreeContext {
public:
    [[nodiscard]] sim::FP Now() const override { return sim::TandemManager::Time(); }
    int Range(int minValue, int maxValue) override {
        return sim::TDRandom::Range(minValue, maxValue, sim::RandomSeedType::Normal);
    }
};

}  // namespace

// The lower bound is included and the higher one excluded, in whichever order they come: Range(5,
// 2) with r = 7 gives 2 + 7 % 3 = 3. The subtraction is unsigned because a wide range would
// overflow a signed int.
int StreamTreeContext::Range(int minValue, int maxValue) {
    const int lo = minValue < maxValue ? minValue : maxValue;
    const int hi = minValue < maxValue ? maxValue : minValue;
    const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo));
    // Drawn before the test for an empty span, so equal bounds still use up one number and the
    // stream advances the same for any arguments.
    const auto r = static_cast<std::int32_t>(random.genrand_int32() >> 1);
    if (span == 0) return lo;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) + static_cast<std::uint32_t>(r % span));
}

ITreeContext& DefaultTreeContext() {
    static LockstepTreeContext context;
    return context;
}

const char* TaskStatusName(TaskStatus status) {
    switch (status) {
        case TaskStatus::Inactive: return "Inactive";
        case TaskStatus::Failure: return "Failure";
        case TaskStatus::Success: return "Success";
        case TaskStatus::Running: return "Running";
    }
    return "?";
}

// The index is clamped: with three children, -1 inserts at the front and 10 appends.
void ParentTask::AddChild(std::unique_ptr<Task> child, int index) {
    const auto at = std::min(static_cast<std::size_t>(std::max(index, 0)), children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
}

void Composite::VisitFields(FieldVisitor& visitor) {
    static constexpr const char* kAbort[] = {"None", "Self", "LowerPriority", "Both"};
    int value = static_cast<int>(abortType);
    visitor.Enum("AbortType", "abortType", value, kAbort);
    // A value outside the four names falls back to 0, "None", before the cast.
    if (value < 0 || value > 3) value = 0;
    abortType = static_cast<AbortType>(value);
}

// Leaves mHasSerialized alone, so clearing by itself does not cause a reload.
void BehaviorSource::Clear() {
    entryTask.reset();
    rootTask.reset();
    detachedTasks.clear();
    variables.clear();
}

// The pointer leads into the variables vector and must not be kept across a change to it.
const SharedVariable* BehaviorSource::GetVariable(const std::string& name) const {
    for (const auto& v : variables) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

Behavior::Behavior() = default;

Behavior::~Behavior() {
    BehaviorManager& m = manager ? *manager : BehaviorManager::Instance();
    m.DestroyBehavior(*this);
}

void Behavior::SetExternalBehavior(const TreeAsset* asset) {
    BehaviorManager& m = manager ? *manager : BehaviorManager::Instance();
    // The manager lets go of the running tree before the flags and the asset change under it.
    m.DestroyBehavior(*this);
    mBehaviorSource.mHasSerialized = false;
    initialized = false;
    externalBehavior_ = asset;
    if (startWhenEnabled) EnableBehavior();
}

void Behavior::EnableBehavior() {
    BehaviorManager& m = manager ? *manager : BehaviorManager::Instance();
    m.EnableBehavior(*this);
    initialized = true;
}

void Behavior::DisableBehavior() { DisableBehavior(pauseWhenDisabled); }

void Behavior::DisableBehavior(bool pause) {
    BehaviorManager& m = manager ? *manager : BehaviorManager::Instance();
    m.DisableBehavior(*this, pause);
    isPaused = pause && m.IsBehaviorPaused(*this);
}

bool Behavior::CheckForSerialization() {
    if (mBehaviorSource.mHasSerialized) return true;
    mBehaviorSource.mHasSerialized = true;
    if (!externalBehavior_) return mBehaviorSource.rootTask != nullptr;
    // A stocked asset's tree (it has no variables): the held one reset, or a spare.
    if (externalBehavior_->ReadFromStock(*this)) return true;
    // Moved out first because Clear empties the list. If the asset brings hp = 10 and the
    // behaviour held hp = 5 and speed = 3, the result is hp = 5 plus an added speed = 3.
    std::vector<SharedVariable> previous = std::move(mBehaviorSource.variables);
    mBehaviorSource.Clear();
    std::string error;
    if (!externalBehavior_->Instantiate(*this, error)) {
        engine::Logger::Error("Failed to deserialize tree \"" + externalBehavior_->Name() + "\": " + error);
        return false;
    }
    // Variables the behaviour had replace same-named ones of the asset.
    for (auto& v : previous) {
        bool replaced = false;
        for (auto& mine : mBehaviorSource.variables) {
            if (mine.name == v.name) {
                mine = v;
                replaced = true;
            }
        }
        if (!replaced) mBehaviorSource.variables.push_back(std::move(v));
    }
    externalBehavior_->KeepForStock(*this);
    return true;
}

// Calls the listeners in stored order; the restart and end versions work alike on their own lists.
void Behavior::OnBehaviorStarted() {
    for (auto& f : OnBehaviorStart) f(*this);
}
void Behavior::OnBehaviorRestarted() {
    for (auto& f : OnBehaviorRestart) f(*this);
}
void Behavior::OnBehaviorEnded() {
    for (auto& f : OnBehaviorEnd) f(*this);
}

}  // namespace battle::ai
