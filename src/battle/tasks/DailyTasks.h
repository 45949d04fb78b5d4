#pragma once
// The daily task counters: one class per daily task kind. Each listens to one task event and
// adds to `num` under its condition; filters: "own" counts the counter's player's events only,
// "any" every player's, "task holder" looks at the counter's own character.

#include "battle/tasks/BaseDailyTask.h"
#include "core/events/EventName.h"

namespace battle::tasks {

using ev = core::EventName::DailyTaskEvent;
inline constexpr std::string_view kLevelPassEvent = core::EventName::GameEvent::OnLevelPass;

// A counter of one event with one test: the shape of nearly every daily task.
class OneEventDailyTask : public BaseDailyTask {
 public:
  void Init(int holder) override {
    BaseDailyTask::Init(holder);
    Listen(EventName(), [this](const core::EventArgs& args) { OnEvent(args); });
  }

 protected:
  [[nodiscard]] virtual std::string_view EventName() const = 0;
  virtual void OnEvent(const core::EventArgs& args) = 0;
};

#define TASKS_DAILY_CLASS(Name, Event, Body)                                    \
  class Name : public OneEventDailyTask {                                       \
   protected:                                                                   \
    [[nodiscard]] std::string_view EventName() const override { return Event; } \
    void OnEvent(const core::EventArgs& args) override Body                     \
  };

// ---- created by the daily factory ----
TASKS_DAILY_CLASS(PickUp10CardDailyTask, ev::OnPlayerPickUpCard, { if (IsOwn(args)) ++num; })
class LongMapStage6FinishDailyTask;
class KillNormalEnemyDailyTask;
class KillCaptainEnemyDailyTask;
class MultiplePlayerFinishDailyTask;
class Tower5FinishDailyTask;
class PayTalkAltarDailyTask;
class PayTalkRobotDailyTask;
// Card activations are raised on the acting player's own client only.
class ActiveCardDailyTask : public OneEventDailyTask {
 public:
  [[nodiscard]] bool CountsOnOwnPeerOnly() const override { return true; }

 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnActiveCard; }
  void OnEvent(const core::EventArgs& args) override {
    if (IsOwn(args)) ++num;
  }
};
class FinishSpecialStageDailyTask;
class ActiveCardComboDailyTask : public ActiveCardDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnActiveCardCombo; }
};
class PickUpBlueDailyTask;
TASKS_DAILY_CLASS(TriggerCrystal5TimesDailyTask, ev::OnTriggerCrystal, { (void)args; ++num; })
class KillSherlockDailyTask;
class UseTransformBottleDailyTask;
TASKS_DAILY_CLASS(Save5TimesDailyTask, ev::OnSavePlayer, { if (IsOwn(args)) ++num; })
class Kill3BossInBigMapDailyTask;
class PickUpPurpleHigherDailyTask;
class FinishBigMapModeDailyTask;
TASKS_DAILY_CLASS(Spend1000GoldDailyTask, ev::OnSpendGold, {
  if (IsOwn(args)) num += IntArg(args, 1).value_or(0);
})

// The weapon pick-up family: counts own pick-ups of a weapon whose rarity passes the test.
class PickUpRarityDailyTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnPickUpWeapon; }
  void OnEvent(const core::EventArgs& args) override;
  [[nodiscard]] virtual bool Counts(int rarity) const = 0;
};

// The kill family: counts a kill whose victim passes the test; own: only the counter's player's.
class KillDailyTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnKillEnemy; }
  void OnEvent(const core::EventArgs& args) override;
  [[nodiscard]] virtual bool OwnOnly() const { return true; }
  [[nodiscard]] virtual bool Counts(const PropertyHolder* victim) const = 0;
};

// The run-end family: counts a run end that passes the test.
class GameFinishDailyTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnGameFinish; }
  void OnEvent(const core::EventArgs& args) override {
    if (Counts(BoolArg(args, 0).value_or(false))) ++num;
  }
  [[nodiscard]] virtual bool Counts(bool won) const = 0;
};

// The exit-gate family.
class WarpGateDailyTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnCreateWarpGate; }
  void OnEvent(const core::EventArgs& args) override {
    (void)args;
    if (Counts()) ++num;
  }
  [[nodiscard]] virtual bool Counts() const = 0;
};

// Paid talks: counts the own confirmation of a pay id of the set.
class PayTalkDailyTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnConfirmPayTalk; }
  void OnEvent(const core::EventArgs& args) override;
  [[nodiscard]] virtual std::vector<std::string_view> PayIds() const = 0;
};

class LongMapStage6FinishDailyTask : public WarpGateDailyTask {
 protected:
  [[nodiscard]] bool Counts() const override;
};
class Tower5FinishDailyTask : public WarpGateDailyTask {
 protected:
  [[nodiscard]] bool Counts() const override { return GameType() == 1 && World().Room().level == 5; }
};
class FinishSurviveDailyTask : public WarpGateDailyTask {
 protected:
  [[nodiscard]] bool Counts() const override { return World().IsSurviveLevel(); }
};
class PKModeChampionDailyTask : public WarpGateDailyTask {
 public:
  [[nodiscard]] virtual int playerNumLimit() const { return 0; }

 protected:
  [[nodiscard]] bool Counts() const override;
};

class KillNormalEnemyDailyTask : public KillDailyTask {
 protected:
  [[nodiscard]] bool Counts(const PropertyHolder* victim) const override;
};
class KillCaptainEnemyDailyTask : public KillDailyTask {
 protected:
  [[nodiscard]] bool Counts(const PropertyHolder* victim) const override;
};
class KillSherlockDailyTask : public KillDailyTask {
 protected:
  [[nodiscard]] bool Counts(const PropertyHolder* victim) const override;
};
class Kill3BossInBigMapDailyTask : public KillDailyTask {
 protected:
  [[nodiscard]] bool OwnOnly() const override { return false; }
  [[nodiscard]] bool Counts(const PropertyHolder* victim) const override { return GameType() == 2 && IsBoss(victim); }
};

class MultiplePlayerFinishDailyTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override {
    (void)won;
    return PlayerCount() >= 2;
  }
};
class FinishBigMapModeDailyTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override { return won && GameType() == 2; }
};
class FinishBigMapHardDailyTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override { return won && GameType() == 2 && Difficulty() == 1; }
};
class FinishTowerDailyTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override { return won && GameType() == 1; }
};
// A won run of the counter's own character of one hero.
class HeroFinishBigMapDailyTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override;
  [[nodiscard]] virtual std::string_view Hero() const = 0;
};
#define TASKS_HERO_FINISH(Name, HeroName) \
  class Name : public HeroFinishBigMapDailyTask { \
   protected: \
    [[nodiscard]] std::string_view Hero() const override { return HeroName; } \
  };
TASKS_HERO_FINISH(BloodMageFinishBigMapDailyTask, "BloodMage")
TASKS_HERO_FINISH(BowmanFinishBigMapDailyTask, "Bowman")
TASKS_HERO_FINISH(BubbleFinishBigMapDailyTask, "Bubble")
TASKS_HERO_FINISH(OldFinishBigMapDailyTask, "Old")
TASKS_HERO_FINISH(ScatFinishBigMapDailyTask, "Scat")
#undef TASKS_HERO_FINISH

class PayTalkAltarDailyTask : public PayTalkDailyTask {
 protected:
  [[nodiscard]] std::vector<std::string_view> PayIds() const override {
    return {"AltarPay", "AltarPay2", "AltarPay3", "AltarGoldPay", "AltarGoldPay2"};
  }
};
class PayTalkRobotDailyTask : public PayTalkDailyTask {
 protected:
  [[nodiscard]] std::vector<std::string_view> PayIds() const override { return {"RobotPay", "MRXPay"}; }
};

class PickUpBlueDailyTask : public PickUpRarityDailyTask {
 protected:
  [[nodiscard]] bool Counts(int rarity) const override { return rarity == 1; }
};
class PickUpPurpleHigherDailyTask : public PickUpRarityDailyTask {
 protected:
  [[nodiscard]] bool Counts(int rarity) const override { return rarity >= 2; }
};
class PickUpPurpleDailyTask : public PickUpRarityDailyTask {
 protected:
  [[nodiscard]] bool Counts(int rarity) const override { return rarity == 2; }
};
class PickUpOrangeDailyTask : public PickUpRarityDailyTask {
 protected:
  [[nodiscard]] bool Counts(int rarity) const override { return rarity == 3; }
};

class FinishSpecialStageDailyTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return kLevelPassEvent; }
  void OnEvent(const core::EventArgs& args) override;
};
class FinishEscapeDailyTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return kLevelPassEvent; }
  void OnEvent(const core::EventArgs& args) override {
    (void)args;
    if (World().CurGameMode() == match::GameMode::Escape) ++num;
  }
};

TASKS_DAILY_CLASS(SpecialRewardDailyTask, ev::OnSpecialTriggerReward, { (void)args; ++num; })
TASKS_DAILY_CLASS(Use50HpBottleDailyTask, ev::OnUseBottle, {
  const auto* row = BottleRowArg(args, 1);
  if (IsOwn(args) && row && row->AddBlood) ++num;
})

// Counts potion uses of the transformation kinds: +2 for a kind new in the run, +1 for one
// already used; the kinds used are kept in extraDataList in the order of their first use.
class UseTransformBottleDailyTask : public OneEventDailyTask {
 public:
  // 1 to 5 for the five named transformation potions, 6 for any other "Transform..." id.
  static int KindCode(std::string_view bottleId);

 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnUseBottle; }
  void OnEvent(const core::EventArgs& args) override;
};

}  // namespace battle::tasks
