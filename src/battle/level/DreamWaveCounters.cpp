/*
 * Finds the counters of the running lockstep scene, or a process-wide fallback, and puts them back
 * to a wave's starting state.
 */
#include "battle/level/DreamWaveCounters.h"

#include "battle/level/LevelObjects.h"

namespace battle::level {

DreamWaveCounters& DreamWaveCounters::Instance() {
    if (auto* host = OnLockstepManager<DreamWaveCountersHost>()) return host->counters;
    static DreamWaveCounters fallback;
    return fallback;
}

void DreamWaveCounters::Reset() {
    // DreamRounds keeps its value here; StartWave is what sets it.
    IsStopBorn = false;
    DreamMonsterNum = 0;
    NewDreamMonsterNum = 0;
    IsAddMontore = true;
    IsAddRounds = true;
}

void DreamWaveCounters::StartWave(int rounds) {
    DreamRounds = rounds;
    NewDreamMonsterNum = 0;
    IsAddMontore = true;
    IsAddRounds = true;
}

}  // namespace battle::level
