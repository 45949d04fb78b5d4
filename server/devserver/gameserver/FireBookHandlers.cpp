// The fire book: its view (265 -> 266), task rewards (269 -> 270) and experience boxes
// (267 -> 268), all from the account's rows.
//
// A task slot is an `Index` of FireBookConfig; it starts at its lowest `Level`. A task's progress
// is the account's counted settlements since the task began, up to the row's `totalNum`.
// Collecting a task grants the row's `BoxID` box (none when 0) and one step of experience, and
// moves the slot to its next level; the last level stays taken, its progress full. Box k is reached at
// (k + 1) x 50 experience; a box request opens the first ready box, whose contents are the
// NewTreasureConfig box the server's settings name for it.

#include <algorithm>
#include <map>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

constexpr int kFireBookBoxClaim = 14;
constexpr int kBoxes = 7;
constexpr int kExpPerBox = 50;
constexpr int kMaxExp = kBoxes * kExpPerBox;
constexpr int kExpPerTask = kExpPerBox;
constexpr int kMaxSlots = 100;
constexpr int16_t kNotReached = 4060;

struct Slot {
  int level = 0;
  int state = 0;  // 0 in progress, 1 ready, 2 taken
  int progress = 0;
  config::FireBookConfig::RowPtr row;
};

// The levels each slot goes through, lowest first (slot 0 is Index 1).
std::vector<std::vector<config::FireBookConfig::RowPtr>> SlotRows(const ServerConfig& config) {
  std::map<int, std::map<int, config::FireBookConfig::RowPtr>> byIndex;
  for (const auto& row : config.FireBook()) {
    if (row->Index >= 1 && row->Index <= kMaxSlots) byIndex[row->Index].emplace(row->Level, row);
  }
  std::vector<std::vector<config::FireBookConfig::RowPtr>> slots;
  for (int index = 1; byIndex.count(index); ++index) {
    slots.emplace_back();
    for (const auto& [level, row] : byIndex[index]) slots.back().push_back(row);
  }
  return slots;
}

int Settlements(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT COUNT(*) FROM settlements WHERE uid = ?1;");
  q.Bind(1, uid);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

int Experience(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT exp FROM fire_book WHERE uid = ?1;");
  q.Bind(1, uid);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

std::vector<Slot> Slots(GameServer& server, const std::string& uid) {
  const auto rows = SlotRows(server.config());
  const int counted = Settlements(server.store(), uid);
  std::vector<Slot> slots(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    Slot& s = slots[i];
    size_t step = 0;
    int base = 0;
    bool taken = false;
    SqlQuery q(server.store().Handle(), "SELECT step, base, taken FROM fire_book_tasks WHERE uid = ?1 AND slot = ?2;");
    q.Bind(1, uid).Bind(2, static_cast<int>(i));
    if (q.Row()) {
      step = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(q.Int(0), 0)), rows[i].size() - 1);
      base = static_cast<int>(q.Int(1));
      taken = q.Int(2) != 0;
    }
    s.row = rows[i][step];
    s.level = s.row->Level;
    s.progress = std::clamp(counted - base, 0, std::max(s.row->totalNum, 0));
    s.state = taken ? 2 : (s.progress >= s.row->totalNum ? 1 : 0);
  }
  return slots;
}

std::vector<int32_t> BoxStates(AccountStore& store, const std::string& uid) {
  const int exp = Experience(store, uid);
  std::vector<int32_t> states;
  for (int k = 0; k < kBoxes; ++k) {
    states.push_back(HasClaim(store, uid, kFireBookBoxClaim, k, -1) ? 2 : (exp >= (k + 1) * kExpPerBox ? 1 : 0));
  }
  return states;
}

template <class M>
void FillTasks(const std::vector<Slot>& slots, M& m) {
  m.taskLevelArray = std::vector<int32_t>{};
  m.taskStateArray = std::vector<int32_t>{};
  m.taskProcessArray = std::vector<int32_t>{};
  for (const Slot& s : slots) {
    m.taskLevelArray->push_back(s.level);
    m.taskStateArray->push_back(s.state);
    m.taskProcessArray->push_back(s.progress);
  }
}

// Takes slot i's reward: its box's contents join `rewards`; the slot moves on a level.
bool TakeTask(GameServer& server, const std::string& uid, size_t i, const Slot& s, std::vector<Reward>& rewards) {
  AccountStore& store = server.store();
  if (s.row->BoxID > 0) {
    const auto contents = server.config().TreasureContents(s.row->BoxID);
    if (!contents) return false;
    rewards.insert(rewards.end(), contents->begin(), contents->end());
  }
  const auto rows = SlotRows(server.config());
  size_t step = 0;
  while (step + 1 < rows[i].size() && rows[i][step] != s.row) ++step;
  const bool last = step + 1 >= rows[i].size();
  SqlQuery q(store.Handle(),
             "INSERT INTO fire_book_tasks (uid, slot, step, base, taken) VALUES (?1, ?2, ?3, ?4, ?5)"
             " ON CONFLICT (uid, slot) DO UPDATE SET step = ?3, base = ?4, taken = ?5;");
  q.Bind(1, uid).Bind(2, static_cast<int>(i)).Bind(3, static_cast<int>(last ? step : step + 1));
  // A taken last level keeps its progress shown full; a new level counts from now.
  q.Bind(4, last ? Settlements(store, uid) - s.progress : Settlements(store, uid)).Bind(5, last ? 1 : 0).Row();
  SqlQuery e(store.Handle(),
             "INSERT INTO fire_book (uid, exp) VALUES (?1, MIN(?2, ?3))"
             " ON CONFLICT (uid) DO UPDATE SET exp = MIN(exp + ?2, ?3);");
  e.Bind(1, uid).Bind(2, kExpPerTask).Bind(3, kMaxExp).Row();
  return true;
}

void FireBookRefreshView(HandlerContext& c, net::C2S_FireBookRefreshView& m) {
  if (SpeaksForSender(c, m.uid)) {
    net::S2C_FireBookRefreshView reply = FireBookState(c.server, c.uid);
    c.Reply(reply);
    return;
  }
  net::S2C_FireBookRefreshView refused;
  refused.rtCode = rt::kBadParameters;
  c.Reply(refused);
}

void FireBookGetReward(HandlerContext& c, net::C2S_FireBookGetReward& m) {
  net::S2C_FireBookGetReward reply;
  reply.itemData = OpenBoxOf({}, 0, rt::kOk);
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    FillTasks(Slots(c.server, c.uid), reply);
    reply.boxStateArray = BoxStates(store, c.uid);
    reply.curExp = Experience(store, c.uid);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  const std::vector<Slot> slots = Slots(c.server, c.uid);
  std::vector<size_t> chosen;
  if (m.getType == 0) {
    if (m.index < 0 || static_cast<size_t>(m.index) >= slots.size()) return answer(rt::kBadParameters);
    const Slot& s = slots[static_cast<size_t>(m.index)];
    if (s.state == 2) return answer(rt::kAlreadyClaimed);
    if (s.state != 1) return answer(kNotReached);
    chosen.push_back(static_cast<size_t>(m.index));
  } else if (m.getType == 1) {
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].state == 1) chosen.push_back(i);
    }
    if (chosen.empty()) return answer(kNotReached);
  } else {
    return answer(rt::kBadParameters);
  }
  // A task whose box names no row, or holds a box that cannot be opened, is refused before any
  // slot moves.
  for (size_t i : chosen) {
    const int box = slots[i].row->BoxID;
    const auto contents = box > 0 ? c.server.config().TreasureContents(box) : std::nullopt;
    if (box > 0 && (!contents || !c.server.config().OpenBoxes(*contents))) return answer(rt::kBadParameters);
  }
  std::vector<Reward> rewards;
  for (size_t i : chosen) {
    if (!TakeTask(c.server, c.uid, i, slots[i], rewards)) throw StoreError("a fire-book task box cannot be read");
  }
  // Rows taken above are undone with the request when the rewards cannot be granted.
  const auto goods = GrantOpened(store, c.server.config(), c.uid, rewards);
  if (!goods) throw StoreError("a fire-book task reward cannot be granted");
  const int boxId = chosen.size() == 1 ? slots[chosen[0]].row->BoxID : 0;
  reply.itemData = OpenBoxOf(*goods, boxId, rt::kOk);
  answer(rt::kOk);
}

void FireBookGetBox(HandlerContext& c, net::C2S_FireBookGetBox& m) {
  net::S2C_FireBookGetBox reply;
  reply.typeArray = std::vector<int32_t>{};
  reply.configArray = std::vector<net::String>{};
  reply.numArray = std::vector<int32_t>{};
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    reply.boxStateArray = BoxStates(store, c.uid);
    reply.curExp = Experience(store, c.uid);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  const std::vector<int32_t> states = BoxStates(store, c.uid);
  const auto ready = std::find(states.begin(), states.end(), 1);
  if (ready == states.end()) {
    const bool allOpened = std::all_of(states.begin(), states.end(), [](int32_t s) { return s == 2; });
    return answer(allOpened ? rt::kAlreadyClaimed : kNotReached);
  }
  const int k = static_cast<int>(ready - states.begin());
  const std::vector<int32_t>& boxes = c.server.settings().fireBookBoxes;
  const auto contents =
      static_cast<size_t>(k) < boxes.size() ? c.server.config().TreasureContents(boxes[static_cast<size_t>(k)]) : std::nullopt;
  const auto goods = contents ? GrantOpened(store, c.server.config(), c.uid, *contents) : std::nullopt;
  if (!goods) return answer(rt::kBadParameters);
  AddClaim(store, c.uid, kFireBookBoxClaim, k, -1);
  RewardLists lists = ToLists(*goods);
  reply.typeArray = std::move(lists.types);
  reply.configArray = std::move(lists.configs);
  reply.numArray = std::move(lists.nums);
  answer(rt::kOk);
}

}  // namespace

net::S2C_FireBookRefreshView FireBookState(GameServer& server, const std::string& uid) {
  net::S2C_FireBookRefreshView view;
  view.rtCode = rt::kOk;
  FillTasks(Slots(server, uid), view);
  view.boxStateArray = BoxStates(server.store(), uid);
  view.curExp = Experience(server.store(), uid);
  return view;
}

void RegisterFireBookHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_FireBookRefreshView>(FireBookRefreshView);
  r.Register<net::C2S_FireBookGetReward>(FireBookGetReward);
  r.Register<net::C2S_FireBookGetBox>(FireBookGetBox);
}

}  // namespace gameserver
