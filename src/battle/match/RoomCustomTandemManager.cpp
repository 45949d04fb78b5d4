/*
 * Runs the battle scene of the waiting room. Awake prepares the scene; Update copies the room's
 * and the lockstep's view of players and scene into a RoomFrame, lets the drift watch judge it and
 * carries out the action it returns. The two smaller classes raise an event when the arbiter
 * changes and handle the factor stand.
 */
#include "battle/match/RoomCustomTandemManager.h"

#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventDispatcher.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/TandemManager.h"

namespace match {

WaitingRoomServices& RoomCustomTandemManager::RoomServices() {
  // Shared do-nothing services, so callers need no null check while roomServices is unset.
  static WaitingRoomServices defaults;
  return roomServices ? *roomServices : defaults;
}

std::string RoomCustomTandemManager::forceShowLoadingBarsStr() { return Services().Translate("载入中"); }

void RoomCustomTandemManager::Awake() {
  if (!BaseCreation()) return;
  // These are static, so actions set before this scene would otherwise stay installed.
  sim::TandemManager::beforeStepUpdateAction = nullptr;
  sim::TandemManager::afterStepUpdateAction = nullptr;
  RoomServices().LobbyStartCheck();
  battle::level::LevelManager::Instance().IsNeedCalculate = false;
  IRoomLink* link = Room().link();
  if (link && link->InRoom() && link->IsMasterClient() && Services().CustomIsConnected()) RoomServices().SetRoomOpen(true);
}

void RoomCustomTandemManager::Update() {
  RoomFrame f;
  f.changingScene = RoomServices().IsChangingScene();
  const auto* players = sim::TandemManager::Players();
  // A null list and an empty one both give 0 players below; this flag tells them apart, and the
  // watch ignores frames without a list.
  f.hasLockstepPlayers = players != nullptr;
  IRoomLink* link = Room().link();
  f.inRoom = link && link->InRoom();
  f.isMaster = link && link->IsMasterClient();
  f.roleCount = static_cast<int>(Room().playerRoleDataDic.size());
  f.lockstepPlayers = players ? static_cast<int>(players->size()) : 0;
  f.syncedDataSceneName = Room().syncedDataSceneName.value_or("");
  if (tandemManager && tandemManager->Lockstep()) f.lockstepSceneName = tandemManager->Lockstep()->CurSceneName();
  switch (watch_.Frame(f)) {
    case RoomDriftWatch::Action::None:
      break;
    case RoomDriftWatch::Action::ResetServerProperty:
      Room().ResetServerProperty(false);
      break;
    case RoomDriftWatch::Action::Reload:
      RoomServices().ReloadScene(Services().ActiveSceneName());
      break;
  }
}

// The id found at the start is the baseline, so only a later change raises the event.
void RoomArbitrationWatch::OnSyncedStart() { seen_ = sim::TandemManager::smallestAndActiveId; }

void RoomArbitrationWatch::OnSyncedUpdate() {
  if (sim::TandemManager::smallestAndActiveId == seen_) return;
  seen_ = sim::TandemManager::smallestAndActiveId;
  core::EventDispatcher::Instance().Dispatcher(kEvent);
}

void RoomTriggerManager::Trigger(battle::level::BaseTrigger& trigger, battle::PropertyHolder& holder) {
  if (trigger.triggerType != battle::level::TriggerType::FactorNotification) {
    battle::level::TriggerManager::Trigger(trigger, holder);
    return;
  }
  // Compared by address: another player's character at the stand opens nothing here.
  if (battle::PropertyManager::Instance().localPlayer.Get() == &holder) RoomCustomTandemManager::RoomServices().ShowFactorNotification();
}

}  // namespace match
