/*
 * Answers the task counters' questions about the running match by asking the singletons that own
 * the data, and unpacks the loosely typed arguments of task events. Many queries have a fallback
 * for a missing source, such as 0, an empty list or no value, so counters can ask even when there
 * is no match process or local player. The queries are virtual and some build on others, so one
 * override can reach further than its own method. The argument readers are free functions that
 * return nothing on a type mismatch rather than throw.
 */
#include "battle/tasks/TaskWorld.h"

#include "battle/characters/BaseHealth.h"
#include "battle/characters/DamageParam.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/TriggerManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TDPlayerInfo.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::tasks {

TaskWorld& TaskWorld::Default() {
  static TaskWorld world;
  return world;
}

core::EventDispatcher& TaskWorld::Bus() { return core::EventDispatcher::Instance(); }

match::RoomCustomDataManager& TaskWorld::Room() { return match::RoomCustomDataManager::Instance(); }

const std::vector<TaskPlayer>& TaskWorld::Players() {
  // Clearing keeps the vector's capacity for the next fill. Calling this again inside a loop over
  // its result would clear the very list being walked.
  players_.clear();
  if (const auto* players = sim::TandemManager::Players()) {
    for (const auto& p : *players) players_.push_back({p->Id(), p->TrueIndex()});
  }
  return players_;
}

int TaskWorld::LocalPlayerId() {
  auto local = sim::TandemManager::LocalPlayer();
  return local ? local->Id() : 0;
}

int TaskWorld::LocalHolderIndex() {
  auto local = sim::TandemManager::LocalPlayer();
  return local ? local->TrueIndex() : 0;
}

PropertyHolder* TaskWorld::GetHolder(int holderIndex) { return PropertyManager::Instance().GetHolder(holderIndex); }

std::optional<std::pair<int, int>> TaskWorld::HealthOf(const PropertyHolder& holder) {
  const auto* health = dynamic_cast<const BaseHealth*>(holder.health());
  // A null health part and one of another class both end here, since dynamic_cast of a null
  // pointer gives null.
  if (!health) return std::nullopt;
  return std::make_pair(health->curHP(), health->curShield());
}

std::string TaskWorld::ActiveSceneName() {
  // The match process wins when present; the engine's current world is asked only without one, and
  // no world gives an empty name.
  if (match::ProcessManager::Instance) return match::ProcessManager::Instance->GetServices().ActiveSceneName();
  if (engine::World* w = engine::World::TryCurrent()) return w->ActiveScene().Name();
  return {};
}

match::GameMode TaskWorld::CurGameMode() {
  return match::ProcessManager::Instance ? match::ProcessManager::Instance->curGameMode : match::GameMode::Normal;
}

int TaskWorld::LivePlayer() { return match::ProcessManager::Instance ? match::ProcessManager::Instance->livePlayer : 0; }

const std::map<int, std::array<int32_t, match::ProcessManager::CountIntArrayLength>>* TaskWorld::CountDic() {
  return match::ProcessManager::Instance ? &match::ProcessManager::Instance->countDic : nullptr;
}

bool TaskWorld::IsSurviveLevel() {
  const level::TriggerManager* triggers = level::TriggerManager::Instance();
  return triggers && triggers->isSurvive;
}

std::optional<std::vector<int32_t>> TaskWorld::LocalNewCardPackage() {
  const auto& table = Room().playerNewCardPackageDic;
  // Room and LocalPlayerId are virtual, so overriding them redirects this lookup too. A missing
  // entry gives no value, which differs from an entry holding an empty list.
  auto it = table.find(LocalPlayerId());
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void TaskWorld::WriteOwnTaskState(match::CustomSerializeName family, const std::vector<uint8_t>& bytes) {
  match::RoomCustomDataManager& room = Room();
  if (!room.link() || !room.link()->InRoom()) return;
  room.SetPlayerTaskState(family, bytes);
}

// ---- argument readers ----

namespace {
// A pointer argument, const or not; with byValue also the value itself.
template <class T, bool byValue = true>
const T* Pointer(const std::any& a) {
  if (const auto* p = std::any_cast<T*>(&a)) return *p;
  if (const auto* p = std::any_cast<const T*>(&a)) return *p;
  if constexpr (byValue) {
    // This pointer leads into the std::any itself, so it is valid only while the event arguments
    // live and stay unchanged.
    if (const auto* p = std::any_cast<T>(&a)) return p;
  }
  return nullptr;
}
}  // namespace

PropertyHolder* HolderArg(const core::EventArgs& args, size_t i, TaskWorld& world) {
  if (i >= args.size()) return nullptr;
  if (const auto* p = std::any_cast<PropertyHolder*>(&args[i])) return *p;
  if (const auto* p = std::any_cast<const PropertyHolder*>(&args[i])) return const_cast<PropertyHolder*>(*p);
  if (const auto* p = std::any_cast<int>(&args[i])) return world.GetHolder(*p);
  return nullptr;
}

std::optional<int> HolderIndexArg(const core::EventArgs& args, size_t i) {
  if (i >= args.size()) return std::nullopt;
  // A null holder pointer gives no index instead of being dereferenced. The argument's kind has
  // already matched, so no later form is tried.
  if (const auto* p = std::any_cast<PropertyHolder*>(&args[i])) return *p ? std::optional<int>((*p)->index) : std::nullopt;
  if (const auto* p = std::any_cast<const PropertyHolder*>(&args[i])) {
    return *p ? std::optional<int>((*p)->index) : std::nullopt;
  }
  if (const auto* p = std::any_cast<int>(&args[i])) return *p;
  return std::nullopt;
}

std::optional<int> IntArg(const core::EventArgs& args, size_t i) {
  if (i >= args.size()) return std::nullopt;
  // any_cast matches the stored type exactly: a bool, long or enum in the argument is not
  // converted and yields nothing.
  if (const auto* p = std::any_cast<int>(&args[i])) return *p;
  return std::nullopt;
}

std::optional<bool> BoolArg(const core::EventArgs& args, size_t i) {
  if (i >= args.size()) return std::nullopt;
  if (const auto* p = std::any_cast<bool>(&args[i])) return *p;
  return std::nullopt;
}

std::optional<std::string> TextArg(const core::EventArgs& args, size_t i) {
  if (i >= args.size()) return std::nullopt;
  if (const auto* p = std::any_cast<std::string>(&args[i])) return *p;
  return std::nullopt;
}

const DamageParam* DamageArg(const core::EventArgs& args, size_t i) {
  return i < args.size() ? Pointer<DamageParam>(args[i]) : nullptr;
}

const config::WeaponConfig::Row* WeaponRowArg(const core::EventArgs& args, size_t i) {
  if (i >= args.size()) return nullptr;
  // A null weapon pointer does not return here: the row forms are tried next, do not match, and
  // the result is still null.
  if (const weapons::BaseWeapon* weapon = Pointer<weapons::BaseWeapon, false>(args[i])) return weapon->weaponRow.get();
  // The result is borrowed: nothing here extends the row's life beyond that of its owners.
  if (const auto* p = std::any_cast<std::shared_ptr<const config::WeaponConfig::Row>>(&args[i])) return p->get();
  return Pointer<config::WeaponConfig::Row>(args[i]);
}

const config::BottleConfig::Row* BottleRowArg(const core::EventArgs& args, size_t i) {
  return i < args.size() ? Pointer<config::BottleConfig::Row>(args[i]) : nullptr;
}

}  // namespace battle::tasks
