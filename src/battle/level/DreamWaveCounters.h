#pragma once
// The counters a wave spawner shares with the HUD's wave bar (dream-drama waves, and the monster
// count of round spawners). The spawner creates and counts; the wave bar, which counts the
// kills, moves the waves on: it sets DreamRounds when it shows the next wave, opens the new
// wave with StartWave, and stops every spawner with IsStopBorn when a wave's time runs out.
//
// One set per lockstep scene, on the lockstep manager's object, so two peers in one process
// keep their own; without a running lockstep a process-wide set serves. The wave bar runs in
// the simulation tick, so every peer sees the same counters on the same tick.

#include "platform/engine/Component.h"

namespace battle::level {

struct DreamWaveCounters {
    // Characters of the current wave still to be killed.
    int DreamMonsterNum = 0;
    // Characters of the current wave created so far (its size plus one once the wave is full).
    int NewDreamMonsterNum = 0;
    // The next entry created sets DreamMonsterNum to the wave's size.
    bool IsAddMontore = true;
    // The next full wave moves the spawner on to its next entry.
    bool IsAddRounds = true;
    // Steps go on but create nothing.
    bool IsStopBorn = false;
    // The wave number, from 1.
    int DreamRounds = 1;

    static DreamWaveCounters& Instance();

    // A round spawner starts: nothing created, nothing stopped.
    void Reset();
    // The wave bar opens wave `rounds` (from 1): its characters are counted afresh.
    void StartWave(int rounds);
};

class DreamWaveCountersHost final : public engine::Component {
public:
    DreamWaveCounters counters;
};

}  // namespace battle::level
