/*
 * Turns a numeric task id into a fresh counter object through two ordered tables, one for daily
 * tasks and one for achievements. Each table is built on first use and then only read. Both public
 * classes hand their table to the same two helpers: one looks up a known id, the other reads the
 * id from a stream and then uses that lookup. A miss is a null result from the first and an
 * exception from the second. The two id spaces are separate, so an id means nothing without its
 * table.
 */
#include "battle/tasks/TaskFactories.h"

#include "battle/tasks/BehaviourAchievements.h"
#include "battle/tasks/DailyTasks.h"
#include "battle/tasks/KillAchievements.h"
#include "battle/tasks/RunAchievements.h"
#include "net/core/Protocol16.h"

namespace battle::tasks {

namespace {

// Gives the table a maker, not an object: the task is constructed when the stored function is
// called. Filling a table therefore runs no task constructor, and T must be default-constructible
// and derive from BaseDailyTask.
template <class T>
TaskMaker Make() {
  return [] { return std::make_unique<T>(); };
}

std::unique_ptr<BaseDailyTask> FromTable(const std::map<int, TaskMaker>& dic, int id) {
  auto it = dic.find(id);
  if (it == dic.end()) return nullptr;
  std::unique_ptr<BaseDailyTask> task = it->second();
  // The maker does not know which id it was called for, so the id is stamped here. Achievement ids
  // 10000, 10001 and 10002 all yield KillCaptainEnemyDailyTask, and at this point only this field
  // tells the three objects apart.
  task->id = id;
  return task;
}

// Consumes only the id and leaves the rest of the buffer to the caller, who can go on reading
// behind it. The family text serves only the error messages.
std::unique_ptr<BaseDailyTask> FromStream(const std::map<int, TaskMaker>& dic, net::StreamBuffer& buffer,
                                          const char* family) {
  const int32_t id = net::Protocol16::DeserializeInteger(buffer);
  // The end check must come before the lookup: the value from a short read is no real id, and
  // looking it up first could report an unknown class or even match one by chance.
  if (buffer.ReadPastEnd()) throw TaskStateError(std::string(family) + ": the blob ends before a task id");
  std::unique_ptr<BaseDailyTask> task = FromTable(dic, id);
  // Here a miss is an error, unlike in the plain lookup. For example, id 20001 read against the
  // daily table throws, while the achievement table has a class for it.
  if (!task) throw TaskStateError(std::string(family) + ": no task class for id " + std::to_string(id));
  return task;
}

}  // namespace

const std::map<int, TaskMaker>& DailyTaskUtil::dic() {
  // The local static is initialised once, even when several threads enter together, and the
  // returned reference stays valid until static destruction. The ids have a gap: they run from
  // 20002 to 20014, then from 30000 to 30006.
  static const std::map<int, TaskMaker> table = {
      {20002, Make<PickUp10CardDailyTask>()},         {20003, Make<LongMapStage6FinishDailyTask>()},
      {20004, Make<KillNormalEnemyDailyTask>()},      {20005, Make<KillCaptainEnemyDailyTask>()},
      {20006, Make<MultiplePlayerFinishDailyTask>()}, {20007, Make<Tower5FinishDailyTask>()},
      {20008, Make<PayTalkAltarDailyTask>()},         {20009, Make<PayTalkRobotDailyTask>()},
      {20010, Make<ActiveCardDailyTask>()},           {20011, Make<FinishSpecialStageDailyTask>()},
      {20012, Make<ActiveCardComboDailyTask>()},      {20013, Make<PickUpBlueDailyTask>()},
      {20014, Make<TriggerCrystal5TimesDailyTask>()}, {30000, Make<KillSherlockDailyTask>()},
      {30001, Make<UseTransformBottleDailyTask>()},   {30002, Make<Save5TimesDailyTask>()},
      {30003, Make<Kill3BossInBigMapDailyTask>()},    {30004, Make<PickUpPurpleHigherDailyTask>()},
      {30005, Make<FinishBigMapModeDailyTask>()},     {30006, Make<Spend1000GoldDailyTask>()},
  };
  return table;
}

std::unique_ptr<BaseDailyTask> DailyTaskUtil::GetTask(int id) { return FromTable(dic(), id); }
std::unique_ptr<BaseDailyTask> DailyTaskUtil::GetTask(net::StreamBuffer& buffer) {
  return FromStream(dic(), buffer, "DailyTaskUtil");
}

const std::map<int, TaskMaker>& AchievemenetTaskUtil::dic() {
  // The lambda runs once, during the first call, because loops cannot stand in an initializer
  // list. Assignment through t[id] lets a later line silently replace an earlier one with the same
  // id, so a new entry needs an id used nowhere else in this table.
  static const std::map<int, TaskMaker> table = [] {
    std::map<int, TaskMaker> t;
    for (int id = 10000; id <= 10002; ++id) t[id] = Make<KillCaptainEnemyDailyTask>();
    for (int id = 10003; id <= 10005; ++id) t[id] = Make<KillBossAchievementTask>();
    t[10006] = Make<PassDifficult1MapAchievementTask>();
    t[10007] = Make<PassDifficult2MapAchievementTask>();
    t[10008] = Make<PassDifficult3MapAchievementTask>();
    t[10009] = Make<PassOneMapUseDefaultWeapon0AchievementTask>();
    t[10010] = Make<PassOneMapUseDefaultWeapon1AchievementTask>();
    t[10011] = Make<PassOneMapUseDefaultWeapon2AchievementTask>();
    t[10012] = Make<PassOneMapUseDefaultWeapon3AchievementTask>();
    t[10013] = Make<PassOneMapUseDefaultWeapon4AchievementTask>();
    t[10014] = Make<KillDifficultSnowBossAchievementTask>();
    t[10015] = Make<KillDifficultGrassBossAchievementTask>();
    t[10016] = Make<KillDifficultBloodBossAchievementTask>();
    t[10017] = Make<KillDifficultSeaBossAchievementTask>();
    t[10018] = Make<PassTower5TimesAchievementTask>();
    t[10019] = Make<PassTowerTwoDifferentAchievementTask>();
    t[10020] = Make<PassTowerThreeDifferentAchievementTask>();
    t[10021] = Make<PassTowerFourDifferentAchievementTask>();
    // Ids do not follow the hero variant in a straight run: variants 0 to 4 sit at 10022 to 10026,
    // 10027 belongs to a boss task, variant 5 is 10028 and the Lillian one is 10047. An id cannot
    // be computed from a variant number.
    t[10022] = Make<PassTowerOneDefaultWeapon0AchievementTask>();
    t[10023] = Make<PassTowerOneDefaultWeapon1AchievementTask>();
    t[10024] = Make<PassTowerOneDefaultWeapon2AchievementTask>();
    t[10025] = Make<PassTowerOneDefaultWeapon3AchievementTask>();
    t[10026] = Make<PassTowerOneDefaultWeapon4AchievementTask>();
    t[10027] = Make<KillDifficultCastleBossAchievementTask>();
    t[10028] = Make<PassTowerOneDefaultWeapon5AchievementTask>();
    t[10029] = Make<PassOneMapUseDefaultWeapon5AchievementTask>();
    t[10030] = Make<SinglePlayerThroughAbyss1AchievementTask>();
    t[10031] = Make<SinglePlayerThroughAbyss2AchievementTask>();
    t[10032] = Make<SinglePlayerThroughAbyss3AchievementTask>();
    for (int id = 10033; id <= 10035; ++id) t[id] = Make<DefeatAbyssBossAchievementTask>();
    t[10036] = Make<PassAbyssOneMapUseDefaultWeapon0AchievementTask>();
    t[10037] = Make<PassAbyssOneMapUseDefaultWeapon1AchievementTask>();
    t[10038] = Make<PassAbyssOneMapUseDefaultWeapon2AchievementTask>();
    t[10039] = Make<PassAbyssOneMapUseDefaultWeapon3AchievementTask>();
    t[10040] = Make<PassAbyssOneMapUseDefaultWeapon4AchievementTask>();
    t[10041] = Make<PassAbyssOneMapUseDefaultWeapon5AchievementTask>();
    t[10042] = Make<DodgeAchievementTask>();
    t[10043] = Make<Dodge1AchievementTask>();
    t[10044] = Make<Dodge2AchievementTask>();
    t[10045] = Make<PassOneMapUseDefaultWeapon6AchievementTask>();
    t[10046] = Make<PassAbyssOneMapUseDefaultWeapon6AchievementTask>();
    t[10047] = Make<LillianPassTowerAchievementTask>();
    t[10048] = Make<KillDifficultFairyBossAchievementTask>();
    t[20000] = Make<KillUseSwordAchievementTask>();
    t[20001] = Make<KillUseAxeAchievementTask>();
    // This id also exists in the daily table, where 20002 makes PickUp10CardDailyTask. The two
    // stay apart only because each class looks in its own table.
    t[20002] = Make<KillUseSpearAchievementTask>();
    t[20003] = Make<KillUseBowAchievementTask>();
    t[20004] = Make<KillUseHammerAchievementTask>();
    t[20005] = Make<KillUsePistolAchievementTask>();
    t[20006] = Make<KillUseShotgunAchievementTask>();
    t[20007] = Make<KillUseRifleAchievementTask>();
    t[20008] = Make<KillUseSniperAchievementTask>();
    t[20009] = Make<KillUseLaserAchievementTask>();
    t[20010] = Make<KillUseRocketAchievementTask>();
    t[20011] = Make<KillUseStaffAchievementTask>();
    t[20012] = Make<KillUseGlovesAchievementTask>();
    t[30000] = Make<PassAdvAndThreeTeammateDeadAchievementTask>();
    t[30001] = Make<Save3TimesInOneBigMapAchievementTask>();
    t[30002] = Make<LeastMoneyMostDamageAchievementTask>();
    t[30003] = Make<TeammateMoneyDeltaLess30AchievemenetTask>();
    t[30004] = Make<MultiPersonDodgeAchievementTask>();
    t[40000] = Make<PickUpCardAchievementTask>();
    t[40001] = Make<PickUpWeaponAchievementTask>();
    t[40002] = Make<PlayerGetGoldAchievementTask>();
    t[40003] = Make<PassDifferentSpecialStageAchievementTask>();
    t[40004] = Make<PKModeChampionAchievementTask>();
    t[40005] = Make<PayTalkRobotDailyTask>();
    t[40006] = Make<UseTransformBottleAchievementTask>();
    t[40007] = Make<GetRedWeaponAchievementTask>();
    t[40008] = Make<TaskTheBlazers>();
    t[40009] = Make<Spend2888GoldAchievementTask>();
    t[40010] = Make<Activate15cards3timesAchievementTask>();
    t[40011] = Make<Spend0GoldPassAbyssAchievementTaskTask>();
    t[40012] = Make<PassDamageTo300AchievementTask>();
    t[40013] = Make<Carry13OrangeTreasuresThroughAchievementTask>();
    t[40014] = Make<KillBossRemaining1HPAchievementTask>();
    t[50044] = Make<FlamemanGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50045] = Make<FrostGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50046] = Make<VenomGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50047] = Make<FightGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50048] = Make<DarknessGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50049] = Make<AegisGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50050] = Make<BlowGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50051] = Make<HolyGenreSkillsDefeat50AdventureBossAchievementTask>();
    t[50052] = Make<FairyGenreSkillsDefeat50AdventureBossAchievementTask>();
    for (int id = 60000; id <= 60002; ++id) t[id] = Make<PassDeepDarkAchievementTask>();
    for (int id = 60003; id <= 60005; ++id) t[id] = Make<PassSkyBattleMapAchievementTask>();
    // Higher ids here mean a stricter limit: PassTime is 20 minutes for this one, 12 for 60007 and
    // 6 for 60008.
    t[60006] = Make<PassDeepDarkTimeAchievementTask>();
    t[60007] = Make<PassDeepDarkTime1AchievementTask>();
    t[60008] = Make<PassDeepDarkTime2AchievementTask>();
    return t;
  }();
  return table;
}

std::unique_ptr<BaseDailyTask> AchievemenetTaskUtil::GetTask(int id) { return FromTable(dic(), id); }
std::unique_ptr<BaseDailyTask> AchievemenetTaskUtil::GetTask(net::StreamBuffer& buffer) {
  return FromStream(dic(), buffer, "AchievemenetTaskUtil");
}

}  // namespace battle::tasks
