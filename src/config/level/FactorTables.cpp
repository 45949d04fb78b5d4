/*
 * Picks factors, factor cards and entry costs out of the config tables without keeping state: a
 * function reads the row it is handed or searches FactorConfig::Current(), and returns plain
 * values. For a scene, CollectFactorCards turns text cells and room lists into factor numbers, the
 * numbers into rows, and the rows into card keys. For a ticketed mode, EntryCostsToAfford and
 * EntryCostsToDeduct choose between the free and paid pairs that EntryCosts builds; give both the
 * ticket count held before the deduction, or they answer for different cases.
 */
#include "config/level/FactorTables.h"

#include <algorithm>
#include <stdexcept>

#include "config/core/ReadStringTool.h"
#include "config/core/WrappingInt32.h"

namespace config {

namespace {

bool IsType(const FactorConfigRow& row, FactorType type) { return row.Type == static_cast<int32_t>(type); }

// An empty cell gives no numbers, but an empty part inside a filled cell still goes to the cell
// reader: "5;" is read as "5" and "".
std::vector<int32_t> NumbersOf(const std::string& cell) {
  std::vector<int32_t> numbers;
  if (cell.empty()) return numbers;
  size_t begin = 0;
  while (true) {
    const size_t end = cell.find(';', begin);
    // On the last part `end` is npos; the huge length that results is cut to the rest of the cell
    // by substr, so the last number needs no code of its own.
    numbers.push_back(ReadStringTool::ReadString<int32_t>(cell.substr(begin, end - begin)));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return numbers;
}

void Append(std::vector<std::string>& to, const ConfigList<std::string>& cards) {
  if (cards) to.insert(to.end(), cards->begin(), cards->end());
}

}  // namespace

// Four light factors give level 2, which becomes 5 at room difficulty 2; the two difficulties thus
// use the separate ranges 1 to 3 and 4 to 6.
int32_t FactorDifficulty(int32_t lightFactorCount, int32_t roomDifficulty) {
  const int32_t level = lightFactorCount < 3 ? 1 : lightFactorCount <= 4 ? 2 : 3;
  return roomDifficulty == 2 ? level + 3 : level;
}

std::vector<FactorConfig::RowPtr> FactorDifficultyRows(int32_t difficultyLevel) {
  std::vector<FactorConfig::RowPtr> rows;
  // One pass over the table per type keeps nightmare rows ahead of reward rows even where the file
  // mixes them.
  for (const FactorType type : {FactorType::Nightmare, FactorType::Reward}) {
    for (const auto& row : FactorConfig::Current().rowList()) {
      if (IsType(*row, type) && row->Difficulty == difficultyLevel) rows.push_back(row);
    }
  }
  return rows;
}

int32_t SplitFragments(const FactorConfigRow& row, int32_t copies) { return detail::WrappingMul(row.FragmentsNum, copies); }

// The integer division moves the tier up at odd counts: 1 and 2 offered give tier 1 at difficulty
// 1, 3 gives tier 2. The 7 is the same formula shifted by three tiers, so 3 offered at difficulty
// 2 gives 5.
int32_t DarkFactorOfferTier(int32_t offeredCount, int32_t roomDifficulty) {
  if (roomDifficulty == 1) return (offeredCount + 1) / 2;
  if (roomDifficulty == 2) return (offeredCount + 7) / 2;
  return 0;
}

std::vector<int32_t> DarkFactorCandidates(int32_t tier, const std::vector<int32_t>& excluded) {
  std::vector<int32_t> ids;
  for (const auto& row : FactorConfig::Current().rowList()) {
    // A dark row without a UsingDifficulty list is offered at no tier.
    if (!IsType(*row, FactorType::Dark) || !row->UsingDifficulty) continue;
    const auto& tiers = *row->UsingDifficulty;
    if (std::find(tiers.begin(), tiers.end(), tier) == tiers.end()) continue;
    if (std::find(excluded.begin(), excluded.end(), row->ID) != excluded.end()) continue;
    ids.push_back(row->ID);
  }
  return ids;
}

// Numbers are not made unique: a factor named both by the room and by addFactor gives its cards
// twice.
FactorCards CollectFactorCards(const SceneFactorInput& input) {
  FactorCards cards;
  // Returns before the text cells are parsed, so a malformed number does not fail a scene that has
  // factors switched off.
  if (input.haveFactor == "NoAll") return cards;
  const bool light = input.haveFactor != "NoLight";
  const bool dark = input.haveFactor != "NoDark";
  std::vector<int32_t> numbers = NumbersOf(input.customFactor);
  // A filled customFactor replaces the room's lists altogether; addFactor is appended in both
  // cases.
  if (input.customFactor.empty()) {
    numbers = input.roomLightFactors;
    numbers.insert(numbers.end(), input.roomDarkFactors.begin(), input.roomDarkFactors.end());
  }
  const std::vector<int32_t> added = NumbersOf(input.addFactor);
  numbers.insert(numbers.end(), added.begin(), added.end());
  for (const int32_t number : numbers) {
    const auto row = FactorConfig::Current().Get(number);
    if (!(IsType(*row, FactorType::Light) && light) && !(IsType(*row, FactorType::Dark) && dark)) continue;
    Append(cards.player, row->PlayerCard);
    Append(cards.enemy, row->EnemyCard);
    Append(cards.enemyStatic, row->EnemyStaticCard);
  }
  return cards;
}

// One shared group is enough: {1, 4} and {4, 9} exclude each other. A row without groups excludes
// nothing, while a row with a filled list also excludes itself.
bool FactorsExclude(const FactorConfigRow& a, const FactorConfigRow& b) {
  if (!a.GroupType || !b.GroupType) return false;
  for (const int32_t group : *a.GroupType) {
    if (std::find(b.GroupType->begin(), b.GroupType->end(), group) != b.GroupType->end()) return true;
  }
  return false;
}

int32_t FactorBrilliance(const std::vector<FactorConfig::RowPtr>& rows) {
  int32_t sum = 0;
  for (const auto& row : rows) sum = detail::WrappingAdd(sum, row->StarLevel);
  return sum;
}

// Both comparisons are strict, so a row does not sort before itself, as std::sort requires. With
// equal stars, IDs 7 and 9 come as 7, 9 lowest first and as 9, 7 highest first.
bool FactorSortsBefore(const FactorConfigRow& a, const FactorConfigRow& b, bool highestFirst) {
  if (a.StarLevel != b.StarLevel) return highestFirst ? a.StarLevel > b.StarLevel : a.StarLevel < b.StarLevel;
  return highestFirst ? a.ID > b.ID : a.ID < b.ID;
}

std::vector<EntryCost> EntryCosts(const AffixationConfigRow& row, bool free) {
  const ConfigList<int32_t>& types = free ? row.FreeType : row.PayType;
  const ConfigList<int32_t>& amounts = free ? row.FreeNum : row.PayNum;
  std::vector<EntryCost> costs;
  const size_t n = types ? types->size() : 0;
  // An absent list counts as length 0: two absent lists mean no cost, while a type list without
  // its amounts throws here instead of being read past its end below.
  if (n != (amounts ? amounts->size() : 0)) {
    throw std::out_of_range("AffixationConfig " + row.ID + (free ? " FreeType and FreeNum" : " PayType and PayNum") +
                            " differ in length");
  }
  for (size_t i = 0; i < n; ++i) costs.push_back({(*types)[i], (*amounts)[i]});
  return costs;
}

int32_t FreeEntryTicket(const AffixationConfigRow& row) {
  if (!row.FreeType || row.FreeType->empty()) throw std::out_of_range("AffixationConfig " + row.ID + " has no FreeType");
  return row.FreeType->front();
}

// "ActivitySpecial" asks for its free pairs even when no free entry is held, because
// EntryCostsToDeduct takes nothing in that case and this list is what states the need. "SkyBattle"
// with one free entry held returns an empty list here, and the free pairs are then what is
// deducted.
std::vector<EntryCost> EntryCostsToAfford(const AffixationConfigRow& row, int32_t freeEntriesHeld) {
  if (row.ID == "ActivitySpecial") return EntryCosts(row, true);
  if ((row.ID == "SkyBattle" || row.ID == "DreamDrama") && freeEntriesHeld < 1) return EntryCosts(row, false);
  return {};
}

std::vector<EntryCost> EntryCostsToDeduct(const AffixationConfigRow& row, int32_t freeEntriesHeld) {
  if (freeEntriesHeld >= 1) return EntryCosts(row, true);
  if (row.ID == "ActivitySpecial") return {};
  return EntryCosts(row, false);
}

// Counting stops at the first threshold not met, so the list has to ascend: with 100, 300, 200 a
// score of 250 gives 1, not 2. Meeting the whole list gives its size, one past its last position.
int32_t SkyBattleChestIndex(const AffixationConfigRow& row, int32_t totalScore) {
  int32_t k = 0;
  if (!row.OpenBoxNeedNum) return k;
  while (static_cast<size_t>(k) < row.OpenBoxNeedNum->size() &&
         totalScore >= (*row.OpenBoxNeedNum)[static_cast<size_t>(k)]) {
    ++k;
  }
  return k;
}

std::string SkyBattleBoxName(const AffixationConfigRow& row, int32_t chestIndex) {
  // Clamping before the cast keeps a negative index from turning into a huge size_t; -1 reads
  // entry 0 and 12 reads entry 9. The list may still be shorter than that, hence the check that
  // follows.
  const size_t k = static_cast<size_t>(std::clamp(chestIndex, 0, 9));
  if (!row.BoxID || k >= row.BoxID->size()) {
    throw std::out_of_range("AffixationConfig " + row.ID + " BoxID has no entry " + std::to_string(k));
  }
  return (*row.BoxID)[k];
}

}  // namespace config
