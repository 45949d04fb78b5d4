// Every counter class counts from a scripted sequence of task events: one table of cases per
// family, each case a room set-up, the events one peer sees and the count it ends with.
#include <gtest/gtest.h>

#include <functional>

#include "TaskTestSupport.h"
#include "battle/characters/DamageParam.h"
#include "battle/match/MatchTestSupport.h"
#include "battle/tasks/KillAchievements.h"
#include "battle/tasks/RunAchievements.h"
#include "battle/tasks/TaskFactories.h"
#include "config/tables/BigMapConfig.h"

namespace battle::tasks::test {
namespace {

// What a case scripts: the world before the counter starts, then the events.
struct Script {
  // Held by reference, so a script works on the world the counter listens to. RunCase builds both
  // objects before the script and runs the events while they are still alive.
  PeerWorld& world;
  Characters& characters;
  // Argument types are deduced from the call and forwarded as they are. That is why the cases
  // write std::string("Card_1") and cast bottle rows: a bare literal would reach the bus as a
  // character array and not as a std::string.
  template <class... A>
  void Raise(std::string_view name, A&&... args) {
    world.bus.Dispatcher(name, std::forward<A>(args)...);
  }
  // The type follows the case names: 0 is a normal enemy, 1 a captain, 2 a boss. Characters owns
  // the result, so the pointer may be used in the event without being released.
  PropertyHolder* Enemy(int index, const std::string& id, int type = 0, std::vector<int32_t> buffs = {}) {
    return &characters.Make(index, id, type, std::move(buffs));
  }
  // The hit is a local, so the pointer in the event is good only while Raise runs. With noList the
  // damage type list keeps its default state, which is a different input from an empty list given
  // on purpose.
  void Kill(int killer, PropertyHolder* victim, std::vector<int> damageTypes = {}, bool noList = false) {
    DamageParam hit;
    if (!noList) hit.damageType = damageTypes;
    // The first event argument has two forms: a character pointer when the killer index has a
    // holder, else the bare index. RunCase registers holders 1 and 2, so kills scripted for those
    // two arrive as pointers.
    PropertyHolder* k = world.GetHolder(killer);
    if (k) {
      Raise("DailyTaskEventOnKillEnemy", k, victim, &hit);
    } else {
      Raise("DailyTaskEventOnKillEnemy", killer, victim, &hit);
    }
  }
  void Finish(bool won) { Raise("DailyTaskEventOnGameFinish", won); }
};

// An id has a meaning only together with its factory: 20012 is card combos in the daily table and
// glove kills in the achievement table. The test function picks the factory through the flag it
// hands to RunCase, so a case moved to another table may test another class.
struct Case {
  const char* name;
  int id;
  // Runs on a fresh world before the counter is made, so it can hold nothing that depends on the
  // task. It may be null, as may a missing room set-up: the world then keeps its defaults.
  std::function<void(PeerWorld&)> setup;
  std::function<void(Script&)> events;
  int num;
  // An empty vector still asks for something: the counter must hold a list with no entries, which
  // differs from holding no list.
  std::optional<std::vector<int32_t>> extra = std::nullopt;  // checked when given
};

// Replaces the list instead of adding to it. Both numbers of an entry are the same, starting at 1,
// so in these cases player n is also character index n.
void SetPlayers(PeerWorld& w, int n) {
  w.players.clear();
  for (int i = 1; i <= n; ++i) w.players.push_back({i, i});
}
// As the case names tell, game type 1 is the tower, 2 the long map, 3 the sky battle and 5 deep
// dark; difficulty 0 is normal, 1 difficult and 2 the abyss. The level matters to the warp gate
// cases, the others leave it at 1.
void Room(PeerWorld& w, int gameType, int difficulty, int level = 1) {
  w.room.gameType = gameType;
  w.room.difficulty = difficulty;
  w.room.level = level;
}
// Keyed by player id. The hero name set here is separate from the character ids "BloodMage_Hero"
// and "Bowman_Hero" that RunCase gives the holders.
void Hero(PeerWorld& w, int playerId, const std::string& hero) {
  auto role = std::make_shared<player::MyRoleData>();
  role->role = hero;
  w.room.playerRoleDataDic[playerId] = role;
}
// The entries are identical because the cases vary just the length: 2 passes 10006, 3 passes 10031
// and 5 passes 10008, while 7 gives 10008 nothing.
void Factors(PeerWorld& w, size_t n) { w.room.lightFactor = std::vector<int32_t>(n, 1); }

// A failed ASSERT_NE returns from this function alone, so the loop in the test goes on with the
// next case. The trace puts the case name into the failure messages, since the checks share the
// same source lines.
void RunCase(const Case& c, bool achievement) {
  SCOPED_TRACE(c.name);
  PeerWorld world;
  Characters characters;
  // An empty std::function throws when called, so the null set-ups and scripts in the tables need
  // this test.
  if (c.setup) c.setup(world);
  // The two factories have overlapping ids that lead to different classes, so the flag must match
  // the table the case stands in.
  std::unique_ptr<BaseDailyTask> task = achievement ? AchievemenetTaskUtil::GetTask(c.id) : DailyTaskUtil::GetTask(c.id);
  ASSERT_NE(task, nullptr) << c.id;
  EXPECT_EQ(task->id, c.id);
  // The world is handed over before Init, and the holders are registered before it too, so Init
  // can already look up the character it is started for.
  task->SetWorld(&world);
  // The own character stands under index 1; a second player under 2.
  PropertyHolder& own = characters.Make(1, "BloodMage_Hero");
  // Assigned after the set-up, so holders 1 and 2 are the same in each case whatever the set-up
  // did.
  world.holders[1] = &own;
  world.holders[2] = &characters.Make(2, "Bowman_Hero");
  // The counter belongs to index 1. Events that name index 2 therefore stand for another player,
  // and the cases use them to tell own counts from counts for anyone.
  task->Init(1);
  Script script{world, characters};
  if (c.events) c.events(script);
  // The count is compared before Destroy, and the replay below then has to leave it alone.
  EXPECT_EQ(task->num, c.num);
  if (c.extra) {
    EXPECT_EQ(task->extraDataList, c.extra);
  }
  // The task object stays alive after Destroy, so its count can still be read.
  task->Destroy();
  // Nothing listens any more: a further event changes nothing.
  const int before = task->num;
  // Replays the whole script on the same bus. In the first case, for example, the two own cards
  // would lift the count from 2 to 4 if a listener were left. The enemies are made again under the
  // same indices.
  if (c.events) c.events(script);
  EXPECT_EQ(task->num, before);
}

// Pairs of cases differ in one input, such as level 5 against level 6 or a won against a lost run,
// so a failure points at the rule that decides. When a class changes, keep both halves of its
// pair.
TEST(DailyTaskCounting, EveryFactoryClassCountsItsEvents) {
  // Loaded before the loop because the stage cases depend on it. One cell holds two scene names
  // joined by ";", and the passing case uses the second, "Grass_Special_3b", so comparing the
  // scene with the whole cell would not do. Three rows have no scene name at all.
  config::BigMapConfig::LoadInstance(match::test::TableText(
      "BigMapConfig", {{"BigMap3", {{"SceneName", "Snow_Special_3"}}},
                       {"BigMapGrass3", {{"SceneName", "Grass_Special_3;Grass_Special_3b"}}},
                       {"BigMapBlood3", {}},
                       {"BigMapSea3", {}},
                       {"BigMapCastle3", {}}}));
  const Case cases[] = {
      {"cards picked up by the own player", 20002, nullptr,
       [](Script& s) {
         // Two of the three pick-ups name index 1, which gives 2; the middle one belongs to the
         // other player.
         s.Raise("DailyTaskEventOnPlayerPickUpCard", 1, std::string("Card_1"));
         s.Raise("DailyTaskEventOnPlayerPickUpCard", 2, std::string("Card_1"));
         s.Raise("DailyTaskEventOnPlayerPickUpCard", 1, std::string("Card_2"));
       },
       2},
      {"normal long map: the gate of level 5", 20003, [](PeerWorld& w) { Room(w, 2, 0, 5); },
       [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 1},
      {"normal long map: not the gate of level 6", 20003, [](PeerWorld& w) { Room(w, 2, 0, 6); },
       [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 0},
      {"abyss long map: the gate of level 6", 20003, [](PeerWorld& w) { Room(w, 2, 2, 6); },
       [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 1},
      {"normal enemies killed by the own player", 20004, nullptr,
       [](Script& s) {
         // Just the first kill fits: the second has the wrong killer and the third is a captain,
         // type 1.
         s.Kill(1, s.Enemy(100, "Slime", 0));
         s.Kill(2, s.Enemy(101, "Slime", 0));
         s.Kill(1, s.Enemy(102, "Captain", 1));
       },
       1},
      {"a captain killed by the own player's pet (the event names the player)", 20005, nullptr,
       [](Script& s) { s.Kill(1, s.Enemy(100, "Captain", 1)); }, 1},
      {"a lost run of two players", 20006, [](PeerWorld& w) { SetPlayers(w, 2); }, [](Script& s) { s.Finish(false); }, 1},
      {"a won solo run", 20006, nullptr, [](Script& s) { s.Finish(true); }, 0},
      {"tower gate of level 5", 20007, [](PeerWorld& w) { Room(w, 1, 0, 5); },
       [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 1},
      {"tower gate of level 4", 20007, [](PeerWorld& w) { Room(w, 1, 0, 4); },
       [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 0},
      {"altar payments of the own player", 20008, nullptr,
       [](Script& s) {
         // "AltarGoldPay2" counts although it is not plain "AltarPay". The second payment is the
         // player's own but goes to the robot, and the third goes to the altar but comes from
         // player 2, so the result is 1.
         s.Raise("DailyTaskEventOnConfirmPayTalk", 1, std::string("AltarGoldPay2"));
         s.Raise("DailyTaskEventOnConfirmPayTalk", 1, std::string("RobotPay"));
         s.Raise("DailyTaskEventOnConfirmPayTalk", 2, std::string("AltarPay"));
       },
       1},
      {"robot payments", 20009, nullptr, [](Script& s) { s.Raise("DailyTaskEventOnConfirmPayTalk", 1, std::string("MRXPay")); }, 1},
      {"card activations", 20010, nullptr,
       [](Script& s) {
         // Two identical activations give 2: this counter does not look for repeats.
         s.Raise("DailyTaskEventOnActiveCard", 1);
         s.Raise("DailyTaskEventOnActiveCard", 1);
       },
       2},
      {"a special stage passed", 20011, [](PeerWorld& w) { w.scene = "Grass_Special_3b"; },
       [](Script& s) { s.Raise("GameEventOnLevelPass"); }, 1},
      {"an ordinary stage passed", 20011, [](PeerWorld& w) { w.scene = "Level_01"; },
       [](Script& s) { s.Raise("GameEventOnLevelPass"); }, 0},
      {"card combos", 20012, nullptr, [](Script& s) { s.Raise("DailyTaskEventOnActiveCardCombo", 1); }, 1},
      {"blue weapons only", 20013, nullptr,
       [](Script& s) {
         // The temporary returned by Weapon lives until the end of the statement, so the raw
         // pointer stays good for the whole dispatch. Rarity 1 is blue and counts; rarity 3,
         // orange, does not.
         s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("Pistol", 1).get());
         s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("Rifle", 3).get());
       },
       1},
      {"crystals of anyone", 20014, nullptr,
       [](Script& s) {
         // This event carries no player, so the counter has nothing to tell its owner from others
         // by and takes all three.
         for (int i = 0; i < 3; ++i) s.Raise("DailyTaskEventOnTriggerCrystal");
       },
       3},
      {"a Sherlock killed", 30000, nullptr, [](Script& s) { s.Kill(1, s.Enemy(100, "Enemy_Sherlock2")); }, 1},
      {"transformation potions: a new kind adds 2, a used kind 1", 30001, nullptr,
       [](Script& s) {
         // Traced: the first Mona bottle is new and adds 2, the second adds 1, Wukong is new and
         // adds 2, and the healing bottle adds nothing, so 2 + 1 + 2 = 5. The extra list gets one
         // code per kind, hence two entries after three potions.
         for (const char* id : {"TransformMonaBottle", "TransformMonaBottle", "TransformWukongBottle", "Bottle_Heal"}) {
           // The cast makes the deduced argument type a pointer to a const row. The bottle itself
           // is a temporary that lives until the dispatch has returned.
           s.Raise("DailyTaskEventOnUseBottle", 1, static_cast<const config::BottleConfig::Row*>(Bottle(id).get()));
         }
       },
       5, std::vector<int32_t>{1, 5}},
      {"rescues by the own player", 30002, nullptr,
       [](Script& s) {
         // The index in the event decides: the rescue with index 2 is left out.
         s.Raise("DailyTaskEventOnSavePlayer", 1);
         s.Raise("DailyTaskEventOnSavePlayer", 2);
       },
       1},
      {"a boss killed by anyone on the long map", 30003, [](PeerWorld& w) { Room(w, 2, 0); },
       [](Script& s) { s.Kill(2, s.Enemy(100, "Boss_X", 2)); }, 1},
      {"a boss killed in the tower", 30003, [](PeerWorld& w) { Room(w, 1, 0); },
       [](Script& s) { s.Kill(2, s.Enemy(100, "Boss_X", 2)); }, 0},
      {"an orange weapon counts as purple or higher", 30004, nullptr,
       [](Script& s) { s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("Rifle", 3).get()); }, 1},
      {"a won long-map run", 30005, [](PeerWorld& w) { Room(w, 2, 0); }, [](Script& s) { s.Finish(true); }, 1},
      {"a lost long-map run", 30005, [](PeerWorld& w) { Room(w, 2, 0); }, [](Script& s) { s.Finish(false); }, 0},
      {"gold spent by the own player", 30006, nullptr,
       [](Script& s) {
         // The counter adds amounts and not events: 300 + 800 = 1100, with the 500 of player 2
         // left out.
         s.Raise("DailyTaskEventOnSpendGold", 1, 300);
         s.Raise("DailyTaskEventOnSpendGold", 1, 800);
         s.Raise("DailyTaskEventOnSpendGold", 2, 500);
       },
       1100},
  };
  for (const Case& c : cases) RunCase(c, false);
  // The table above runs the 13 ids from 20002 to 20014 and the 7 from 30000 to 30006, which makes
  // these 20. A newly registered class breaks this line until the number is raised, and should
  // bring its own case.
  EXPECT_EQ(DailyTaskUtil::dic().size(), 20u);
  // An id without a class gives null and not an exception, so callers of the factory have to check
  // the result.
  EXPECT_EQ(DailyTaskUtil::GetTask(20001), nullptr);
}

// Two questions separate these classes: whether the killer must be the owner, and what the victim
// or the hit must carry. Boss kills by player 2 count in several cases, while the sword case
// refuses that player's kill.
TEST(AchievementCounting, KillAchievementsCountTheirKills) {
  const Case cases[] = {
      {"captains, as the daily class", 10001, nullptr, [](Script& s) { s.Kill(1, s.Enemy(100, "Captain", 1)); }, 1},
      {"a boss killed by another player counts for everyone", 10004, nullptr,
       [](Script& s) { s.Kill(2, s.Enemy(100, "Boss_X", 2)); }, 1},
      {"a difficult snow boss", 10014, [](PeerWorld& w) { Room(w, 2, 1); },
       [](Script& s) { s.Kill(2, s.Enemy(100, "Boss_Vilsnow", 2)); }, 1},
      // The boss list is split at "|": a part of a name is not the name.
      {"a boss whose id is only part of a listed name", 10014, [](PeerWorld& w) { Room(w, 2, 1); },
       [](Script& s) { s.Kill(2, s.Enemy(100, "Boss_Vil", 2)); }, 0},
      {"a boss whose id spans the separator", 10027, [](PeerWorld& w) { Room(w, 2, 1); },
       [](Script& s) { s.Kill(2, s.Enemy(100, "Hussar|Boss", 2)); }, 0},
      {"a difficult snow boss on the normal long map", 10014, [](PeerWorld& w) { Room(w, 2, 0); },
       [](Script& s) { s.Kill(2, s.Enemy(100, "Boss_Vilsnow", 2)); }, 0},
      {"the last name of the fairy list", 10048, [](PeerWorld& w) { Room(w, 2, 1); },
       [](Script& s) { s.Kill(1, s.Enemy(100, "Boss_Fenrir", 2)); }, 1},
      {"an abyss boss with buff type 1100", 10034, [](PeerWorld& w) { Room(w, 2, 2); },
       [](Script& s) {
         // Type 1100 stands second in the list, so looking at the first buff alone would miss it.
         // The second boss has just type 5 and adds nothing.
         s.Kill(2, s.Enemy(100, "Boss_A", 2, {5, 1100}));
         s.Kill(2, s.Enemy(101, "Boss_B", 2, {5}));
       },
       1},
      {"sword kills of the own player only, with the code in the hit", 20000, nullptr,
       [](Script& s) {
         // Code 107 is found behind another code, so the whole list is searched. The next hit has
         // no list at all and must pass without counting, the third has the code but the wrong
         // killer, and the fourth has the owner but code 105.
         s.Kill(1, s.Enemy(100, "Slime"), {3, 107});
         s.Kill(1, s.Enemy(101, "Slime"), {}, true);
         s.Kill(2, s.Enemy(102, "Slime"), {107});
         s.Kill(1, s.Enemy(103, "Slime"), {105});
       },
       1},
      {"glove kills", 20012, nullptr, [](Script& s) { s.Kill(1, s.Enemy(100, "Slime"), {122}); }, 1},
      {"fire-genre boss kills by anyone", 50044, nullptr,
       [](Script& s) {
         // Player 2's boss kill counts. The same code on a victim of type 0 does not, so the code
         // alone is not enough.
         s.Kill(2, s.Enemy(100, "Boss_X", 2), {150});
         s.Kill(2, s.Enemy(101, "Slime", 0), {150});
       },
       1},
      {"fairy-genre boss kills", 50052, nullptr, [](Script& s) { s.Kill(1, s.Enemy(100, "Boss_X", 2), {159}); }, 1},
      {"a boss killed on 1 health and no shield", 40014, [](PeerWorld& w) { w.health[1] = {1, 0}; },
       [](Script& s) { s.Kill(1, s.Enemy(100, "Boss_X", 2)); }, 1},
      {"a boss killed on 1 health with a shield left", 40014, [](PeerWorld& w) { w.health[1] = {1, 3}; },
       [](Script& s) { s.Kill(1, s.Enemy(100, "Boss_X", 2)); }, 0},
  };
  for (const Case& c : cases) RunCase(c, true);
  // Whole names are compared between separators. A plain substring search would find "B" inside
  // "A|BB|C" and would find an empty name in any list; both must be refused here.
  EXPECT_TRUE(KillDifficultSnowBossAchievementTask::NameListHolds("A|B|C", "B"));
  EXPECT_FALSE(KillDifficultSnowBossAchievementTask::NameListHolds("A|BB|C", "B"));
  EXPECT_FALSE(KillDifficultSnowBossAchievementTask::NameListHolds("A|B", ""));
}

// The result is settled by events that come late in a run, so the order inside a script matters:
// pick-ups come before the finish, and the run time comes after it.
TEST(AchievementCounting, RunCompletionAchievementsDecideAtTheRunEnd) {
  const Case cases[] = {
      {"solo difficult long map, two factors", 10006, [](PeerWorld& w) { Room(w, 2, 1); Factors(w, 2); },
       [](Script& s) { s.Finish(true); }, 1},
      {"solo difficult long map, seven factors: no tier", 10008, [](PeerWorld& w) { Room(w, 2, 1); Factors(w, 7); },
       [](Script& s) { s.Finish(true); }, 0},
      {"solo difficult long map, five factors: tier 3", 10008, [](PeerWorld& w) { Room(w, 2, 1); Factors(w, 5); },
       [](Script& s) { s.Finish(true); }, 1},
      {"solo abyss, tier 2", 10031, [](PeerWorld& w) { Room(w, 2, 2); Factors(w, 3); },
       [](Script& s) { s.Finish(true); }, 1},
      {"default weapon: a pick-up in a carrying scene spoils the run", 10009,
       [](PeerWorld& w) { Room(w, 2, 1); Hero(w, 1, "BloodMage"); w.carriesWeapon = true; },
       [](Script& s) {
         // The pick-up takes the counter to -1, and the won finish that follows does not lift it
         // to 1. The negative value is what marks the run as spoiled.
         s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("Rifle", 1).get());
         s.Finish(true);
       },
       -1},
      {"default weapon: a pick-up in a scene that does not carry it", 10009,
       [](PeerWorld& w) { Room(w, 2, 1); Hero(w, 1, "BloodMage"); },
       [](Script& s) {
         // The same pick-up as in the case before, but without carriesWeapon set in the world: it
         // is passed over and the win gives 1.
         s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("Rifle", 1).get());
         s.Finish(true);
       },
       1},
      {"default weapon: another hero", 10010, [](PeerWorld& w) { Room(w, 2, 1); Hero(w, 1, "BloodMage"); },
       [](Script& s) { s.Finish(true); }, 0},
      {"Lillian's tower", 10047, [](PeerWorld& w) { Room(w, 1, 0); Hero(w, 1, "Lillian"); },
       [](Script& s) { s.Finish(true); }, 1},
      {"towers", 10018, [](PeerWorld& w) { Room(w, 1, 0); }, [](Script& s) { s.Finish(true); }, 1},
      {"a tower of two different heroes", 10019,
       [](PeerWorld& w) { Room(w, 1, 0); SetPlayers(w, 2); Hero(w, 1, "BloodMage"); Hero(w, 2, "Bowman"); },
       [](Script& s) { s.Finish(true); }, 1},
      {"a tower of two players on one hero", 10019,
       [](PeerWorld& w) { Room(w, 1, 0); SetPlayers(w, 2); Hero(w, 1, "Bowman"); Hero(w, 2, "Bowman"); },
       [](Script& s) { s.Finish(true); }, 0},
      {"deep dark won", 60001, [](PeerWorld& w) { Room(w, 5, 0); }, [](Script& s) { s.Finish(true); }, 1},
      {"deep dark in 19:59 counts for 20 minutes", 60006, [](PeerWorld& w) { Room(w, 5, 0); },
       [](Script& s) {
         // The win arrives first and must be remembered until the time comes. 19 * 60000 + 59000
         // is 1199000 ms, just under the limit of 1200000.
         s.Finish(true);
         s.Raise("DailyTaskEventOnPlaerGameTime", 19 * 60000 + 59000);
       },
       1},
      {"deep dark in exactly 20:00", 60006, [](PeerWorld& w) { Room(w, 5, 0); },
       [](Script& s) {
         // 20 * 60000 equals the limit, and the result is 0: the time must be strictly below it.
         s.Finish(true);
         s.Raise("DailyTaskEventOnPlaerGameTime", 20 * 60000);
       },
       0},
      {"deep dark lost after 5 minutes", 60008, [](PeerWorld& w) { Room(w, 5, 0); },
       [](Script& s) {
         // Five minutes would be fast enough, so the 0 comes from the lost run alone.
         s.Finish(false);
         s.Raise("DailyTaskEventOnPlaerGameTime", 5 * 60000);
       },
       0},
      {"a lost sky battle of 3000 points", 60004, [](PeerWorld& w) { Room(w, 3, 0); w.room.curskyBattleScore = 3000; },
       [](Script& s) { s.Finish(false); }, 1},
      {"special stages: one code per stage", 40003, [](PeerWorld& w) { w.scene = "BloodSpecial_2001"; },
       [](Script& s) {
         // The second gate of the same stage changes neither the count nor the list: code 5001
         // stands there once.
         s.Raise("DailyTaskEventOnCreateWarpGate");
         s.Raise("DailyTaskEventOnCreateWarpGate");
       },
       1, std::vector<int32_t>{5001}},
      {"a special stage whose number starts with neither 10 nor 20", 40003, [](PeerWorld& w) { w.scene = "SeaSpecial_3001"; },
       [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 0, std::vector<int32_t>{}},
      {"PK champion, alive at the gate", 40004, [](PeerWorld& w) { w.mode = match::GameMode::PKMode; },
       [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 1},
      {"PK gate outside PK mode", 40004, nullptr, [](Script& s) { s.Raise("DailyTaskEventOnCreateWarpGate"); }, 0},
  };
  for (const Case& c : cases) RunCase(c, true);
}

// Damage and spending are tallied as negative numbers while the run lasts, and a won run within
// the limit turns the tally into 1. A count below zero at the end is therefore a failed attempt
// with its amount still visible.
TEST(AchievementCounting, BehaviourAchievementsTallyAndDecide) {
  // Kept as a local lambda, and some set-ups below capture it by reference. That holds because the
  // table is used up inside this same function.
  auto fourPlayers = [](PeerWorld& w) {
    SetPlayers(w, 4);
    Room(w, 2, 0);
  };
  // Slot 4 of a player's counts is the gold gained and slot 2 the damage. Array position 0 belongs
  // to player 1; an empty damage list fills with zeros.
  auto gold = [](PeerWorld& w, std::array<int32_t, 4> gained, std::array<int32_t, 4> damage) {
    for (int i = 0; i < 4; ++i) {
      w.counts[i + 1] = {};
      w.counts[i + 1][4] = gained[static_cast<size_t>(i)];
      w.counts[i + 1][2] = damage[static_cast<size_t>(i)];
    }
    // An entry that is no player. It has 0 gold and 999 damage, so if it took part it would be
    // both the poorest and the strongest and player 1 would lose the cases below. It would also
    // stretch the gold gap beyond 50.
    w.counts[-1] = {999, 999, 999, 999, 0, 0, 0, 0};
  };
  const Case cases[] = {
      {"difficult long map: 30 damage taken", 10043, [](PeerWorld& w) { Room(w, 2, 1); },
       [](Script& s) {
         // 20 + 10 = 30 is still within the limit, and the 500 of player 2 is ignored, so the win
         // turns the tally into 1.
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 1, 20);
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 2, 500);
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 1, 10);
         s.Finish(true);
       },
       1},
      {"difficult long map: 31 damage taken", 10043, [](PeerWorld& w) { Room(w, 2, 1); },
       [](Script& s) {
         // One point more than the case above: the win does not convert the tally, and -31 stays.
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 1, 31);
         s.Finish(true);
       },
       -31},
      {"no damage at all", 10042, [](PeerWorld& w) { Room(w, 2, 0); }, [](Script& s) { s.Finish(true); }, 1},
      {"a lost run keeps the tally", 10044, [](PeerWorld& w) { Room(w, 2, 2); },
       [](Script& s) {
         // Without a win there is no decision, so the -5 is left standing.
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 1, 5);
         s.Finish(false);
       },
       -5},
      {"a team of four, the local player took 1100", 30004, fourPlayers,
       [](Script& s) {
         // 600 + 500 = 1100 counts for the owner. Were the 5000 of player 2 added, the tally would
         // be 6100.
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 1, 600);
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 2, 5000);
         s.Raise("DailyTaskEventOnPlayerOnBeHurt", 1, 500);
         s.Finish(true);
       },
       1},
      {"gold gained", 40002, nullptr,
       [](Script& s) {
         s.Raise("DailyTaskEventOnPlayerGetGold", 1, 40);
         s.Raise("DailyTaskEventOnPlayerGetGold", 2, 40);
       },
       40},
      {"2888 gold spent on a won long map", 40009, [](PeerWorld& w) { Room(w, 2, 0); },
       [](Script& s) {
         // 2000 + 888 gives the 2888 of the case name in two steps, so the amounts have to be
         // summed before the finish decides.
         s.Raise("DailyTaskEventOnSpendGold", 1, 2000);
         s.Raise("DailyTaskEventOnSpendGold", 1, 888);
         s.Finish(true);
       },
       1},
      {"one gold spent in the abyss", 40011, [](PeerWorld& w) { Room(w, 2, 2); },
       [](Script& s) {
         // A single coin is enough to fail: the tally stays at -1 after the win, where the next
         // case, with no spending, ends at 1.
         s.Raise("DailyTaskEventOnSpendGold", 1, 1);
         s.Finish(true);
       },
       -1},
      {"the abyss without spending", 40011, [](PeerWorld& w) { Room(w, 2, 2); }, [](Script& s) { s.Finish(true); }, 1},
      {"cards", 40000, nullptr, [](Script& s) { s.Raise("DailyTaskEventOnPlayerPickUpCard", 1, std::string("c")); }, 1},
      {"weapons", 40001, nullptr, [](Script& s) { s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("Rifle", 1).get()); }, 1},
      {"potions that begin with Transform", 40006, nullptr,
       [](Script& s) {
         // "BigTransform" contains the word but does not begin with it, so the match is on the
         // start of the id.
         s.Raise("DailyTaskEventOnUseBottle", 1, static_cast<const config::BottleConfig::Row*>(Bottle("TransformX").get()));
         s.Raise("DailyTaskEventOnUseBottle", 1, static_cast<const config::BottleConfig::Row*>(Bottle("BigTransform").get()));
       },
       1},
      {"a top weapon twice counts once", 40007, nullptr,
       [](Script& s) {
         // The repeated bow finds its code 2 already listed and adds nothing. The pistol has the
         // same rarity 5 but is not among the top weapons, so rarity does not decide.
         s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("bow_010_plusWeapon", 5).get());
         s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("bow_010_plusWeapon", 5).get());
         s.Raise("DailyTaskEventOnPickUpWeapon", 1, Weapon("Pistol", 5).get());
       },
       1, std::vector<int32_t>{2}},
      {"three rescues on the long map", 30001, [](PeerWorld& w) { Room(w, 2, 0); },
       [](Script& s) {
         // Three rescues end as 1 and not as 3: the finish replaces the tally with passed or not
         // passed.
         for (int i = 0; i < 3; ++i) s.Raise("DailyTaskEventOnSavePlayer", 1);
         s.Finish(true);
       },
       1},
      {"the last one standing, then the run is won", 30000,
       [&](PeerWorld& w) {
         fourPlayers(w);
         w.live = 1;
       },
       [](Script& s) {
         // This event carries the character of the dead player and not an index. With live set to
         // 1, the owner is the one left when player 2 falls, and the win afterwards completes the
         // condition.
         s.Raise("DailyTaskEventOnPlayerDead", s.world.GetHolder(2));
         s.Finish(true);
       },
       1},
      {"least gold and most damage", 30002, [&](PeerWorld& w) { fourPlayers(w); gold(w, {10, 20, 30, 40}, {500, 100, 100, 100}); },
       [](Script& s) { s.Finish(true); }, 1},
      {"equal least gold: the first entry is the least", 30002,
       [&](PeerWorld& w) { fourPlayers(w); gold(w, {10, 10, 30, 40}, {500, 100, 100, 100}); },
       [](Script& s) { s.Finish(true); }, 1},
      {"least gold but not most damage", 30002, [&](PeerWorld& w) { fourPlayers(w); gold(w, {10, 20, 30, 40}, {5, 100, 100, 100}); },
       [](Script& s) { s.Finish(true); }, 0},
      {"gold within 50 of each other", 30003, [&](PeerWorld& w) { fourPlayers(w); gold(w, {100, 150, 120, 130}, {}); },
       [](Script& s) { s.Finish(true); }, 1},
      {"gold 51 apart", 30003, [&](PeerWorld& w) { fourPlayers(w); gold(w, {100, 151, 120, 130}, {}); },
       [](Script& s) { s.Finish(true); }, 0},
      {"thirteen orange cards", 40013, [](PeerWorld& w) { Room(w, 2, 0); w.cardRarities = std::vector<int>(13, 3); },
       [](Script& s) { s.Finish(true); }, 1},
      {"twelve orange cards", 40013, [](PeerWorld& w) { Room(w, 2, 0); w.cardRarities = std::vector<int>(12, 3); },
       [](Script& s) { s.Finish(true); }, 0},
      {"a damage range reaching 300", 40012, [](PeerWorld& w) { Room(w, 2, 0); w.damageValue = {120, 300}; },
       [](Script& s) { s.Finish(true); }, 1},
      {"a potion of the robot talk, as the daily class", 40005, nullptr,
       [](Script& s) { s.Raise("DailyTaskEventOnConfirmPayTalk", 1, std::string("RobotPay")); }, 1},
  };
  for (const Case& c : cases) RunCase(c, true);
  // Counts registered ids, of which the tables here run just a part. Unlike in the daily test, a
  // matching number does not mean that an id has a case.
  EXPECT_EQ(AchievemenetTaskUtil::dic().size(), 100u);
}

// Four counters listen on one bus, so a single kill shows side by side which of them react.
TEST(AchievementCounting, SharedClassesCountTheSameAndTheBlazersDoNothing) {
  PeerWorld world;
  Characters characters;
  world.holders[1] = &characters.Make(1, "Hero");
  // Declared after the world and the characters, so the counters are destroyed before the objects
  // they point to.
  std::vector<std::unique_ptr<BaseDailyTask>> tasks;
  for (int id : {10003, 10004, 10005, 40008}) {
    tasks.push_back(AchievemenetTaskUtil::GetTask(id));
    tasks.back()->SetWorld(&world);
    tasks.back()->Init(1);
  }
  DamageParam hit;
  // The killer is passed as a bare index here, the other form that the kill event can take.
  world.bus.Dispatcher("DailyTaskEventOnKillEnemy", 1, &characters.Make(100, "Boss_X", 2), &hit);
  EXPECT_EQ(tasks[0]->num, 1);
  EXPECT_EQ(tasks[1]->num, 1);
  EXPECT_EQ(tasks[2]->num, 1);
  EXPECT_EQ(tasks[3]->num, 0);
  // Init(1) was called, yet the index is still 0: for this id Init does not even record its owner.
  EXPECT_EQ(tasks[3]->holderIndex, 0);
}

}  // namespace
}  // namespace battle::tasks::test
