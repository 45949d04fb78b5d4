#pragma once
// The wave clock of the wave-defence map: a preparation countdown before each wave, a wave
// countdown while it runs, extra time on boss waves, a game over when a wave's time runs out and
// the end of the waves once the last one is cleared.
//
// Its decisions change the run (the game over, the spawner's next time, the level's scaling, the
// go-home target), so it lives in the simulation, one per lockstep scene, and hears its events
// from the scene's start to its end on every peer: a peer that hides its HUD, or has none, plays
// the same match. The HUD's wave bar only draws what it finds here.
//
// Times are simulation time (FP) throughout, so every peer switches on the same tick.

#include <memory>
#include <vector>

#include "config/tables/BigAIBornConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Component.h"
#include "sim/math/FP.h"

namespace sim {
class TandemManager;
}

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class DreamWaveTimer {
public:
    static constexpr const char* kScene = "DreamDramaMap";
    static constexpr const char* kCheckBuff = "PTMonsterCheckBuffSkill";
    static constexpr const char* kKillTimeView = "GameEventOnDreamPTKillTime";
    static constexpr const char* kFreeTimeView = "GameEventOnDreamPTFreeRime";

    // The clock of the running lockstep scene, made on first use; null without a lockstep.
    static DreamWaveTimer* Current();
    DreamWaveTimer() = default;
    DreamWaveTimer(const DreamWaveTimer&) = delete;
    DreamWaveTimer& operator=(const DreamWaveTimer&) = delete;
    ~DreamWaveTimer() { Stop(); }
    // The clock of the running lockstep scene when it has one; never makes one.
    static DreamWaveTimer* Find();

    // Hears the spawner's start, the kill-time event and the wave monsters' deaths of the
    // running lockstep only, and steps once per tick; until Stop.
    void Begin();
    void Stop();
    // Begin unless already listening for the running lockstep (the spawner may start before
    // the trigger manager).
    void EnsureListening();

    // The spawner's start: the first preparation countdown.
    void ShowGreenBar(sim::FP beginTime, sim::FP nextGroupTime, int totalnum, std::vector<int> bossBornTime, int loopnum,
                      std::shared_ptr<const config::BigAIBornConfig::Row> row);
    // One countdown step (the tick's last step).
    void UpdateTime();
    void SetTrigger(bool isActive) { IsTrigger = isActive; }
    // A wave was cleared in time: the spawner moves on and the next preparation starts.
    void AddPrepareTime();
    // A wave monster died: each of its check buffs lowers the wave's count.
    void OnClearMonsterPt(const PropertyHolder& holder);

    // What the wave bar draws.
    enum class Phase { Idle, Preparing, Wave, Finished };
    [[nodiscard]] Phase CurrentPhase() const { return phase_; }
    // The countdown's remaining time; negative when none runs.
    [[nodiscard]] sim::FP Remaining() const;
    [[nodiscard]] bool GameOverCalled() const { return gameOverCalled_; }

    sim::FP EndTime;
    int totalBorn = 0;
    // True while preparing (the next switch starts a wave).
    bool IsRed = true;
    int Rounds = 0;
    sim::FP temptime;
    sim::FP nextBornTime;
    bool IsTrigger = false;
    std::vector<int> Bosstime;
    int LoopNum = 0;
    sim::FP ReadyTime;
    std::shared_ptr<const config::BigAIBornConfig::Row> BigAIRow;
    // True while a wave runs or after the last one: the go-home point is the far one.
    bool IsShowGoHomeBtn = false;

private:
    void PhaseEnded();
    void StartWave();
    void EndWave();
    void ShowBar(bool isFirst);
    void GreenBarSet();
    void RaiseView(const char* name);
    [[nodiscard]] bool Mine() const;

    Phase phase_ = Phase::Idle;
    bool gameOverCalled_ = false;
    sim::TandemManager* owner_ = nullptr;
    core::EventHandle brushHandle_{}, killTimeHandle_{}, clearHandle_{};
};

class DreamWaveTimerHost final : public engine::Component {
public:
    DreamWaveTimer timer;
};

}  // namespace battle::level
