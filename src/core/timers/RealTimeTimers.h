#pragma once
// The timer list of one VessaTimerManager: callbacks due on a real-time clock (seconds since the
// application started, single precision), fired by a per-frame Advance.
//
// Order of one Advance: the timers that existed when it began are looked at by position, in
// creation order; the clock is read again for each. A due, live timer fires; unless its callback
// cancelled it, it then counts down, and either dies (its last firing) or moves its due time on
// by one interval. A repeating timer fires at most once per frame, so after a long frame it
// catches up one firing per frame. Timers set during the walk are first looked at next frame.
// Dead records leave the list at the end, highest position first.
//
// A callback that throws ends the advance there; the exception reaches the caller, and records
// queued for return stay queued until a later advance finishes.
//
// Handles come from one counter for the whole process (1, 2, 3, ...): they stay unique across
// scene loads and are never 0, which marks a dead record. -1 stands for no timer.
//
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "sim/collections/ResourcePool.h"

namespace core {

class RealTimeTimers {
public:
    using Clock = std::function<float()>;
    using RecordList = std::shared_ptr<std::vector<int>>;

    // One scheduled callback; records come from the shared pool of Data and go back to it.
    struct Data : sim::ResourcePoolItem {
        int index = 0;  // handle; 0: dead (finished, cancelled or in the pool)
        std::function<void()> callBack;
        int triggerCount = 0;  // firings left; 0 or less: no end
        float deltaTime = 0;   // seconds between firings
        float nextTriggerTime = 0;
        void CleanUp() override;
    };

    explicit RealTimeTimers(Clock clock);
    ~RealTimeTimers();
    RealTimeTimers(const RealTimeTimers&) = delete;
    RealTimeTimers& operator=(const RealTimeTimers&) = delete;

    // First firing at now + delayTime, then every deltaTime seconds, triggerCount times in all
    // (0 or less: until removed). Returns the handle.
    int SetTimer(std::function<void()> callBack, float delayTime, int triggerCount = 1, float deltaTime = 0);

    // Cancels the timer; -1 and unknown or finished handles are ignored.
    void RemoveTimer(int timerIndex);

    // Between the two calls every handle set is added to the list, and taken out again when its
    // timer fires. The list stays attached to those timers after EndRecord.
    // Throws std::logic_error when a list is already open.
    void BeginRecord(RecordList recordList);
    void EndRecord();

    void Advance();

    // The next handle the process will hand out.
    static int TimerIndex();

    std::size_t Count() const { return dataList_.size(); }

private:
    Clock clock_;
    std::vector<std::unique_ptr<Data>> dataList_;
    std::vector<std::size_t> giveBackDataList_;
    RecordList recordList_;
};

}  // namespace core
