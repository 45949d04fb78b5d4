#pragma once
// How the level's reward logic reads a reward set for one player: the reward list drawn from the
// set, the character's additions merged in, and the entries offered. Every draw is on the Normal
// stream, so all peers of a room build the same offers.

#include <optional>
#include <string>
#include <vector>

#include "config/items/WeightedPick.h"
#include "config/tables/CardRewardConfig.h"
#include "config/tables/CardRewardRandomConfig.h"

namespace config {

// The reward list key of the set: one draw in 0 to 999, the first entry whose running total
// exceeds it, the first entry past the weights; an empty Probability takes the first entry without
// a draw. A set without reward lists throws std::out_of_range.
std::string DrawRewardList(const CardRewardRandomConfigRow& set, const StreamRange& range = SimulatedRange);

// A reward list with the entries of its character addition appended.
struct RewardEntries {
  int surelyNum = 0;
  std::optional<std::vector<int>> probability;  // none: every entry, in order
  std::vector<int> type;
  std::vector<std::string> config;
  std::optional<std::vector<int>> canSeeType;   // none: every entry shown openly
};

// The row's entries; when SpecialCharacterConfig has a non-empty entry at characterIndex, that
// row (CardRewardConfig.Get) adds its four lists after the row's and its SurelyNum.
RewardEntries MergeCharacterAddition(const CardRewardConfigRow& row, int characterIndex);

struct RewardOffer {
  int itemType = 0;
  std::string config;
  int canSeeType = 0;
  bool operator==(const RewardOffer&) const = default;
};

// With weights: SurelyNum distinct entries in draw order, each draw over the weights not drawn
// yet; SurelyNum 0 offers each entry on its own with the chance weight / sum. Without weights:
// every entry in order. Lists shorter than the entries throw std::out_of_range.
std::vector<RewardOffer> DrawRewardOffers(const RewardEntries& entries, const StreamRange& range = SimulatedRange);

}  // namespace config
