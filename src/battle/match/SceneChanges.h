#pragma once
// The writes that move a room between scenes: the next scene, the next level in one batch,
// leaving, a single-player end, and loading a replay level. Every client applies them through
// the change handler, which loads "sceneName" after every other key.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "sim/input/SyncedData.h"

namespace match {

// One lockstep player moved on by a level change.
struct MovedPlayer {
  int playerId = 0;
  std::string carriedData;    // the character's player data, serialised and merged
  int revivesThisLevel = 0;   // counted by the player's input controller
  PlayerConnection connection = PlayerConnection::Normal;
  std::string handUpTree;     // the tree a handed-up player runs; empty for none
  int hp = 0, maxHp = 0, maxShield = 0;
  int rewardCardIndex = -1;   // card-table position of a card package taken as the level reward
};

struct NextLevel {
  std::string scene;          // s
  std::string specialScene;   // x; empty for none
  std::vector<MovedPlayer> players;  // in the lockstep's player order
  bool charactersRegistered = true;
  bool pkMode = false;
  int trueTicks = 0;          // the lockstep's ticks of the level just played
  int lockstepTicks = 0;
  std::optional<std::vector<int32_t>> darkFactorMaterials;  // the open dark-factor panel's
  std::vector<int32_t> bigMapLevelInfo;                      // packed cells of the map's levels
  bool adventureMapActive = false;
};

// A name from outside (a room or scene name) that becomes part of a file path: no path separator,
// no "..", no control character, not empty.
bool IsSafePathName(std::string_view name);
// "{folder}/RecordReplay/{room}/{scene}.data"; none (one error logged) when a name is unsafe.
std::optional<std::string> ReplayLevelPath(const std::string& folder, std::string_view roomName, std::string_view sceneName);

class SceneChanges {
 public:
  explicit SceneChanges(RoomCustomDataManager& room) : room_(room) {}

  // (min, max) -> min <= r < max, outside the simulation.
  std::function<int(int, int)> random;
  // The settings' offer size of random card packages ("CardRandomPackageNum").
  std::function<int()> cardRandomPackageNum;
  // Weight of a card package row (its PackageProbability).
  std::function<int(int32_t packageRow)> packageProbability;
  // The account's home scene ("Lobby" or "Main").
  std::function<std::string()> homeScene;
  std::function<void()> clearLastJoinRoomName;
  std::function<void()> leaveRoom;

  // The next scene of the room. Long adventure map rows are not handled here.
  void SetScene(const std::string& scene, int towerPeriod, int darkPeriod);
  // Adds the card packages offered to each player.
  void SetSelectRandomCardPackage(room::Hashtable& t);
  // The whole next level in one write.
  void ChangeSceneInGame(const NextLevel& next);
  void LeaveRoom();
  void SinglePlayerEndGame(const std::string& scene = {}, bool throughRoom = true);
  void SetSceneSingleRecord();

  // Reads a replay level: the snapshot into the room data, then the frame records. Throws on a
  // damaged snapshot or frame (the caller logs "读档失败").
  std::vector<std::unique_ptr<sim::SyncedData>> SetRecordSyncedData(std::span<const uint8_t> bytes);

  // Game type and difficulty of a scene set by name.
  static int GameTypeOfScene(std::string_view scene);
  static int DifficultyOfScene(std::string_view scene) { return scene.find("Difficult_") != std::string_view::npos ? 1 : 0; }

 private:
  std::string Seed() const;
  RoomCustomDataManager& room_;
};

}  // namespace match
