#pragma once
// What an account looks like in the game server's database: the worn head, head frame and
// birth-and-revive effect, the looks it owns by kind, the looks lent to it for a while, and the ship decorations in force by body
// slot (hero skins are HeroRecords'). Built into the login reply and checked against what a
// client publishes of its looks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/ShipEffectConfig.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

enum class Look : int { Head = 0, Frame = 1, OutEffect = 2, ShipEffect = 3 };

// The head and frame every account wears until it chooses another.
inline constexpr const char* kDefaultHead = "10000";
inline constexpr const char* kDefaultHeadFrame = "12000";
// The birth-and-revive effect of an account that put none in force.
inline constexpr const char* kDefaultOutEffect = "0";

// The number of ship slots: the first ship row's decoration count (every ship has as many).
size_t ShipSlotCount(const config::ShipEffectConfig& ships);
// Whether `looks` names, for each of `slots` slots, a decoration some ship row offers there.
bool FitsShipSlots(const config::ShipEffectConfig& ships, const std::vector<std::string>& looks, size_t slots);

class AppearanceRecords {
 public:
  explicit AppearanceRecords(AccountStore& store) : db_(store.Handle()) {}

  std::vector<std::string> Owned(const std::string& uid, Look kind);
  bool Owns(const std::string& uid, Look kind, const std::string& look);
  void Add(const std::string& uid, Look kind, const std::string& look);

  // The worn head ("player_head"), frame ("player_head_frame") or effect ("cur_out_effect").
  std::string Worn(const std::string& uid, const char* column);
  void Wear(const std::string& uid, const char* column, const std::string& look);
  // The head and frame others see the account in: the worn ones, the defaults until it chose.
  std::string ShownHead(const std::string& uid);
  std::string ShownHeadFrame(const std::string& uid);

  // A look lent until a Unix second (kept after it ends: the login lists it as the client
  // shows it); none when never lent.
  std::optional<int64_t> LentUntil(const std::string& uid, Look kind, const std::string& look);
  void Lend(const std::string& uid, Look kind, const std::string& look, int64_t until);

  std::vector<std::string> ShipSlots(const std::string& uid);
  void SetShipSlots(const std::string& uid, const std::vector<std::string>& looks);

  void FillLogin(const std::string& uid, net::S2C_Login& reply);

 private:
  sqlite3* db_;
};

}  // namespace gameserver
