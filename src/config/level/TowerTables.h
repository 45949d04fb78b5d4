#pragma once
// The tower and deep-dark period tables (NewTowerConfig, NewDeepDarkConfig) and the deep-dark
// level scenes (DeepDarkMapConfig).
//
// A period's enemy cards are drawn by the level manager on the lockstep's Normal stream over the
// sum of CardProbability (see CardDrawPlan), and appended after the level row's own cards.
// Weights without cards are a data error that shows once a card is drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/level/LevelDifficulty.h"
#include "config/tables/NewDeepDarkConfig.h"
#include "config/tables/NewTowerConfig.h"

namespace config {

CardDrawPlan PeriodCardPlan(const NewTowerConfigRow& row);
CardDrawPlan PeriodCardPlan(const NewDeepDarkConfigRow& row);

// The cards every player picks up in the period's levels (empty entries skipped); none when the
// cell is empty, which keeps the list set before.
std::optional<std::vector<std::string>> PeriodPlayerCards(const NewTowerConfigRow& row);
std::optional<std::vector<std::string>> PeriodPlayerCards(const NewDeepDarkConfigRow& row);

// The state the game server sends for a milestone.
enum class MilestoneState { NotEarned, Claimable, Claimed };
MilestoneState MilestoneStateOf(int32_t serverState);

// The scene after level `level` of a deep-dark run: the DeepDarkMapConfig row level + 1, else
// the current scene's own next scene.
std::string DeepDarkNextScene(int32_t level, std::string_view currentNextScene);

}  // namespace config
