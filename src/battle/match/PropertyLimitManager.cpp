/*
 * Holds the game's stat caps as static fields and copies them to the code that clamps against
 * them. Init looks up each limit by name through GetLimit, stores the rows it finds over the
 * current values, then pushes three of them into battle::DamageLimits through Publish. SkillLimits
 * hands out a snapshot instead, so a caller holding an older one does not see later changes.
 */
#include "battle/match/PropertyLimitManager.h"

#include <limits>

#include "battle/characters/DamageParam.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/utils/UtilsMath.h"
#include "platform/log/Logger.h"

namespace match {

namespace {
// Doubles as the "no row" answer of GetLimit, so a row whose Value1 is exactly this number is
// treated by Init like a missing one.
constexpr int kIntMax = std::numeric_limits<int>::max();
}

int PropertyLimitManager::GetLimit(const std::string& config) {
  const auto row = config::BaseSettingConfig::Current().TryGet(config);
  if (!row) {
    engine::Logger::Error("不存在基础上限配置" + config);
    return kIntMax;
  }
  return row->Value1;
}

void PropertyLimitManager::Init() {
  auto read = [](const char* name, auto&& store) {
    const int r = GetLimit(name);
    // Skipping the store leaves the field as it was, which is the default only if nothing changed
    // it before Init.
    if (r != kIntMax) store(r);
  };
  read("DodgeLimit", [](int r) { DodgeLimit = r; });
  read("CriticalDamageMulLimit", [](int r) { CriticalDamageMulLimit = r; });
  read("DamageMulLimit", [](int r) { DamageMulLimit = r; });
  // ToMilliFP takes thousandths: a row of 50 means 0.05, while the int limits above keep the raw
  // number.
  read("MoveSpeedLimit", [](int r) { MoveSpeedLimit = core::Utils::ToMilliFP(r); });
  read("MoveSpeedLimitMin", [](int r) { MoveSpeedLimitMin = core::Utils::ToMilliFP(r); });
  read("AttackIntervalLimit", [](int r) {
    AttackIntervalLimit = core::Utils::ToMilliFP(r);
    AttackIntervalLimitF = AttackIntervalLimit.AsFloat();
  });
  read("CoolingTimeReducePercentLimit", [](int r) { CoolingTimeReducePercentLimit = core::Utils::ToMilliFP(r); });
  read("ReduceReloadTimePercentLimit", [](int r) { ReduceReloadTimePercentLimit = r; });
  read("ReduceDamageLimit", [](int r) { ReduceDamageLimit = sim::FP(r); });
  // Must follow the reads, since Publish copies the values the fields hold at that moment.
  Publish();
}

void PropertyLimitManager::Publish() {
  battle::DamageLimits::DodgeLimit = DodgeLimit;
  battle::DamageLimits::CriticalDamageMulLimit = CriticalDamageMulLimit;
  battle::DamageLimits::DamageMulLimit = DamageMulLimit;
}

battle::skills::SkillLimits PropertyLimitManager::SkillLimits() {
  battle::skills::SkillLimits limits;
  limits.attackIntervalLimit = AttackIntervalLimit;
  limits.attackIntervalLimitF = AttackIntervalLimitF;
  limits.reduceReloadTimePercentLimit = ReduceReloadTimePercentLimit;
  limits.coolingTimeReducePercentLimit = CoolingTimeReducePercentLimit;
  return limits;
}

void PropertyLimitManager::ResetDefaults() {
  DodgeLimit = 500;
  CriticalDamageMulLimit = 10000;
  DamageMulLimit = 5000;
  MoveSpeedLimit = sim::FP(20);
  MoveSpeedLimitMin = sim::FP(0);
  AttackIntervalLimit = sim::FP::FromRaw(50LL * 0x418937);
  AttackIntervalLimitF = 0.05f;
  CoolingTimeReducePercentLimit = sim::FP::FromRaw(500LL * 0x418937);
  ReduceReloadTimePercentLimit = 80;
  ReduceDamageLimit = sim::FP(1);
  Publish();
}

}  // namespace match
