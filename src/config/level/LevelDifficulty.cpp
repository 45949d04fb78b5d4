/*
 * Brings rows of two tables into one LevelDifficulty, then reads from it the values for a player
 * count. LevelDifficultyOf comes first; RatiosFor, AddNumPairs, BornMorePairs and CardGroupPlan
 * work on its result and no longer care which table it came from. Random choice stays outside: the
 * pairs and the CardDrawPlan carry the chances and weights, and CardsOfDraw turns the caller's
 * drawn positions back into ids. Player counts outside 1 to 4 are treated in two ways, as the
 * grouped columns fall back to group 4 while the ratio lists throw if they have no such entry.
 */
#include "config/level/LevelDifficulty.h"

#include <stdexcept>

#include "config/core/WrappingInt32.h"
#include "config/level/ListEntry.h"

namespace config {

namespace {

// A template because the two row types share column names but are handled as separate types; a
// column renamed in one of them stops the build here. Array slot 0 holds the One.. column, which
// is the order GroupIndex counts in.
template <class Row>
LevelDifficulty DifficultyOfRow(const Row& row) {
  LevelDifficulty d;
  d.MonsterBloodRatio = row.MonsterBloodRatio;
  d.PlayerRatio = row.PlayerRatio;
  d.ShopGoldRatio = row.ShopGoldRatio;
  d.FallGoldNumRatio = row.FallGoldNumRatio;
  d.AIBornItemAddNum[0] = row.OnePlayerAIBornItemAddNum;
  d.AIBornItemAddNum[1] = row.TwoPlayerAIBornItemAddNum;
  d.AIBornItemAddNum[2] = row.ThreePlayerAIBornItemAddNum;
  d.AIBornItemAddNum[3] = row.FourPlayerAIBornItemAddNum;
  d.AIBornItemBornMore[0] = row.OnePlayerAIBornItemBornMore;
  d.AIBornItemBornMore[1] = row.TwoPlayerAIBornItemBornMore;
  d.AIBornItemBornMore[2] = row.ThreePlayerAIBornItemBornMore;
  d.AIBornItemBornMore[3] = row.FourPlayerAIBornItemBornMore;
  d.CardSurelyNum[0] = row.CardSurelyNum1;
  d.CardSurelyNum[1] = row.CardSurelyNum2;
  d.CardSurelyNum[2] = row.CardSurelyNum3;
  d.CardSurelyNum[3] = row.CardSurelyNum4;
  d.CardProbability[0] = row.CardProbability1;
  d.CardProbability[1] = row.CardProbability2;
  d.CardProbability[2] = row.CardProbability3;
  d.CardProbability[3] = row.CardProbability4;
  d.CardConfig[0] = row.CardConfig1;
  d.CardConfig[1] = row.CardConfig2;
  d.CardConfig[2] = row.CardConfig3;
  d.CardConfig[3] = row.CardConfig4;
  return d;
}

// Stays within 0 to 3 for whatever count comes in, so the four-slot arrays can be indexed without
// a check: 0 or 7 players give slot 3.
size_t GroupIndex(int32_t players) { return static_cast<size_t>(PlayerCountGroup(players) - 1); }

}  // namespace

int32_t LevelConfigKey(int32_t level, int32_t difficulty, int32_t gameType, int32_t lightFactorCount) {
  // Room values come from peers: the sums wrap as the game's integers do instead of overflowing.
  using detail::WrappingAdd;
  using detail::WrappingMul;
  // Level 3, difficulty 2, game type 1 and 4 light factors give 3 + 200 + 1000 + 400000 = 401203.
  // The parts stay readable as digits while level is below 100, difficulty below 10 and game type
  // below 100; beyond that two rooms can share a key.
  return WrappingAdd(WrappingAdd(level, WrappingMul(100, difficulty)),
                     WrappingAdd(WrappingMul(1000, gameType), WrappingMul(100000, lightFactorCount)));
}

// Counter 2 gives 40002 and counter 4 gives 40003. Negative counters have no key either.
std::optional<int32_t> DreamDramaLevelKey(int32_t waveCounter) {
  if (waveCounter < 2 || waveCounter % 2 != 0) return std::nullopt;
  return 40000 + (waveCounter / 2 + 1);
}

int PlayerCountGroup(int32_t players) { return players >= 1 && players <= 3 ? players : 4; }

LevelDifficulty LevelDifficultyOf(const LevelConfigRow& row) { return DifficultyOfRow(row); }
LevelDifficulty LevelDifficultyOf(const TimeLevelConfigRow& row) { return DifficultyOfRow(row); }

int32_t PlayerListEntry(const ConfigList<int32_t>& list, int32_t players, std::string_view column) {
  // Widened to 64 bits before subtracting, so even the smallest int32_t cannot overflow; 0 players
  // becomes entry -1, which ListEntry rejects.
  return level_detail::ListEntry(list, int64_t{players} - 1, column);
}

// The first list without an entry for this count throws, and no partly filled result is returned.
LevelRatios RatiosFor(const LevelDifficulty& level, int32_t players) {
  LevelRatios r;
  r.monsterBlood = level.MonsterBloodRatio;
  r.playerBlood = PlayerListEntry(level.PlayerRatio, players, "PlayerRatio");
  r.shopGold = PlayerListEntry(level.ShopGoldRatio, players, "ShopGoldRatio");
  r.fallGold = PlayerListEntry(level.FallGoldNumRatio, players, "FallGoldNumRatio");
  return r;
}

std::vector<CountChance> CountChancePairs(const ConfigList<int32_t>& list) {
  std::vector<CountChance> pairs;
  if (!list) return pairs;
  // Testing i + 1 against the size, not i against size() - 1, avoids unsigned wrap on an empty
  // list. {1, 500, 2} gives the single pair (1, 500).
  for (size_t i = 0; i + 1 < list->size(); i += 2) pairs.push_back({(*list)[i], (*list)[i + 1]});
  return pairs;
}

std::vector<CountChance> AddNumPairs(const LevelDifficulty& level, int32_t players) {
  return CountChancePairs(level.AIBornItemAddNum[GroupIndex(players)]);
}

std::vector<CountChance> BornMorePairs(const LevelDifficulty& level, int32_t players) {
  return CountChancePairs(level.AIBornItemBornMore[GroupIndex(players)]);
}

// Absent and empty weights differ: absent weights hand out the cards through `given` and leave
// `weights` and `cards` null, so NeedsDraw() is false; an empty list still counts as weighted.
CardDrawPlan MakeCardDrawPlan(int32_t surelyNum, const ConfigList<int32_t>& weights,
                              const ConfigList<std::string>& cards) {
  CardDrawPlan plan;
  plan.surelyNum = surelyNum;
  if (!cards) return plan;
  if (!weights) {
    plan.given = *cards;
    return plan;
  }
  plan.weights = weights;
  plan.cards = cards;
  return plan;
}

CardDrawPlan CardGroupPlan(const LevelDifficulty& level, int32_t players) {
  const size_t g = GroupIndex(players);
  return MakeCardDrawPlan(level.CardSurelyNum[g], level.CardProbability[g], level.CardConfig[g]);
}

std::vector<std::string> CardsOfDraw(const CardDrawPlan& plan, const std::vector<int>& drawnIndices) {
  std::vector<std::string> ids;
  // Needs a plan whose `cards` is set, which holds when NeedsDraw() is true. A negative index
  // becomes a huge size_t, so at() throws for it too.
  for (const int i : drawnIndices) ids.push_back(plan.cards->at(static_cast<size_t>(i)));
  return ids;
}

std::vector<TimeLevelConfig::RowPtr> TimeLevelStages(const TimeLevelConfig& table,
                                                     const std::vector<std::string>& sceneDataKeys) {
  std::vector<TimeLevelConfig::RowPtr> stages;
  for (const std::string& key : sceneDataKeys) {
    for (const auto& row : table.rowList()) {
      // A substring match, so the key "Map1" also takes the stages of "Map10".
      if (row->ID.find(key) != std::string::npos) stages.push_back(row);
    }
  }
  return stages;
}

}  // namespace config
