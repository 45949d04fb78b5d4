/*
 * Applies the matching fixed reductions to a price, then the summed shares, and reports both
 * totals beside the result.
 */
#include "config/combat/CheapPrice.h"

#include <algorithm>

#include "config/core/WrappingInt32.h"

namespace config {

bool CheapAppliesTo(const CheapConfigRow& row, int32_t type) {
  if (!row.Type) return true;
  return std::find(row.Type->begin(), row.Type->end(), type) != row.Type->end();
}

CheapPrice ReduceNum(int32_t type, int32_t baseNum, std::span<const CheapConfig::RowPtr> fixedRows,
                     std::span<const CheapConfig::RowPtr> shareRows, bool hasShareList) {
  using detail::WrappingAdd;
  using detail::WrappingMul;
  using detail::WrappingSub;

  CheapPrice result;
  int32_t price = baseNum;
  for (const CheapConfig::RowPtr& row : fixedRows) {
    if (!CheapAppliesTo(*row, type)) continue;
    result.cheap0Total = WrappingAdd(result.cheap0Total, row->ReduceNum);
    price = WrappingSub(price, row->ReduceNum);
  }
  // A price already at 1 or below skips the shares, leaving cheap1Total at 0.
  if (price > 1 && hasShareList) {
    int32_t share = 0;
    for (const CheapConfig::RowPtr& row : shareRows) {
      if (CheapAppliesTo(*row, type)) share = WrappingAdd(share, row->ReduceNum);
    }
    result.cheap1Total = share;
    // Multiplying before dividing keeps the precision: price 450 with share 200 gives 800 * 450 /
    // 1000 = 360.
    price = WrappingMul(WrappingSub(1000, share), price) / 1000;
  }
  // Also catches a share above 1000, which makes the price negative.
  result.price = std::max(1, price);
  return result;
}

}  // namespace config
