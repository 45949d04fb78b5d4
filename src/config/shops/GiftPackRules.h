#pragma once
// Gift packs as the panels and the payment layer read them.
//
// The price of a row is advisory: it is what the panels show and what an order carries as the
// amount the player expects, but the game server prices every order itself and the payment layer
// charges the server's price, never the client's table value.

#include <string>

#include "config/tables/GiftPackRefreshConfig.h"
#include "config/tables/GiftpackConfig.h"
#include "config/tables/GiftpackRebateConfig.h"

namespace config {

inline constexpr std::string_view kDefaultRebateIcon = "NewGiftPackNotification/gameGiftUINew_giftPackIcon_normal_7";

// "¥" followed by Price / 100 in whole units (199 shows as 1).
std::string GiftPackPriceText(const GiftpackConfigRow& row);

// What the client hands the payment layer for one pack: the pack id as the product id, amount 1,
// and the table's price only as the expected charge, which the server's price overrides.
struct GiftPackOrder {
  int gifpackID = 0;
  std::string productId;
  std::string productAmount = "1";
  int advisoryPrice = 0;  // hundredths; shown, never charged from here
};
GiftPackOrder GiftPackOrderOf(const GiftpackConfigRow& row);

// The week card (1000013) and month card (1000015) packs: the id while the purchase count is 0 or
// less, id + 1 once it is positive.
int CardPackId(int baseId, int buyNum);

// The picture of a rebate pack, the default for an empty cell.
std::string RebateIcon(const GiftpackRebateConfigRow& row);

// The total of refreshes a slot allows: the number of RefreshType entries.
int RefreshTotal(const GiftPackRefreshConfigRow& row);

}  // namespace config
