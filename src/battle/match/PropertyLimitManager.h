#pragma once
// The global caps on character statistics. Built-in defaults, overridden once at start-up from the
// settings table (a row per limit, keyed by the limit's name, Value1); the stat computations clamp
// against them: the hit pipeline's caps and the skills' floors are copies taken from here.

#include <string>

#include "battle/skills/SkillServices.h"
#include "sim/math/FP.h"

namespace match {

class PropertyLimitManager {
 public:
  // Reads every limit from the settings table; a missing row keeps the default.
  static void Init();
  // Value1 of the settings row, or int.MaxValue after logging the missing key.
  static int GetLimit(const std::string& config);
  // Puts every limit back to its built-in default (tests and a fresh start).
  static void ResetDefaults();
  // The hit pipeline's caps take the current limits (Init and ResetDefaults do it).
  static void Publish();
  // The skills' floors of the current limits.
  [[nodiscard]] static battle::skills::SkillLimits SkillLimits();

  static inline int DodgeLimit = 500;                  // per mille
  static inline int CriticalDamageMulLimit = 10000;    // thousandths
  static inline int DamageMulLimit = 5000;             // thousandths
  static inline sim::FP MoveSpeedLimit = sim::FP(20);
  static inline sim::FP MoveSpeedLimitMin = sim::FP(0);
  // 0.05 s and 0.5 as the settings would give them (thousandths: 50 and 500 x 0x418937 raw).
  static inline sim::FP AttackIntervalLimit = sim::FP::FromRaw(50LL * 0x418937);
  static inline float AttackIntervalLimitF = 0.05f;
  static inline sim::FP CoolingTimeReducePercentLimit = sim::FP::FromRaw(500LL * 0x418937);
  static inline int ReduceReloadTimePercentLimit = 80;  // percent
  static inline sim::FP ReduceDamageLimit = sim::FP(1);
};

}  // namespace match
