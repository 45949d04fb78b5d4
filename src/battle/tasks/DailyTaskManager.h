#pragma once
// The task counters of every player of one level, one manager per family (daily tasks,
// achievements). At the level start the manager restores them (from the room's task-state blob
// at later levels, from the players' own task lists at the first), then starts the counters of
// every player the lockstep knows. The master writes the blob of all players at the level change.
//
// Counters that only their own player's client sees (CountsOnOwnPeerOnly) would lose that
// player's counts at each level change unless that player is the master: the blob carries the
// master's copies. So each client also writes its own player's state of the family into the
// room as it leaves a level ("DailyTaskState"/"AchievemenetTaskState" + its id, the blob format
// with that one player), and on restore takes those counters of its own player from there.
//
// Blob (Int32 big-endian each): player count; per player: id, task count; per task: id, num,
// extra count, extra values.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/tasks/BaseDailyTask.h"

namespace net {
class C2S_DailyTask;
}

namespace battle::tasks {

using TaskList = std::vector<std::unique_ptr<BaseDailyTask>>;

class DailyTaskManager : public match::ICustomSerializeInGameScene {
 public:
  explicit DailyTaskManager(TaskWorld* world = nullptr) : world_(world) {}
  ~DailyTaskManager() override;
  DailyTaskManager(const DailyTaskManager&) = delete;
  DailyTaskManager& operator=(const DailyTaskManager&) = delete;

  // Room player id -> that player's counters, in restore order.
  std::map<int, TaskList> dic;

  // Registers for the level change, restores and starts the counters.
  void Init();
  // Fills dic from the blob or, without one, from the per-player lists. A damaged blob throws
  // TaskStateError.
  void DeSerialize();
  [[nodiscard]] std::vector<uint8_t> Serialize() const;
  // One player's report: num clamped at 0, extra data (empty when absent); empty for a player
  // without counters.
  [[nodiscard]] std::vector<std::shared_ptr<net::C2S_DailyTask>> GetDailyTask(int playerId) const;
  // Unregisters, writes the own player's own-client counters, stops every counter.
  void Destroy();
  // The developer console's completion: adds the task's config target to that task of the
  // player; false when the player has no such task.
  bool CompleteTask(int playerId, int taskId);
  // The text dump of dic, also written to the engine log.
  std::string DebugData() const;

  // ICustomSerializeInGameScene
  [[nodiscard]] match::CustomSerializeName GetCustomSerializeName() const override { return customSerializeName(); }
  [[nodiscard]] std::vector<uint8_t> CustomSerialize() override { return Serialize(); }
  // Replaces dic with a blob's counters (not started).
  void CustomDeserialize(std::span<const uint8_t> bytes) override;

  [[nodiscard]] virtual match::CustomSerializeName customSerializeName() const {
    return match::CustomSerializeName::DailyTaskManager;
  }

 protected:
  [[nodiscard]] virtual const match::PlayerTable<net::IntArray>& playerTaskDic();
  [[nodiscard]] virtual std::unique_ptr<BaseDailyTask> GetTask(int id);
  [[nodiscard]] virtual std::unique_ptr<BaseDailyTask> GetTask(net::StreamBuffer& sb);
  // The config target of a task id (throws for an id without a row).
  [[nodiscard]] virtual int ConfigTarget(int taskId) const;

  [[nodiscard]] TaskWorld& World() const { return world_ ? *world_ : TaskWorld::Default(); }

 private:
  [[nodiscard]] const match::PlayerTable<net::ByteArray>& OwnStateDic();
  std::map<int, TaskList> ReadBlob(std::span<const uint8_t> bytes);
  void ReadLists();
  void TakeOwnState();
  [[nodiscard]] std::unique_ptr<BaseDailyTask> Made(std::unique_ptr<BaseDailyTask> task) const;

  TaskWorld* world_ = nullptr;
  bool started_ = false;
};

class AchievementTaskManager : public DailyTaskManager {
 public:
  using DailyTaskManager::DailyTaskManager;
  [[nodiscard]] match::CustomSerializeName customSerializeName() const override {
    return match::CustomSerializeName::AchievemenetManager;
  }

 protected:
  [[nodiscard]] const match::PlayerTable<net::IntArray>& playerTaskDic() override;
  [[nodiscard]] std::unique_ptr<BaseDailyTask> GetTask(int id) override;
  [[nodiscard]] std::unique_ptr<BaseDailyTask> GetTask(net::StreamBuffer& sb) override;
  [[nodiscard]] int ConfigTarget(int taskId) const override;
};

}  // namespace battle::tasks
