/*
 * Runs the wave clock as alternating countdowns that share EndTime and IsRed. The spawner's start
 * event fills the fields through ShowGreenBar; from then on UpdateTime runs in the tick and, once
 * EndTime is reached, PhaseEnded either opens the wave or loses the run. Deaths arrive through
 * OnClearMonsterPt, and the one that brings the wave's count to zero calls AddPrepareTime, which
 * cuts the wave short and starts the next preparation or finishes.
 */
#include "battle/level/DreamWaveTimer.h"

#include <algorithm>
#include <string>

#include "battle/ai/CampManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/BigAIBornItem.h"
#include "battle/level/DreamWaveCounters.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/level/LevelTypes.h"
#include "config/level/SpawnTables.h"
#include "core/events/EventName.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

namespace {
core::EventDispatcher& Bus() { return core::EventDispatcher::Instance(); }
bool IsWaveLifeType(const DreamWaveTimer& t) { return t.BigAIRow && config::BigAIBornLifeType(*t.BigAIRow) == 3; }
}  // namespace

DreamWaveTimer* DreamWaveTimer::Current() {
    auto* host = OnLockstepManager<DreamWaveTimerHost>();
    return host ? &host->timer : nullptr;
}

DreamWaveTimer* DreamWaveTimer::Find() {
    TandemManager* m = TandemManager::Instance();
    auto* host = m ? m->GetGameObject().GetComponent<DreamWaveTimerHost>() : nullptr;
    return host ? &host->timer : nullptr;
}

// False once another lockstep, or none, is current, so the event listeners ignore what is raised
// there.
bool DreamWaveTimer::Mine() const { return owner_ != nullptr && TandemManager::Instance() == owner_; }

void DreamWaveTimer::Begin() {
    // Removes the earlier event listeners first; their handles are overwritten below and could not
    // be removed afterwards.
    Stop();
    owner_ = TandemManager::Instance();
    if (owner_ == nullptr) return;
    brushHandle_ = Bus().AddListener<std::shared_ptr<const config::BigAIBornConfig::Row>, FP>(
        BigAIBornItem::kBrushTime, [this](const std::shared_ptr<const config::BigAIBornConfig::Row>& row, FP waveTime) {
            if (!Mine() || !row) return;
            std::vector<int> boss = row->BornBossAddTime ? *row->BornBossAddTime : std::vector<int>{};
            // The number of waves goes in as totalBorn: 3 big rounds of 4 loops give 12.
            ShowGreenBar(core::Utils::ToMilliFP(row->DelayActiveTime), waveTime, row->BigRound * row->BigBornLoopNum, std::move(boss),
                         row->BigBornLoopNum, row);
        });
    killTimeHandle_ = Bus().AddListener(events::kKillTime, [this](const core::EventArgs&) {
        if (!Mine()) return;
        SetTrigger(true);
        IsShowGoHomeBtn = false;
    });
    clearHandle_ = Bus().AddListener<PropertyHolder*>(core::EventName::GameEvent::OnClearMonsterPt, [this](PropertyHolder* h) {
        if (Mine() && h != nullptr) OnClearMonsterPt(*h);
    });
    // The clock is looked up again on each tick instead of capturing this, so the action does
    // nothing once the host is gone.
    TandemManager::Timer()->DreamAction([] {
        if (DreamWaveTimer* t = Find()) t->UpdateTime();
    });
}

void DreamWaveTimer::EnsureListening() {
    if (!Mine()) Begin();
}

void DreamWaveTimer::Stop() {
    if (brushHandle_) Bus().RemoveListener(BigAIBornItem::kBrushTime, brushHandle_);
    if (killTimeHandle_) Bus().RemoveListener(events::kKillTime, killTimeHandle_);
    if (clearHandle_) Bus().RemoveListener(core::EventName::GameEvent::OnClearMonsterPt, clearHandle_);
    brushHandle_ = killTimeHandle_ = clearHandle_ = {};
    owner_ = nullptr;
}

FP DreamWaveTimer::Remaining() const {
    if (!IsTrigger || EndTime <= FP::Zero) return -FP::One;
    return EndTime - TandemManager::Time();
}

void DreamWaveTimer::RaiseView(const char* name) { Bus().Dispatcher(name, IsShowGoHomeBtn); }

void DreamWaveTimer::ShowGreenBar(FP beginTime, FP nextGroupTime, int totalnum, std::vector<int> bossBornTime, int loopnum,
                                  std::shared_ptr<const config::BigAIBornConfig::Row> row) {
    EndTime = TandemManager::Time() + beginTime;
    totalBorn = totalnum;
    ReadyTime = beginTime;
    IsTrigger = true;
    BigAIRow = std::move(row);
    // Has to follow the assignment of BigAIRow, which GreenBarSet asks for the life type.
    ShowBar(true);
    nextBornTime = nextGroupTime;
    Bosstime = std::move(bossBornTime);
    LoopNum = loopnum;
}

void DreamWaveTimer::UpdateTime() {
    if (!IsTrigger || EndTime <= FP::Zero) return;
    const FP now = TandemManager::Time();
    if (EndTime - now > FP::Zero) return;
    // Changes totalBorn and Rounds, so the tests below see the values after the switch.
    PhaseEnded();
    // Past the last phase nothing is left to count down (stepping on would end a phase on
    // every tick).
    if (totalBorn < 0) {
        EndTime = FP::Zero;
        return;
    }
    EndTime = now + nextBornTime;
    const int interval = IsWaveLifeType(*this) ? BigAIRow->IntervalRound : LoopNum;
    // A row without boss waves (interval 0) has none: no division by zero.
    if (interval > 0 && Rounds % interval == 0 && !Bosstime.empty()) {
        // With an interval of 3 and two boss times, Rounds 3 takes the first and Rounds 6 the
        // second; Rounds 9 gives k = 3, which is capped to 2 and takes the second again.
        const int k = Rounds / interval;
        const std::size_t i = static_cast<std::size_t>(std::min<int>(k, static_cast<int>(Bosstime.size())) - 1);
        EndTime = EndTime + core::Utils::ToMilliFP(Bosstime[i]);
    }
}

void DreamWaveTimer::PhaseEnded() {
    // A wave cleared in time goes through AddPrepareTime and not through here, so each wave counts
    // once, as its preparation ends. With 5 waves the first expiry leaves totalBorn 4 and Rounds
    // 1.
    --totalBorn;
    ++Rounds;
    if (IsRed) {
        StartWave();
        return;
    }
    // The wave's time ran out before it was cleared: the run is lost, once.
    DreamWaveCounters& waves = DreamWaveCounters::Instance();
    if (waves.IsStopBorn) return;
    waves.IsStopBorn = true;
    gameOverCalled_ = true;
    LevelServices::Get().PlayerGameOver();
}

void DreamWaveTimer::StartWave() {
    IsRed = false;
    phase_ = Phase::Wave;
    IsShowGoHomeBtn = true;
    RaiseView(kKillTimeView);
}

void DreamWaveTimer::AddPrepareTime() {
    // A clear that comes when the countdown has already run out starts no preparation.
    if (EndTime <= TandemManager::Time()) return;
    temptime = ReadyTime;
    Bus().Dispatcher(BigAIBornItem::kClearMonsterGetTime, temptime);
    IsRed = false;
    EndWave();
}

void DreamWaveTimer::EndWave() {
    // Life type 3 starts the preparation afresh; otherwise the wave's time left carries over.
    EndTime = IsWaveLifeType(*this) ? TandemManager::Time() + temptime : EndTime + temptime;
    IsShowGoHomeBtn = false;
    RaiseView(kFreeTimeView);
    ShowBar(false);
}

void DreamWaveTimer::ShowBar(bool isFirst) {
    // The count reaches 0 when the last wave opens, so clearing that wave falls through to the
    // finish.
    if (isFirst || totalBorn > 0) {
        GreenBarSet();
        return;
    }
    phase_ = Phase::Finished;
    IsTrigger = false;
    LevelServices::Get().PlayBGM("gameWin");
    IsShowGoHomeBtn = true;
    RaiseView(kKillTimeView);
}

void DreamWaveTimer::GreenBarSet() {
    IsRed = true;
    phase_ = Phase::Preparing;
    if (IsWaveLifeType(*this)) {
        // Rounds is the number of waves opened so far, so after two waves the spawner is told 3.
        DreamWaveCounters::Instance().DreamRounds = Rounds + 1;
        LevelManager::Instance().DreanCaluateLevel(Rounds);
    }
}

void DreamWaveTimer::OnClearMonsterPt(const PropertyHolder& holder) {
    if (ai::CampManager::GetCampName(holder.GetGameObject().Layer()) != ai::CampName::Camp_2) return;
    DreamWaveCounters& waves = DreamWaveCounters::Instance();
    const int checks = LevelServices::Get().BuffCountOf(holder, kCheckBuff);
    for (int i = 0; i < checks; ++i) {
        // Acts only on reaching exactly zero: with 1 left, a monster with two check buffs clears
        // the wave on the first and takes the count to -1 on the second without clearing it again.
        if (--waves.DreamMonsterNum != 0) continue;
        waves.NewDreamMonsterNum = 0;
        waves.IsAddMontore = true;
        waves.IsAddRounds = true;
        AddPrepareTime();
    }
}

}  // namespace battle::level
