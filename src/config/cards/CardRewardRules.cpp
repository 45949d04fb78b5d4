/*
 * Resolves a reward set to concrete offers in three steps: DrawRewardList picks a list key,
 * MergeCharacterAddition joins that list's row with a character's extra row, and DrawRewardOffers
 * selects entry positions and reads the parallel lists at them. The draws consume the shared
 * stream, so their number and order are part of the result.
 */
#include "config/cards/CardRewardRules.h"

#include <stdexcept>

namespace config {

namespace {

template <class T>
void AppendList(std::optional<std::vector<T>>& to, const ConfigList<T>& from) {
  if (!from) return;
  // The target stays none only while no appended row has the list; DrawRewardOffers treats none
  // differently from an empty list.
  if (!to) to.emplace();
  to->insert(to->end(), from->begin(), from->end());
}

template <class T>
void AppendList(std::vector<T>& to, const ConfigList<T>& from) {
  if (from) to.insert(to.end(), from->begin(), from->end());
}

void Append(RewardEntries& entries, const CardRewardConfigRow& row) {
  // The counts add up: 2 from the row and 1 from the addition give 3 draws over the combined
  // entries.
  entries.surelyNum += row.SurelyNum;
  AppendList(entries.probability, row.Probability);
  AppendList(entries.type, row.Type);
  AppendList(entries.config, row.Config);
  AppendList(entries.canSeeType, row.canSeeType);
}

}  // namespace

std::string DrawRewardList(const CardRewardRandomConfigRow& set, const StreamRange& range) {
  if (!set.CardRewardConfig || set.CardRewardConfig->empty()) {
    throw std::out_of_range("CardRewardRandomConfig " + set.ID + " has no CardRewardConfig");
  }
  if (!set.Probability) return set.CardRewardConfig->front();
  const size_t pick = PickThousandths(*set.Probability, sim::RandomSeedType::Normal, range);
  return set.CardRewardConfig->at(pick);
}

RewardEntries MergeCharacterAddition(const CardRewardConfigRow& row, int characterIndex) {
  RewardEntries entries;
  Append(entries, row);
  const auto& special = row.SpecialCharacterConfig;
  // A negative index or one past the list adds nothing.
  if (special && characterIndex >= 0 && static_cast<size_t>(characterIndex) < special->size()) {
    const std::string& key = (*special)[static_cast<size_t>(characterIndex)];
    if (!key.empty()) Append(entries, *CardRewardConfig::Current().Get(key));
  }
  return entries;
}

std::vector<RewardOffer> DrawRewardOffers(const RewardEntries& entries, const StreamRange& range) {
  std::vector<size_t> chosen;
  if (!entries.probability) {
    for (size_t i = 0; i < entries.config.size(); ++i) chosen.push_back(i);
  } else {
    const std::vector<int>& weights = *entries.probability;
    const int total = SumWeights(weights);
    if (entries.surelyNum > 0) {
      chosen = DrawDistinct(weights, entries.surelyNum, total, sim::RandomSeedType::Normal, range);
    } else {
      for (size_t i = 0; i < weights.size(); ++i) {
        // Each entry takes its own draw, so several or none may be offered. Weights {1, 3} give
        // total 4: the first entry needs a 0, the second 0 to 2. A total of 0 or less draws
        // nothing.
        if (total > 0 && range(0, total, sim::RandomSeedType::Normal) < weights[i]) chosen.push_back(i);
      }
    }
  }
  std::vector<RewardOffer> offers;
  for (const size_t i : chosen) {
    // The checked at() calls turn a list too short for the chosen position into an exception.
    const int seen = entries.canSeeType ? entries.canSeeType->at(i) : 0;
    offers.push_back({entries.type.at(i), entries.config.at(i), seen});
  }
  return offers;
}

}  // namespace config
