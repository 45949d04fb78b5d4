#pragma once
// RoomCustomDataManager: the client's one owner of the room's shared properties. It builds the
// properties a new room starts with, writes the local player's own entries, and applies every
// change the room reports into typed fields and per-player tables that the rest of the match reads.
//
// Applying a change. Keys are applied in a fixed order (seeds, per-match blobs, per-player tables,
// room keys, then "sceneName", then "playTime"), so a level change that carries the next scene
// with its data has every field in place before the scene starts loading. Each key is checked for
// its value type and applied on its own: a key of the wrong type, or one whose record does not
// decode, is logged and skipped, and the other keys of the change still apply. A per-player key that
// carries account data is taken only from its owner, or from the master for computer players.
//
// Writes. Every setter builds a table of only its keys. In single-player mode the table goes
// straight to the change handler; while a replay is watched it is dropped; otherwise it goes to
// the room client, which applies it locally at once unless it carries expected values.
//
// The binary snapshot of the whole state is Serialize/Deserialize (RoomSnapshot.cpp).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "battle/characters/CharacterServices.h"
#include "battle/match/RoomKeys.h"
#include "battle/match/RoomLink.h"
#include "net/core/WireTypes.h"
#include "platform/room/RoomTypes.h"
#include "platform/room/Value.h"
#include "player/rules/RoleRecords.h"
#include "sim/lockstep/LockstepServices.h"

namespace net {
class BaseProtocol;
class C2S_Chat;
class NetSystemManager;
}

namespace room {
class NetworkingPeer;
}

namespace match {

using sim::PlayerConnection;
using RolePtr = std::shared_ptr<player::MyRoleData>;
using PetPtr = std::shared_ptr<player::MyPetData>;
template <class T>
using PlayerTable = std::map<int, T>;

// A per-match manager whose state travels from level to level.
class ICustomSerializeInGameScene {
 public:
  virtual ~ICustomSerializeInGameScene() = default;
  [[nodiscard]] virtual CustomSerializeName GetCustomSerializeName() const = 0;
  [[nodiscard]] virtual std::vector<uint8_t> CustomSerialize() = 0;
  virtual void CustomDeserialize(std::span<const uint8_t> bytes) = 0;
};

// A snapshot that cannot be read: truncated, a count beyond its bytes, a record that does not
// decode.
class RoomSnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The account values the own-entry setters take.
struct RoleSetup {
  RolePtr roleData;
  std::vector<int32_t> dailyTasks;
  std::vector<int32_t> achievements;
  std::string wearAchievementCard;  // empty when none is worn
  std::string weaponSerialize;
};

class RoomCustomDataManager {
 public:
  static RoomCustomDataManager& Instance();

  RoomCustomDataManager();

  // The start-up sequence calls this once, after the front-end is hooked to the room client: it
  // registers the manager's listeners, C2S_Chat messages of the front-end, the room messages
  // (event 192) with the actor that sent them, and the room client's single-player property
  // loop-back (writes made through the room client in single-player mode reach the change
  // handler before the write returns). Calling it again moves the registration to the given
  // pair, so nothing is heard twice. Both must outlive the registration: ReleaseListeners
  // removes it (the destructor does not, as the process-wide objects end in no fixed order).
  void Init(net::NetSystemManager& net, room::NetworkingPeer& client);
  void ReleaseListeners();

  // The room client and the hooks; both stay owned by the caller.
  void SetLink(IRoomLink* link) { link_ = link; }
  IRoomLink* link() const { return link_; }
  RoomDataHooks hooks;


  // ---- room client callbacks ----
  // senderId: the actor that wrote the change when the room named it, else 0 (own write applied
  // locally, the complete table at a join).
  void OnNuvonCustomRoomPropertiesChanged(const room::Hashtable& changed, int senderId = 0);
  void OnNuvonPlayerDisconnected(int playerId);
  // Room messages (event 192).
  void OnRoomCustomDataReceive(const net::BaseProtocol* message, int senderId);
  void OnChat(const net::C2S_Chat& chat);

  // ---- room creation and own entries ----
  // A room of game type 0 at difficulty 1 is the training ground: it opens in its own scene,
  // not in the scene it was created from.
  static constexpr const char* kTrainingScene = "TrainingRoom1";
  [[nodiscard]] static bool IsTrainingRoom(int gameType, int difficulty) { return gameType == 0 && difficulty == 1; }
  // The scene a new room starts in, created from the scene `active`.
  [[nodiscard]] static std::string StartSceneOf(int gameType, int difficulty, const std::string& active) {
    return IsTrainingRoom(gameType, difficulty) ? std::string(kTrainingScene) : active;
  }
  room::RoomOptions GetBaseRoomOptions(const std::string& roomName, int gameType, int difficulty,
                                       const std::string& gameConfig, int stepDeltaMillis, int syncWindowValue,
                                       int towerPeriod, int darkPeriod) const;
  void SetPlyaerCharacter(const RoleSetup& setup);
  // The local player's own copy of the task counts that only its own client sees (one task-state
  // blob of that player alone), written as it leaves a level.
  void SetPlayerTaskState(CustomSerializeName family, const std::vector<uint8_t>& bytes);
  void SetPlayerPet(const net::S2C_PetData& pet);
  void SetPlayerBottle(const std::vector<std::string>& bottles);
  void SetPlayerName(const std::string& nickName, int astrolabeLevel);
  void SetPlayerSelectLightFactor(const std::vector<int32_t>& factors);
  void SetPlayerOutEffect(const std::string& effect);
  void SetPlayerShipEffect(const std::vector<std::string>& effects);
  void SetPlayerHeadFrame(const std::string& frame);
  void SetPlayerRandomCardPackage(const std::vector<int32_t>& rows);
  void SetPlayerNewCardPackage(const std::vector<int32_t>& rows);
  // The behaviour tree of AI player id (50 to 59), chosen by the master: every peer takes it from
  // the room (a tree of the AI list, written by the master; anything else is refused alike on
  // every peer, the writer's own included).
  void SetAIBehaviourTree(int id, const std::string& tree);

  // ---- room keys ----
  void SetArbitration(int id);
  void KickOutPlayerServer(int id);
  void SetEditorCustomSetting(EditorCustomSetting setting, const std::vector<uint8_t>& bytes);
  void SetRoomState(const net::ByteArray& bytes);
  void SetBigMapName(const std::string& name);
  void SetMatchingTime(int millis);
  void SetLightFactor(const std::vector<int32_t>& ids);
  void SetDarkFactor(const std::vector<int32_t>& ids);
  void SetSceneNum(int pathIndex);
  void SetBigMapConfig(const std::string& cardRewardConfig, const std::string& buttonPosition);
  void SetBigMapEnterSceneNameInfo(const std::string& sceneName);
  // Where the party comes back to on the map, and the entered level's reward options ("$" when none).
  void SetBigMapPos(int pathIndex, int pathPosIndex, const std::string& cardRewardRandomConfig);
  void SetSceneConfig(const std::string& entry);
  void SetTotalGameTicks(int trueTicks);
  void AgainRandomFrist();
  void ResetServerProperty(bool close);

  // Hands a table to the room (or to the handler in single-player mode). Used by the scene moves.
  // While a batch is open a write without expected values joins the batch instead.
  void Write(const room::Hashtable& properties, const room::Hashtable* expected = nullptr);

  // Writes made while it is open reach the room as one change when Send() is called (a batch
  // inside another goes with the outer one), and every peer applies a change whole: a peer that
  // holds one of the keys holds them all. An outermost batch ended without Send() (a throw on
  // the way) hands nothing over.
  class [[nodiscard]] WriteBatch {
   public:
    explicit WriteBatch(RoomCustomDataManager& room);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    void Send();

   private:
    RoomCustomDataManager* room_;
  };

  void ClearData();
  void ResortPlayerDic();
  [[nodiscard]] int GetTotalLevel() const { return passScene; }
  [[nodiscard]] const net::ByteArray* GetCustomSerialize(CustomSerializeName name) const;
  static void RegisterCustomSerialize(ICustomSerializeInGameScene* manager);
  static void RemoveCustomSerialize(ICustomSerializeInGameScene* manager);
  static std::vector<ICustomSerializeInGameScene*> CustomSerializeList;

  // ---- the binary snapshot ----
  [[nodiscard]] std::vector<uint8_t> Serialize() const;
  // Reads a snapshot from the start of bytes and returns where it ends. Throws RoomSnapshotError
  // and leaves the fields untouched when the bytes do not hold a whole snapshot.
  size_t Deserialize(std::span<const uint8_t> bytes);

  // ---- state ----
  bool isNewServer = false;
  // The room server hosts this room as a developer room (the room key "DeveloperMode"). Not part
  // of the snapshot, whose layout is fixed: a record keeps it beside the snapshot.
  bool developerMode = false;
  int64_t startTime = 0;
  int32_t firstRandomSeed = 0;
  int32_t randomSeed = 0;
  int32_t playTime = 0;
  PlayerTable<int32_t> playerReviveTimeDic;
  PlayerTable<RolePtr> playerRoleDataDic;
  PlayerTable<net::IntArray> playerDailyTaskDic;
  PlayerTable<net::IntArray> playerAchievemenetTaskDic;
  PlayerTable<net::ByteArray> playerDailyTaskStateDic;
  PlayerTable<net::ByteArray> playerAchievemenetTaskStateDic;
  PlayerTable<net::String> playerWearAchievementDic;
  PlayerTable<net::String> playerNameDic;
  PlayerTable<net::String> playerWeaponDic;
  PlayerTable<net::String> playerForgingBottleDic;
  PlayerTable<net::IntArray> playerTotalRandomCardPackageDic;
  PlayerTable<net::IntArray> playerSelectRandomCardPackageDic;
  PlayerTable<net::IntArray> playerSelectedCardPackageCardDic;
  PlayerTable<PetPtr> playerMyPetDic;
  net::String curScene;
  net::String curPath;
  PlayerTable<std::shared_ptr<battle::PlayerDataMap>> playerDataDic;
  int32_t level = 0;
  int32_t bigMapPathIndex = 0;
  int32_t bigMapPathPosIndex = 0;
  int32_t lastGameTicks = 0;
  int32_t totalGameTicks = 0;
  net::IntArray levelInfo;
  net::IntArray bigMapMoveNodeInfo;
  net::StringArray bigMapEnterSceneNameInfo;
  std::map<int32_t, net::ByteArray> customSerializeDic;
  net::ByteArray roomStateByteArray;
  net::String bigMapName;
  net::IntArray bigMapHpShieldArray;
  int32_t matchingTime = -1;
  net::StringArray finishSceneName;
  int32_t gameType = 0;
  int32_t difficulty = 0;
  net::String roomName;
  net::StringArray specialScene;
  net::String nextSceneForce;
  net::String syncedDataSceneName;
  bool isRoomSceneEnter = false;
  net::String specialMapRow;
  net::IntArray specialMapIntArray;
  int32_t specialMapInt = 0;
  int32_t passScene = 0;
  std::map<int32_t, net::ByteArray> editorCustomSettingDic;
  net::String hookCardRewardRandomConfig;
  int32_t towerCurrent = 0;
  int32_t deepDarkCurrent = 0;
  net::IntArray lightFactor;
  net::IntArray darkFactor;
  PlayerTable<PlayerConnection> playerConnectionStateDic;
  PlayerTable<net::String> playerAIBehaviourTreeDic;
  PlayerTable<net::IntArray> playerNewCardPackageDic;
  PlayerTable<net::IntArray> playerSelectLightFactorDic;
  PlayerTable<int32_t> playerAstrolabeLevelDic;
  PlayerTable<net::String> PlayerOutEffectDic;
  PlayerTable<net::StringArray> PlayerShipEffectDic;
  PlayerTable<net::String> PlayerHeadFrameDic;
  int32_t PlayerArbitrationID = 0;
  std::vector<int32_t> bigMapMoveNodeInfoCopy;
  // The room's text lines, oldest first; past kChatHistoryLines the oldest go.
  static constexpr size_t kChatHistoryLines = 100;
  std::vector<std::shared_ptr<net::C2S_Chat>> chatList;
  int32_t recordLocalPlayerSelect = 0;
  int32_t curskyBattleScore = 0;
  int32_t curskyBattleMobseNum = 0;
  int32_t curskyBattleEliteNum = 0;
  int32_t curskyBattleBoxIndex = 0;
  bool IsStopBorn = false;
  int32_t DreamRounds = 0;
  net::StringArray curposIndex;
  net::StringArray allLevelConfig;
  net::StringArray randomsceneconfig;

  // The per-match blob under which a snapshot carries the ship effects: the snapshot's own field
  // for them holds only their count, so they ride in the per-match table under an id of their own.
  static constexpr int32_t kShipEffectBlobId = 100;

 private:
  void ApplyChange(const room::Hashtable& changed, int senderId);
  void SceneChange();
  int OwnId() const;
  bool IsMaster() const;
  std::string ActiveScene() const;
  int32_t ClockSeed() const;

  IRoomLink* link_ = nullptr;
  int openBatches_ = 0;
  room::Hashtable batched_;
  net::NetSystemManager* listenedNet_ = nullptr;
  room::NetworkingPeer* listenedClient_ = nullptr;
  int32_t roomMessageHandle_ = 0;
  int singlePlayerHandle_ = 0;
};

}  // namespace match
