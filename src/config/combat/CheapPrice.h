#pragma once
// The price arithmetic of the discount table (CheapConfig).
//
// A character's active reduction buffs each hold the CheapConfig rows they grant, split by
// ReduceType into fixed rows (0) and share rows (any other value). A price of kind `type`
// is reduced by every fixed row first, one after the other, and then, when the price is still
// above 1, by the sum of all share rows at once (shares add up; they are not applied in turn).
// The result is never below 1. Everything is 32-bit integer arithmetic, so every peer gets the
// same price: sums and the share product wrap around as the game's integers do, and the share
// division truncates toward zero.

#include <cstdint>
#include <span>

#include "config/tables/CheapConfig.h"

namespace config {

// Whether a row reduces prices of this kind: it has no Type list, or its list holds the kind.
bool CheapAppliesTo(const CheapConfigRow& row, int32_t type);

// ReduceType 0 is a fixed amount; any other value a share of the price in thousandths.
inline bool IsFixedReduction(const CheapConfigRow& row) { return row.ReduceType == 0; }

struct CheapPrice {
  int32_t price = 1;        // the reduced price, at least 1
  int32_t cheap0Total = 0;  // fixed amount taken off (sum of the matching fixed rows)
  int32_t cheap1Total = 0;  // share taken off, thousandths; 0 when the shares did not apply
};

// `fixedRows` and `shareRows` are the rows of every active buff, buff by buff in the order the
// buffs were applied, each buff's rows in the order of its CheapConfig list. `hasShareList`:
// the character has a list of share buffs at all (even an empty one); without it the share
// step is skipped.
CheapPrice ReduceNum(int32_t type, int32_t baseNum, std::span<const CheapConfig::RowPtr> fixedRows,
                     std::span<const CheapConfig::RowPtr> shareRows, bool hasShareList);

}  // namespace config
