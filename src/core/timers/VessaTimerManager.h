#pragma once
// Real-time timers for what is only seen or heard (view effects, UI delays, pooled objects
// returned after a while); never for simulation rules, whose clock is the same on every peer.
// The clock is the engine's real time since start-up: it runs on while the game is paused and
// ignores the time scale.
//
// A per-scene manager: made on first use in a scene, destroyed with it and its pending timers.
// Handles stay unique for the process. While a scene change is under way the manager does
// nothing at all; on the first frame after it, every timer that came due meanwhile fires once.
// Timer semantics are in RealTimeTimers.h.

#include <functional>
#include <memory>

#include "core/singletons/ISingleton.h"
#include "core/timers/RealTimeTimers.h"
#include "platform/engine/Component.h"

namespace core {

class VessaTimerManager : public engine::Behaviour, public ISingleton {
public:
    static VessaTimerManager& Instance();

    VessaTimerManager();

    void Init() override {}

    int SetTimer(std::function<void()> callBack, float delayTime, int triggerCount = 1, float deltaTime = 0) {
        return timers_.SetTimer(std::move(callBack), delayTime, triggerCount, deltaTime);
    }
    void RemoveTimer(int timerIndex) { timers_.RemoveTimer(timerIndex); }
    void BeginRecord(RealTimeTimers::RecordList recordList) { timers_.BeginRecord(std::move(recordList)); }
    void EndRecord() { timers_.EndRecord(); }

    static int TimerIndex() { return RealTimeTimers::TimerIndex(); }
    std::size_t Count() const { return timers_.Count(); }

protected:
    void Update() override;

private:
    RealTimeTimers timers_;
};

}  // namespace core
