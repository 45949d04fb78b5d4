#pragma once
// The developer console: a command typed on one peer travels in key 9 of that player's per-tick
// input record as "{type}${argument}${index}" and runs on every peer on the same tick. Each
// player's character remembers the next index it accepts, so a command runs once although its
// text is sent on every tick until the issuer sees it run.
//
// Developer builds only: elsewhere SetCommand refuses and HandleCommand ignores every command.
// A malformed command (not three parts, an index or number that is not an integer, an empty id)
// is refused with one error line and runs nowhere; a failing effect (an id missing from its
// table) is caught and logged, never thrown inside the tick. Both depend only on the text, so
// every peer refuses alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "core/DevBuild.h"

namespace match {

enum class CommandType : int {
  Weapon = 0, SkillHolder = 1, Card = 2, Money = 3, DestroyCard = 4, Treasure = 5, Bottle = 6,
  CreateWarpGate = 7, Revive = 8, DeadImmediately = 9, ChangeCameraOrthographic = 10, UnlockAllItem = 11,
  DailyTask = 12, AchievementTask = 13, Diamond = 14, NewYearMoney = 15, Star = 16, DollMachineCoin = 17,
  Certificate = 18, Crystal = 19, HandUpMode = 23, DisableHandUpMode = 24, MaterialFall = 25,
  MaterialAdd = 26, UnlockAllNewCard = 27, RefreshDailyTask = 28, ThrowWeapon = 29,
};

// The character a command acts on, and the game's effects (filled by the characters' side).
class IConsoleTarget {
 public:
  virtual ~IConsoleTarget() = default;
  [[nodiscard]] virtual bool IsLocalPlayer() const = 0;
  [[nodiscard]] virtual int CommandIndex() const = 0;
  virtual void SetCommandIndex(int index) = 0;

  virtual void SpawnWeapon(const std::string& weaponId) = 0;
  virtual void SpawnSkillHolder(const std::string& id) = 0;
  virtual void SpawnCard(const std::string& cardId) = 0;
  virtual void AddMoney(int amount) = 0;
  // Called from the highest index down.
  virtual void ThrowCard(int slotIndex) = 0;
  virtual void SpawnTreasure(const std::string& id) = 0;
  virtual void SpawnBottle(const std::string& id) = 0;
  virtual void CreateWarpGate() = 0;
  virtual void Revive() = 0;  // nothing once the match is over
  virtual void DieImmediately() = 0;
  virtual void CompleteDailyTask(const std::string& id) = 0;
  virtual void CompleteAchievementTask(const std::string& id) = 0;
  virtual void SetHandUpMode(bool on, const std::string& treeName) = 0;
  virtual void SpawnMaterialFall(const std::string& id) = 0;
  virtual void ThrowCurrentWeapon() = 0;
};

class GameConsole {
 public:
#if GAME_DEV_BUILD
  static inline bool developerBuild = true;
#else
  static inline bool developerBuild = false;
#endif
  static inline std::string GMCommand;

  struct Command {
    int type = 0;
    std::string argument;
    int index = 0;
  };
  // The command's parts, or nothing for a malformed text.
  static std::optional<Command> Parse(std::string_view text);

  // Queues a command for the local player, whose next command index is localCommandIndex. False
  // (with a message) outside developer builds, without a scene manager, or for an argument the
  // type cannot take.
  static bool SetCommand(int type, const std::string& argument, int localCommandIndex, bool sceneManagerExists);
  static const std::string& GetCommand() { return GMCommand; }
  // Runs a player's key-9 text on that player's character; every peer calls it alike.
  static void HandleCommand(const std::string& command, IConsoleTarget& holder);

 private:
  static bool ArgumentFits(int type, const std::string& argument);
};

}  // namespace match
