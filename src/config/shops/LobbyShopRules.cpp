/*
 * Picks the price of a shop refresh and the shop tabs a player may see. The offered price is found
 * from the refreshes left before paying, the deducted one from those left afterwards, and both
 * index the same pair of cost lists.
 */
#include "config/shops/LobbyShopRules.h"

#include <algorithm>
#include <string>

#include "platform/log/Logger.h"

namespace config {

namespace {

// The shorter list sets the count, so an index below it is valid in both type and amount.
size_t CostCount(const OutsideShopConfigRow& row) {
  if (!row.RefreshTimeNumCostType || !row.RefreshTimeNumCostNum) return 0;
  return std::min(row.RefreshTimeNumCostType->size(), row.RefreshTimeNumCostNum->size());
}

RefreshCost CostAt(const OutsideShopConfigRow& row, size_t index) {
  return {(*row.RefreshTimeNumCostType)[index], (*row.RefreshTimeNumCostNum)[index]};
}

}  // namespace

std::optional<RefreshCost> OfferedRefreshCost(const OutsideShopConfigRow& row, int left) {
  if (left <= 0) return std::nullopt;
  // With 5 refreshes in total, 5 left reads entry 0 and 4 left reads entry 1.
  const int64_t index = static_cast<int64_t>(row.RefreshTimeNum) - left;
  if (index < 0 || static_cast<uint64_t>(index) >= CostCount(row)) {
    engine::Logger::Error("OutsideShopConfig " + row.ID + ": no refresh cost for " + std::to_string(left) +
                          " refreshes left");
    return std::nullopt;
  }
  return CostAt(row, static_cast<size_t>(index));
}

std::optional<RefreshCost> DeductedRefreshCost(const OutsideShopConfigRow& row, int leftAfter) {
  const size_t count = CostCount(row);
  // The extra 1 makes up for the refresh already used: 4 left afterwards out of 5 gives entry 0,
  // the one offered at 5 left.
  const int64_t index = static_cast<int64_t>(row.RefreshTimeNum) - leftAfter - 1;
  // Must precede the clamp, whose upper bound would be -1 for an empty list.
  if (count == 0) {
    engine::Logger::Error("OutsideShopConfig " + row.ID + " has no refresh costs; nothing is deducted");
    return std::nullopt;
  }
  const int64_t clamped = std::clamp<int64_t>(index, 0, static_cast<int64_t>(count) - 1);
  if (clamped != index) {
    engine::Logger::Error("OutsideShopConfig " + row.ID + ": refresh cost entry " + std::to_string(index) +
                          " for " + std::to_string(leftAfter) + " refreshes left is out of range; entry " +
                          std::to_string(clamped) + " is deducted");
  }
  return CostAt(row, static_cast<size_t>(clamped));
}

int ShopUnlockItem(const std::string& shopId) {
  if (shopId == "FactorShop") return 19;
  if (shopId == "ForgingShop") return 26;
  if (shopId == "DeepDarkShop") return 33;
  // 0 means no unlock is needed, so such a shop's tab is listed without asking hasUnlock.
  return 0;
}

std::vector<OutsideShopConfig::RowPtr> ShopTabs(const std::function<bool(int unlockItem)>& hasUnlock) {
  std::vector<OutsideShopConfig::RowPtr> tabs;
  for (const auto& row : OutsideShopConfig::Current().rowList()) {
    const int unlock = ShopUnlockItem(row->ID);
    if (unlock == 0 || hasUnlock(unlock)) tabs.push_back(row);
  }
  return tabs;
}

}  // namespace config
