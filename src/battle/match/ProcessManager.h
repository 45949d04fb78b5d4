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
#include <span>
#include <string>
#include <vector>

#include "battle/ai/CampManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/level/SceneReplacement.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"

namespace match {

enum class GameMode : int { Normal = 0, PKMode = 1, Escape = 2, AllDeadPass = 3 };

// Reads a game mode by member name, ignoring case; false for an unknown name.
bool ParseGameMode(std::string_view text, GameMode& mode);

// What the process needs of the level, the settlement, the music and the characters. The
// defaults do nothing (no level change, no settlement, no characters to make invincible).
class ProcessServices {
 public:
  virtual ~ProcessServices() = default;
  [[nodiscard]] virtual std::string ActiveSceneName() { return {}; }
  // The scene data's value of a key ("GameMode", "BGM"); empty when absent.
  [[nodiscard]] virtual std::string SceneData(const std::string& key) { (void)key; return {}; }
  // Everybody was down for 2 s in an all-dead-pass level: the level passes.
  virtual void ChangeSceneAllPlayerDead() {}
  // Builds, sends and queues the settlement.
  virtual void SendCountToServer(bool force) { (void)force; }
  virtual void PlayMusic(const std::string& name, bool loop) { (void)name; (void)loop; }
  // The character of holder index, when alive, becomes invincible; false when it is dead or gone.
  virtual bool MakeInvincibleIfAlive(int holderIndex) { (void)holderIndex; return false; }
  // Raises a game event (the event bus by default).
  virtual void Raise(const std::string& name);
  virtual void Raise(const std::string& name, int value);
  virtual void Raise(const std::string& name, bool value);
};

class ProcessManager : public sim::TandemBehaviour, public ICustomSerializeInGameScene {
 public:
  static constexpr int CountIntArrayLength = 8;
  static ProcessManager* Instance;

  ProcessManager();
  ~ProcessManager() override;

  // Not owned; the defaults when unset.
  void SetServices(ProcessServices* services) { services_ = services; }

  // Reads the scene's game mode and the scale caps; in PK mode installs the PK camp tables.
  void Awake() override;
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

  // One line per statistics row: "key: v0 v1 ... \n".
  [[nodiscard]] std::string GetDebugCountDic() const;

  // ICustomSerializeInGameScene: the statistics as one int array of (key, 8 values) groups.
  [[nodiscard]] CustomSerializeName GetCustomSerializeName() const override { return CustomSerializeName::ProcessManager; }
  [[nodiscard]] std::vector<uint8_t> CustomSerialize() override;
  // Restores the statistics from the room's saved bytes; a damaged array is refused (logged) and
  // every player starts from zero.
  void CustomDeserialize(std::span<const uint8_t> bytes) override;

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

  ProcessServices* services_ = nullptr;
  config::SceneReplacement replacement_;
};

}  // namespace match
