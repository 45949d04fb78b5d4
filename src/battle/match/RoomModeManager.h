#pragma once
// The waiting room's battle-scene manager: it watches every frame whether the lockstep's players
// still match the room's players and scene token, and reloads the scene when they drift apart, so
// a joining or leaving member brings every client back into step. Also the battle-scene manager's
// running index and the single-player switch.

#include <string>

namespace match {

// What the waiting room sees in one engine frame.
struct RoomFrame {
  bool changingScene = false;
  bool hasLockstepPlayers = true;
  bool inRoom = true;
  int roleCount = 0;        // R: entries of the room data's role table
  int lockstepPlayers = 0;  // P
  std::string syncedDataSceneName;
  std::string lockstepSceneName;
  bool isMaster = false;
};

class RoomDriftWatch {
 public:
  enum class Action { None, ResetServerProperty, Reload };

  // One frame: what the waiting room must do.
  Action Frame(const RoomFrame& f);

  [[nodiscard]] int reloadCount() const { return reloadCount_; }
  [[nodiscard]] bool isResetServerProperty() const { return isResetServerProperty_; }

 private:
  int reloadCount_ = 0;
  bool isResetServerProperty_ = false;
};

// The battle-scene manager's running ids: 1, 2, 3, ... within one scene, handed out inside the
// simulation so every peer gives the same numbers.
class SceneIndex {
 public:
  int GetIndex() { return customIndex_++; }
  void Reset() { customIndex_ = 1; }

 private:
  int customIndex_ = 1;
};

// A battle level switches to the single-player mode when the room holds exactly one player and no
// computer player has joined (no name for id 50), single mode is allowed and no replay is watched.
bool ShouldSwitchToSinglePlayer(bool inRoom, int roomPlayers, bool isSingleMode, bool aiPlayerNamed, bool watchingReplay);

}  // namespace match
