#pragma once
// The kill achievements: each counts, from "DailyTaskEventOnKillEnemy" (killer already replaced
// by its owning player, victim, killing hit), the kills that pass its test.

#include "battle/tasks/DailyTasks.h"

namespace battle::tasks {

class KillBossAchievementTask : public KillDailyTask {
 protected:
  [[nodiscard]] bool OwnOnly() const override { return false; }
  [[nodiscard]] bool Counts(const PropertyHolder* victim) const override { return IsBoss(victim); }
};

// A boss killed while its killer stands on exactly 1 health and no shield.
class KillBossRemaining1HPAchievementTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnKillEnemy; }
  void OnEvent(const core::EventArgs& args) override;
};

// An abyss long-map boss whose buff types hold 1100.
class DefeatAbyssBossAchievementTask : public KillDailyTask {
 protected:
  [[nodiscard]] bool OwnOnly() const override { return false; }
  [[nodiscard]] bool Counts(const PropertyHolder* victim) const override;
};

// A boss of one named set killed on the difficult long map. BossName is a "|"-joined list of
// character ids; the victim's id must equal one of them (a part of a name is not the name).
class KillDifficultSnowBossAchievementTask : public KillDailyTask {
 public:
  [[nodiscard]] virtual std::string_view BossName() const { return "DifficultMiniBoss_Leonard|Difficult_BossSamael|Boss_Vilsnow"; }
  // Whether id is one of the "|"-separated names.
  static bool NameListHolds(std::string_view names, std::string_view id);

 protected:
  [[nodiscard]] bool OwnOnly() const override { return false; }
  [[nodiscard]] bool Counts(const PropertyHolder* victim) const override;
};

#define TASKS_BOSS_SET(Name, Names) \
  class Name : public KillDifficultSnowBossAchievementTask { \
   public: \
    [[nodiscard]] std::string_view BossName() const override { return Names; } \
  };
TASKS_BOSS_SET(KillDifficultGrassBossAchievementTask, "DifficultMiniBoss_ForestPriest|Difficult_BossForestElder|Boss_Gaista")
TASKS_BOSS_SET(KillDifficultBloodBossAchievementTask,
               "DifficultMiniBoss_TombKeeper|Difficult_BossPumpkin|Difficult_BossWolft|Boss_Erlan")
TASKS_BOSS_SET(KillDifficultSeaBossAchievementTask,
               "DifficultMiniBoss_SharkLaiLai|Difficult_BossGeneralCrab|Difficult_BossOctopus|Boss_Yam")
TASKS_BOSS_SET(KillDifficultCastleBossAchievementTask, "Boss_Hussar|Boss_Luhn")
TASKS_BOSS_SET(KillDifficultFairyBossAchievementTask, "Boss_Favlin|Boss_Fenrir")
#undef TASKS_BOSS_SET

// Any enemy killed by the counter's player with a hit of one weapon kind.
class KillUseSwordAchievementTask : public OneEventDailyTask {
 public:
  [[nodiscard]] virtual int damageType() const { return 107; }

 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnKillEnemy; }
  void OnEvent(const core::EventArgs& args) override;
};

// A boss killed by any player with a hit of one skill genre.
class FlamemanGenreSkillsDefeat50AdventureBossAchievementTask : public OneEventDailyTask {
 public:
  [[nodiscard]] virtual int damageType() const { return 150; }

 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnKillEnemy; }
  void OnEvent(const core::EventArgs& args) override;
};

#define TASKS_DAMAGE_TYPE(Name, Base, Code) \
  class Name : public Base { \
   public: \
    [[nodiscard]] int damageType() const override { return Code; } \
  };
TASKS_DAMAGE_TYPE(KillUseAxeAchievementTask, KillUseSwordAchievementTask, 105)
TASKS_DAMAGE_TYPE(KillUseSpearAchievementTask, KillUseSwordAchievementTask, 109)
TASKS_DAMAGE_TYPE(KillUseBowAchievementTask, KillUseSwordAchievementTask, 100)
TASKS_DAMAGE_TYPE(KillUseHammerAchievementTask, KillUseSwordAchievementTask, 106)
TASKS_DAMAGE_TYPE(KillUsePistolAchievementTask, KillUseSwordAchievementTask, 101)
TASKS_DAMAGE_TYPE(KillUseShotgunAchievementTask, KillUseSwordAchievementTask, 103)
TASKS_DAMAGE_TYPE(KillUseRifleAchievementTask, KillUseSwordAchievementTask, 102)
TASKS_DAMAGE_TYPE(KillUseSniperAchievementTask, KillUseSwordAchievementTask, 104)
TASKS_DAMAGE_TYPE(KillUseLaserAchievementTask, KillUseSwordAchievementTask, 112)
TASKS_DAMAGE_TYPE(KillUseRocketAchievementTask, KillUseSwordAchievementTask, 111)
TASKS_DAMAGE_TYPE(KillUseStaffAchievementTask, KillUseSwordAchievementTask, 110)
TASKS_DAMAGE_TYPE(KillUseGlovesAchievementTask, KillUseSwordAchievementTask, 122)
TASKS_DAMAGE_TYPE(FrostGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 151)
TASKS_DAMAGE_TYPE(VenomGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 152)
TASKS_DAMAGE_TYPE(FightGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 155)
TASKS_DAMAGE_TYPE(DarknessGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 154)
TASKS_DAMAGE_TYPE(AegisGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 153)
TASKS_DAMAGE_TYPE(BlowGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 157)
TASKS_DAMAGE_TYPE(HolyGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 158)
TASKS_DAMAGE_TYPE(FairyGenreSkillsDefeat50AdventureBossAchievementTask, FlamemanGenreSkillsDefeat50AdventureBossAchievementTask, 159)
#undef TASKS_DAMAGE_TYPE

}  // namespace battle::tasks
