#pragma once
// The waiting room "Room": the members move their heroes about before a run and can open the
// factor choice at the factor stand. Its battle-scene manager opens the room to new players,
// turns level scaling off, adds no per-match manager and never switches to the single-player
// mode; every frame it checks that the lockstep's players still match the room's, and reloads the
// scene when they drift apart (RoomDriftWatch).

#include "battle/level/TriggerManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomModeManager.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace match {

// What the waiting room reaches besides the battle-scene services.
class WaitingRoomServices {
 public:
  virtual ~WaitingRoomServices() = default;
  // The lobby front end's start check.
  virtual void LobbyStartCheck() {}
  virtual void SetRoomOpen(bool open) { (void)open; }
  [[nodiscard]] virtual bool IsChangingScene() { return false; }
  // Reloads the scene by name through the scene loader, over the room client.
  virtual void ReloadScene(const std::string& sceneName) { (void)sceneName; }
  // The factor popup (editor flag off).
  virtual void ShowFactorNotification() {}
};

class RoomCustomTandemManager : public CustomTandemManager {
 public:
  // Not owned; the defaults when null.
  static inline WaitingRoomServices* roomServices = nullptr;
  static WaitingRoomServices& RoomServices();

  [[nodiscard]] std::string forceShowLoadingBarsStr() override;
  bool AutoAddComponent() override { return false; }

  [[nodiscard]] int reloadCount() const { return watch_.reloadCount(); }
  [[nodiscard]] bool isResetServerProperty() const { return watch_.isResetServerProperty(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  RoomDriftWatch watch_;
};

// The waiting room's trigger manager: the factor stand opens the factor popup for the local
// player's character and does nothing else; other triggers as usual.
class RoomTriggerManager : public battle::level::TriggerManager {
 public:
  void Trigger(battle::level::BaseTrigger& trigger, battle::PropertyHolder& holder) override;
};

// The room's arbiter (the first active player of the lockstep's list) heard by the room's panels:
// "GameEventOnArbitrationPlayerChange" on the tick it changes, the first active player of the
// session's first tick included. The waiting room plays without a match process, which announces
// it in a battle.
class RoomArbitrationWatch : public sim::TandemBehaviour {
 public:
  static constexpr const char* kEvent = "GameEventOnArbitrationPlayerChange";

 protected:
  void OnSyncedStart() override;
  void OnSyncedUpdate() override;

 private:
  int seen_ = -1;
};

// A marker of the waiting room's scene.
class RoomInputController : public engine::Behaviour {};

}  // namespace match
