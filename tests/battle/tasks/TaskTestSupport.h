/*
 * Implements the TaskWorld interface over plain public fields, so a test scripts a run by
 * assigning a field and the next query returns the new value. Own-state writes are the one path
 * that changes data: they are counted, then go to the base class when the room has a link and
 * straight into the room's own table when it has none. Characters supplies PropertyHolder objects
 * with config rows built in memory; a test puts their addresses into the peer's holder map under
 * the same index. The two free functions build weapon and bottle rows the same way, without
 * loading a table.
 */
#pragma once
// One peer's view of a run for the task tests: its own event bus and room data, a scripted
// player list and match state, and characters made from config rows written in the test.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "battle/tasks/RunTasks.h"
#include "battle/tasks/TaskWorld.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/WeaponConfig.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::tasks::test {

class PeerWorld : public TaskWorld {
 public:
  core::EventDispatcher bus;
  match::RoomCustomDataManager room;
  std::vector<TaskPlayer> players = {{1, 1}};
  int localId = 1;
  // Raw pointers that this class does not own: whatever made the holders has to outlive the
  // lookups.
  std::map<int, PropertyHolder*> holders;
  // Keyed by the holder's index field, not by the player id, as HealthOf looks it up.
  std::map<int, std::pair<int, int>> health;
  std::string scene = "Level_01";
  match::GameMode mode = match::GameMode::Normal;
  int live = 1;
  std::map<int, std::array<int32_t, match::ProcessManager::CountIntArrayLength>> counts;
  bool carriesWeapon = false;
  bool survive = false;
  std::vector<int> cardRarities;
  std::vector<std::string> packageIds;
  std::vector<int> damageValue;
  int ownWrites = 0;

  core::EventDispatcher& Bus() override { return bus; }
  match::RoomCustomDataManager& Room() override { return room; }
  const std::vector<TaskPlayer>& Players() override { return players; }
  int LocalPlayerId() override { return localId; }
  int LocalHolderIndex() override {
    // The first entry with the local id wins. A localId that is absent from players, or an empty
    // list, gives index 0.
    for (const auto& p : players) {
      if (p.id == localId) return p.holderIndex;
    }
    return 0;
  }
  PropertyHolder* GetHolder(int index) override {
    // Uses find, not operator[], so asking for an unknown index gives null and adds no empty entry
    // to the map.
    auto it = holders.find(index);
    return it == holders.end() ? nullptr : it->second;
  }
  std::optional<std::pair<int, int>> HealthOf(const PropertyHolder& h) override {
    auto it = health.find(h.index);
    // A holder without an entry reports no health at all, which differs from an entry holding
    // zeros.
    return it == health.end() ? std::nullopt : std::optional<std::pair<int, int>>(it->second);
  }
  std::string ActiveSceneName() override { return scene; }
  match::GameMode CurGameMode() override { return mode; }
  int LivePlayer() override { return live; }
  const std::map<int, std::array<int32_t, match::ProcessManager::CountIntArrayLength>>* CountDic() override {
    // Points at the live field: it is never null, and later edits to counts show through a pointer
    // obtained earlier.
    return &counts;
  }
  bool SceneCarriesWeapon() override { return carriesWeapon; }
  bool IsSurviveLevel() override { return survive; }
  std::vector<int> LocalCardRarities() override { return cardRarities; }
  std::vector<std::string> LocalCardPackageIds() override { return packageIds; }
  std::vector<int> LocalDamageValue() override { return damageValue; }
  // The room client applies an own write locally at once.
  void WriteOwnTaskState(match::CustomSerializeName family, const std::vector<uint8_t>& bytes) override {
    // Counted before the branch, so linked and unlinked writes both show up in ownWrites.
    ++ownWrites;
    if (room.link()) {
      TaskWorld::WriteOwnTaskState(family, bytes);
      return;
    }
    // A family other than AchievemenetManager lands in the daily table. The bytes replace the
    // local player's previous state and are not merged with it.
    auto& table = family == match::CustomSerializeName::AchievemenetManager ? room.playerAchievemenetTaskStateDic
                                                                            : room.playerDailyTaskStateDic;
    table[localId] = bytes;
  }
};

// Characters with hand-written config rows, on objects of one headless scene.
class Characters {
 public:
  Characters() : scene_(&world_.AddScene("Tasks")) {}

  PropertyHolder& Make(int index, const std::string& id, int characterType = 0, std::vector<int32_t> buffTypes = {}) {
    engine::GameObject& o = world_.World().CreateObject(id, *scene_);
    auto& holder = o.AddComponent<PropertyHolder>();
    holder.index = index;
    auto row = std::make_shared<config::PropertyConfig::Row>();
    row->ID = id;
    row->CharacterType = characterType;
    // With no buff types the row's field keeps its default, so code under test meets an unset list
    // and not an empty one.
    if (!buffTypes.empty()) row->CharacterBuffType = std::make_shared<std::vector<int32_t>>(std::move(buffTypes));
    holder.propertyConfigRow = row;
    return holder;
  }

 private:
  // Declared before scene_ because the constructor takes scene_ from world_, and members are
  // initialised in declaration order.
  sim::test::TestWorld world_;
  engine::Scene* scene_;
};

inline std::shared_ptr<config::WeaponConfig::Row> Weapon(const std::string& name, int rarity) {
  auto row = std::make_shared<config::WeaponConfig::Row>();
  row->WeaponName = name;
  row->Rarity = rarity;
  return row;
}

inline std::shared_ptr<config::BottleConfig::Row> Bottle(const std::string& id, bool heals = false) {
  auto row = std::make_shared<config::BottleConfig::Row>();
  row->ID = id;
  // Without heals the AddBlood field is left at its default.
  if (heals) row->AddBlood = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 50});
  return row;
}

}  // namespace battle::tasks::test
