#pragma once
// How the level manager reads a difficulty row (LevelConfig, or a TimeLevelConfig stage, which
// carries the same 24 columns after its Time).
//
// Keys: level + 100 * difficulty + 1000 * game type + 100000 * light factors at the start of a
// level; 40000 + (w / 2 + 1) for an even dream-drama wave counter w of at least 2. Per-player
// columns: the ratio lists are read at players - 1; the named groups (One.., Two.., Three..,
// Four.., card groups 1 to 4) by the player count, group 4 for any count but 1 to 3.
// Ratios are thousandths; the level manager turns them into fixed point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/LevelConfig.h"
#include "config/tables/TimeLevelConfig.h"

namespace config {

int32_t LevelConfigKey(int32_t level, int32_t difficulty, int32_t gameType, int32_t lightFactorCount);

// The key of a dream-drama wave step; none for odd counters and 0.
std::optional<int32_t> DreamDramaLevelKey(int32_t waveCounter);

// 1 to 3 for that many players, 4 for any other count.
int PlayerCountGroup(int32_t players);

// The difficulty columns of either table, shared (lists are not copied).
struct LevelDifficulty {
  int32_t MonsterBloodRatio = 0;
  ConfigList<int32_t> PlayerRatio, ShopGoldRatio, FallGoldNumRatio;
  ConfigList<int32_t> AIBornItemAddNum[4];    // One.., Two.., Three.., Four..
  ConfigList<int32_t> AIBornItemBornMore[4];
  int32_t CardSurelyNum[4] = {};
  ConfigList<int32_t> CardProbability[4];
  ConfigList<std::string> CardConfig[4];
};

LevelDifficulty LevelDifficultyOf(const LevelConfigRow& row);
LevelDifficulty LevelDifficultyOf(const TimeLevelConfigRow& row);

// Entry players - 1 of a ratio list; std::out_of_range when the list is absent or too short.
int32_t PlayerListEntry(const ConfigList<int32_t>& list, int32_t players, std::string_view column);

struct LevelRatios {
  int32_t monsterBlood = 1000;  // MonsterBloodRatio
  int32_t playerBlood = 1000;   // PlayerRatio[players - 1]
  int32_t shopGold = 1000;
  int32_t fallGold = 1000;
};
LevelRatios RatiosFor(const LevelDifficulty& level, int32_t players);

// A count-and-chance list as pairs (count, chance in thousandths); a trailing odd entry is
// dropped, an absent list has none.
struct CountChance {
  int32_t count = 0;
  int32_t chance = 0;
  bool operator==(const CountChance&) const = default;
};
std::vector<CountChance> CountChancePairs(const ConfigList<int32_t>& list);
std::vector<CountChance> AddNumPairs(const LevelDifficulty& level, int32_t players);
std::vector<CountChance> BornMorePairs(const LevelDifficulty& level, int32_t players);

// What a card group gives: without cards nothing; without weights every card in order (given);
// with weights a draw of surelyNum cards (> 0 distinct by weight, 0 each on weight / sum, < 0
// none), done by the caller over `weights` and turned into ids by CardsOfDraw.
struct CardDrawPlan {
  std::vector<std::string> given;
  ConfigList<int32_t> weights;
  ConfigList<std::string> cards;
  int32_t surelyNum = 0;
  bool NeedsDraw() const { return weights != nullptr && cards != nullptr && surelyNum >= 0; }
};
CardDrawPlan MakeCardDrawPlan(int32_t surelyNum, const ConfigList<int32_t>& weights,
                              const ConfigList<std::string>& cards);
CardDrawPlan CardGroupPlan(const LevelDifficulty& level, int32_t players);
// The card ids at the drawn positions, in draw order; std::out_of_range past the card list.
std::vector<std::string> CardsOfDraw(const CardDrawPlan& plan, const std::vector<int>& drawnIndices);

// The stages of a timed level: for every scene-data key in order, every TimeLevelConfig row in
// file order whose ID contains the key (an empty key takes every row; a row may come twice).
std::vector<TimeLevelConfig::RowPtr> TimeLevelStages(const TimeLevelConfig& table,
                                                     const std::vector<std::string>& sceneDataKeys);

}  // namespace config
