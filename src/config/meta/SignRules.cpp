/*
 * Turns sign-in, exchange and fire-book rows into what a panel shows, combining them with player
 * state passed in by the caller. Nothing is stored here: the day functions are pure arithmetic,
 * and the others look rows up in the current tables on each call. Reward boxes are reduced to
 * their first entry, which in turn leads to the material row.
 */
#include "config/meta/SignRules.h"

#include <stdexcept>

#include "config/items/RequiredList.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "config/tables/SkinConfig.h"

namespace config {

// With 3 days claimed, days 1 to 3 are Claimed and day 4 is Today. Once today's claim is done day
// 4 turns NotReached, because the next day opens only later.
SignDayState SignDayStateOf(int dayId, int claimedDays, bool claimedToday) {
  if (dayId <= claimedDays) return SignDayState::Claimed;
  if (dayId == claimedDays + 1 && !claimedToday) return SignDayState::Today;
  return SignDayState::NotReached;
}

// Positions count from 0 and days from 1, so the claimed count is already the next day's position:
// 3 claimed opens at position 3, day 4. A negative count also falls back to the first cell.
int DailySignOpenPosition(int claimedDays, int numRows) {
  if (claimedDays >= numRows || claimedDays < 0) return 0;
  return claimedDays;
}

namespace {
template <class T>
const T& First(const ConfigList<T>& list, int32_t boxId, std::string_view column) {
  const std::string key = std::to_string(boxId);
  const auto& values = RequiredList(list, NewTreasureConfig::Name, key, column);
  // Calling front() on an empty vector is undefined, so an empty list is rejected with the box and
  // column named.
  if (values.empty()) throw std::out_of_range("NewTreasureConfig " + key + " has an empty " + std::string(column));
  return values.front();
}
}  // namespace

BoxFirstEntry FirstBoxEntry(int32_t boxId) {
  const auto& box = NewTreasureConfig::Current().Get(boxId);
  BoxFirstEntry entry;
  entry.rarity = box->Rarity;
  entry.type = First(box->ForUIType, boxId, "ForUIType");
  entry.num = First(box->ForUINum, boxId, "ForUINum");
  // A display config list may be absent for money rewards: the id is then empty.
  if (box->ForUIConfig && !box->ForUIConfig->empty()) entry.config = box->ForUIConfig->front();
  return entry;
}

// The first type code doubles as the MaterialConfig key. The whole entry is read on the way, so a
// box with an empty ForUINum fails here too.
MaterialConfig::RowPtr FirstBoxMaterial(int32_t boxId) {
  return MaterialConfig::Current().Get(FirstBoxEntry(boxId).type);
}

std::string_view TwentyEightDaysBar(int position) {
  // Positions 6, 13, 20 and 27 leave remainder 6, which are days 7, 14, 21 and 28.
  return position % 7 == 6 ? kMonthItemBarSeventh : kMonthItemBar;
}

int TwentyEightDaysDayNumber(int position) { return position + 1; }

// States are matched by position in the whole table, showcase rows included. If row 0 is a
// showcase, states[0] is skipped over and row 1 still reads states[1], so the span must not be
// compacted.
AnniversaryRewardLists AnniversaryRewardListsOf(std::span<const int32_t> states) {
  AnniversaryRewardLists lists;
  const auto& rows = AnniversaryRewardConfig::Current().rowList();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (row->BigIndex == 1) {
      lists.showcase.push_back(row);
      continue;
    }
    // Rows with any other BigIndex land in no list. Filtering before the bounds check means they
    // need no state.
    if (row->BigIndex != 0) continue;
    if (i >= states.size()) {
      throw std::out_of_range("AnniversaryRewardConfig " + std::to_string(row->ID) + " has no state at position " +
                              std::to_string(i));
    }
    (states[i] == 1 ? lists.limited : lists.exchangeable).push_back(row);
  }
  return lists;
}

std::string RewardCountText(int32_t num) { return num > 1 ? "x" + std::to_string(num) : std::string(); }

// For types 7 and 9 the row's ForUIConfig is the key to look up; otherwise the type code itself is
// the material's key.
std::string AnniversaryRewardIntroductionTerm(const AnniversaryRewardConfigRow& row) {
  if (row.ForUIType == 7) {
    return CardConfig::GetI2LocalizeTerm(CardConfig::Current().Get(row.ForUIConfig)->Introduction_I2Localize);
  }
  if (row.ForUIType == 9) {
    return SkinConfig::GetI2LocalizeTerm(SkinConfig::Current().Get(row.ForUIConfig)->Introduction_I2Localize);
  }
  return MaterialConfig::GetI2LocalizeTerm(MaterialConfig::Current().Get(row.ForUIType)->Introduction_I2Localize);
}

bool OffersExchange(const AnniversaryRewardConfigRow& row, int32_t state) { return row.BigIndex == 0 && state != 1; }

// Compares the price alone and holding exactly the price is enough. It does not look at the row's
// state, which OffersExchange covers.
bool CanPayExchange(const AnniversaryRewardConfigRow& row, const std::function<int64_t(int32_t)>& holdings) {
  return holdings(row.MoneyType) >= row.MoneyNum;
}

// Levels {2, 0} collect rows with Level 2 and Index 1, then those with Level 0 and Index 2. A slot
// without a match adds nothing, so a cell's position need not equal its slot.
std::vector<FireBookConfig::RowPtr> FireBookCells(std::span<const int32_t> slotLevels) {
  std::vector<FireBookConfig::RowPtr> cells;
  const auto& rows = FireBookConfig::Current().rowList();
  for (size_t slot = 0; slot < slotLevels.size(); ++slot) {
    for (const auto& row : rows) {
      if (row->Level == slotLevels[slot] && row->Index == static_cast<int32_t>(slot) + 1) cells.push_back(row);
    }
  }
  return cells;
}

std::string FireBookProgressText(int32_t progress, int32_t totalNum) {
  const std::string colour = progress < totalNum ? "#FF0006" : "#4EE682";
  return "<color=" + colour + ">" + std::to_string(progress) + "</color>/" + std::to_string(totalNum);
}

}  // namespace config
