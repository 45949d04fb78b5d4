#pragma once
// BaseDailyTask: one task counter of one player for one run (a daily task or an achievement). It
// listens to named task events, counts the run's progress into `num` and keeps class-specific
// values in `extraDataList`; both travel from level to level in the room's task-state blob. The
// counter never reads its target or reward: the server judges the reported count.
//
// Init registers the class's handlers on the world's event bus and Destroy removes exactly the
// registrations this object made (by their handles), so two counters of one class never remove
// each other's handlers.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/tasks/TaskWorld.h"
#include "core/events/EventDispatcher.h"
#include "net/core/StreamBuffer.h"

namespace battle::tasks {

// A task-state blob that cannot be read: cut short, a count beyond its bytes, an id that no
// counter class answers.
class TaskStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BaseDailyTask {
 public:
  BaseDailyTask() = default;
  BaseDailyTask(const BaseDailyTask&) = delete;
  BaseDailyTask& operator=(const BaseDailyTask&) = delete;
  virtual ~BaseDailyTask();

  int id = 0;
  int holderIndex = 0;
  int num = 0;
  std::optional<std::vector<int32_t>> extraDataList;

  // Stores the holder index; a class then registers its handlers.
  virtual void Init(int holderIndex);
  // Removes every handler this object registered.
  virtual void Destroy();
  // The counter counts what only its player's own client sees (events raised on that peer only,
  // or the local player's own data): only that client's copy is true.
  [[nodiscard]] virtual bool CountsOnOwnPeerOnly() const { return false; }

  // id, num, extra count, extra values (Int32 big-endian each).
  void Serialize(net::StreamBuffer& buffer) const;
  // The id has been read by the factory: num, the extra count and the values.
  void Deserialize(net::StreamBuffer& buffer);

  void SetWorld(TaskWorld* world) { world_ = world; }
  [[nodiscard]] TaskWorld& World() const { return world_ ? *world_ : TaskWorld::Default(); }

 protected:
  void Listen(std::string_view eventName, std::function<void(const core::EventArgs&)> handler);
  [[nodiscard]] bool Listening() const { return !handles_.empty(); }
  // extraDataList as a set of codes: created when absent; the code is added when new. True when
  // it was new.
  bool AddCode(int32_t code);
  void EnsureExtra() {
    if (!extraDataList) extraDataList.emplace();
  }
  // The event's holder (argument i) is this counter's player.
  [[nodiscard]] bool IsOwn(const core::EventArgs& args, size_t i = 0) const;
  // This counter's player's character, none when it is gone.
  [[nodiscard]] PropertyHolder* OwnHolder() const { return World().GetHolder(holderIndex); }

  // Room values the conditions read when the event arrives.
  [[nodiscard]] int GameType() const { return World().Room().gameType; }
  [[nodiscard]] int Difficulty() const { return World().Room().difficulty; }
  [[nodiscard]] int PlayerCount() const { return static_cast<int>(World().Players().size()); }
  [[nodiscard]] bool Solo() const { return PlayerCount() == 1; }
  // Factor tier of the run: 1 up to two factors, 2 for three or four, 3 for five or six, 0 beyond.
  [[nodiscard]] int FactorTier() const;
  // The role of the first entry of the room's role table; empty when there is none.
  [[nodiscard]] std::string RunHero() const;

 private:
  TaskWorld* world_ = nullptr;
  std::vector<std::pair<std::string, core::EventHandle>> handles_;
};

// The config row of a holder's character, none when it has none.
const config::PropertyConfig::Row* RowOf(const PropertyHolder* holder);
bool IsBoss(const PropertyHolder* holder);
// Whether a list that may be absent (a row's, a hit's) holds a value.
template <class List>
bool Contains(const List& list, int value) {
  return list && std::find(list->begin(), list->end(), value) != list->end();
}
bool StartsWith(std::string_view text, std::string_view prefix);

}  // namespace battle::tasks
