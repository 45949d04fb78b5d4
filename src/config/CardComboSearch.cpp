/*
 * Finds the combos a deck completes and turns deck positions into card ids. Both functions read
 * the current tables on each call and keep nothing between calls.
 */
#include "config/CardComboSearch.h"

#include <algorithm>

#include "config/ConfigHelper.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "platform/engine/Logger.h"

namespace config {

std::vector<std::string> FindEqualPairCombos(const std::vector<std::string>& cards, ExtraCards extra) {
  std::vector<std::string> searched = cards;
  if (extra == ExtraCards::AsOrigin) {
    for (std::string& id : searched) {
      std::string origin;
      // Works on the copy, so the caller's list keeps its extra cards.
      if (!id.empty() && ConfigHelper::IsExtraCard(id, origin)) id = origin;
    }
  }
  std::vector<std::string> found;
  const auto& rows = CardComboConfig::Current().rowList();
  for (int need = 2; need <= 4; ++need) {
    for (const auto& row : rows) {
      if (row->NeedNum != need || !row->CardConfig) continue;
      int pairs = 0;
      for (const std::string& member : *row->CardConfig) {
        if (member.empty()) continue;
        // Each copy of a card counts: members A and B against cards A, A, B give 2 + 1 = 3 pairs,
        // and A, A alone already reaches 2 without B.
        pairs += static_cast<int>(std::count(searched.begin(), searched.end(), member));
      }
      if (pairs >= need && std::find(found.begin(), found.end(), row->ID) == found.end()) found.push_back(row->ID);
    }
  }
  return found;
}

std::vector<std::string> CardIdsAtPositions(const std::vector<int32_t>& positions, std::string_view what) {
  std::vector<std::string> ids;
  const auto& rows = CardConfig::Current().rowList();
  for (const int32_t position : positions) {
    if (position < 0 || static_cast<size_t>(position) >= rows.size()) {
      engine::Logger::Error(std::string(what) + ": card position " + std::to_string(position) + " has no CardConfig row");
      // A skipped position leaves no gap, so the result can be shorter than the input and its
      // indexes need not match.
      continue;
    }
    ids.push_back(rows[static_cast<size_t>(position)]->ID);
  }
  return ids;
}

}  // namespace config
