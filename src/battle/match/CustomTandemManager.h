#pragma once
// CustomTandemManager: the battle-scene manager of every lockstep scene. It sits on the object of
// the scene's lockstep manager, sets the scene up when created (loading bar, heads-up display, the
// lockstep's callbacks, the run's entry requests), gives the lockstep its player factory and its
// set of objects kept inactive until synced activation, and answers the per-player questions of
// characters, equipment and panels from the room's shared properties. Mode subclasses (the
// single-player run, the waiting room) override the creation steps and some answers.
//
// Order of one scene: creation hook (Awake; the base set-up, then the subclass's steps; a switch
// to the single-player manager runs the new component's whole creation hook inside the old one's
// first step), start hook (day or night), the lockstep's inactive-object set-up and player factory,
// OnGameStarted inside the first simulated steps (the run's factors), OnServerGameStarted
// (loading bar released), the 0.5 s polls once the room client is logged in, destruction.
//
// Everything the manager reaches outside the match flow goes through BattleSceneServices, whose
// defaults do nothing; the presentation and the session install one implementation.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/CharacterServices.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/FactorConfig.h"
#include "config/tables/SkinConfig.h"
#include "net/core/WireTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/log/UnfilledHook.h"
#include "sim/lockstep/LockstepServices.h"

namespace net {
class BaseProtocol;
}
namespace player {
class MyRoleData;
class MyPetData;
}
namespace sim {
class TandemManager;
class TDPlayer;
}
namespace battle::level {
class BaseTrigger;
}

namespace match {

class RoomCustomDataManager;
class SceneChanges;
class SaveRecordManager;

using CardRowPtr = config::CardConfig::RowPtr;
using CardPackageRowPtr = config::CardPackageConfig::RowPtr;

// A height zone of the terrain; the presentation's height trigger component implements it. Its
// object goes on the other-trigger layer when a battle scene starts.
class IHeightTrigger {
 public:
  virtual ~IHeightTrigger() = default;
};

// What the battle-scene manager needs of the client. The hooks a running client must fill
// (marked "Seam": the talent and pet folds) report themselves unfilled; every other default is
// the real behaviour of a peer without that part (no loading bar, no HUD, no replay, no
// resend queue) or presentation only.
class BattleSceneServices {
 public:
  virtual ~BattleSceneServices() = default;

  // ---- scene set-up ----
  virtual void ResetInput() {}
  virtual void InitPlayerDataSerialize() {}
  virtual void CleanPlayerDataSerialize() {}
  // The scene loader's loading bar stays up (slider full) with the text until released.
  virtual void ForceLoadingBar(const std::string& text) { (void)text; }
  virtual void SetLoadingBarText(const std::string& text) { (void)text; }
  virtual void ReleaseLoadingBar() {}
  [[nodiscard]] virtual std::string Translate(const std::string& text) { return text; }
  // Loads and instantiates the battle HUD ("Assets.Resources.Prefab.UI.Game.GameCanvas.prefab").
  virtual void InstantiateHud() {}
  virtual void SetDayNight() {}
  virtual void AddMatchLog(engine::GameObject& owner) { (void)owner; }
  virtual void CreateReplayRecorder() {}
  virtual void DestroyReplayRecorder() {}
  [[nodiscard]] virtual std::string ActiveSceneName() { return {}; }
  [[nodiscard]] virtual std::string SceneData(const std::string& key) { (void)key; return {}; }

  // ---- game server ----
  [[nodiscard]] virtual bool CustomIsConnected() { return false; }
  [[nodiscard]] virtual std::string LocalUserId() { return {}; }
  // The user id of a room player; none when it is not in the room's player list.
  [[nodiscard]] virtual std::optional<std::string> RoomUserId(int roomPlayerId) { (void)roomPlayerId; return std::nullopt; }
  // Sent with the plain send flag.
  virtual void Send(const std::shared_ptr<net::BaseProtocol>& message) { (void)message; }
  // The settlement resend store's messages of a user (null when none) and its queue.
  [[nodiscard]] virtual const std::vector<std::shared_ptr<net::BaseProtocol>>* Queued(const std::string& uid) {
    (void)uid; return nullptr;
  }
  virtual void QueueResend(const std::string& uid, const std::shared_ptr<net::BaseProtocol>& message) { (void)uid; (void)message; }
  virtual void SubtractVitality(int num) { (void)num; }
  virtual void Toast(const std::string& text) { (void)text; }
  // Entry of a localization row, translated.
  [[nodiscard]] virtual std::string LocalizeRow(const std::string& rowId, int entry) { (void)rowId; (void)entry; return {}; }
  [[nodiscard]] virtual std::chrono::system_clock::time_point Now() { return std::chrono::system_clock::now(); }
  // The asset version the client runs (the replay header's).
  [[nodiscard]] virtual std::string AssetVersion() { return {}; }

  // ---- dark factor popup ----
  virtual void ShowDarkFactorNotification(const std::vector<int32_t>& ids, bool editor) { (void)ids; (void)editor; }
  // The open popup's chosen ids; none when no popup exists.
  [[nodiscard]] virtual std::optional<std::vector<int32_t>> DarkFactorMaterials() { return std::nullopt; }

  // ---- characters ----
  [[nodiscard]] virtual battle::PropertyRowPtr GetPropertyConfig(const std::string& role, int level) {
    (void)role; (void)level; return nullptr;
  }
  // The row with the role's worn talent pages applied; `additions` holds its strengthen
  // additions already and receives the talents' after them.
  [[nodiscard]] virtual battle::PropertyRowPtr ApplyTalents(battle::PropertyRowPtr row, const player::MyRoleData& role,
                                                            std::vector<battle::AdditionRowPtr>& additions) {
    (void)role; (void)additions;
    engine::UnfilledHook::Report("BattleSceneServices.ApplyTalents", "app::RunSceneRows");
    return row;
  }
  // The row with the worn pet's addition applied, to the pet itself or to its owner; `additions`
  // receives the additions used.
  [[nodiscard]] virtual battle::PropertyRowPtr ApplyPet(battle::PropertyRowPtr row, bool isPet, const player::MyPetData& pet,
                                                        std::vector<battle::AdditionRowPtr>& additions) {
    (void)isPet; (void)pet; (void)additions;
    engine::UnfilledHook::Report("BattleSceneServices.ApplyPet", "app::RunSceneRows");
    return row;
  }
  // An ordinary pooled object of the template path at (0, 0), not synced.
  virtual engine::GameObject* Instantiate(const std::string& path) { (void)path; return nullptr; }

  // ---- the single-player run ----
  virtual void ShowSettingsPanel() {}
  virtual void HideSettingsPanel() {}
  [[nodiscard]] virtual bool InLobbySceneSet() { return false; }
  virtual void LoadScene(const std::string& name) { (void)name; }
  // The stored names of the run to offer for resuming (empty clears), in the stored preferences:
  // "LastJoinRoomName", and the deep-dark scene's and room's names under the local user id.
  virtual void SetLastJoinRoomName(const std::string& roomName);
  virtual void SetLastSpecialJoin(const std::string& sceneName, const std::string& roomName);
  // Every character's view jumps to its simulated position.
  virtual void SnapCharacterViews() {}
};

// The material charge of a run's light factors: each distinct factor id once, with its number of
// occurrences, in order of first occurrence; id = room name + "Factor".
std::shared_ptr<net::BaseProtocol> FactorMaterialUse(const std::string& uid, const std::string& capUid,
                                                     const std::string& roomName, const std::vector<int32_t>& factorIds);

class CustomTandemManager : public engine::Behaviour {
 public:
  static inline CustomTandemManager* instance = nullptr;
  static inline bool IsSingleMode = true;
  static inline bool IsBigMap = false;
  // Map-editor id of a shop NPC -> the shop triggers that sell through it.
  static inline std::map<std::string, std::vector<engine::Ref<battle::level::BaseTrigger>>> RefreshShopDic;
  // Not owned; the defaults when null.
  static inline BattleSceneServices* services = nullptr;
  static BattleSceneServices& Services();
  // The room data the providers read (the process-wide one by default).
  static inline RoomCustomDataManager* roomData = nullptr;
  static RoomCustomDataManager& Room();
  // The room's scene moves (leaving, the single-player end); a bare one over Room() when null.
  static inline SceneChanges* sceneChanges = nullptr;
  static SceneChanges& Scenes();

  static constexpr const char* kHudPrefab = "Assets.Resources.Prefab.UI.Game.GameCanvas.prefab";
  static constexpr const char* kPlayerPrefab = "Assets.Resources.Prefab.Battle.Character.Player.{0}.prefab";

  CustomTandemManager();
  ~CustomTandemManager() override;

  template <class T>
  static T* GetInstance() {
    return dynamic_cast<T*>(instance);
  }
  static bool IsInRoomPlay();
  // Whole seconds since 1970-01-01 00:00 UTC.
  static int64_t ConvertDateTimeToLong(std::chrono::system_clock::time_point t);

  int GetIndex() { return customIndex++; }
  void RefreshShop(const std::string& shopnpcid);
  // Called once by the lockstep manager when it starts: fills RefreshShopDic from the scene's shop
  // stands, switches off their NPCs and goods, the map builder's objects that start off and the
  // delay triggers' objects, and adds the builder's "Active" objects to the set (the lockstep
  // activates those in step with every peer).
  void InitDisactiveObjSet(std::vector<engine::Ref<engine::GameObject>>& set);

  // ---- virtual operations ----
  [[nodiscard]] virtual std::string forceShowLoadingBarsStr();
  virtual void CheckType() {}
  virtual void OnGameStarted();
  virtual void OnServerGameStarted();
  virtual void InitFactor();
  [[nodiscard]] virtual std::vector<int32_t> GetRoomCustomDataFactor(int type);
  virtual bool AutoAddComponent();
  virtual void AutoLoadSyncAndInstantiate();
  virtual engine::GameObject* InstantiatePlayerObject(sim::TDPlayer& player);
  virtual void CleanOnTrueDestroy();

  // ---- per-player data providers (lockstep player ids; computer players 50-59) ----
  [[nodiscard]] virtual battle::PropertyRowPtr GetPlayerProerptyConfig(int ownerId);
  [[nodiscard]] virtual std::string GetPlayerPrefabName(int id);
  [[nodiscard]] virtual battle::PropertyRowPtr GetTalent(battle::PropertyRowPtr row, int ownerId,
                                                         std::optional<std::vector<battle::AdditionRowPtr>>& additionRowList);
  [[nodiscard]] virtual battle::PropertyRowPtr GetPet(battle::PropertyRowPtr row, bool isPet, int ownerId,
                                                      std::vector<battle::AdditionRowPtr>& additionRowList);
  [[nodiscard]] virtual battle::SkinRowPtr GetPlayerSkin(int id);
  [[nodiscard]] virtual CardRowPtr GetPlayerWearAchievement(int id);
  [[nodiscard]] virtual std::string GetPlayerWeapon(int id);
  [[nodiscard]] virtual std::shared_ptr<player::MyPetData> GetMyPet(int id);
  [[nodiscard]] virtual std::string GetPlayerForginBottle(int id);
  [[nodiscard]] virtual std::string GetPlayerOutEffect(int id);
  [[nodiscard]] virtual net::StringArray GetPlayerShipEffect(int id);
  [[nodiscard]] virtual std::string GetPlayerHeadFrame(int id);
  [[nodiscard]] virtual std::vector<CardPackageRowPtr> GetBaseCardPackage();
  [[nodiscard]] virtual std::vector<CardPackageRowPtr> GetSelectRandomCardPackage(int id);
  [[nodiscard]] virtual std::vector<CardPackageRowPtr> GetRandomCardPackage(int id);
  [[nodiscard]] virtual int GetRandomType();
  [[nodiscard]] virtual net::IntArray GetPlayerSelectCardPackageCard(int id);
  [[nodiscard]] virtual std::string GetHookCardRewardRandomConfig();
  [[nodiscard]] virtual const battle::PlayerDataMap* GetPlayerDataDic(int id);
  [[nodiscard]] virtual sim::PlayerConnection GetPlayerConnection(int id);
  [[nodiscard]] virtual std::string GetPlayerAIBehaviour(int id);
  [[nodiscard]] virtual net::String GetPlayerName(int id);
  [[nodiscard]] virtual std::optional<std::vector<int32_t>> GetNewCardPackage(int id);
  [[nodiscard]] virtual const std::vector<CardRowPtr>& GetPlayerFactorCardList() const { return playerFactorCardList; }
  [[nodiscard]] virtual const std::vector<CardRowPtr>& GetEnemyFactorCardList() const { return enemyFactorCardList; }
  [[nodiscard]] virtual const std::vector<CardRowPtr>& GetEnemyStaticFactorCardList() const { return enemyStaticFactorCardList; }

  // The dark level of a draw: (n + 1) / 2 at difficulty 1, (n + 7) / 2 at difficulty 2, else 0.
  static int DarkFactorLevel(int lightFactors, int difficulty);
  // The vitality and material requests of a long-map run (one poll of the second timer, once the
  // room client is logged in).
  void SendVitalityAndMaterial();
  // The affixation entry of a run whose game type and scene ask for one; none otherwise.
  static std::shared_ptr<net::BaseProtocol> AffixationEntry(int gameType, const std::string& sceneName,
                                                            const std::string& uid, const std::string& roomName);

  int customIndex = 1;
  bool isCreatingPlayer = false;
  sim::TDPlayer* curCreatingPlayer = nullptr;
  sim::TandemManager* tandemManager = nullptr;
  std::vector<CardRowPtr> playerFactorCardList;
  std::vector<CardRowPtr> enemyFactorCardList;
  std::vector<CardRowPtr> enemyStaticFactorCardList;

 protected:
  // The creation hook. Subclasses run the base one first.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // The base creation steps; false when this component replaced itself.
  bool BaseCreation();
  // The player object of the hero's template ("kPlayerPrefab"), made with isCreatingPlayer set;
  // the path goes into the player's replay record.
  engine::GameObject* InstantiatePlayerPrefab(sim::TDPlayer& player, const std::string& heroName);
  // A resumed level whose replay file exists records on; a recorder starts when none runs.
  void ResumeReplayRecording();
  // The replay recorder of this level, handed to the lockstep as its replay sink (beside a sink
  // the lockstep already had).
  void StartReplayRecorder();
  [[nodiscard]] const std::shared_ptr<SaveRecordManager>& Recorder() const { return recorder_; }

 private:
  void AddFactor(int32_t id, bool dropLight, bool dropDark);
  void RemoveTimers();
  // Every 0.5 s of real time from 0.5 s on, until the room client is logged in: then the step
  // runs once and the timer (whose handle is kept in handle) ends.
  int PollUntilLoggedIn(void (CustomTandemManager::*step)(), int& handle);

  void AttachReplayRecorder();
  void StopReplayRecorder();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<SaveRecordManager> recorder_;
  std::unique_ptr<sim::ISyncedDataSink> replayTee_;
  int checkTypeTimer_ = -1;
  int vitalityTimer_ = -1;
};

}  // namespace match
