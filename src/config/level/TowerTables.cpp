#include "config/level/TowerTables.h"

#include "config/tables/DeepDarkMapConfig.h"

namespace config {

namespace {

std::optional<std::vector<std::string>> NonEmptyEntries(const ConfigList<std::string>& list) {
  if (!list) return std::nullopt;
  std::vector<std::string> cards;
  for (const std::string& id : *list) {
    if (!id.empty()) cards.push_back(id);
  }
  return cards;
}

}  // namespace

CardDrawPlan PeriodCardPlan(const NewTowerConfigRow& row) {
  return MakeCardDrawPlan(row.CardSurelyNum, row.CardProbability, row.CardConfig);
}

CardDrawPlan PeriodCardPlan(const NewDeepDarkConfigRow& row) {
  return MakeCardDrawPlan(row.CardSurelyNum, row.CardProbability, row.CardConfig);
}

std::optional<std::vector<std::string>> PeriodPlayerCards(const NewTowerConfigRow& row) {
  return NonEmptyEntries(row.PlayerCardConfig);
}

std::optional<std::vector<std::string>> PeriodPlayerCards(const NewDeepDarkConfigRow& row) {
  return NonEmptyEntries(row.PlayerCardConfig);
}

MilestoneState MilestoneStateOf(int32_t serverState) {
  if (serverState == 0) return MilestoneState::NotEarned;
  return serverState == 1 ? MilestoneState::Claimable : MilestoneState::Claimed;
}

std::string DeepDarkNextScene(int32_t level, std::string_view currentNextScene) {
  if (const auto row = DeepDarkMapConfig::Current().TryGet(level + 1)) return row->ID;
  return std::string(currentNextScene);
}

}  // namespace config
