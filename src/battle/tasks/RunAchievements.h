#pragma once
// The run-completion achievements: most decide when the run ends ("DailyTaskEventOnGameFinish",
// true for a won run); a few count during the run. Entry conditions are tested at every level
// start, against the count carried so far.

#include "battle/tasks/DailyTasks.h"

namespace battle::tasks {

// A won solo long-map run of one difficulty at one factor tier.
class SoloLongMapAchievementTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override {
    return won && GameType() == 2 && Solo() && Difficulty() == difficulty() && FactorTier() == tier();
  }
  [[nodiscard]] virtual int difficulty() const = 0;
  [[nodiscard]] virtual int tier() const = 0;
};
#define TASKS_SOLO_LONG_MAP(Name, Difficulty, Tier) \
  class Name : public SoloLongMapAchievementTask { \
   protected: \
    [[nodiscard]] int difficulty() const override { return Difficulty; } \
    [[nodiscard]] int tier() const override { return Tier; } \
  };
TASKS_SOLO_LONG_MAP(PassDifficult1MapAchievementTask, 1, 1)
TASKS_SOLO_LONG_MAP(PassDifficult2MapAchievementTask, 1, 2)
TASKS_SOLO_LONG_MAP(PassDifficult3MapAchievementTask, 1, 3)
TASKS_SOLO_LONG_MAP(SinglePlayerThroughAbyss1AchievementTask, 2, 1)
TASKS_SOLO_LONG_MAP(SinglePlayerThroughAbyss2AchievementTask, 2, 2)
TASKS_SOLO_LONG_MAP(SinglePlayerThroughAbyss3AchievementTask, 2, 3)
#undef TASKS_SOLO_LONG_MAP

// A solo run with one hero that never takes up a weapon the scene carries on: a pick-up marks
// the run -1 (carried, so later levels do not listen again), a won run adds 1.
class DefaultWeaponAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
  [[nodiscard]] virtual std::string_view characterName() const = 0;
  bool isListen = false;

 protected:
  [[nodiscard]] virtual bool ModeHolds() const = 0;
};

#define TASKS_DEFAULT_WEAPON_FAMILY(Base, Mode)                                            \
  class Base : public DefaultWeaponAchievementTask {                                       \
   public:                                                                                 \
    [[nodiscard]] std::string_view characterName() const override { return "BloodMage"; } \
                                                                                           \
   protected:                                                                              \
    [[nodiscard]] bool ModeHolds() const override { return Mode; }                         \
  };
TASKS_DEFAULT_WEAPON_FAMILY(PassOneMapUseDefaultWeapon0AchievementTask, GameType() == 2 && Difficulty() == 1)
TASKS_DEFAULT_WEAPON_FAMILY(PassAbyssOneMapUseDefaultWeapon0AchievementTask, GameType() == 2 && Difficulty() == 2)
TASKS_DEFAULT_WEAPON_FAMILY(PassTowerOneDefaultWeapon0AchievementTask, GameType() == 1)
#undef TASKS_DEFAULT_WEAPON_FAMILY

#define TASKS_HERO_VARIANT(Name, Base, Hero) \
  class Name : public Base { \
   public: \
    [[nodiscard]] std::string_view characterName() const override { return Hero; } \
  };
TASKS_HERO_VARIANT(PassOneMapUseDefaultWeapon1AchievementTask, PassOneMapUseDefaultWeapon0AchievementTask, "Bowman")
TASKS_HERO_VARIANT(PassOneMapUseDefaultWeapon2AchievementTask, PassOneMapUseDefaultWeapon0AchievementTask, "Scat")
TASKS_HERO_VARIANT(PassOneMapUseDefaultWeapon3AchievementTask, PassOneMapUseDefaultWeapon0AchievementTask, "Old")
TASKS_HERO_VARIANT(PassOneMapUseDefaultWeapon4AchievementTask, PassOneMapUseDefaultWeapon0AchievementTask, "Bubble")
TASKS_HERO_VARIANT(PassOneMapUseDefaultWeapon5AchievementTask, PassOneMapUseDefaultWeapon0AchievementTask, "CommanderLin")
TASKS_HERO_VARIANT(PassOneMapUseDefaultWeapon6AchievementTask, PassOneMapUseDefaultWeapon0AchievementTask, "Lillian")
TASKS_HERO_VARIANT(PassAbyssOneMapUseDefaultWeapon1AchievementTask, PassAbyssOneMapUseDefaultWeapon0AchievementTask, "Bowman")
TASKS_HERO_VARIANT(PassAbyssOneMapUseDefaultWeapon2AchievementTask, PassAbyssOneMapUseDefaultWeapon0AchievementTask, "Scat")
TASKS_HERO_VARIANT(PassAbyssOneMapUseDefaultWeapon3AchievementTask, PassAbyssOneMapUseDefaultWeapon0AchievementTask, "Old")
TASKS_HERO_VARIANT(PassAbyssOneMapUseDefaultWeapon4AchievementTask, PassAbyssOneMapUseDefaultWeapon0AchievementTask, "Bubble")
TASKS_HERO_VARIANT(PassAbyssOneMapUseDefaultWeapon5AchievementTask, PassAbyssOneMapUseDefaultWeapon0AchievementTask, "CommanderLin")
TASKS_HERO_VARIANT(PassAbyssOneMapUseDefaultWeapon6AchievementTask, PassAbyssOneMapUseDefaultWeapon0AchievementTask, "Lillian")
TASKS_HERO_VARIANT(PassTowerOneDefaultWeapon1AchievementTask, PassTowerOneDefaultWeapon0AchievementTask, "Bowman")
TASKS_HERO_VARIANT(PassTowerOneDefaultWeapon2AchievementTask, PassTowerOneDefaultWeapon0AchievementTask, "Scat")
TASKS_HERO_VARIANT(PassTowerOneDefaultWeapon3AchievementTask, PassTowerOneDefaultWeapon0AchievementTask, "Old")
TASKS_HERO_VARIANT(PassTowerOneDefaultWeapon4AchievementTask, PassTowerOneDefaultWeapon0AchievementTask, "Bubble")
TASKS_HERO_VARIANT(PassTowerOneDefaultWeapon5AchievementTask, PassTowerOneDefaultWeapon0AchievementTask, "CommanderLin")
// Lillian's tower: the tower family's rule under a class of its own.
TASKS_HERO_VARIANT(LillianPassTowerAchievementTask, PassTowerOneDefaultWeapon0AchievementTask, "Lillian")
#undef TASKS_HERO_VARIANT

class PassTower5TimesAchievementTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override { return won && GameType() == 1; }
};

// A won tower run of exactly playerCount players on as many different heroes.
class PassTowerTwoDifferentAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
  [[nodiscard]] virtual int playerCount() const { return 2; }
  bool isListen = false;
};
class PassTowerThreeDifferentAchievementTask : public PassTowerTwoDifferentAchievementTask {
 public:
  [[nodiscard]] int playerCount() const override { return 3; }
};
class PassTowerFourDifferentAchievementTask : public PassTowerTwoDifferentAchievementTask {
 public:
  [[nodiscard]] int playerCount() const override { return 4; }
};

class PassDeepDarkAchievementTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override { return won && GameType() == 5; }
};

// A won deep-dark run shorter than PassTime minutes: the run end comes before the run time.
class PassDeepDarkTimeAchievementTask : public BaseDailyTask {
 public:
  void Init(int holder) override;
  [[nodiscard]] virtual int PassTime() const { return 20; }
  bool IsFinishDeepDark = false;
};
class PassDeepDarkTime1AchievementTask : public PassDeepDarkTimeAchievementTask {
 public:
  [[nodiscard]] int PassTime() const override { return 12; }
};
class PassDeepDarkTime2AchievementTask : public PassDeepDarkTimeAchievementTask {
 public:
  [[nodiscard]] int PassTime() const override { return 6; }
};

// Any run end of a sky battle that scored 3000 or more.
class PassSkyBattleMapAchievementTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override {
    (void)won;
    return GameType() == 3 && World().Room().curskyBattleScore >= 3000;
  }
};

// Distinct special stages reached (their codes kept in extraDataList, across runs).
class PassDifferentSpecialStageAchievementTask : public OneEventDailyTask {
 public:
  // The stage code of a scene name; none for a scene that is not a special stage.
  static std::optional<int> StageCode(std::string_view sceneName);

 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnCreateWarpGate; }
  void OnEvent(const core::EventArgs& args) override;
};

class PKModeChampionAchievementTask : public PKModeChampionDailyTask {
 public:
  [[nodiscard]] int playerNumLimit() const override { return 0; }
};

// ---- classes no achievement id creates ----
class PassLongMapAchievementTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override { return won && GameType() == 2 && Difficulty() == 0; }
};
class PassDifficultLongMapAchievementTask : public GameFinishDailyTask {
 protected:
  [[nodiscard]] bool Counts(bool won) const override { return won && GameType() == 2 && Difficulty() == 1; }
};
class PassDifficultBigMapAchievementTask : public GameFinishDailyTask {
 public:
  [[nodiscard]] virtual std::string_view bigMapName() const { return "Difficult_BigMap"; }

 protected:
  [[nodiscard]] bool Counts(bool won) const override {
    return won && GameType() == 0 && Difficulty() == 1 && World().Room().bigMapName.value_or("") == bigMapName();
  }
};
#define TASKS_BIG_MAP(Name, MapName) \
  class Name : public PassDifficultBigMapAchievementTask { \
   public: \
    [[nodiscard]] std::string_view bigMapName() const override { return MapName; } \
  };
TASKS_BIG_MAP(PassDifficultBigMapBloodAchievementTask, "Difficult_BigMapBlood")
TASKS_BIG_MAP(PassDifficultBigMapGrassAchievementTask, "Difficult_BigMapGrass")
TASKS_BIG_MAP(PassDifficultBigMapSeaAchievementTask, "Difficult_BigMapSea")
#undef TASKS_BIG_MAP
class PassAllDifficultMapAchievementTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnGameFinish; }
  void OnEvent(const core::EventArgs& args) override;
};
class PassDifferentDecryptLevelAchievementTask : public OneEventDailyTask {
 protected:
  [[nodiscard]] std::string_view EventName() const override { return ev::OnSpecialTriggerReward; }
  void OnEvent(const core::EventArgs& args) override;
};

}  // namespace battle::tasks
