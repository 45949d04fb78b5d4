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

namespace net {
class BaseProtocol;
class Room_ReplayData;
}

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
  // Forgets the last joined room's name, and leaves the room, when the room is left here (a
  // replay watched alone; the panels leave through their own hooks). Optional: without them the
  // room's data is cleared and the home scene loads, the link and the name kept.
  std::function<void()> clearLastJoinRoomName;
  std::function<void()> leaveRoom;
  // An analytics event with its values.
  std::function<void(int eventId, const std::vector<std::string>& values)> logEvent;
  // A level that stands in for a mode's own scenes keeps the room's game type and difficulty
  // instead of taking the ones its name gives (a room of type 0 takes them from the name).
  bool keepRoomMode = false;

  // ---- watching a replay (developer tools) ----
  // Optional, each: a replay plays without the hooks that are not filled (no start-tick dialog,
  // no player choice, the clock and the messages left running).
  // The replay level file's bytes; none when it cannot be read.
  std::function<std::optional<std::vector<uint8_t>>(const std::string& path)> readReplayFile;
  // The folder replays are kept in.
  std::function<std::string()> replayFolder;
  // Stops the lockstep's clock before a replay takes over.
  std::function<void()> stopLockstepClock;
  // An integer-only input dialog; the callback gets the text on confirm.
  std::function<void(const std::string& title, std::function<void(const std::string&)> onConfirm)> askInteger;
  // A popup of one button per label; the callback gets the index of the button pressed.
  std::function<void(const std::string& title, const std::vector<std::string>& labels, std::function<void(int)> onPick)> chooseButton;
  // A confirmation; the callback gets true on confirm, false on cancel.
  std::function<void(const std::string& title, const std::string& text, std::function<void(bool)> onAnswer)> confirm;
  // Sends a room message (event 192) to the other players.
  std::function<void(const std::shared_ptr<net::BaseProtocol>& message)> sendRoomMessage;
  // Stops taking room messages while the watched player is chosen.
  std::function<void()> stopReceiveMessage;
  // The records of the replay level being watched, played as the chosen player.
  std::vector<std::unique_ptr<sim::SyncedData>> recordSyncedDataList;

  // The next scene of the room: a level, the waiting room, or a long map's first step. While a
  // replay is watched it starts the next replay level instead.
  void SetScene(const std::string& scene, int towerPeriod, int darkPeriod);
  // Adds the long map's next fixed scene or next drawn map to the table; false when it has ended.
  bool SelectLongMapNextScene(room::Hashtable& t);
  [[nodiscard]] bool IsLongBigMapEnd() const;
  // "i|j|config" for every entry j of the route's level list i (Level6 only above difficulty 0);
  // config from the room's routeCardRewards hook with chosenMaps, the big maps of the run so far.
  std::vector<std::string> GetSceneConfig(const std::string& pathRow, int difficulty,
                                          const std::vector<int32_t>& chosenMaps) const;
  // A weighted draw of a big map's scene, leaving out the scenes already entered.
  std::string GetSetScenen(const std::string& bigMapId);
  // The analytics label of a level change.
  static std::string LevelChangeLabel(int gameType, int difficulty, const net::IntArray& lightFactor);
  // Adds the card packages offered to each player.
  void SetSelectRandomCardPackage(room::Hashtable& t);
  // The whole next level in one write.
  void ChangeSceneInGame(const NextLevel& next);
  void LeaveRoom();
  void SinglePlayerEndGame(const std::string& scene = {}, bool throughRoom = true);
  void SetSceneSingleRecord();

  // Reads a replay level: the snapshot into the room data, then the frame records. With keepCopy
  // the bytes also become this client's own file of that level when it has none. Throws on a
  // damaged snapshot or frame (the caller logs "读档失败").
  std::vector<std::unique_ptr<sim::SyncedData>> SetRecordSyncedData(std::span<const uint8_t> bytes, bool keepCopy = false);
  // Starts the replay level in bytes: the records, then the choice of the player to watch, offered
  // when more than one named player was not kicked out (every failure logged with "读档失败"; the
  // replay does not start).
  void StartRecordReplay(std::span<const uint8_t> bytes, bool keepCopy = false);
  // A replay level file sent by the master.
  void OnRoomReplayData(const net::Room_ReplayData& data);
  void OnSelectRecordPlayerIndexBtnClick(int index);

  // Game type and difficulty of a scene set by name.
  static int GameTypeOfScene(std::string_view scene);
  static int DifficultyOfScene(std::string_view scene) { return scene.find("Difficult_") != std::string_view::npos ? 1 : 0; }

 private:
  std::string Seed() const;
  bool SelectLongMapNextScene(room::Hashtable& t, int difficulty);
  void StartReplayLevel();
  // The engine random source's walk over weights: the first candidate whose weight is above the
  // draw, subtracting each passed weight; the first candidate when none is taken.
  size_t WeightedWalk(const std::vector<int>& weights, const std::vector<bool>& excluded, int total);
  RoomCustomDataManager& room_;
};

}  // namespace match
