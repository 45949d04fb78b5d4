#pragma once
// ProcessManager: the match process of a lockstep scene. It decides what a death means in the
// scene's game mode: counts the players still alive, makes the last survivor of a PK match
// invincible, passes an all-dead-pass level when everybody is down, runs the revive count-down
// and declares game over. It also carries its per-player statistics from level to level through
// the room, caps bullet and character scales and answers the scene's id replacements.
//
// Every rule runs inside the lockstep callbacks on simulation-time timers, so the pass, revive
// and game-over decisions land on the same tick on every peer.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <memory>
#include <set>

#include "battle/ai/CampManager.h"
#include "battle/match/MatchNpcCarry.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/TriggerObjCardDic.h"
#include "config/level/SceneReplacement.h"
#include "platform/log/UnfilledHook.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"

namespace net {
class BaseProtocol;
class C2S_Count;
class C2S_DailyTask;
}

namespace match {

enum class GameMode : int { Normal = 0, PKMode = 1, Escape = 2, AllDeadPass = 3 };

// Reads a game mode by member name, ignoring case; false for an unknown name.
bool ParseGameMode(std::string_view text, GameMode& mode);

// The local player's end of a run, for its settlement: who it is, the room's users, and what its
// character (or, without one, its carried data) holds.
struct LocalRunEnd {
  std::string userId;
  int holderIndex = 0;                   // the local lockstep player's index
  int roomPlayerId = 0;                  // its id in the room
  std::vector<std::string> roomUserIds;  // every room player's user id, in player-list order
  bool hasCharacter = false;
  int money = 0, star = 0, diamond = 0, exp = 0, crystal = 0, newYearMoney = 0;
  std::vector<std::pair<int, int>> materials;  // (MaterialConfig position, count)
  std::vector<std::shared_ptr<net::C2S_DailyTask>> dailyTasks, achievements;
  std::set<std::string> passCountConfigSet;
  bool connected = false;  // logged in to the game server
};

// What the process needs of the level, the settlement, the music and the characters. The hooks
// a running match must fill (marked "Seam": the scene data, the game mode's death rules, the
// music) report themselves unfilled; every other default is the real behaviour of a peer
// without that part (no settlement, no log, no panel) or presentation only.
class ProcessServices {
 public:
  virtual ~ProcessServices() = default;
  static void Unfilled(std::string_view hook) { engine::UnfilledHook::Report(hook, "app::SessionProcessServices"); }
  [[nodiscard]] virtual std::string ActiveSceneName() { return {}; }
  // The scene data's value of a key ("GameMode", "BGM"); empty when absent.
  // Seam.
  [[nodiscard]] virtual std::string SceneData(const std::string& key) {
    (void)key;
    Unfilled("ProcessServices.SceneData");
    return {};
  }
  // Whether the scene data holds the key at all ("NoSerializeNPC", "NoSerializePet" count when
  // present, whatever their value); by default, whether its value is not empty.
  [[nodiscard]] virtual bool HasSceneData(const std::string& key) { return !SceneData(key).empty(); }
  // Everybody was down for 2 s in an all-dead-pass level: the level passes. Seam.
  virtual void ChangeSceneAllPlayerDead() { Unfilled("ProcessServices.ChangeSceneAllPlayerDead"); }
  // The local player's side of the settlement.
  virtual LocalRunEnd LocalEnd() { return {}; }
  // Sends the settlement (when connected) and queues it for resending.
  virtual void DeliverCount(const std::shared_ptr<net::C2S_Count>& count, bool connected) { (void)count; (void)connected; }
  // A request sent without encryption (the light factors' material charge).
  virtual void SendPlain(const std::shared_ptr<net::BaseProtocol>& message) { (void)message; }
  // The material charge sent again and handed to the resend queue (a single player's run).
  virtual void ResendMaterial(const std::shared_ptr<net::BaseProtocol>& message) { (void)message; }
  // The account's deep-dark run time, whose run flag it clears. Seam.
  virtual int32_t TakeDeepDarkTime() {
    Unfilled("ProcessServices.TakeDeepDarkTime");
    return 0;
  }
  // The stored state of a finished deep-dark run of the user is forgotten (times, level, shop
  // time, the run's names) and the account's time difference reset. Seam.
  virtual void ForgetDeepDarkRun(const std::string& uid) {
    (void)uid;
    Unfilled("ProcessServices.ForgetDeepDarkRun");
  }
  // The upload store's mark of the room: 2 from the arbitration player, 1 from the others.
  virtual void MarkUploadRecord(const std::string& roomName, int state) { (void)roomName; (void)state; }
  // Analytics: the diamonds of a run (reason 2 adventure map, 3 the other game types).
  virtual void OnRewardDiamond(int32_t diamonds, int reason) { (void)diamonds; (void)reason; }
  // The lobby's start flag: cleared when a settlement goes out.
  virtual void SetLobbyCanBegin(bool canBegin) { (void)canBegin; }
  // A draw from low to high inclusive, outside the simulation. A seam: low, reported unfilled.
  virtual int32_t DrawInclusive(int32_t low, int32_t high);
  // Seam.
  virtual void PlayMusic(const std::string& name, bool loop) { (void)name; (void)loop; Unfilled("ProcessServices.PlayMusic"); }
  // The character of holder index, when alive, becomes invincible; false when it is dead or gone.
  // Seam.
  virtual bool MakeInvincibleIfAlive(int holderIndex) {
    (void)holderIndex;
    Unfilled("ProcessServices.MakeInvincibleIfAlive");
    return false;
  }
  // Raises a game event (the event bus by default).
  virtual void Raise(std::string_view name);
  virtual void Raise(std::string_view name, int value);
  virtual void Raise(std::string_view name, bool value);
  virtual void Raise(std::string_view name, int holder, int value);
  // The match log's gold total of a player, at position holder index - 1 (when a log exists).
  virtual void AddMatchLogGold(int position, int num) { (void)position; (void)num; }

  // ---- the scene's set-up ----
  // The template "FactorEmptyStatic", made in the simulation at the centre of the path grid
  // (the holder of the enemies' fixed factor cards).
  virtual void InstantiateFactorEmptyStatic() {}
  // The scene-name banner of a run, a second after the game runs against server time.
  virtual void ShowSceneNameBanner() {}
  virtual void HidePanel(const std::string& path) { (void)path; }
  // The battle scene's NPC manager was made (ProcessManager::npcManager) and is about to go.
  virtual void CreateNpcManager() {}
  virtual void DestroyNpcManager() {}
  // The long-map animation panel, in its first-level (Begin) or later (Middle) form.
  virtual void ShowLongMapAnimation(bool begin) { (void)begin; }
  virtual void PauseMusic() {}
  // The lobby and beginner-guide scenes skip the battle scene's managers.
  [[nodiscard]] virtual bool IsLobbyOrGuideScene() { return false; }
};

// A scene decoration that shows one of several variants. Those that choose inside the simulation
// draw on the Normal stream when the match process starts, so every peer shows the same one.
class IRandomVariant {
 public:
  virtual ~IRandomVariant() = default;
  [[nodiscard]] virtual bool ChoosesInSimulation() const = 0;
  // The variant is drawn in [VariantMin, VariantMax).
  [[nodiscard]] virtual int VariantMin() const = 0;
  [[nodiscard]] virtual int VariantMax() const = 0;
  virtual void ChooseVariant(int variant) = 0;
};

class ProcessManager;

// The players' task counters of one level, made by the library that holds them (installed in
// ProcessManager::runTasksFactory) and owned by the process.
class IRunTasks {
 public:
  virtual ~IRunTasks() = default;
  // The scene ends: every counter lets go of its events.
  virtual void Destroy() = 0;
  // One player's report of one family (daily tasks or achievements), in the settlement's form.
  [[nodiscard]] virtual std::vector<std::shared_ptr<net::C2S_DailyTask>> Report(CustomSerializeName family,
                                                                              int playerId) = 0;
};

// Also the tracking parent of the scene's pick-up and NPC state: its rules' state (the four
// replacement tables, the thrown cards, the revive timer, the smallest active player and the
// living count) is registered with the state tracker when it wakes.
class ProcessManager : public sim::TandemBehaviour, public ICustomSerializeInGameScene, public sim::IAddTrackingObj {
 public:
  static constexpr int CountIntArrayLength = 8;
  static ProcessManager* Instance;

  ProcessManager();
  ~ProcessManager() override;

  // Not owned; the defaults when unset.
  void SetServices(ProcessServices* services) { services_ = services; }
  [[nodiscard]] ProcessServices& GetServices() { return Services(); }

  // Makes the task counters at each level start of a run; none installed: no counters.
  static inline std::function<std::unique_ptr<IRunTasks>(ProcessManager&)> runTasksFactory;
  std::unique_ptr<IRunTasks> runTasks;

  // The thrown cards lying on the ground, each kept by its pick-up object until taken again.
  TriggerObjCardDic triggerObjCardDic;
  // The NPCs that follow the players from level to level: made when a run's scene starts, except
  // in PK mode, on the adventure map and in scenes whose data holds "NoSerializeNPC".
  std::unique_ptr<battle::talk::NPCManager> npcManager;

  // Reads the scene's game mode and the scale caps; in PK mode installs the PK camp tables. Also
  // sets the broadphase's buckets, which the lockstep manager makes when it starts.
  void Awake() override;
  // The scene data's "GameMode" and what it installs (the PK camp tables, the camps' own
  // collisions, the broadphase's trees). Read as the process wakes with its services, else by
  // its owner once they and the level file are there.
  void ApplySceneGameMode();
  // Joins the lockstep manager's game start (OnGameStarted).
  void Start() override;
  // The pick-up manager and the scene's id replacements.
  void OnGameStarted();
  void OnSyncedStart() override;
  void OnSyncedUpdate() override;
  void OnDestroy() override;

  void PlayerDead();
  void PlayerReborn();
  void PlayerGameOver();
  [[nodiscard]] bool IsDelayGameOverTime() const;

  [[nodiscard]] sim::FP GetBulletScale(sim::FP scaleMul) const { return scaleMul <= maxBulletScale ? scaleMul : maxBulletScale; }
  [[nodiscard]] sim::FP GetCharacterScale(sim::FP scaleMul) const {
    return scaleMul <= maxCharacterScale ? scaleMul : maxCharacterScale;
  }

  // The scene's id replacements (set up when the game starts); the id itself when none.
  void SetUpReplacement(std::string_view sceneName, int32_t key);
  [[nodiscard]] std::string GetBigAIBormConfigReplace(std::string_view id) const;
  [[nodiscard]] std::string GetAIBornConfigReplace(std::string_view id) const;
  [[nodiscard]] std::string GetCharacterPrefabInitReplace(std::string_view id) const;
  [[nodiscard]] std::string GetShopRandomConfigReplace(std::string_view id) const;

  // ---- statistics (callers pass the counting player's holder index; 0: nobody) ----
  void KillEnemy(int player);
  // The enemies and bosses credited to the player so far (0 without a row).
  [[nodiscard]] int KillCount(int player) const;
  [[nodiscard]] int BossKillCount(int player) const;
  void KillCaptainEnemy(int player);
  // A kill of a boss; longMapBoss: its buff types hold 1005; bossRow: its PropertyConfig position.
  void KillBoss(int player, bool longMapBoss, int bossRow);
  void HurtEnemy(int player, int damage);
  void HurtBoss(int player, int damage);
  void GetGold(int player, int num);
  void BeHurt(int player, int damage);
  void Save(int player);

  // ---- settlement ----
  // The factors and amounts (computed once per scene) and the experience of the last settlement.
  void CalculateReward(bool isExitForce, std::vector<int32_t>& mulArray, std::vector<int32_t>& numArray, int& outExp);
  // Builds the settlement (null in the training room) and, unless a replay is watched, sends and
  // queues it: once per run, a later call of the same run builds it for the result screens only.
  std::shared_ptr<net::C2S_Count> SendCountToServer(bool isExitForce);
  // The run whose settlement was queued last ("" before any).
  static inline std::string lastSettledRun;
  static constexpr int32_t kBossRecordKey = -1;

  std::optional<std::vector<int32_t>> rewardMulArray;
  std::vector<int32_t> rewardNumArray;
  int exp = 0;
  std::shared_ptr<net::C2S_Count> countProtocol;

  // One line per statistics row: "key: v0 v1 ... \n".
  [[nodiscard]] std::string GetDebugCountDic() const;

  // ICustomSerializeInGameScene: the statistics as one int array of (key, 8 values) groups.
  [[nodiscard]] CustomSerializeName GetCustomSerializeName() const override { return CustomSerializeName::ProcessManager; }
  [[nodiscard]] std::vector<uint8_t> CustomSerialize() override;
  // Restores the statistics from the room's saved bytes; a damaged array is refused (logged) and
  // every player starts from zero.
  void CustomDeserialize(std::span<const uint8_t> bytes) override;

  // The broadphase's tree keys (layer masks) in lookup order: eleven buckets, or one for every
  // layer in PK mode.
  static std::vector<int> BroadphaseTreeKeys(bool pkMode);
  // The long-map banner for the room's special map and path position.
  void SetAnimator();

  // The PK camp tables: rows for Camp_1 to Camp_6; Camp_7 and Camp_8 get empty rows.
  static std::array<battle::ai::CampManager::Row, 8> PkAimTable();
  static std::array<battle::ai::CampManager::Row, 8> PkAttackTable();

  GameMode curGameMode = GameMode::Normal;
  sim::FP maxBulletScale = sim::FP(0);
  sim::FP maxCharacterScale = sim::FP(0);
  std::map<int, std::array<int32_t, CountIntArrayLength>> countDic;
  int livePlayer = 0;
  bool isGameOver = false;
  int reviveTimerIndex = -1;
  int oldSmallestAndActived = -1;
  std::vector<int> KillBossList;

 private:
  ProcessServices& Services();
  void GameOver();
  void ZeroCounts();
  std::array<int32_t, CountIntArrayLength>* Row(int player);
  void ComputeFactors(bool isExitForce, const LocalRunEnd& local);

  ProcessServices* services_ = nullptr;
  config::SceneReplacement replacement_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool npcManager_ = false;
  std::unique_ptr<MatchNpcCarryWorld> npcWorld_;
};

}  // namespace match
