#pragma once
// The combo search of the deck views: which CardComboConfig rows a list of cards completes by
// equal pairs, and the card ids of deck positions that arrive from outside (room properties,
// other players' decks).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace config {

enum class ExtraCards { AsOrigin, AsThemselves };

// For each needed count 2, 3 and 4 in turn, the rows with that NeedNum in table order whose
// (member, card) equal pairs reach it; each id once, first occurrence kept. Rows needing 1 or 5
// and more are never listed and Num is not consulted. With AsOrigin an extra card counts as its
// origin card. Empty ids match nothing.
std::vector<std::string> FindEqualPairCombos(const std::vector<std::string>& cards, ExtraCards extra);

// The id of every CardConfig row at a position of the list, in list order; a position outside
// the rows is a data error of the sender: logged under `what` and skipped.
std::vector<std::string> CardIdsAtPositions(const std::vector<int32_t>& positions, std::string_view what);

}  // namespace config
