#include "sim/lockstep/SyncTimer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/log/Logger.h"

namespace sim {

std::string SyncTimer::Timer::ToString() const {
    return std::to_string(index) + "_" + (callBack || recorded ? "callback" : "null") + "_" + callTime.ToString() + "_" +
           std::to_string(triggerCount) + "_" + deltaTime.ToString();
}

namespace {

// The timers a level starts with room for: its lists and the shared pool hold as many from the
// start, so that a battle's busiest moments take no new timer or list.
constexpr std::size_t kTimersAtStart = 256;

}  // namespace

SyncTimer::SyncTimer(IAddTrackingObj* parent_, std::string inParentValueName_, Clock now)
    : now_(std::move(now)), timerPool_(ResourcePool<Timer>::GetPool(false)) {
    parent = parent_;
    inParentValueName = std::move(inParentValueName_);
    timerList_.reserve(kTimersAtStart);
    giveBackList_.reserve(kTimersAtStart);
    if (timerPool_->FreeCount() < kTimersAtStart) {
        std::vector<std::unique_ptr<Timer>> stock;
        stock.reserve(kTimersAtStart);
        while (stock.size() < kTimersAtStart) stock.push_back(timerPool_->GetNew());
        for (auto& timer : stock) timerPool_->GiveBack(std::move(timer));
    }
}

int SyncTimer::SetTimer(Callback callBack, FP delayTime) { return Add(std::move(callBack), delayTime, 1, FP::Zero, false); }

int SyncTimer::SetTimer(Callback callBack, FP delayTime, int triggerCount, FP deltaTime) {
    return Add(std::move(callBack), delayTime, triggerCount, deltaTime, true);
}

int SyncTimer::Add(Callback callBack, FP delayTime, int triggerCount, FP deltaTime, bool repeating) {
    std::unique_ptr<Timer> timer = timerPool_->GetNew();
    const int handle = indexNum_++;
    timer->index = handle;
    timer->triggerCount = triggerCount;
    if (repeating) timer->deltaTime = deltaTime;
    if (recordList_) {
        recordList_->push_back(handle);
        timer->recorded = true;
        timer->repeating = repeating;
        timer->recordList = recordList_;
    }
    timer->callBack = std::move(callBack);
    timer->callTime = delayTime + (now_ ? now_() : FP::Zero);
    timerList_.push_back(std::move(timer));
    return handle;
}

void SyncTimer::LeaveRecord(const Timer& t, int handle) {
    if (const RecordList owned = t.recordList.lock()) {
        auto it = std::find(owned->begin(), owned->end(), handle);
        if (it != owned->end()) owned->erase(it);
    }
}

void SyncTimer::RemoveTimer(int index) {
    if (index == -1) return;
    for (std::size_t i = 0; i < timerList_.size(); ++i) {
        Timer& t = *timerList_[i];
        if (t.index != index) continue;
        giveBackList_.push_back(i);
        t.index = 0;
        return;
    }
}

void SyncTimer::BeginRecord(RecordList recordList) {
    if (recordList_) throw std::logic_error(kDoubleBeginRecord);
    recordList_ = std::move(recordList);
}

void SyncTimer::DreamAction(std::function<void()> action) {
    if (action) tempAction_ = std::move(action);
}

void SyncTimer::DreamLevelAction(std::function<void()> action) {
    if (action) levelAction_ = std::move(action);
}

template <class Call>
bool SyncTimer::Guarded(const char* what, int handle, std::string* lastError, Call&& call) {
    std::string error;
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    ++failures_;
    if (lastError != nullptr) {
        // A hook runs every tick: its error is told once, until it changes.
        if (*lastError == error) return false;
        *lastError = error;
    }
    std::string line = std::string("lockstep ") + what;
    if (handle != 0) line += " " + std::to_string(handle);
    engine::Logger::Exception(line + ": " + error + (handle != 0 ? "; the timer is dropped" : "; skipped this tick"));
    return false;
}

void SyncTimer::Update() {
    const FP now = now_ ? now_() : FP::Zero;
    for (std::size_t i = 0; i < timerList_.size(); ++i) {
        Timer* t = timerList_[i].get();
        if (t->index == 0 || now < t->callTime) continue;
        const int handle = t->index;
        // The callback may append timers (moving the list's storage), so go through the pointer.
        // A recorded timer's last firing is judged before the callback can change the count.
        const bool leavesRecord = t->recorded && (!t->repeating || t->triggerCount == 1);
        bool ok = true;
        if (t->callBack) ok = Guarded("timer", handle, nullptr, [t, handle] { t->callBack(handle); });
        t = timerList_[i].get();
        // The owner (and its list) may be gone by now, even from inside the callback.
        if (leavesRecord || (!ok && t->recorded)) LeaveRecord(*t, handle);
        if (t->index == 0) continue;  // cancelled by its own callback: already queued
        if (!ok) {
            // A failed callback would fail again: the timer ends here.
            t->index = 0;
            giveBackList_.push_back(i);
            continue;
        }
        --t->triggerCount;
        if (t->triggerCount == 0) {
            t->index = 0;
            giveBackList_.push_back(i);
        } else {
            t->callTime += t->deltaTime;
        }
    }
    std::sort(giveBackList_.begin(), giveBackList_.end());
    for (auto it = giveBackList_.rbegin(); it != giveBackList_.rend(); ++it) {
        timerPool_->GiveBack(std::move(timerList_[*it]));
        timerList_.erase(timerList_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    giveBackList_.clear();
    if (tempAction_) Guarded("timer hook TempAction", 0, &tempActionError_, [this] { tempAction_(); });
    if (levelAction_) Guarded("timer hook LevelAction", 0, &levelActionError_, [this] { levelAction_(); });
}

}  // namespace sim
