#include "battle/level/DreamWaveCounters.h"

#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

DreamWaveCounters& DreamWaveCounters::Instance() {
    if (sim::TandemManager* m = sim::TandemManager::Instance()) {
        engine::GameObject& o = m->GetGameObject();
        auto* host = o.GetComponent<DreamWaveCountersHost>();
        if (!host) host = &o.AddComponent<DreamWaveCountersHost>();
        return host->counters;
    }
    static DreamWaveCounters fallback;
    return fallback;
}

void DreamWaveCounters::Reset() {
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
