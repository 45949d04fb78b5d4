#include "core/timers/RealTimeTimers.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

namespace core {
namespace {

int nextTimerIndex = 1;

// The shared pool of records: setting and finishing timers allocates nothing in steady state.
// It is fetched each time, since the battle clean-up may replace the registered pools.
std::unique_ptr<RealTimeTimers::Data> takeData() { return sim::ResourcePool<RealTimeTimers::Data>::GetPool(false)->GetNew(); }

void giveBack(std::unique_ptr<RealTimeTimers::Data> d) {
    d->CleanUp();  // drops the callback and what it holds now, not when the record is reused
    sim::ResourcePool<RealTimeTimers::Data>::GetPool(false)->GiveBack(std::move(d));
}

int nextHandle() {
    int handle = nextTimerIndex;
    // Wraps to 1 instead of overflowing: handles stay positive, never 0 or -1.
    nextTimerIndex = nextTimerIndex == INT_MAX ? 1 : nextTimerIndex + 1;
    return handle;
}

}  // namespace

void RealTimeTimers::Data::CleanUp() {
    index = 0;
    triggerCount = 0;
    deltaTime = 0;
    nextTriggerTime = 0;
    callBack = nullptr;
}

RealTimeTimers::RealTimeTimers(Clock clock) : clock_(std::move(clock)) {}

RealTimeTimers::~RealTimeTimers() {
    for (auto& d : dataList_) giveBack(std::move(d));
}

int RealTimeTimers::TimerIndex() { return nextTimerIndex; }

int RealTimeTimers::SetTimer(std::function<void()> callBack, float delayTime, int triggerCount, float deltaTime) {
    std::unique_ptr<Data> d = takeData();
    d->index = nextHandle();
    if (recordList_) {
        d->callBack = [cb = std::move(callBack), list = recordList_, handle = d->index] {
            if (cb) cb();
            auto it = std::find(list->begin(), list->end(), handle);
            if (it != list->end()) list->erase(it);
        };
        recordList_->push_back(d->index);
    } else {
        d->callBack = std::move(callBack);
    }
    d->deltaTime = deltaTime;
    d->triggerCount = triggerCount;
    d->nextTriggerTime = clock_() + delayTime;
    int handle = d->index;
    dataList_.push_back(std::move(d));
    return handle;
}

void RealTimeTimers::RemoveTimer(int timerIndex) {
    if (timerIndex == -1) return;
    for (std::size_t i = 0; i < dataList_.size(); ++i) {
        Data& d = *dataList_[i];
        if (d.index != timerIndex) continue;
        if (d.index != 0) {  // RemoveTimer(0) finds a dead record and leaves it alone
            d.index = 0;
            giveBackDataList_.push_back(i);
        }
        return;
    }
}

void RealTimeTimers::BeginRecord(RecordList recordList) {
    if (recordList_) throw std::logic_error("VessaTimerManager不能连续执行两次BeginRecord");
    recordList_ = std::move(recordList);
}

void RealTimeTimers::EndRecord() { recordList_.reset(); }

void RealTimeTimers::Advance() {
    const std::size_t n = dataList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The list may grow during a callback; index, never hold a reference across the call.
        float now = clock_();
        Data* d = dataList_[i].get();
        if (d->index == 0 || now < d->nextTriggerTime) continue;
        // Records keep their address while the list grows, and dead ones stay until the end of
        // the advance, so the callback runs in place.
        if (d->callBack) d->callBack();
        if (d->index == 0) continue;
        if (d->triggerCount == 1) {
            d->triggerCount = 0;
            d->index = 0;
            giveBackDataList_.push_back(i);
        } else {
            // Counting below 0 changes nothing observable; stopping there avoids int overflow.
            if (d->triggerCount > 0) --d->triggerCount;
            d->nextTriggerTime += d->deltaTime;
        }
    }
    std::sort(giveBackDataList_.begin(), giveBackDataList_.end());
    for (auto it = giveBackDataList_.rbegin(); it != giveBackDataList_.rend(); ++it) {
        giveBack(std::move(dataList_[*it]));
        dataList_.erase(dataList_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    giveBackDataList_.clear();
}

}  // namespace core
