#pragma once
// What the trap and destructible-object components read from TrapConfig and
// StaticSceneObjConfig.

#include <cstdint>
#include <vector>

#include "config/tables/StaticSceneObjConfig.h"
#include "config/tables/TrapConfig.h"

namespace config {

// IndexUsePerMillisec as (container, interval ms) pairs; an odd last entry is ignored.
struct TrapScheduledUse {
  int32_t container = 0;
  int32_t intervalMs = 0;
  bool operator==(const TrapScheduledUse&) const = default;
};
std::vector<TrapScheduledUse> TrapSchedule(const TrapConfigRow& row);

// KeepSkillHolderUseParam in groups of six; a last incomplete group is ignored. The cycle's
// states are 1 start, 2 hold, 3 end, 4 pause (0 waiting).
struct TrapKeepCycle {
  int32_t firstWaitMs = 0, startMs = 0, holdMs = 0, endMs = 0, pauseMs = 0, container = 0;
  bool operator==(const TrapKeepCycle&) const = default;
};
std::vector<TrapKeepCycle> TrapKeepCycles(const TrapConfigRow& row);

// The trap's own removal delay after its destruction: the first Damage value of the first skill
// of the first container of SkillHolderOnDestroy, as ms, plus 3000; 0 without that holder.
// Missing rows throw the tables' missing-key errors; a holder, container or skill without the
// listed entries is a data error (std::out_of_range).
int32_t TrapRemovalDelayMs(const TrapConfigRow& row);

// HurtType other than 0: every hit removes exactly 1 HP.
inline bool IsHitCounter(const StaticSceneObjConfigRow& row) { return row.HurtType != 0; }
// LiveTime -1: the object stays; any other value destroys it after that many ms.
inline bool HasLifeTime(const StaticSceneObjConfigRow& row) { return row.LiveTime != -1; }

}  // namespace config
