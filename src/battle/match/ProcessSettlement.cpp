// The per-player statistics of a match and its settlement message.

#include <cmath>

#include "battle/characters/PlayerDataText.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/SinglePlayerRecord.h"
#include "config/level/CountRewards.h"
#include "config/tables/CountConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/utils/UtilsMath.h"
#include "net/messages/AllMessages.h"
#include "net/rules/CountRowKey.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/lockstep/TandemStateFrame.h"
#include "sim/lockstep/TDPlayerInfo.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

namespace {

// Places in a countDic row. personalCountArray sends a row in this order, so renumbering the slots
// changes what the settlement reports. The row under kBossRecordKey does not follow these
// meanings: KillBoss fills its places with boss rows.
enum Slot { kKills = 0, kEliteKills = 1, kDamage = 2, kBossDamage = 3, kGold = 4, kDamageTaken = 5, kBossKills = 6, kRescues = 7 };

// Adds through unsigned so that an overflow wraps instead of being undefined: 2147483647 + 1 gives
// -2147483648, the same on every peer.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int PlayerCount() {
  const auto* players = sim::TandemManager::Players();
  return players ? static_cast<int>(players->size()) : 0;
}

// Reads the leading number of a saved text: "12" and "12x" both give 12, while text without a
// number, or with one too large for an int, gives 0.
int ToInt(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// Finds a player's row without ever creating one. Index 0 or below is dropped silently, which also
// keeps the boss record row at -1 out of the callers' reach; a missing row for a positive index is
// logged and the count is lost. The pointer stays valid while other keys are added, because
// std::map does not move its nodes; KillBoss depends on that.
std::array<int32_t, ProcessManager::CountIntArrayLength>* ProcessManager::Row(int player) {
  if (player <= 0) return nullptr;
  auto it = countDic.find(player);
  if (it == countDic.end()) {
    engine::Logger::Error("ProcessManager: no statistics row for player " + std::to_string(player));
    return nullptr;
  }
  return &it->second;
}

void ProcessManager::KillEnemy(int player) {
  if (curGameMode == GameMode::PKMode) return;
  if (auto* r = Row(player)) (*r)[kKills] = Add((*r)[kKills], 1);
}

// Looks the row up directly instead of through Row, so asking about a player without statistics is
// not logged as an error.
int ProcessManager::KillCount(int player) const {
  const auto it = countDic.find(player);
  return it == countDic.end() ? 0 : it->second[kKills];
}

int ProcessManager::BossKillCount(int player) const {
  const auto it = countDic.find(player);
  return it == countDic.end() ? 0 : it->second[kBossKills];
}

void ProcessManager::KillCaptainEnemy(int player) {
  if (curGameMode == GameMode::PKMode) return;
  if (auto* r = Row(player)) (*r)[kEliteKills] = Add((*r)[kEliteKills], 1);
}

// Counts the kill for every boss, then notes which boss it was only for a long-map boss in game
// type 2. The place in the record comes from the count just raised, so the increment has to come
// first.
void ProcessManager::KillBoss(int player, bool longMapBoss, int bossRow) {
  if (curGameMode == GameMode::PKMode) return;
  auto* r = Row(player);
  if (!r) return;
  (*r)[kBossKills] = Add((*r)[kBossKills], 1);
  auto& record = countDic[kBossRecordKey];  // zeroed at the first boss kill
  if (RoomCustomDataManager::Instance().gameType != 2 || !longMapBoss) return;
  // The first kill makes the count 1 and gives place 0, the eighth gives place 7. The count covers
  // all the player's bosses, so one that is not recorded still uses up a number.
  const int slot = (*r)[kBossKills] - 1;
  if (slot < 0 || slot >= CountIntArrayLength) {
    // The record row has eight places: a ninth boss of one player is not recorded.
    engine::Logger::Warning("ProcessManager: boss kill " + std::to_string(slot + 1) + " of player " +
                            std::to_string(player) + " not recorded (eight places)");
    return;
  }
  record[static_cast<size_t>(slot)] = bossRow;
}

void ProcessManager::HurtEnemy(int player, int damage) {
  if (curGameMode == GameMode::PKMode) return;
  if (auto* r = Row(player)) (*r)[kDamage] = Add((*r)[kDamage], damage);
  const std::string scene = Services().ActiveSceneName();
  // The event does not depend on the row: it is raised even when the damage is credited to nobody.
  if (scene == "OrcSnow_test" || scene == "TrainingRoom1") Services().Raise("GameEventOnShowDamageTest", damage);
}

// Kept apart from the damage to ordinary enemies because the experience formula in
// SendCountToServer pays for boss damage only.
void ProcessManager::HurtBoss(int player, int damage) {
  if (curGameMode == GameMode::PKMode) return;
  if (auto* r = Row(player)) (*r)[kBossDamage] = Add((*r)[kBossDamage], damage);
}

// Unlike the combat counters, gold is also counted in PK mode. In a state frame the whole call is
// dropped, the counter included, whereas BeHurt still counts there and holds back only its event.
void ProcessManager::GetGold(int player, int num) {
  if (sim::TandemStateFrame::isStateFrame.load()) return;
  if (auto* r = Row(player)) (*r)[kGold] = Add((*r)[kGold], num);
  Services().Raise("DailyTaskEventOnPlayerGetGold", player, num);
  // The log position is the holder index less one, so player 0 would become -1 and is kept out.
  if (player > 0) Services().AddMatchLogGold(player - 1, num);
}

void ProcessManager::BeHurt(int player, int damage) {
  if (curGameMode == GameMode::PKMode) return;
  if (auto* r = Row(player)) (*r)[kDamageTaken] = Add((*r)[kDamageTaken], damage);
  if (!sim::TandemStateFrame::isStateFrame.load()) Services().Raise("DailyTaskEventOnPlayerOnBeHurt", player, damage);
}

void ProcessManager::Save(int player) {
  if (curGameMode == GameMode::PKMode) return;
  if (auto* r = Row(player)) (*r)[kRescues] = Add((*r)[kRescues], 1);
}

// Fills the four factors (levels, boss kills, money, other players) and the amount each one is
// worth. The first call decides: while rewardMulArray is set, a later call returns at once, even
// with another isExitForce, so the reward screen and the settlement show the same figures.
void ProcessManager::ComputeFactors(bool isExitForce, const LocalRunEnd& local) {
  if (rewardMulArray) return;
  const RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  std::vector<int32_t> f(4, 0);
  f[0] = room.finishSceneName ? static_cast<int32_t>(room.finishSceneName->size()) : 0;
  // The current level counts as passed only when somebody is alive and the exit is not forced:
  // three finished scenes give 4 after a win, but 3 after a forced exit or with everybody dead.
  if (livePlayer > 0 && !isExitForce) ++f[0];
  for (const auto& [key, row] : countDic) f[1] = Add(f[1], row[kBossKills]);
  if (local.hasCharacter) {
    // Without a character the money is taken from the data carried in the room, and stays 0 if
    // there is none.
    f[2] = local.money;
  } else if (auto it = room.playerDataDic.find(local.roomPlayerId); it != room.playerDataDic.end() && it->second) {
    auto money = it->second->find(static_cast<int>(battle::SerializeKey::PropertyHolderMoney));
    if (money != it->second->end()) f[2] = ToInt(money->second);
  }
  f[3] = PlayerCount() - 1;
  const bool map = room.gameType == 0;
  // In game type 0, 4 levels give 280, a boss factor of 2 gives 400, 101 money gives 25 (25.25
  // rounded) and 3 other players give 4 * 3 * 5 = 60. Other game types halve the first two rates.
  // With the default rounding mode halves go to the even number, so 10 money gives 2. A lone
  // player's last amount is 0.
  rewardNumArray = {f[0] * (map ? 70 : 35), f[1] * (map ? 200 : 100),
                    static_cast<int32_t>(std::nearbyint(static_cast<float>(f[2]) * 0.25f)), f[0] * f[3] * 5};
  rewardMulArray = std::move(f);
}

// Computes the factors if nobody has yet, but not the experience: outExp is whatever
// SendCountToServer stored last, and 0 before its first call.
void ProcessManager::CalculateReward(bool isExitForce, std::vector<int32_t>& mulArray, std::vector<int32_t>& numArray,
                                     int& outExp) {
  ComputeFactors(isExitForce, Services().LocalEnd());
  mulArray = *rewardMulArray;
  numArray = rewardNumArray;
  outExp = exp;
}

// Builds the whole message first and decides about delivery at the end. Each call that gets past
// the training room check replaces exp and countProtocol, whether or not the message is then
// delivered.
std::shared_ptr<net::C2S_Count> ProcessManager::SendCountToServer(bool isExitForce) {
  const std::string scene = Services().ActiveSceneName();
  if (scene == "TrainingRoom1") return nullptr;
  const RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  const LocalRunEnd local = Services().LocalEnd();
  const bool replay = sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY;
  // The long map's light factors are paid from the materials of the master (or the one player).
  std::shared_ptr<net::BaseProtocol> materialUse;
  if (room.gameType == 2) {
    const auto* lockstepPlayers = sim::TandemManager::Players();
    const bool alone = lockstepPlayers && lockstepPlayers->size() == 1;
    const IRoomLink* link = room.link();
    const auto factors = room.playerSelectLightFactorDic.find(local.roomPlayerId);
    if ((alone || (link && link->IsMasterClient())) && factors != room.playerSelectLightFactorDic.end() && factors->second &&
        !factors->second->empty()) {
      materialUse = FactorMaterialUse(local.userId, local.userId, room.roomName.value_or(""), *factors->second);
      // A watched replay charges nothing. The message is kept so that a single player's charge can
      // be sent again after delivery.
      if (!replay) Services().SendPlain(materialUse);
    }
  }
  ComputeFactors(isExitForce, local);
  const auto& f = *rewardMulArray;
  const int players = PlayerCount();
  const bool single = sim::ReplayRecord::replayMode == sim::ReplayMode::SINGLE_PLAYER;

  net::CountRowKeyInput keyInput;
  keyInput.gameType = room.gameType;
  keyInput.difficulty = room.difficulty;
  keyInput.levelsPassed = f[0];
  keyInput.scenesEntered = room.bigMapEnterSceneNameInfo ? static_cast<int32_t>(room.bigMapEnterSceneNameInfo->size()) : 0;
  keyInput.adventureMapName = room.bigMapName.value_or("");
  keyInput.activeSceneName = scene;
  keyInput.anyPlayerAlive = livePlayer > 0;
  if (room.lightFactor) keyInput.lightFactorCount = static_cast<int32_t>(room.lightFactor->size());
  keyInput.specialMapFlag = room.specialMapInt != 0;
  keyInput.specialMapCount = room.specialMapIntArray ? static_cast<int32_t>(room.specialMapIntArray->size()) : 0;
  const std::string key = net::CountRowKey(keyInput);
  const auto row = config::CountConfig::Current().TryGet(key);
  // A missing row does not stop the settlement: the amounts from the formulas below then stand in
  // for the configured ones.
  if (!row) engine::Logger::Error("没有CountConfig：" + key + " 配置");

  auto count = std::make_shared<net::C2S_Count>();
  count->uid = local.userId;
  count->roomId = room.roomName;
  std::vector<net::String> uids, names, nicks;
  std::vector<int32_t> levels, skins;
  if (single) {
    uids.emplace_back(local.userId);
  } else {
    for (const auto& u : local.roomUserIds) uids.emplace_back(u);
  }
  if (const auto* list = sim::TandemManager::Players()) {
    for (const auto& p : *list) {
      // A single-player run lists only the local player, to match the one user id above.
      if (single && p->TrueIndex() != local.holderIndex) continue;
      auto role = room.playerRoleDataDic.find(p->Id());
      const player::MyRoleData* r = role == room.playerRoleDataDic.end() ? nullptr : role->second.get();
      // Each listed player adds exactly one entry to all four arrays, with an empty or zero value
      // where the room has no data, so the same position means the same player in each of them.
      names.push_back(r ? r->role : net::String(""));
      levels.push_back(r ? r->roleLevel : 0);
      skins.push_back(r ? r->curSkin : 0);
      auto nick = room.playerNameDic.find(p->Id());
      nicks.push_back(nick == room.playerNameDic.end() ? net::String("") : nick->second);
    }
  }
  count->roomUidArray = uids;
  count->characterName = names;
  count->characterLevel = levels;
  count->characterSkin = skins;
  count->roomNickNameArray = nicks;
  count->rewardMulArray = f;
  auto own = countDic.find(local.holderIndex);
  const std::array<int32_t, CountIntArrayLength> zero{};
  // A local player without a row reports eight zeros. The named zero array has to outlive this
  // reference, as no copy is made.
  const auto& mine = own == countDic.end() ? zero : own->second;
  count->personalCountArray = std::vector<int32_t>(mine.begin(), mine.end());
  const bool deepDark = scene.find("DeepDark_") != std::string::npos;
  if (deepDark) {
    count->gameTime = Services().TakeDeepDarkTime();
    Services().Raise("DailyTaskEventOnPlaerGameTime", static_cast<int>(count->gameTime));
  } else {
    count->gameTime = core::Utils::TicksToMillisecond(Add(room.totalGameTicks, sim::TandemManager::TrueTicks()));
  }
  count->gameType = room.gameType;
  count->difficulty = room.difficulty;
  // A forced exit wins over the living count: 2 for a forced exit, 1 when somebody is alive, 0
  // when everybody is dead.
  count->gameResult = isExitForce ? 2 : (livePlayer > 0 ? 1 : 0);
  if (room.gameType == 5) {
    count->gameTypeOtherMessage = std::to_string(count->gameTime);
  } else if (room.gameType == 1) {
    if (f[0] == 0) {
      count->gameTypeOtherMessage = "0";
    } else if (count->gameResult != 0) {
      count->gameTypeOtherMessage = std::to_string(count->gameTime);
    } else {
      // A lost run of game type 1 leaves out the ticks of the level it failed in: 3000 carried
      // ticks, 1000 true ticks and 900 level ticks give 3100, then turned into milliseconds.
      count->gameTypeOtherMessage = std::to_string(core::Utils::TicksToMillisecond(
          Add(Add(room.totalGameTicks, sim::TandemManager::TrueTicks()), -sim::TandemManager::Ticks())));
    }
  } else {
    count->gameTypeOtherMessage = "";
  }
  // The sum of the four amounts is only the fallback; a CountConfig row replaces it below.
  int32_t total = 0;
  for (int32_t n : rewardNumArray) total = Add(total, n);
  count->totalReward = total;
  if (runTasks) {
    count->dailyTask = runTasks->Report(CustomSerializeName::DailyTaskManager, local.roomPlayerId);
    count->achievemenetTask = runTasks->Report(CustomSerializeName::AchievemenetManager, local.roomPlayerId);
  } else {
    count->dailyTask = local.dailyTasks;
    count->achievemenetTask = local.achievements;
  }
  {
    // A win starts from 500, any other result from 25 plus 25 per passed level, so 3 levels give
    // 100.
    const float base = count->gameResult == 1 ? 500.0f : static_cast<float>(f[0] * 25 + 25);
    // A win with 100 kills, 2000 boss damage and 2 rescues among 2 players gives (500 + 100 + 200
    // + 10) * 1.2 = 972. Each player adds a tenth, so a lone player already has a factor of 1.1.
    const float value = ((base + static_cast<float>(mine[kKills])) + static_cast<float>(mine[kBossDamage]) * 0.1f +
                         static_cast<float>(mine[kRescues]) * 5.0f) *
                        (static_cast<float>(players) * 0.1f + 1.0f);
    count->exp = static_cast<int32_t>(std::nearbyint(value));
  }
  count->certificateNum = 10;
  count->numOfPeriods = room.towerCurrent;
  count->darkNumOfPeriods = room.deepDarkCurrent;
  auto money = std::make_shared<net::MoneyData>();
  if (row) {
    const bool firstPass = local.passCountConfigSet.count(key) == 0;
    // The player count is raised to at least 1, since it is 0 without a player list. The draws
    // come from outside the simulation, so they do not advance its random streams.
    const auto amounts = config::CountRewards(*row, std::max(players, 1), firstPass,
                                              [this](int32_t lo, int32_t hi) { return Services().DrawInclusive(lo, hi); });
    // The configured amounts overwrite the formula results here. What the character collected is
    // added afterwards, so this block has to stay ahead of those additions.
    count->totalReward = amounts.diamond;
    count->exp = amounts.exp;
    count->certificateNum = amounts.certificate;
    count->passCountConfig = row->ID;
    money->dollMatchineCoin = amounts.dollMachineCoin;
    money->crystal = amounts.crystal;
    money->newYearMoney = amounts.summonStone;
  } else {
    count->passCountConfig = "";
  }
  std::vector<std::shared_ptr<net::MaterialData>> materials;
  // Turns table positions into the material IDs the message carries and leaves out entries with a
  // count of 0.
  auto addMaterials = [&](const std::vector<std::pair<int, int>>& list) {
    for (const auto& [position, num] : list) {
      if (num == 0) continue;
      auto m = std::make_shared<net::MaterialData>();
      m->id = config::MaterialConfig::Current().GetAt(position)->ID;
      m->num = num;
      materials.push_back(m);
    }
  };
  // Only one source is added, the character or the carried data, so nothing collected is paid
  // twice.
  if (local.hasCharacter) {
    money->star = local.star;
    count->totalReward = Add(count->totalReward, local.diamond);
    count->exp = Add(count->exp, local.exp);
    money->crystal = Add(money->crystal, local.crystal);
    money->newYearMoney = Add(money->newYearMoney, local.newYearMoney);
    addMaterials(local.materials);
  } else if (auto it = room.playerDataDic.find(local.roomPlayerId); it != room.playerDataDic.end() && it->second) {
    const auto& data = *it->second;
    auto value = [&](battle::SerializeKey k) {
      auto v = data.find(static_cast<int>(k));
      return v == data.end() ? 0 : ToInt(v->second);
    };
    // The star entry stands for the whole set: without it none of the other carried amounts, nor
    // the materials, are read.
    if (data.count(static_cast<int>(battle::SerializeKey::PropertyHolderStar))) {
      money->star = value(battle::SerializeKey::PropertyHolderStar);
      count->totalReward = Add(count->totalReward, value(battle::SerializeKey::PropertyHolderDiamond));
      count->exp = Add(count->exp, value(battle::SerializeKey::PropertyHolderExp));
      money->crystal = Add(money->crystal, value(battle::SerializeKey::PropertyHolderCrystal));
      money->newYearMoney = Add(money->newYearMoney, value(battle::SerializeKey::PropertyHolderNewYearMoney));
      std::vector<std::pair<int, int>> list;
      if (auto m = data.find(static_cast<int>(battle::SerializeKey::PropertyMaterial)); m != data.end()) {
        // Entries are split at '^' and each holds position%count: "3%5^7%2" gives (3, 5) and (7,
        // 2). An entry without '%' is skipped, and a count that is not a number becomes 0, which
        // addMaterials drops.
        size_t start = 0;
        const std::string& text = m->second;
        while (start < text.size()) {
          size_t end = text.find('^', start);
          if (end == std::string::npos) end = text.size();
          const std::string entry = text.substr(start, end - start);
          const size_t sep = entry.find('%');
          if (sep != std::string::npos) list.emplace_back(ToInt(entry.substr(0, sep)), ToInt(entry.substr(sep + 1)));
          // After the last entry this lands past the end of the text, which ends the loop.
          start = end + 1;
        }
      }
      addMaterials(list);
    }
  }
  // Copied only after the collected diamonds were added, so both fields of the message agree.
  money->diamond = count->totalReward;
  count->moneyData = money;
  count->materialData = materials;
  // Without a win the current level does not count, so the one before it is reported.
  count->level = count->gameResult == 1 ? room.level : room.level - 1;
  count->factorNum = room.lightFactor ? static_cast<int32_t>(room.lightFactor->size()) : 0;
  exp = count->exp;
  countProtocol = count;

  // A watched replay stops here: its result screens get the message, but no upload mark, start
  // flag or settled run is touched.
  if (replay) return count;
  if (sim::TandemManager::isArbitrationPlayer) {
    // In game type 5 a forced exit leaves the arbitration player's mark unset.
    if (!(isExitForce && room.gameType == 5)) Services().MarkUploadRecord(room.roomName.value_or(""), 2);
  } else {
    Services().MarkUploadRecord(room.roomName.value_or(""), 1);
  }
  Services().OnRewardDiamond(count->totalReward, room.gameType == 0 ? 2 : 3);
  Services().SetLobbyCanBegin(false);
  // A forced exit from a deep-dark scene opens the lobby's start flag again and delivers nothing.
  // The run is not noted as settled and its stored state is kept, so a later call can still settle
  // it.
  if (isExitForce && deepDark) {
    Services().SetLobbyCanBegin(true);
    return count;
  }
  // One settlement per run reaches the server: a game over followed by the leave button, or a
  // second victory call, must not be queued again.
  const std::string run = room.roomName.value_or("") + "|" + std::to_string(room.firstRandomSeed);
  // A run is known by its room name and first random seed, so the same room with a new seed
  // settles again. The value is static and outlives this process object, but only the latest run
  // is remembered.
  if (run == lastSettledRun) {
    engine::Logger::Info("ProcessManager: the settlement of run " + run + " was queued already");
    return count;
  }
  // Noted before delivery and whatever the connection state, so a run settled while offline is not
  // queued a second time either.
  lastSettledRun = run;
  Services().DeliverCount(count, local.connected);
  // Placed after the check for a settled run, so the charge is handed over for resending once per
  // run.
  if (materialUse) {
    const auto* lockstepPlayers = sim::TandemManager::Players();
    if (lockstepPlayers && lockstepPlayers->size() == 1) Services().ResendMaterial(materialUse);
  }
  // Reached only once the settlement has been handed over; the earlier returns leave the record of
  // the deep-dark run in place.
  if (deepDark) {
    SinglePlayerRecord::GetSpecialDataName(local.userId);
    SinglePlayerRecord::DeleteSpecialRecord(local.userId);
    Services().ForgetDeepDarkRun(local.userId);
  }
  return count;
}

}  // namespace match
