/*
 * Builds the card side of tower and deep-dark periods, reads milestone states and picks the scene
 * that follows a deep-dark level. Both period tables share one template and one list filter, so a
 * change there affects the two modes alike.
 */
#include "config/level/TowerTables.h"

#include "config/tables/DeepDarkMapConfig.h"

namespace config {

namespace {

// Unlike a level row's card group, weights without cards are drawn over an empty card list, so
// a drawn card fails as reading past the list.
template <class Row>
CardDrawPlan PeriodPlan(const Row& row) {
  CardDrawPlan plan = MakeCardDrawPlan(row.CardSurelyNum, row.CardProbability, row.CardConfig);
  // Overrides the plan just for weights without a card list; with CardConfig present, even if
  // empty, MakeCardDrawPlan's result stands.
  if (row.CardProbability && !row.CardConfig) {
    plan.weights = row.CardProbability;
    plan.cards = MakeConfigList<std::string>();
  }
  return plan;
}

// An absent list stays nullopt, while a list of nothing but empty names gives a present, empty
// vector.
std::optional<std::vector<std::string>> NonEmptyEntries(const ConfigList<std::string>& list) {
  if (!list) return std::nullopt;
  std::vector<std::string> cards;
  for (const std::string& id : *list) {
    if (!id.empty()) cards.push_back(id);
  }
  return cards;
}

}  // namespace

CardDrawPlan PeriodCardPlan(const NewTowerConfigRow& row) { return PeriodPlan(row); }

CardDrawPlan PeriodCardPlan(const NewDeepDarkConfigRow& row) { return PeriodPlan(row); }

std::optional<std::vector<std::string>> PeriodPlayerCards(const NewTowerConfigRow& row) {
  return NonEmptyEntries(row.PlayerCardConfig);
}

std::optional<std::vector<std::string>> PeriodPlayerCards(const NewDeepDarkConfigRow& row) {
  return NonEmptyEntries(row.PlayerCardConfig);
}

// Any number other than 0 and 1, negatives included, counts as Claimed.
MilestoneState MilestoneStateOf(int32_t serverState) {
  if (serverState == 0) return MilestoneState::NotEarned;
  return serverState == 1 ? MilestoneState::Claimable : MilestoneState::Claimed;
}

std::string DeepDarkNextScene(int32_t level, std::string_view currentNextScene) {
  if (const auto row = DeepDarkMapConfig::Current().TryGet(level + 1)) return row->ID;
  return std::string(currentNextScene);
}

}  // namespace config
