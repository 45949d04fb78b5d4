#pragma once
// Simulation-time timers: the one way game rules schedule work inside the lockstep.
//
// Due times are FP values on the manager's simulation clock, never the wall clock, so every
// peer fires the same timers on the same tick in the same order. Update runs once per tick
// after the synced late updates:
//   - timers are visited by position from 0, the length re-read at every step, so timers set
//     by callbacks during the pass are visited in the same pass (a zero delay fires at once);
//   - a due timer (now >= callTime, handle not 0) is called with its handle; unless its own
//     callback cancelled it, its count goes down by one; at 0 it dies, else callTime += deltaTime;
//     so a timer fires at most once per pass and same-tick timers fire in creation order;
//   - dead timers go back to the pool, removed from the highest position down so the survivors
//     keep their creation order; then TempAction and LevelAction run.
// A callback or hook that throws (a missing row, a bad cell) is logged and the tick goes on: the
// throwing timer dies as if cancelled, the rest of the pass runs, and a hook stays installed and
// is logged again only when its error changes. The same data throws at the same timer on every
// peer, so every peer skips the same work.
// Handles start at 1, only grow and are never reused; -1 stands for no timer.
//
// Record lists belong to their owner (a skill, a bullet), which may go away before its timers
// fire: a timer keeps only a weak link to its list and leaves it alone once the list is gone.
//
// Callbacks are kept in the pooled timer itself (`InlineFunction`): the game's timers capture a
// weak link and a hit or a few indices, past std::function's own 16 bytes, and a timer is set for
// nearly every bullet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/collections/InlineFunction.h"
#include "sim/collections/ResourcePool.h"
#include "sim/collections/StateTracker.h"
#include "sim/collections/TrackableList.h"
#include "sim/math/FP.h"

namespace sim {

class SyncTimer final : public IAddTrackingObj {
public:
    // Room for a weak link, an object and a hit record (the wall timer of a bullet).
    static constexpr std::size_t kCallbackRoom = 80;
    using Callback = InlineFunction<void(int), kCallbackRoom>;
    using Clock = std::function<FP()>;
    using RecordList = std::shared_ptr<std::vector<int>>;

    struct Timer final : public ResourcePoolItem {
        int index = 0;  // 0: dead
        Callback callBack;
        FP callTime;
        int triggerCount = 1;
        FP deltaTime;
        // Set while a record list was open: the handle leaves that list after the last firing.
        bool recorded = false;
        bool repeating = false;
        std::weak_ptr<std::vector<int>> recordList;
        void CleanUp() override {
            index = 0;
            callBack = nullptr;
            recorded = false;
            repeating = false;
            recordList.reset();
        }
        // "{handle}_{callback}_{callTime}_{triggerCount}_{deltaTime}"
        [[nodiscard]] std::string ToString() const;
    };

    static constexpr const char* kDoubleBeginRecord = "SyncTimer连续执行了两次BeginRecord";

    // now: the simulation clock (the manager's Time).
    SyncTimer(IAddTrackingObj* parent, std::string inParentValueName, Clock now);

    int SetTimer(Callback callBack, FP delayTime);
    // Fires triggerCount times (0 or less: until cancelled), first after delayTime, then every deltaTime.
    int SetTimer(Callback callBack, FP delayTime, int triggerCount, FP deltaTime);
    void RemoveTimer(int index);

    // Throws std::logic_error(kDoubleBeginRecord) while a record list is open. A null list
    // opens nothing.
    void BeginRecord(RecordList recordList);
    void EndRecord() { recordList_.reset(); }

    void DreamAction(std::function<void()> action);
    void DreamLevelAction(std::function<void()> action);

    void Update();

    // For tests and debug dumps.
    [[nodiscard]] const TrackableList<std::unique_ptr<Timer>>& Timers() const { return timerList_; }
    [[nodiscard]] int NextIndex() const { return indexNum_; }
    // Callbacks and hook calls that threw, over this timer's life.
    [[nodiscard]] std::uint64_t Failures() const { return failures_; }

private:
    int Add(Callback callBack, FP delayTime, int triggerCount, FP deltaTime, bool repeating);
    static void LeaveRecord(const Timer& t, int handle);
    // Runs a callback; false (logged) when it threw.
    template <class Call>
    bool Guarded(const char* what, int handle, std::string* lastError, Call&& call);

    Clock now_;
    std::shared_ptr<ResourcePool<Timer>> timerPool_;
    TrackableList<std::unique_ptr<Timer>> timerList_;
    std::vector<std::size_t> giveBackList_;
    int indexNum_ = 1;
    RecordList recordList_;
    std::function<void()> tempAction_;
    std::function<void()> levelAction_;
    std::string tempActionError_;
    std::string levelActionError_;
    std::uint64_t failures_ = 0;
};

}  // namespace sim
