#pragma once
// The lobby shop window's use of a shop row: which tabs show, and which entry of the refresh cost
// lists a manual refresh offers and deducts.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/OutsideShopConfig.h"

namespace config {

struct RefreshCost {
  int moneyType = 0;
  int amount = 0;
  bool operator==(const RefreshCost&) const = default;
};

// The cost the prompt offers with `left` refreshes left: entry RefreshTimeNum - left. None when no
// refresh is left (or the server's count is out of range, logged).
std::optional<RefreshCost> OfferedRefreshCost(const OutsideShopConfigRow& row, int left);

// The cost deducted when the server confirms a refresh and reports `leftAfter` refreshes left:
// entry RefreshTimeNum - leftAfter - 1. An index below 0 or past the cost lists (a server count
// that does not fit the row) is clamped into the lists and logged; lists that are missing or empty
// deduct nothing (logged).
std::optional<RefreshCost> DeductedRefreshCost(const OutsideShopConfigRow& row, int leftAfter);

// The unlock item a shop waits for: 19 for "FactorShop", 26 for "ForgingShop", 33 for
// "DeepDarkShop"; 0 for a shop that is always open.
int ShopUnlockItem(const std::string& shopId);

// The tabs in file order; "FactorShop", "ForgingShop" and "DeepDarkShop" only while their unlock
// (19, 26, 33) is held.
std::vector<OutsideShopConfig::RowPtr> ShopTabs(const std::function<bool(int unlockItem)>& hasUnlock);

}  // namespace config
