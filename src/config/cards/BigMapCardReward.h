#pragma once
// The card reward sets of the big map's nodes: the row key of a node and slot, and the draw.
//
// The draws come from a simulated random stream that the caller names, never from a
// general-purpose generator: every peer of the room then draws the same sets in the same order,
// and the draws are part of the checked simulation state.

#include <string>

#include "config/items/WeightedPick.h"
#include "config/tables/BigMapTypeCardRandomConfig.h"

namespace config {

// The stream the big map draws its reward sets from.
inline constexpr sim::RandomSeedType kBigMapRewardStream = sim::RandomSeedType::Normal;

struct BigMapNodeSetting {
  int bigMapType = 0;        // as the map data assigns it (4 the boss node)
  int gameType = 0;
  int difficulty = 0;
  int roomPlayerCount = 1;   // type 7 counts as 2 in a room of one player
  int specialMapCount = 0;   // game type 2 only; none recorded counts as 1
  int lightFactorCount = 0;  // game type 2 only
};

// A key is made of room values any room member may write. Within these bounds every key fits the
// int range; beyond them the key is refused (kNoBigMapRewardKey: no row, no draw), logged, on
// every peer alike.
inline constexpr int kMaxBigMapKeyValue = 100000;   // |node type|, |game type|, |difficulty|
inline constexpr int kMaxBigMapSpecialMaps = 10000;  // the long map's special entries
inline constexpr int kNoBigMapRewardKey = -2147483647 - 1;

// Whether a key can be made of these values; false (logged) when one is past its bound.
bool BigMapRewardValuesFit(int type, int gameType, int difficulty, int specialMaps);

// type + 1000 game type + 100 difficulty + 10000 slot, and in game type 2 also 100000 special
// maps + 10 light-factor bucket (0 below 3, 1 for 3 or 4, 2 from 5); kNoBigMapRewardKey for values
// past their bounds.
int BigMapCardRewardKey(const BigMapNodeSetting& node, int slot);

// The set of one slot: none ("") for a key without row or an empty drawn entry; an empty
// Probability takes the first set without a draw, otherwise one draw in 0 to 999 on the stream
// (past the weights: the first set).
std::string DrawBigMapCardRewardSet(int key, sim::RandomSeedType stream = kBigMapRewardStream,
                                    const StreamRange& range = SimulatedRange);

// The three slots of a node, in slot order, joined by "%".
std::string BigMapNodeRewards(const BigMapNodeSetting& node, sim::RandomSeedType stream = kBigMapRewardStream,
                              const StreamRange& range = SimulatedRange);

}  // namespace config
