// Daily tasks (claim 49 -> 50), the activeness boxes (view 173 -> 174, open 171 -> 172), the
// worn achievement (55 -> 56), achievement chests (57 -> 58, the contents as an S2C_OpenBox) and
// the level road's rewards (61 -> 62, the items as a pushed S2C_OpenTreasure).
//
// Progress is what settlements reported; the server judges it against its own rows. A claimed
// daily task uses up the progress it needed, so that one day's runs pay once. Activeness and the
// boxes belong to the server's UTC day.

#include <algorithm>
#include <tuple>

#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// Refusal codes that are used only by the handlers below. The codes shared with other handlers
// come from rt::.
constexpr int16_t kTaskNotFinished = 4032;
constexpr int16_t kAchievementNotFinished = 4040;
constexpr int16_t kNotWearable = 4041;
constexpr int16_t kRewardTaken = 4042;
constexpr int16_t kRewardNotReached = 4043;
constexpr int16_t kActivenessShort = 4059;

// The kind keeps equal ids apart: daily task 3 and level reward 3 are two different claims. The
// values go to HasClaim and AddClaim as plain numbers, so renumbering them would make existing
// claims read as another kind.
enum ClaimKind { kDailyTask = 0, kAchievementChest = 1, kLevelReward = 2, kActiveBox = 3 };
// Stands in the day's place for claims made once per account. Reading and writing such a claim
// must both pass it, or the claim is not found again.
constexpr int64_t kOnce = -1;
// Both the id of the Task config row that holds the boxes and the one taskType that the view and
// box requests accept.
constexpr int kActivenessRow = 1;

// Daily claims, progress and activeness all take their day from here. A new day therefore needs no
// reset, because yesterday's entries no longer match.
int64_t Today() { return PlayerDay(); }

// The day is part of the claim's key: pass Today() for daily tasks and activeness boxes, kOnce for
// achievement chests and level rewards.
bool Claimed(AccountStore& store, const std::string& uid, ClaimKind kind, int id, int64_t day) {
  return HasClaim(store, uid, kind, id, day);
}

// The handlers call this after the grant has succeeded, so a refused grant leaves the reward open
// to claim.
void Claim(AccountStore& store, const std::string& uid, ClaimKind kind, int id, int64_t day) {
  AddClaim(store, uid, kind, id, day);
}

// A daily task's progress is today's.
int Progress(AccountStore& store, const std::string& uid, int kind, int id) {
  // Kind 0 is a daily task and kind 1 an achievement, as kept in the kind column of task_progress.
  return store.TaskProgressOf(uid, kind, id, Today());
}

// Runs a query for a single number, with the uid bound as ?1. A missing account reads as 0, so
// callers cannot tell it from a stored zero.
int64_t AccountColumn(AccountStore& store, const std::string& uid, const char* sql) {
  SqlQuery q(store.Handle(), sql);
  q.Bind(1, uid);
  return q.Row() ? q.Int(0) : 0;
}

// The table keeps one row per account. A row from an earlier day fails the day condition and reads
// as 0, which is how activeness starts afresh each day.
int Activeness(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT value FROM activeness WHERE uid = ?1 AND day = ?2;");
  q.Bind(1, uid).Bind(2, Today());
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

// Writes the new total, not an addition, so the caller adds to Activeness() first. The day is
// replaced along with the value; with the old day left in place, Activeness() would not find the
// new total.
void SetActiveness(AccountStore& store, const std::string& uid, int value) {
  SqlQuery q(store.Handle(),
             "INSERT INTO activeness (uid, day, value) VALUES (?1, ?2, ?3)"
             " ON CONFLICT (uid) DO UPDATE SET day = ?2, value = ?3;");
  q.Bind(1, uid).Bind(2, Today()).Bind(3, value).Row();
}

// A task must be both offered by the settings and present in the config. Callers dereference the
// config row without a further check once this has returned true.
bool IsDailyTask(const GameServer& server, int id) {
  const auto& ids = server.settings().dailyTaskIds;
  return std::find(ids.begin(), ids.end(), id) != ids.end() && server.config().DailyTask(id);
}

// The same double condition as for daily tasks, and callers rely on the config row in the same
// way.
bool IsAchievement(const GameServer& server, int id) {
  const auto& ids = server.settings().achievementIds;
  return std::find(ids.begin(), ids.end(), id) != ids.end() && server.config().Achievement(id);
}

// The goal is inclusive: with a NeedNum of 10, progress 10 is enough and 9 is not. An id without a
// config row is never achieved.
bool Achieved(GameServer& server, const std::string& uid, int id) {
  const auto row = server.config().Achievement(id);
  return row && Progress(server.store(), uid, 1, id) >= row->NeedNum;
}

// One state per box of the activeness row: 1 open to claim, 2 claimed today.
std::vector<int32_t> BoxStates(GameServer& server, const std::string& uid) {
  std::vector<int32_t> states;
  const auto row = server.config().Task(kActivenessRow);
  // Without the row or its thresholds there are no boxes, and the client gets an empty list.
  if (!row || !row->ActiveValue) return states;
  for (size_t i = 0; i < row->ActiveValue->size(); ++i) {
    // The box's position is its claim id, so reordering the row's boxes during a day would move
    // that day's claims to other boxes. State 1 does not look at the thresholds; OpenActiveBox
    // compares them with the activeness.
    states.push_back(Claimed(server.store(), uid, kActiveBox, static_cast<int>(i), Today()) ? 2 : 1);
  }
  return states;
}

// Walks the names from index 0 until HeroName returns an empty one, so the indices must have no
// gaps. An unknown name gives -1.
int HeroIndex(const std::string& heroName) {
  for (int i = 0; !HeroName(i).empty(); ++i) {
    if (HeroName(i) == heroName) return i;
  }
  return -1;
}

// ----- the level road: what a reward row hands out, as items of the reveal popup

struct LevelItems {
  int openTreasureId = 0;  // the chest shown while opening; 0 none
  std::vector<config::OpenTreasureItemConfig::RowPtr> items;
};

// No value means that the reward cannot be resolved and must be refused. A value with an empty
// item list is still a valid reward, namely a feature unlock, so callers must not treat the two
// alike.
std::optional<LevelItems> LevelRewardOf(const ServerConfig& config, int levelId) {
  const auto row = config.PlayerLevel(levelId);
  if (!row) return std::nullopt;
  LevelItems out;
  // Type 0 names a single item by its string id, while type 1 names a chest by number.
  if (row->RewardType == 0) {
    const auto item = config.OpenTreasureItem(row->RewardItemStr);
    if (!item) return std::nullopt;
    out.items.push_back(item);
  } else if (row->RewardType == 1) {
    const auto chest = config.OpenTreasure(row->RewardItemInt);
    if (!chest || !chest->ItemId) return std::nullopt;
    out.openTreasureId = chest->ID;
    for (const auto& id : *chest->ItemId) {
      // A chest entry without an item row is skipped and the rest of the chest still counts,
      // unlike the single item above, whose absence refuses the whole reward.
      if (const auto item = config.OpenTreasureItem(id)) out.items.push_back(item);
    }
  }
  // Any other type unlocks a feature and hands out no item.
  return out;
}

// Takes the first number of the range, so {50, 100} gives 50. A missing or empty range and a
// negative first number give 0.
int ShownAmount(const config::OpenTreasureItemConfig::Row& item) {
  return item.RangeNum && !item.RangeNum->empty() ? std::max((*item.RangeNum)[0], 0) : 0;
}

// Grants the items the client's store can take from the popup (diamonds, crystal, a skin, a
// hero); the others are left out of the grant and of the popup alike. False when a balance
// would overflow (nothing changed then).
bool GrantLevelItems(GameServer& server, const std::string& uid, const LevelItems& reward,
                     std::vector<std::shared_ptr<net::S2C_TreasureItemData>>& shown) {
  // Rewards are gathered first and granted in one call, so a refusal comes before any hero has
  // been written.
  std::vector<Reward> rewards;
  PlayerLedger ledger(server.store());
  // Heroes do not pass through GrantRewards. They wait here until it has succeeded.
  std::vector<int> heroes;
  for (const auto& item : reward.items) {
    auto data = std::make_shared<net::S2C_TreasureItemData>();
    data->openTreasureItemId = item->ID;
    switch (item->Type) {
      case 0:
      case 6:
        data->num = ShownAmount(*item);
        // Item type 0 is granted as reward type 0 and item type 6 as reward type 4. An amount of 0
        // adds no reward, but the item still reaches the popup list.
        if (data->num > 0) rewards.push_back({item->Type == 0 ? 0 : 4, "", data->num});
        break;
      case 1:
        rewards.push_back({9, item->itemId, 1});
        break;
      case 2: {
        const int role = HeroIndex(item->itemId);
        // This continue belongs to the item loop, not to the switch, so it also skips the push
        // into the popup list. The default case works the same way.
        if (role < 0) continue;
        heroes.push_back(role);
        break;
      }
      default:
        continue;
    }
    shown.push_back(std::move(data));
  }
  if (!GrantRewards(server.store(), uid, rewards)) return false;
  for (int role : heroes) {
    // A level below 0 marks a hero the account does not have, who starts at level 0. A hero
    // already at level 5 stays there.
    if (ledger.HeroLevel(uid, role) < 0) ledger.SetHeroLevel(uid, role, 0);
  }
  return true;
}

// ----- handlers

void ReceiveDailyTask(HandlerContext& c, net::C2S_ReceiveDailyTask& m) {
  net::S2C_ReceiveDailyTask reply;
  reply.dgMessage = std::string();
  reply.taskId = m.taskId;
  AccountStore& store = c.server.store();
  PlayerLedger ledger(store);
  // Balances and activeness are read when the answer is sent. A success therefore shows the values
  // after the grant, and a refusal shows the unchanged ones.
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    reply.diamond = ledger.Balance(c.uid, 0);
    reply.newYearMoney = ledger.Balance(c.uid, 1);
    reply.ActiveValue = Activeness(store, c.uid);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid) || !IsDailyTask(c.server, m.taskId)) return answer(rt::kBadParameters);
  const auto row = c.server.config().DailyTask(m.taskId);
  // This must come before the progress check. Claiming uses up progress, so a repeated request
  // would otherwise be told that the task is not finished.
  if (Claimed(store, c.uid, kDailyTask, m.taskId, Today())) return answer(rt::kAlreadyClaimed);
  // A configured Num of 0 or less counts as 1, so a task needs at least one step of progress. The
  // subtraction and the record below use the same clamp.
  if (Progress(store, c.uid, 0, m.taskId) < std::max(row->Num, 1)) return answer(kTaskNotFinished);
  // A task without a currency reward skips the grant and still pays its activeness. When a grant
  // is refused, neither progress nor claim has been touched yet.
  if (row->RewardNum > 0 && !GrantRewards(store, c.uid, {{row->RewardType, "", row->RewardNum}})) {
    return answer(rt::kBadParameters);
  }
  // Takes off just what the task needed: with Num 3 and progress 5, 2 remain.
  SqlQuery used(store.Handle(), "UPDATE task_progress SET num = num - ?3 WHERE uid = ?1 AND kind = 0 AND task_id = ?2;");
  used.Bind(1, c.uid).Bind(2, m.taskId).Bind(3, std::max(row->Num, 1)).Row();
  Claim(store, c.uid, kDailyTask, m.taskId, Today());
  // The sum is made in 64 bits and capped, so it cannot wrap: 90 plus 20 gives 110, while
  // 2147483640 plus 20 stays at 2147483647. A negative reward adds nothing.
  SetActiveness(store, c.uid, static_cast<int>(std::min<int64_t>(
                                  int64_t{Activeness(store, c.uid)} + std::max(row->RewardActivevalue, 0), INT32_MAX)));
  // The task's activeness is also the war token's experience.
  std::tie(reply.wartokenLevel, reply.wartokenExp) = AddWartokenExp(c.server, c.uid, row->RewardActivevalue);
  // Sent after the activeness and the war token have been written, because the reply carries both.
  answer(rt::kOk);
  // The task's record as it stands now, for the client's list.
  net::S2C_DailyTaskData task;
  task.taskId = m.taskId;
  // Shows the full requirement, not the stored progress, which the claim has just reduced.
  task.num = std::max(row->Num, 1);
  task.isFinish = true;
  task.isReceive = true;
  c.Reply(task);
}

void OpenTaskView(HandlerContext& c, net::C2S_OpenTaskView& m) {
  net::S2C_OpenTaskView reply;
  // Set up front so that a refusal also carries a list, though an empty one.
  reply.activeBoxState = std::vector<int32_t>{};
  if (!SpeaksForSender(c, m.uid) || m.taskType != kActivenessRow) {
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  reply.rtCode = rt::kOk;
  reply.activeValue = Activeness(c.server.store(), c.uid);
  reply.activeBoxState = BoxStates(c.server, c.uid);
  c.Reply(reply);
}

void OpenActiveBox(HandlerContext& c, net::C2S_OpenActiveBox& m) {
  net::S2C_OpenActiveBox reply;
  reply.openBoxData = std::make_shared<net::S2C_OpenBox>();
  // This inner code belongs to the box contents. A refusal is told by the outer rtCode, next to
  // this otherwise unfilled record.
  reply.openBoxData->rtCode = rt::kOk;
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    // Read again for each answer, so a box claimed a moment before already shows state 2.
    reply.activeBoxState = BoxStates(c.server, c.uid);
    c.Reply(reply);
  };
  const auto row = c.server.config().Task(kActivenessRow);
  // A missing row counts as zero boxes. The range check below then refuses each index before its
  // later conditions dereference the row.
  const size_t boxes = row && row->ActiveValue ? row->ActiveValue->size() : 0;
  if (!SpeaksForSender(c, m.uid) || m.taskType != kActivenessRow || m.boxIndex < 0 ||
      static_cast<size_t>(m.boxIndex) >= boxes || !row->BoxID || static_cast<size_t>(m.boxIndex) >= row->BoxID->size()) {
    return answer(rt::kBadParameters);
  }
  const size_t i = static_cast<size_t>(m.boxIndex);
  if (Claimed(store, c.uid, kActiveBox, m.boxIndex, Today())) return answer(rt::kAlreadyClaimed);
  // The threshold is inclusive: a box set at 100 opens with an activeness of exactly 100.
  if (Activeness(store, c.uid) < (*row->ActiveValue)[i]) return answer(kActivenessShort);
  const int boxId = (*row->BoxID)[i];
  const auto contents = c.server.config().TreasureContents(boxId);
  // Unknown contents and a refused grant both end up without goods. The request is then refused
  // and the box stays unclaimed.
  const auto goods = contents ? GrantOpened(store, c.server.config(), c.uid, *contents) : std::nullopt;
  if (!goods) return answer(rt::kBadParameters);
  Claim(store, c.uid, kActiveBox, m.boxIndex, Today());
  reply.openBoxData = OpenBoxOf(*goods, boxId, rt::kOk);
  answer(rt::kOk);
}

void WearAchievement(HandlerContext& c, net::C2S_WearAchievement& m) {
  net::S2C_WearAchievement reply;
  reply.dgMessage = std::string();
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    // Reads the stored value, so after a refusal the client learns which achievement is still
    // worn.
    reply.wearAchievementId =
        static_cast<int32_t>(AccountColumn(store, c.uid, "SELECT worn_achievement FROM accounts WHERE uid = ?1;"));
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  // Id 0 takes the worn achievement off and needs none of these checks.
  if (m.achievementId != 0) {
    if (!IsAchievement(c.server, m.achievementId)) return answer(rt::kBadParameters);
    // An achievement without a CardConfig can be completed but not worn.
    if (c.server.config().Achievement(m.achievementId)->CardConfig.empty()) return answer(kNotWearable);
    if (!Achieved(c.server, c.uid, m.achievementId)) return answer(kAchievementNotFinished);
  }
  SqlQuery q(store.Handle(), "UPDATE accounts SET worn_achievement = ?2 WHERE uid = ?1;");
  q.Bind(1, c.uid).Bind(2, m.achievementId).Row();
  answer(rt::kOk);
}

void OpenAchievementTreasure(HandlerContext& c, net::C2S_OpenAchievementTreasure& m) {
  net::S2C_OpenAchievementTreasure reply;
  reply.dgMessage = std::string();
  // This field echoes the requested achievement; it is not read from the account's worn one.
  reply.wearAchievementId = m.achievementId;
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid) || !IsAchievement(c.server, m.achievementId)) return answer(rt::kBadParameters);
  const int chest = c.server.config().Achievement(m.achievementId)->OpenTreasureId;
  // A chest id of 0 means that the achievement has no chest, which is refused like an unknown one.
  const auto contents = chest != 0 ? c.server.config().TreasureContents(chest) : std::nullopt;
  if (!contents) return answer(rt::kBadParameters);
  if (!Achieved(c.server, c.uid, m.achievementId)) return answer(kAchievementNotFinished);
  if (Claimed(store, c.uid, kAchievementChest, m.achievementId, kOnce)) return answer(kRewardTaken);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, *contents);
  if (!goods) return answer(rt::kBadParameters);
  Claim(store, c.uid, kAchievementChest, m.achievementId, kOnce);
  answer(rt::kOk);
  // The contents follow as a message of their own, after the reply and on success only.
  c.Reply(*OpenBoxOf(*goods, chest, rt::kOk));
}

void ReceivePlayerLevelItem(HandlerContext& c, net::C2S_ReceivePlayerLevelItem& m) {
  net::S2C_ReceivePlayerLevelItem reply;
  reply.dgMessage = std::string();
  reply.playerLevelId = m.playerLevelId;
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  // A foreign uid, a level below 1 and a reward that cannot be resolved all become an empty value
  // here and share one refusal.
  const std::optional<LevelItems> reward =
      SpeaksForSender(c, m.uid) && m.playerLevelId > 0 ? LevelRewardOf(c.server.config(), m.playerLevelId) : std::nullopt;
  if (!reward) return answer(rt::kBadParameters);
  // The level id is itself the number of certificates needed: level 12 opens with 12 certificates
  // and is refused with 11.
  if (AccountColumn(store, c.uid, "SELECT certificates FROM accounts WHERE uid = ?1;") < m.playerLevelId) {
    return answer(kRewardNotReached);
  }
  if (Claimed(store, c.uid, kLevelReward, m.playerLevelId, kOnce)) return answer(kRewardTaken);
  net::S2C_OpenTreasure treasure;
  treasure.rtCode = rt::kOk;
  treasure.dgMessage = std::string();
  treasure.openTreasureId = reward->openTreasureId;
  // The opening animation needs a chest, so a single item is shown without it.
  treasure.isDontPlayOpenTreasureAnimation = reward->openTreasureId == 0;
  // Creates the list that GrantLevelItems fills through a reference. Dereferencing it without this
  // step would be undefined.
  treasure.itemData.emplace();
  // The popup list may already hold entries when the grant is refused; it is dropped unsent.
  if (!GrantLevelItems(c.server, c.uid, *reward, *treasure.itemData)) return answer(rt::kBadParameters);
  Claim(store, c.uid, kLevelReward, m.playerLevelId, kOnce);
  // A feature the level road unlocks is the account's from now on, and new until the lobby shows it.
  if (const auto row = c.server.config().PlayerLevel(m.playerLevelId); row && row->RewardType != 0 && row->RewardType != 1) {
    SqlQuery q(store.Handle(), "INSERT OR IGNORE INTO unlocks (uid, item) VALUES (?1, ?2);");
    q.Bind(1, c.uid).Bind(2, static_cast<int64_t>(row->RewardItemInt));
    q.Row();
    RecordNewUnlocks(store, c.uid, {row->RewardItemInt});
  }
  answer(rt::kOk);
  // A feature unlock has no items, so only the reply goes out.
  if (!treasure.itemData->empty()) c.Reply(treasure);
}

}  // namespace

void AddCertificates(AccountStore& store, const std::string& uid, int64_t certificates) {
  // This function can only raise the count. SetCertificates is the one that can lower it.
  if (certificates <= 0) return;
  // The cap is the largest 32-bit signed value, the width in which the login reply carries the
  // count.
  SqlQuery q(store.Handle(), "UPDATE accounts SET certificates = MIN(certificates + ?2, 2147483647) WHERE uid = ?1;");
  q.Bind(1, uid).Bind(2, certificates).Row();
}

// Tells whether MarkPassedCount has recorded this row for the account.
bool HasPassedCount(AccountStore& store, const std::string& uid, const std::string& row) {
  SqlQuery q(store.Handle(), "SELECT 1 FROM passed_counts WHERE uid = ?1 AND row_id = ?2;");
  q.Bind(1, uid).Bind(2, row);
  return q.Row();
}

void MarkPassedCount(AccountStore& store, const std::string& uid, const std::string& row) {
  // Marking a row twice changes nothing, because an existing entry is kept.
  SqlQuery q(store.Handle(), "INSERT OR IGNORE INTO passed_counts (uid, row_id) VALUES (?1, ?2);");
  q.Bind(1, uid).Bind(2, row);
  q.Row();
}

// Replaces the count outright, with a negative number stored as 0. No upper cap is applied here;
// FillTaskState caps the value for its reply.
void SetCertificates(AccountStore& store, const std::string& uid, int64_t certificates) {
  SqlQuery q(store.Handle(), "UPDATE accounts SET certificates = ?2 WHERE uid = ?1;");
  q.Bind(1, uid).Bind(2, std::max<int64_t>(certificates, 0)).Row();
}

// Returns null for a task that is not on offer, so callers must check the result before using it.
std::shared_ptr<net::S2C_DailyTaskData> DailyTaskRecord(GameServer& server, const std::string& uid, int taskId) {
  if (!IsDailyTask(server, taskId)) return nullptr;
  const auto row = server.config().DailyTask(taskId);
  auto t = std::make_shared<net::S2C_DailyTaskData>();
  t->taskId = taskId;
  t->num = Progress(server.store(), uid, 0, taskId);
  t->isReceive = Claimed(server.store(), uid, kDailyTask, taskId, Today());
  // A claimed task counts as finished whatever its number says. With Num 3 and progress 3, the
  // claim leaves 0, which would otherwise look unfinished.
  t->isFinish = t->isReceive || t->num >= std::max(row->Num, 1);
  return t;
}

// Completes the task and achievement records already placed in the login reply, adding none of its
// own. The level road, unlock and passed count lists are built here from the store.
void FillTaskState(GameServer& server, const std::string& uid, net::S2C_Login& reply) {
  AccountStore& store = server.store();
  // Read once, so that all tasks in the reply are judged by the same day even if midnight passes
  // meanwhile.
  const int64_t today = Today();
  if (reply.dailyTaskData) {
    for (auto& t : *reply.dailyTaskData) {
      const auto row = server.config().DailyTask(t->taskId);
      t->isReceive = Claimed(store, uid, kDailyTask, t->taskId, today);
      // A record whose config row is gone can be finished only through its claim.
      t->isFinish = t->isReceive || (row && t->num >= std::max(row->Num, 1));
    }
  }
  const int64_t worn = AccountColumn(store, uid, "SELECT worn_achievement FROM accounts WHERE uid = ?1;");
  if (reply.achievementData) {
    for (auto& a : *reply.achievementData) {
      a->isOpenTreasure = Claimed(store, uid, kAchievementChest, a->achievementId, kOnce);
      a->isWear = a->achievementId == worn;
    }
  }
  const int64_t certificates = AccountColumn(store, uid, "SELECT certificates FROM accounts WHERE uid = ?1;");
  reply.certificateNum = static_cast<int32_t>(std::min<int64_t>(certificates, INT32_MAX));
  std::vector<int32_t> unclaimed;
  for (const auto& row : server.config().PlayerLevels()) {
    // Lists only levels that are reached and have a reward that can be resolved, since
    // ReceivePlayerLevelItem would refuse the others. With 5 certificates, only ids 1 to 5 are
    // considered.
    if (row->ID < 1 || row->ID > certificates || !LevelRewardOf(server.config(), row->ID)) continue;
    if (!Claimed(store, uid, kLevelReward, row->ID, kOnce)) unclaimed.push_back(row->ID);
  }
  reply.unopenPlayerLevelItem = std::move(unclaimed);
  // The unlock items earned outside the rank rows (the client adds the ranks' own) and the count
  // rows passed (a row not among them earns its first-pass bonus).
  reply.unlockItem.emplace();
  SqlQuery u(store.Handle(), "SELECT item FROM unlocks WHERE uid = ?1 ORDER BY item;");
  u.Bind(1, uid);
  while (u.Row()) reply.unlockItem->push_back(static_cast<int32_t>(u.Int(0)));
  // Created even when no row follows, so the client gets an empty list instead of none.
  reply.passedCountConfig.emplace();
  SqlQuery p(store.Handle(), "SELECT row_id FROM passed_counts WHERE uid = ?1 ORDER BY row_id;");
  p.Bind(1, uid);
  while (p.Row()) reply.passedCountConfig->push_back(p.Text(0));
}

// The handlers have internal linkage, so this function is how the rest of the server reaches them.
void RegisterTaskHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_ReceiveDailyTask>(ReceiveDailyTask);
  r.Register<net::C2S_OpenTaskView>(OpenTaskView);
  r.Register<net::C2S_OpenActiveBox>(OpenActiveBox);
  r.Register<net::C2S_WearAchievement>(WearAchievement);
  r.Register<net::C2S_OpenAchievementTreasure>(OpenAchievementTreasure);
  r.Register<net::C2S_ReceivePlayerLevelItem>(ReceivePlayerLevelItem);
}

}  // namespace gameserver
