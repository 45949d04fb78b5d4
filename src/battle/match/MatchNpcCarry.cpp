/*
 * Carries NPCs from one level to the next on behalf of the NPC manager. DescribeHolder turns a
 * living NPC into a template name and a text of its data, and Recreate builds it again from those
 * two. The bytes in between are kept by the room, which reaches the manager through the entry
 * registered here and returns them through StoredData. The room is given only a raw pointer to
 * that entry, so it must be removed there before it is destroyed.
 */
#include "battle/match/MatchNpcCarry.h"

#include "battle/characters/CloneData.h"
#include "battle/characters/PlayerDataText.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "startup/resources/GameResourceManager.h"

namespace match {

using battle::PropertyHolder;
using battle::PropertyManager;

MatchNpcCarryWorld::MatchNpcCarryWorld() : alive_(std::make_shared<bool>(true)) {}

// Clearing the flag stops work still waiting in the timer, and the entry leaves the room's list
// before its memory goes.
MatchNpcCarryWorld::~MatchNpcCarryWorld() {
  *alive_ = false;
  if (entry_) RoomCustomDataManager::RemoveCustomSerialize(entry_.get());
}

void MatchNpcCarryWorld::RegisterCustomSerialize(battle::talk::NPCManager& manager) {
  // Registering twice replaces the entry. The old one is taken off the list first, because the
  // assignment below destroys it.
  if (entry_) RoomCustomDataManager::RemoveCustomSerialize(entry_.get());
  entry_ = std::make_unique<RoomEntry>(manager);
  RoomCustomDataManager::RegisterCustomSerialize(entry_.get());
}

void MatchNpcCarryWorld::UnregisterCustomSerialize(battle::talk::NPCManager& manager) {
  (void)manager;
  if (!entry_) return;
  RoomCustomDataManager::RemoveCustomSerialize(entry_.get());
  entry_.reset();
}

std::optional<std::vector<std::uint8_t>> MatchNpcCarryWorld::StoredData() {
  const net::ByteArray* saved = RoomCustomDataManager::Instance().GetCustomSerialize(CustomSerializeName::NPCManager);
  // There may be no saved slot, or a slot with no bytes in it; both mean nothing was carried.
  // Otherwise the caller gets its own copy.
  if (!saved || !*saved) return std::nullopt;
  return **saved;
}

void MatchNpcCarryWorld::After(sim::FP delay, std::function<void()> work) {
  sim::SyncTimer* timer = sim::TandemManager::Timer();
  if (!timer) return;
  // The timer may outlive this object, so the callback holds only a weak reference to the flag. An
  // expired reference or a false flag both drop the work. Without a timer the work is never run.
  std::weak_ptr<bool> alive = alive_;
  timer->SetTimer(
      [alive, work = std::move(work)](int) {
        if (auto a = alive.lock(); a && *a) work();
      },
      delay);
}

bool MatchNpcCarryWorld::DescribeHolder(int holderIndex, std::string& templateName, std::string& playerData) {
  PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
  if (!holder) return false;
  // The pool record supplies the template name Recreate needs, so an object without a record
  // cannot be carried. Both outputs are written only on success.
  const resources::PoolObjData* record = resources::GameResourceManager::Instance().FindPoolObjData(holder->GetGameObject());
  if (!record) return false;
  templateName = record->name;
  battle::PlayerDataMap data;
  holder->Serialize(data);
  playerData = battle::SerializePlayerData(data);
  return true;
}

std::optional<sim::TDVector2> MatchNpcCarryWorld::HolderPosition(int holderIndex) {
  PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
  if (!holder) return std::nullopt;
  return holder->pos();
}

void MatchNpcCarryWorld::FindFreePositions(sim::TDVector2 centre, int count, std::int32_t layerMask,
                                           std::function<void(std::vector<sim::TDVector2>)> answer) {
  const sim::TDVector2 one(sim::FP::One, sim::FP::One);
  sim::LegalPosition::CalculateLegalPosition(
      centre, one, sim::FP::Zero, one, count,
      [answer = std::move(answer)](std::span<const sim::TDVector2> spots) {
        // A span does not own its elements, so the spots are copied before they are passed on.
        answer(std::vector<sim::TDVector2>(spots.begin(), spots.end()));
      },
      layerMask, false, false, sim::LegalPositionRequest::LookUpArea, 0);
}

void MatchNpcCarryWorld::Recreate(const std::string& templateName, sim::TDVector2 pos, const std::string& playerData,
                                  int playerIndex) {
  engine::GameObject* object =
      resources::GameResourceManager::Instance().LoadSyncAndSyncInstantiate(templateName, pos, sim::FP::Zero, nullptr, nullptr);
  if (!object) {
    engine::Logger::Error("NPCManager: the carried NPC " + templateName + " could not be made");
    return;
  }
  if (auto* npc = object->GetComponent<PropertyHolder>()) {
    battle::PlayerDataMap data;
    std::string error;
    // Damaged data is logged but not fatal: the NPC stays, without its carried state, and is still
    // initialised below.
    if (battle::DeserializePlayerData(playerData, data, &error)) {
      npc->DeSerialize(data);
    } else {
      engine::Logger::Error("NPCManager: the carried data of " + templateName + " is damaged (" + error + ")");
    }
  }
  battle::PropertyHolderCloneData clone;
  clone.holder = engine::Ref<PropertyHolder>(PropertyManager::Instance().GetHolder(playerIndex));
  // Init runs after DeSerialize, so each part is tied to the player's holder on an NPC that
  // already has its carried data.
  for (battle::ICloneObj* part : object->GetComponentsInChildren<battle::ICloneObj>(true)) part->Init(clone);
}

}  // namespace match
