/*
 * Owns the task counters of the players for one level and moves their state between room data,
 * live objects and server reports. Init restores the counters, from the room's blob if there is
 * one and otherwise from the players' task lists, and then attaches them to events. During the
 * level they change themselves through their handlers, while Serialize and GetDailyTask read them
 * from `dic`. Destroy stores the local player's own state where needed and detaches the handlers.
 * The achievement manager reuses this flow and replaces the source table, the factory and the
 * target lookup.
 */
#include "battle/tasks/DailyTaskManager.h"

#include <algorithm>

#include "battle/tasks/TaskFactories.h"
#include "config/tables/AchievementConfig.h"
#include "config/tables/DailyTaskConfig.h"
#include "net/core/Protocol16.h"
#include "net/messages/AllMessages.h"
#include "platform/log/Logger.h"

namespace battle::tasks {

namespace {
// Reads a count that is about to drive a loop, and throws instead of returning one the remaining
// bytes cannot hold. With 8 bytes left, 2 is accepted and 3 is refused; 0 is valid. `what` only
// names the field in the message.
int32_t ReadCount(net::StreamBuffer& s, const char* what) {
  const int32_t n = net::Protocol16::DeserializeInteger(s);
  if (s.ReadPastEnd()) throw TaskStateError(std::string("task-state blob ends before the ") + what);
  // Every entry takes at least four bytes: a count beyond what is left is damage.
  if (n < 0 || static_cast<int64_t>(n) * 4 > s.Length() - s.Position()) {
    throw TaskStateError(std::string("task-state blob: ") + what + " " + std::to_string(n) + " does not fit its " +
                         std::to_string(s.Length() - s.Position()) + " bytes");
  }
  return n;
}
}  // namespace

// Init registers a raw `this`, so the entry has to go before the object does, even if Destroy was
// not called.
DailyTaskManager::~DailyTaskManager() { match::RoomCustomDataManager::RemoveCustomSerialize(this); }

const match::PlayerTable<net::IntArray>& DailyTaskManager::playerTaskDic() { return World().Room().playerDailyTaskDic; }
std::unique_ptr<BaseDailyTask> DailyTaskManager::GetTask(int id) { return DailyTaskUtil::GetTask(id); }
std::unique_ptr<BaseDailyTask> DailyTaskManager::GetTask(net::StreamBuffer& sb) { return DailyTaskUtil::GetTask(sb); }

const match::PlayerTable<net::IntArray>& AchievementTaskManager::playerTaskDic() {
  return World().Room().playerAchievemenetTaskDic;
}
std::unique_ptr<BaseDailyTask> AchievementTaskManager::GetTask(int id) { return AchievemenetTaskUtil::GetTask(id); }
std::unique_ptr<BaseDailyTask> AchievementTaskManager::GetTask(net::StreamBuffer& sb) {
  return AchievemenetTaskUtil::GetTask(sb);
}

// Picks the table by the manager's serialize name, so this function needs no override in the
// achievement manager.
const match::PlayerTable<net::ByteArray>& DailyTaskManager::OwnStateDic() {
  return customSerializeName() == match::CustomSerializeName::AchievemenetManager
             ? World().Room().playerAchievemenetTaskStateDic
             : World().Room().playerDailyTaskStateDic;
}

std::unique_ptr<BaseDailyTask> DailyTaskManager::Made(std::unique_ptr<BaseDailyTask> task) const {
  // The world must be set before the counter's Init, because Listen registers on that world's bus.
  // A null task passes through for the caller to handle.
  if (task) task->SetWorld(world_);
  return task;
}

void DailyTaskManager::Init() {
  match::RoomCustomDataManager::RegisterCustomSerialize(this);
  try {
    DeSerialize();
  } catch (const TaskStateError& e) {
    // The restore ends here: the players run this level without these counters.
    engine::Logger::Error(std::string("DailyTaskManager: ") + e.what());
    // Drops whatever was restored so that no partial state is counted. Init still completes, and
    // Destroy then finds no own entry to write.
    dic.clear();
  }
  const std::vector<TaskPlayer> players = World().Players();
  for (auto& [playerId, tasks] : dic) {
    auto player = std::find_if(players.begin(), players.end(), [id = playerId](const TaskPlayer& p) { return p.id == id; });
    // Counters of a player who is not in this level get no handlers but stay in `dic`, so
    // Serialize carries their values onward unchanged.
    if (player == players.end()) continue;
    for (auto& task : tasks) task->Init(player->holderIndex);
  }
  // Lets Destroy write the own state; without it a manager that was never initialised could store
  // unrestored values.
  started_ = true;
}

void DailyTaskManager::DeSerialize() {
  const net::ByteArray* blob = World().Room().GetCustomSerialize(customSerializeName());
  // Both the pointer and the value it leads to may be empty; either case falls back to the task
  // lists.
  if (blob && *blob) {
    dic = ReadBlob(**blob);
    // Must follow the blob, since it corrects counters that are already in `dic`.
    TakeOwnState();
    return;
  }
  ReadLists();
}

// Each list is a run of groups: a length n, then n values, of which the first is the task id and
// the rest are extras. For [3, 7, 10, 11, 1, 8], task 7 gets extras 10 and 11, `next` becomes 4,
// and task 8 follows with no extra list.
void DailyTaskManager::ReadLists() {
  dic.clear();
  for (const auto& [playerId, list] : playerTaskDic()) {
    TaskList tasks;
    const std::vector<int32_t> empty;
    const std::vector<int32_t>& a = list ? *list : empty;
    size_t i = 0;
    while (i + 1 < a.size()) {
      const int32_t n = a[i];
      std::unique_ptr<BaseDailyTask> task = Made(GetTask(a[i + 1]));
      // `next` is worked out even when the id gave no task, so an unknown id skips its own group
      // and the following ones still line up.
      size_t next = i + 2;
      if (n >= 2) {
        // The group's extra values; a group cut short by the list's end keeps what is there.
        const size_t end = std::min(a.size(), i + 1 + static_cast<size_t>(n));
        if (task) task->extraDataList.emplace(a.begin() + static_cast<std::ptrdiff_t>(i + 2), a.begin() + static_cast<std::ptrdiff_t>(end));
        next = i + 1 + static_cast<size_t>(n);
      } else if (n <= 0 && task) {
        // A length of 0 or less still consumes two values but gives the task an empty list, while
        // length 1 leaves the list absent.
        task->extraDataList.emplace();
      }
      if (task) tasks.push_back(std::move(task));
      i = next;
    }
    dic[playerId] = std::move(tasks);
  }
}

// Layout: player count, then per player an id, a task count and the tasks. The result is built
// apart from `dic`, so a throw leaves the manager's counters as they were. If a player id occurs
// twice, the later entry replaces the earlier one.
std::map<int, TaskList> DailyTaskManager::ReadBlob(std::span<const uint8_t> bytes) {
  net::StreamBuffer s(bytes);
  std::map<int, TaskList> out;
  const int32_t players = ReadCount(s, "player count");
  for (int32_t p = 0; p < players; ++p) {
    // Has no check of its own: if the bytes end here, the ReadCount that follows throws.
    const int32_t playerId = net::Protocol16::DeserializeInteger(s);
    const int32_t count = ReadCount(s, "task count");
    TaskList tasks;
    for (int32_t t = 0; t < count; ++t) {
      // The factory consumes the id from the stream, and Deserialize continues right after it, so
      // the two calls cannot be swapped.
      std::unique_ptr<BaseDailyTask> task = Made(GetTask(s));
      task->Deserialize(s);
      tasks.push_back(std::move(task));
    }
    out[playerId] = std::move(tasks);
  }
  return out;
}

// A TaskStateError passes to the caller with `dic` unchanged. On success the replaced counters
// remove their handlers in their destructors.
void DailyTaskManager::CustomDeserialize(std::span<const uint8_t> bytes) { dic = ReadBlob(bytes); }

// The room's blob may hold another client's view of counters that only the own client counts
// truly. This overlays those from the state Destroy stored earlier: if the blob says -200 and the
// own state -650, the counter continues from -650. When the own state is absent or unreadable, the
// blob's values stand.
void DailyTaskManager::TakeOwnState() {
  const int own = World().LocalPlayerId();
  auto mine = dic.find(own);
  if (mine == dic.end()) return;
  const auto& states = OwnStateDic();
  auto state = states.find(own);
  if (state == states.end() || !state->second) return;
  std::map<int, TaskList> written;
  try {
    written = ReadBlob(*state->second);
  } catch (const TaskStateError& e) {
    engine::Logger::Error(std::string("DailyTaskManager: own task state refused: ") + e.what());
    return;
  }
  auto entry = written.find(own);
  if (entry == written.end()) return;
  for (auto& task : mine->second) {
    // Counters that every client can follow keep the blob's value; the own copy is ignored for
    // them.
    if (!task->CountsOnOwnPeerOnly()) continue;
    auto same = std::find_if(entry->second.begin(), entry->second.end(),
                             [&](const std::unique_ptr<BaseDailyTask>& t) { return t->id == task->id; });
    if (same == entry->second.end()) continue;
    task->num = (*same)->num;
    task->extraDataList = (*same)->extraDataList;
  }
}

// Must write exactly the order ReadBlob reads. Negative tallies go out as they are, because the
// next level has to continue them.
std::vector<uint8_t> DailyTaskManager::Serialize() const {
  net::StreamBuffer s(0);
  net::Protocol16::SerializeInteger(s, static_cast<int32_t>(dic.size()));
  for (const auto& [playerId, tasks] : dic) {
    net::Protocol16::SerializeInteger(s, playerId);
    net::Protocol16::SerializeInteger(s, static_cast<int32_t>(tasks.size()));
    for (const auto& task : tasks) task->Serialize(s);
  }
  return s.ToArray();
}

std::vector<std::shared_ptr<net::C2S_DailyTask>> DailyTaskManager::GetDailyTask(int playerId) const {
  std::vector<std::shared_ptr<net::C2S_DailyTask>> out;
  auto it = dic.find(playerId);
  if (it == dic.end()) return out;
  for (const auto& task : it->second) {
    auto report = std::make_shared<net::C2S_DailyTask>();
    report->taskId = task->id;
    // Unfinished tallies are negative inside the run: -450 is reported as 0, a reached 1 as 1. The
    // counter itself is not changed.
    report->num = std::max(0, task->num);
    report->extraData = task->extraDataList ? *task->extraDataList : std::vector<int32_t>{};
    out.push_back(std::move(report));
  }
  return out;
}

void DailyTaskManager::Destroy() {
  match::RoomCustomDataManager::RemoveCustomSerialize(this);
  // The flag is cleared below, so a second Destroy does not write the state again.
  if (started_) {
    const int own = World().LocalPlayerId();
    auto mine = dic.find(own);
    if (mine != dic.end() && std::any_of(mine->second.begin(), mine->second.end(),
                                         [](const auto& t) { return t->CountsOnOwnPeerOnly(); })) {
      net::StreamBuffer s(0);
      // A player count of 1 gives this blob the same layout as the full one, so TakeOwnState can
      // read it with ReadBlob. It holds the player's whole task list; the filtering happens on
      // reading.
      net::Protocol16::SerializeInteger(s, 1);
      net::Protocol16::SerializeInteger(s, own);
      net::Protocol16::SerializeInteger(s, static_cast<int32_t>(mine->second.size()));
      for (const auto& task : mine->second) task->Serialize(s);
      World().WriteOwnTaskState(customSerializeName(), s.ToArray());
    }
    started_ = false;
  }
  for (auto& [playerId, tasks] : dic) {
    (void)playerId;
    // Only detaches the handlers: `dic` keeps its counters, so their values can still be read
    // afterwards.
    for (auto& task : tasks) task->Destroy();
  }
}

// The id needs a row in the config table; the achievement version below reads another table and
// field.
int DailyTaskManager::ConfigTarget(int taskId) const { return config::DailyTaskConfig::Current().Get(taskId)->Num; }
int AchievementTaskManager::ConfigTarget(int taskId) const {
  return config::AchievementConfig::Current().Get(taskId)->NeedNum;
}

bool DailyTaskManager::CompleteTask(int playerId, int taskId) {
  auto it = dic.find(playerId);
  if (it == dic.end()) return false;
  for (auto& task : it->second) {
    if (task->id != taskId) continue;
    // Adds the full target to the present progress instead of setting it: progress 2 with target 5
    // becomes 7. Only the first task with this id is changed.
    task->num += ConfigTarget(taskId);
    return true;
  }
  return false;
}

std::string DailyTaskManager::DebugData() const {
  std::string text;
  for (const auto& [playerId, tasks] : dic) {
    text += std::to_string(playerId) + "\n";
    for (const auto& task : tasks) {
      text += "\t" + std::to_string(task->id) + " " + std::to_string(task->num) + "\n";
      // An absent list and an empty one both print as count 0.
      const size_t n = task->extraDataList ? task->extraDataList->size() : 0;
      text += "\t\tcount:" + std::to_string(n) + "\n";
      for (size_t i = 0; i < n; ++i) text += "\t\t" + std::to_string((*task->extraDataList)[i]) + "\n";
    }
  }
  engine::Logger::Info(text);
  return text;
}

}  // namespace battle::tasks
