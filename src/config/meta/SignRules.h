#pragma once
// The sign-in tables, the anniversary exchange and the fire book, as their panels read the rows.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/AnniversaryRewardConfig.h"
#include "config/tables/AnniversarySignConfig.h"
#include "config/tables/DailySignConfig.h"
#include "config/tables/FireBookConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/TwentyEightDaysSignConfig.h"

namespace config {

// A day of the daily or anniversary sign-in: claimed while its ID is at most the claimed-day
// count; today's while it is the next day and today's claim is not done; otherwise not reached.
enum class SignDayState { Claimed, Today, NotReached };
SignDayState SignDayStateOf(int dayId, int claimedDays, bool claimedToday);

// The cell the daily popup opens at: the first once every day is claimed, else the next day's.
int DailySignOpenPosition(int claimedDays, int numRows);

// The first entry of a reward box, as a sign-in cell shows it. A box without a first ForUIType,
// ForUIConfig or ForUINum fails with std::out_of_range; a box id without a row with Get's message.
struct BoxFirstEntry {
  int32_t rarity = 0;
  int32_t type = 0;
  std::string config;
  int32_t num = 0;
};
BoxFirstEntry FirstBoxEntry(int32_t boxId);
// The MaterialConfig row of the box's first ForUIType (icon, name, type text).
MaterialConfig::RowPtr FirstBoxMaterial(int32_t boxId);

// The 28-day sign-in: position i (from 0) is day i + 1; every seventh day has the second bar.
inline constexpr std::string_view kMonthItemBar = "CommonUI/CommonUI_monthItemBar_1";
inline constexpr std::string_view kMonthItemBarSeventh = "CommonUI/CommonUI_monthItemBar_2";
std::string_view TwentyEightDaysBar(int position);
int TwentyEightDaysDayNumber(int position);

// The anniversary exchange lists from the server's states (by row position): exchangeable rows
// whose state is not 1, then those at their limit, each in file order; the showcase rows apart.
// A BigIndex-0 row without a state fails with std::out_of_range.
struct AnniversaryRewardLists {
  std::vector<AnniversaryRewardConfig::RowPtr> exchangeable;
  std::vector<AnniversaryRewardConfig::RowPtr> limited;  // shown after, at 0.6 opacity
  std::vector<AnniversaryRewardConfig::RowPtr> showcase;
};
AnniversaryRewardLists AnniversaryRewardListsOf(std::span<const int32_t> states);

inline constexpr std::string_view kAnniversaryLimitTip = "该奖品到达获取上限，已退出奖池";
inline constexpr std::string_view kAnniversaryShowcaseTip = "该奖品不可兑换";

// "x" and the number above 1; nothing otherwise.
std::string RewardCountText(int32_t num);
// The untranslated introduction term: of the CardConfig row for type 7, the SkinConfig row for 9,
// the MaterialConfig row of the type code otherwise.
std::string AnniversaryRewardIntroductionTerm(const AnniversaryRewardConfigRow& row);
// Only an exchangeable row offers the exchange, and only to a player holding the price.
bool OffersExchange(const AnniversaryRewardConfigRow& row, int32_t state);
bool CanPayExchange(const AnniversaryRewardConfigRow& row, const std::function<int64_t(int32_t)>& holdings);

// The fire-book cells: for slot i in order, every row (file order) with the slot's level and
// Index i + 1.
std::vector<FireBookConfig::RowPtr> FireBookCells(std::span<const int32_t> slotLevels);
// "<color=#FF0006>{0}</color>/{1}" below the target, "<color=#4EE682>{0}</color>/{1}" from it on.
std::string FireBookProgressText(int32_t progress, int32_t totalNum);

}  // namespace config
