#pragma once
// The behaviour, economy and team achievements: damage taken, gold gained and spent, items taken,
// rescues, the last one standing, the team's gold, and what the local player holds at the end
// of a won long-map run. Tallies count down in `num` during the run and become 1 only at the
// end of a won run that passed the threshold; a tally left negative is reported as 0.

#include "battle/tasks/DailyTasks.h"

namespace battle::tasks {

// Damage taken on one difficulty of the long map, within a limit over the whole run.
class DodgeAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;

 protected:
  [[nodiscard]] virtual int difficulty() const { return 0; }
  [[nodiscard]] virtual int limit() const { return 10; }
};
class Dodge1AchievementTask : public DodgeAchievementTask {
 protected:
  [[nodiscard]] int difficulty() const override { return 1; }
  [[nodiscard]] int limit() const override { return 30; }
};
class Dodge2AchievementTask : public DodgeAchievementTask {
 protected:
  [[nodiscard]] int difficulty() const override { return 2; }
  [[nodiscard]] int limit() const override { return 50; }
};

// A won four-player run in which the local player took 1000 damage or more. It tallies the
// local player's damage, so only that player's own client holds the true tally.
class MultiPersonDodgeAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
  [[nodiscard]] bool CountsOnOwnPeerOnly() const override { return true; }
};

TASKS_DAILY_CLASS(PlayerGetGoldAchievementTask, ev::OnPlayerGetGold, {
  if (IsOwn(args)) num += IntArg(args, 1).value_or(0);
})

class Spend2888GoldAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
};
class Spend0GoldPassAbyssAchievementTaskTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
};

TASKS_DAILY_CLASS(PickUpCardAchievementTask, ev::OnPlayerPickUpCard, { if (IsOwn(args)) ++num; })
TASKS_DAILY_CLASS(PickUpWeaponAchievementTask, ev::OnPickUpWeapon, { if (IsOwn(args)) ++num; })
TASKS_DAILY_CLASS(UseTransformBottleAchievementTask, ev::OnUseBottle, {
  const auto* row = BottleRowArg(args, 1);
  if (IsOwn(args) && row && StartsWith(row->ID, "Transform")) ++num;
})

// Distinct top weapons taken (codes 1 to 6, kept in extraDataList across runs).
class GetRedWeaponAchievementTask : public OneEventDailyTask {
 public:
  static std::optional<int> WeaponCode(std::string_view weaponName);

 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnPickUpWeapon; }
  void OnEvent(const core::EventArgs& args) override;
};

class Save3TimesInOneBigMapAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
  bool isListen = false;
};

// Having once been the last one standing of a four-player run, then winning it.
class PassAdvAndThreeTeammateDeadAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
  bool isListen = false;

 protected:
  [[nodiscard]] virtual int gameType() const { return 2; }
};
class PassTowerAndThreeTeammateDeadAchievementTask : public PassAdvAndThreeTeammateDeadAchievementTask {
 protected:
  [[nodiscard]] int gameType() const override { return 1; }
};

// A won four-player run judged on the match's per-player count table (key -1 is not a player).
class TeamCountsAchievementTask : public BaseDailyTask {
 public:
  using Counts = std::map<int, std::array<int32_t, match::ProcessManager::CountIntArrayLength>>;
  void Init(int holder) override;
  bool isListen = false;

 protected:
  virtual void Decide(const Counts& counts) = 0;
};

// This player gained the least gold and dealt the most damage.
class LeastMoneyMostDamageAchievementTask : public TeamCountsAchievementTask {
 protected:
  void Decide(const Counts& counts) override;
};

// The players' gold gained differs by 50 at most.
class TeammateMoneyDeltaLess30AchievemenetTask : public TeamCountsAchievementTask {
 protected:
  void Decide(const Counts& counts) override;
};

// End-of-run checks of the local player's own cards and damage (won long-map runs).
class LocalRunEndAchievementTask : public GameFinishDailyTask {
 public:
  [[nodiscard]] bool CountsOnOwnPeerOnly() const override { return true; }
};
class Carry13OrangeTreasuresThroughAchievementTask : public OneEventDailyTask {
 public:
  [[nodiscard]] bool CountsOnOwnPeerOnly() const override { return true; }

 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnGameFinish; }
  void OnEvent(const core::EventArgs& args) override;
};
class Activate15cards3timesAchievementTask : public LocalRunEndAchievementTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override;
};
class PassDamageTo300AchievementTask : public LocalRunEndAchievementTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override;
};

// Kept with their rules: they register nothing and never count.
class Died10timesInSingleGameAchievementTask : public BaseDailyTask {};
class BossOneHPLeftofDileAchievementTask : public BaseDailyTask {};
class PerformAnomaliesOnEnemiesfor1800secondsAchievementTask : public BaseDailyTask {};

// Made, carried and reported like any counter, but it neither counts nor takes its holder index.
class TaskTheBlazers : public BaseDailyTask {
 public:
  void Init(int holder) override { (void)holder; }
};

}  // namespace battle::tasks
