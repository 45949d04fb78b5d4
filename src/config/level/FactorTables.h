#pragma once
// Run factors (FactorConfig) and the entry rules of the ticketed modes (AffixationConfig).
//
// Factor kinds by Type: 0 light (owned as a material, equipped before a run), 1 dark (offered at
// the start of a run), 2 nightmare rows and 3 reward rows of a factor-difficulty level (shown
// only). Light and dark factors active in a scene give cards to players and enemies.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/AffixationConfig.h"
#include "config/tables/FactorConfig.h"

namespace config {

enum class FactorType : int32_t { Light = 0, Dark = 1, Nightmare = 2, Reward = 3 };

// 1 below 3 light factors, 2 for 3 or 4, 3 above; plus 3 at room difficulty 2.
int32_t FactorDifficulty(int32_t lightFactorCount, int32_t roomDifficulty);

// The nightmare rows of level D in file order, then its reward rows.
std::vector<FactorConfig::RowPtr> FactorDifficultyRows(int32_t difficultyLevel);

// (n + 1) / 2 at difficulty 1, (n + 7) / 2 at difficulty 2, 0 otherwise.
int32_t DarkFactorOfferTier(int32_t offeredCount, int32_t roomDifficulty);

// Dark factors offered at the tier, in file order, less the excluded ids; each weighs 100 in the
// synced draw without putting back that the match runs over them.
std::vector<int32_t> DarkFactorCandidates(int32_t tier, const std::vector<int32_t>& excluded = {});

// The scene's factor selection ("HaveFactor", "CustomFactor", "AddFactor" of its data) and the
// room's lists give the factor numbers whose cards apply.
struct SceneFactorInput {
  std::string haveFactor;    // "NoAll", "NoLight", "NoDark", anything else: both kinds
  std::string customFactor;  // ';'-separated numbers; empty: the room's light then dark factors
  std::string addFactor;     // ';'-separated numbers added after
  std::vector<int32_t> roomLightFactors, roomDarkFactors;
};
struct FactorCards {
  std::vector<std::string> player, enemy, enemyStatic;  // CardConfig keys, in factor order
};
// FactorConfig.Get of every number (a missing one throws); light rows give their cards unless
// light factors are excluded, dark rows unless dark ones are, other kinds nothing. A part that
// is no number fails with the cell reader's "Can not Translate To int".
FactorCards CollectFactorCards(const SceneFactorInput& input);

// Which enemy list a camp-2 character receives: the static one when its first character-buff
// type is 1000.
inline bool TakesEnemyStaticCards(int32_t firstCharacterBuffType) { return firstCharacterBuffType == 1000; }

// Light factors that share a GroupType value cannot be equipped together.
bool FactorsExclude(const FactorConfigRow& a, const FactorConfigRow& b);
// The brilliance of a set of light factors: the sum of their star levels.
int32_t FactorBrilliance(const std::vector<FactorConfig::RowPtr>& rows);
// Fragments gained by splitting `copies` copies.
int32_t SplitFragments(const FactorConfigRow& row, int32_t copies);
// Factor lists sort by StarLevel, ties by ID, both in one direction.
bool FactorSortsBefore(const FactorConfigRow& a, const FactorConfigRow& b, bool highestFirst);

// One cost of an entry: an amount of a money type (0 diamonds, 1 summon stones, 2 stars,
// 3 doll-machine coins, 4 crystals, other values a material id).
struct EntryCost {
  int32_t moneyType = 0;
  int32_t amount = 0;
  bool operator==(const EntryCost&) const = default;
};
// The free pairs (FreeType, FreeNum) or the paid pairs (PayType, PayNum); lists of different
// lengths are a data error (std::out_of_range).
std::vector<EntryCost> EntryCosts(const AffixationConfigRow& row, bool free);
// The material whose count is the free entries held (a count below 0 holds none).
int32_t FreeEntryTicket(const AffixationConfigRow& row);
inline int32_t FreeEntriesHeld(int32_t ticketCount) { return ticketCount > 0 ? ticketCount : 0; }
// What must be affordable before entering: the paid pairs for "SkyBattle" and "DreamDrama"
// without a free entry held, the free pairs for "ActivitySpecial", nothing otherwise.
std::vector<EntryCost> EntryCostsToAfford(const AffixationConfigRow& row, int32_t freeEntriesHeld);
// What a confirmed entry deducts: the free pairs when a free entry was held; otherwise the paid
// pairs, except for "ActivitySpecial", which then deducts nothing.
std::vector<EntryCost> EntryCostsToDeduct(const AffixationConfigRow& row, int32_t freeEntriesHeld);
// The chest index a total score has reached: how many OpenBoxNeedNum thresholds it meets in turn.
int32_t SkyBattleChestIndex(const AffixationConfigRow& row, int32_t totalScore);
// The chest name of a chest index limited to 0 to 9.
std::string SkyBattleBoxName(const AffixationConfigRow& row, int32_t chestIndex);

}  // namespace config
