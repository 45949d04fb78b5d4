#pragma once
// End-of-run rewards (CountConfig) and revive prices (ReviveConfig). The row key of a finished
// run is composed by net::CountRowKey.
//
// Amounts of a row for a run of `players` players, all integer arithmetic:
//   r = draw(AddRange[0], AddRange[1]) + PlayerNumAdd[players - 1], shared by diamonds and
//   experience; certificates are the base alone; doll-machine coins, crystals and summon stones
//   each base + (own draw when range[1] != 0) + own player list[players - 1]; a key the account
//   has not passed yet adds every first-pass column. draw(low, high) is uniform over the closed
//   range, from an ordinary generator outside the simulation. Sums wrap at 32 bits as the
//   game's integers do.

#include <cstdint>
#include <functional>
#include <optional>

#include "config/tables/CountConfig.h"
#include "config/tables/ReviveConfig.h"

namespace config {

struct CountRewardAmounts {
  int32_t diamond = 0, exp = 0, certificate = 0, dollMachineCoin = 0, crystal = 0, summonStone = 0;
  bool operator==(const CountRewardAmounts&) const = default;
};

using InclusiveDraw = std::function<int32_t(int32_t low, int32_t high)>;

// A range list of fewer than two elements or a player list without the entry is a data error
// (std::out_of_range). Draws come in the order diamonds/experience, coins, crystals, stones.
CountRewardAmounts CountRewards(const CountConfigRow& row, int32_t players, bool firstPass, const InclusiveDraw& draw);

// The revive panel's key: the game type, or 2 + 10 * difficulty on the long map.
int32_t ReviveConfigKey(int32_t gameType, int32_t difficulty);

// The price of a player's next revive after `revivesUsed`; none when no more may be bought.
std::optional<int32_t> RevivePrice(const ReviveConfigRow& row, int32_t revivesUsed);

// Whether the match runs a revive countdown when every player is dead: the game type has a row
// with prices and the game mode is the normal one.
bool OffersReviveCountdown(int32_t gameType, bool normalGameMode);

}  // namespace config
