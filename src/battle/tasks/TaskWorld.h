#pragma once
// TaskWorld: everything the task counters read of the running match, in one place. The defaults
// read the match itself (the lockstep player list, the room data, the match process, the holder
// registry, the level's trigger manager); tests and a second peer in one process override it.
//
// Task events carry their holders in the forms their raisers have at hand: the holder itself, or
// only its property-holder index. The argument readers below accept both.

#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/events/EventDispatcher.h"

namespace battle {
class PropertyHolder;
struct DamageParam;
}

namespace battle::tasks {

// One lockstep player: its room id and its character's property-holder index.
struct TaskPlayer {
  int id = 0;
  int holderIndex = 0;
};

class TaskWorld {
 public:
  virtual ~TaskWorld() = default;

  // The process-wide world of the running match.
  static TaskWorld& Default();

  virtual core::EventDispatcher& Bus();
  virtual match::RoomCustomDataManager& Room();
  // The lockstep players, in the lockstep's order; valid until the next call (the tasks ask for
  // them on every event, so the list is kept).
  virtual const std::vector<TaskPlayer>& Players();
  virtual int LocalPlayerId();
  virtual int LocalHolderIndex();
  virtual PropertyHolder* GetHolder(int holderIndex);
  // A character's current health and shield; none without a health part.
  virtual std::optional<std::pair<int, int>> HealthOf(const PropertyHolder& holder);
  virtual std::string ActiveSceneName();
  virtual match::GameMode CurGameMode();
  // Living players as the match process counts them.
  virtual int LivePlayer();
  // The match process's per-player count table (holder index -> eight slots), none without one.
  virtual const std::map<int, std::array<int32_t, match::ProcessManager::CountIntArrayLength>>* CountDic();
  // Whether the scene carries the player's weapon on to the next level.
  virtual bool SceneCarriesWeapon() { return false; }
  // The level's trigger manager runs a survival level.
  virtual bool IsSurviveLevel();
  // The local player's cards: rarities of the picked-up and then the reward cards, and the ids
  // of its card package list.
  virtual std::vector<int> LocalCardRarities() { return {}; }
  virtual std::vector<std::string> LocalCardPackageIds() { return {}; }
  // The local player's new card package (positions in CardConfig's rows), none when absent.
  virtual std::optional<std::vector<int32_t>> LocalNewCardPackage();
  // The local player's displayed damage range.
  virtual std::vector<int> LocalDamageValue() { return {}; }
  // Writes the local player's own task state of one family into the room.
  virtual void WriteOwnTaskState(match::CustomSerializeName family, const std::vector<uint8_t>& bytes);

 private:
  std::vector<TaskPlayer> players_;
};

// ---- task-event argument readers (nothing when the argument is missing or of another kind) ----
// The holder of an argument that is a holder; an index argument is looked up in the world.
PropertyHolder* HolderArg(const core::EventArgs& args, size_t i, TaskWorld& world);
// The property-holder index of a holder or index argument; none for anything else.
std::optional<int> HolderIndexArg(const core::EventArgs& args, size_t i);
std::optional<int> IntArg(const core::EventArgs& args, size_t i);
std::optional<bool> BoolArg(const core::EventArgs& args, size_t i);
std::optional<std::string> TextArg(const core::EventArgs& args, size_t i);
const DamageParam* DamageArg(const core::EventArgs& args, size_t i);
// The config row of a weapon argument (the weapon, or its row).
const config::WeaponConfig::Row* WeaponRowArg(const core::EventArgs& args, size_t i);
const config::BottleConfig::Row* BottleRowArg(const core::EventArgs& args, size_t i);

}  // namespace battle::tasks
