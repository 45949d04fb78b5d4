/*
 * Derives display texts, ids and order data from single gift pack rows, without any table lookup
 * or kept state.
 */
#include "config/shops/GiftPackRules.h"

namespace config {

std::string GiftPackPriceText(const GiftpackConfigRow& row) { return "¥" + std::to_string(row.Price / 100); }

GiftPackOrder GiftPackOrderOf(const GiftpackConfigRow& row) {
  GiftPackOrder order;
  order.gifpackID = row.ID;
  order.productId = std::to_string(row.ID);
  order.advisoryPrice = row.Price;
  return order;
}

// Base 1000013 stays so at 0 purchases and becomes 1000014 after one or five.
int CardPackId(int baseId, int buyNum) { return buyNum > 0 ? baseId + 1 : baseId; }

std::string RebateIcon(const GiftpackRebateConfigRow& row) {
  return row.GiftPackIconPath.empty() ? std::string(kDefaultRebateIcon) : row.GiftPackIconPath;
}

// An absent list allows 0.
int RefreshTotal(const GiftPackRefreshConfigRow& row) {
  return row.RefreshType ? static_cast<int>(row.RefreshType->size()) : 0;
}

}  // namespace config
