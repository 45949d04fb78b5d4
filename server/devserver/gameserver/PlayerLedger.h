#pragma once
// The progression side of an account in the game server's database: balances by money type
// (0 diamond, 1 new-year money, 2 stars, 3 claw-machine coins, 4 crystal, other ids materials),
// heroes, the hunter rank and the figures its requirements read, and the vitality and free-egg
// clocks. Spending is all or nothing.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

class PlayerLedger {
 public:
  explicit PlayerLedger(AccountStore& store) : store_(store), db_(store.Handle()) {}

  int Balance(const std::string& uid, int type);
  // The materials the account holds (id, amount above 0), by id.
  std::vector<std::pair<int, int>> Materials(const std::string& uid);
  // Subtracts every (type, amount) pair, or nothing when one balance is short or an amount is
  // negative; true when spent.
  bool Spend(const std::string& uid, const std::vector<std::pair<int, int>>& costs);
  // Adds to a balance; false, changing nothing, past what a 32-bit reply field carries.
  bool Add(const std::string& uid, int type, int amount);

  // -1 when the account does not own the hero.
  int HeroLevel(const std::string& uid, int role);
  void SetHeroLevel(const std::string& uid, int role, int level);

  int HunterLevel(const std::string& uid);
  void SetHunterLevel(const std::string& uid, int level);
  // Raises the rank from `from` to `from` + 1 in one step; false, changing nothing, when the
  // rank is no longer `from`.
  bool RaiseHunterLevel(const std::string& uid, int from);

  // Game type -> the highest level a counted settlement reached in it.
  std::map<int, int> Progress(const std::string& uid);
  void RecordProgress(const std::string& uid, int gameType, int level);
  // Cards drawn from the card pools over the account's life.
  int CardsDrawn(const std::string& uid);
  void AddCardsDrawn(const std::string& uid, int num);
  // Whether a page of the card deck was ever changed.
  bool DeckEdited(const std::string& uid);
  void MarkDeckEdited(const std::string& uid);
  // Daily-task rewards received over the account's life.
  int DailyTasksClaimed(const std::string& uid);

  // Vitality and the time its last point was counted.
  std::pair<int, int64_t> Vitality(const std::string& uid);
  void SetVitality(const std::string& uid, int value, int64_t at);

  int64_t FreeSmashAt(const std::string& uid);
  void SetFreeSmashAt(const std::string& uid, int64_t at);

 private:
  AccountStore& store_;
  sqlite3* db_;
};

}  // namespace gameserver
