/*
 * Reads spawner rows for a player count, a template position or a boss number, and lists the
 * prefab names to preload. Absent lists mostly stand for a default, whereas a filled list that is
 * too short is reported through ListEntry. Boss lookups differ, since they repeat the last entry.
 */
#include "config/level/SpawnTables.h"

#include <algorithm>
#include <stdexcept>

#include "config/level/ListEntry.h"

namespace config {

namespace {

using level_detail::ListEntry;

bool Empty(const ConfigList<int32_t>& list) { return !list || list->empty(); }

// Skips blank cells so that they do not reach the preload lists as names; order and repeats are
// kept.
void AppendNonEmpty(const ConfigList<std::string>& names, std::vector<std::string>& out) {
  if (!names) return;
  for (const std::string& name : *names) {
    if (!name.empty()) out.push_back(name);
  }
}

}  // namespace

bool IsPortalSpawner(std::string_view aiBornId) {
  return aiBornId.find("AIBorn_MatrialMap_Porta") != std::string_view::npos;
}

// Once the list is filled it must cover the player count: 3 players with two entries throws.
int32_t AIBornPlayerAddNum(const AIBornConfigRow& row, int32_t players) {
  if (Empty(row.PlayerNumAddNumArray)) return 0;
  return ListEntry(row.PlayerNumAddNumArray, players - 1, "PlayerNumAddNumArray");
}

std::vector<std::string> AIBornAddCards(const AIBornConfigRow& row, int32_t players) {
  if (!row.AddCard) return {};
  std::vector<std::string> cards = *row.AddCard;
  if (Empty(row.AddCardPlayerNum)) return cards;
  // Counts beyond the list use its last entry: with {1, 2} and 4 players, entry 1 is read and the
  // first 2 cards are kept. 0 players gives entry -1 and throws.
  const int64_t entry = std::min<int64_t>(players, static_cast<int64_t>(row.AddCardPlayerNum->size())) - 1;
  const int32_t count = ListEntry(row.AddCardPlayerNum, entry, "AddCardPlayerNum");
  // Checked before resize, which would otherwise pad the list with empty card names.
  if (count < 0 || static_cast<size_t>(count) > cards.size()) {
    throw std::out_of_range("AddCardPlayerNum " + std::to_string(count) + " exceeds AddCard");
  }
  cards.resize(static_cast<size_t>(count));
  return cards;
}

std::vector<std::string> AIBornPreloadTemplates(const AIBornConfigRow& row) {
  std::vector<std::string> names;
  AppendNonEmpty(row.AIPrefabName, names);
  return names;
}

std::vector<std::string> BigAIBornPreloadTemplates(const BigAIBornConfigRow& row) {
  std::vector<std::string> names;
  if (!row.BigAIBornItemConfig) return names;
  for (const std::string& id : *row.BigAIBornItemConfig) {
    AppendNonEmpty(BigAIBornItemConfig::Current().Get(id)->PrefabName, names);
  }
  return names;
}

// Values other than 0, 2 and 3 count as 1, so callers have four cases to handle.
int32_t BigAIBornLifeType(const BigAIBornConfigRow& row) {
  return row.LifeType == 0 || row.LifeType == 2 || row.LifeType == 3 ? row.LifeType : 1;
}

// k counts from 1. Past the end the last boss repeats: with two entries, k = 5 gives the second.
std::string BigAIBornBoss(const BigAIBornConfigRow& row, int32_t k) {
  if (!row.AddAIBossConfig || row.AddAIBossConfig->empty() || k < 1) return {};
  const size_t i = std::min(static_cast<size_t>(k - 1), row.AddAIBossConfig->size() - 1);
  return (*row.AddAIBossConfig)[i];
}

// Limited by its own length, not that of the boss list, so one time can serve several bosses.
int32_t BigAIBornBossAddTime(const BigAIBornConfigRow& row, int32_t k) {
  if (Empty(row.BornBossAddTime) || k < 1) return 0;
  const size_t i = std::min(static_cast<size_t>(k - 1), row.BornBossAddTime->size() - 1);
  return (*row.BornBossAddTime)[i];
}

int32_t BigAIBornItemPlayerAddNum(const BigAIBornItemConfigRow& row, int32_t templateIndex, int32_t players) {
  if (Empty(row.PlayerNumAddNumArray)) return 0;
  // Four entries in a row belong to one template: template 2 with 3 players reads 8 + 3 - 1 = 10.
  // Keep players within 1 to 4, since 5 would fall into the next template's group.
  return ListEntry(row.PlayerNumAddNumArray, 4 * int64_t{templateIndex} + players - 1, "PlayerNumAddNumArray");
}

// Without the list the answer is yes for every template; with it, each template needs its own
// entry.
bool BigAIBornItemUsesAddNum(const BigAIBornItemConfigRow& row, int32_t templateIndex) {
  return !row.IsUseLevelManagerAIBornItemAddNum ||
         ListEntry(row.IsUseLevelManagerAIBornItemAddNum, templateIndex, "IsUseLevelManagerAIBornItemAddNum");
}

bool BigAIBornItemUsesBornMore(const BigAIBornItemConfigRow& row, int32_t templateIndex) {
  return !row.IsUseLevelManagerAIBornItemBornMore ||
         ListEntry(row.IsUseLevelManagerAIBornItemBornMore, templateIndex, "IsUseLevelManagerAIBornItemBornMore");
}

// Camp has no default, so an absent list throws here, unlike in the two checks above.
bool BigAIBornItemIsUntracked(const BigAIBornItemConfigRow& row, int32_t templateIndex) {
  return ListEntry(row.Camp, templateIndex, "Camp") == 2;
}

}  // namespace config
