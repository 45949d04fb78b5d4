/*
 * Builds conditions from a SatisfiedConfig row and evaluates a measured value against them. The
 * listed and counted builders yield the item type, compare type and number, and the latter two go
 * to SatisfiedCompare with the measured value. Stepped conditions squeeze two numbers into one:
 * PackSteppedNum joins them and compare type -4 splits them again, so both must keep the same
 * factor of 10000.
 */
#include "config/combat/SatisfiedCompare.h"

#include <stdexcept>
#include <string>

#include "config/core/ConfigError.h"
#include "config/core/WrappingInt32.h"

namespace config {

using detail::TruncatingDiv;
using detail::TruncatingRem;
using detail::WrappingAdd;
using detail::WrappingMul;
using detail::WrappingSub;

bool HasSatisfiedClass(int32_t itemType) {
  return itemType >= 0 && itemType <= 21 && itemType != 8 && itemType != 11 && itemType != 16;
}

bool IsSatisfiedCompareType(int32_t compareType) {
  return compareType == -4 || (compareType >= 0 && compareType <= 4);
}

int32_t SatisfiedCompare(int32_t compareType, int32_t value, int32_t num, std::string_view className) {
  switch (compareType) {
    case 0:
      return num == 0 ? 0 : TruncatingDiv(value, num);
    case 1:
      return value == num ? 1 : 0;
    case 2:
      return value >= num ? 1 : 0;
    case 3:
      return value <= num ? 1 : 0;
    case 4:
      // Differs from case 2 when the difference wraps: the smallest int minus 1 becomes the
      // largest int, giving 1 where case 2 gives 0.
      return WrappingSub(value, num) >= 0 ? 1 : 0;
    case -4: {
      // For num 50020 the base is 5 and the step 20, so value 47 gives (47 - 5) / 20 = 2.
      const int32_t base = TruncatingDiv(num, 10000);
      const int32_t step = TruncatingRem(num, 10000);
      return step == 0 ? 0 : TruncatingDiv(WrappingSub(value, base), step);
    }
    default:
      throw ConfigError(std::string(className) + "没有CompareType " + std::to_string(compareType));
  }
}

// For a non-negative base, the pair unpacks unchanged only with a step from 0 to 9999 and a sum
// within the int range.
int32_t PackSteppedNum(int32_t base, int32_t step) { return WrappingAdd(WrappingMul(base, 10000), step); }

SatisfiedCondition ListedSatisfiedCondition(const SatisfiedConfigRow& row, size_t i) {
  auto at = [&](const ConfigList<int32_t>& list, const char* column) {
    if (!list || i >= list->size()) {
      throw std::out_of_range("SatisfiedConfig " + row.ID + " " + column + " has no entry " +
                              std::to_string(i));
    }
    return (*list)[i];
  };
  return {at(row.ItemType, "ItemType"), at(row.CompareType, "CompareType"), at(row.Num, "Num"), row.Extra};
}

std::optional<SatisfiedCondition> CountedSatisfiedCondition(const SatisfiedConfigRow& row) {
  if (row.EveryNum == 0) return std::nullopt;
  // Only the first CompareType entry decides; an absent or empty list means plain multiples.
  const bool stepped = row.CompareType && !row.CompareType->empty() && (*row.CompareType)[0] == 4;
  if (!stepped) return SatisfiedCondition{row.EveryItemType, 0, row.EveryNum, row.Extra};
  if (!row.Num || row.Num->empty()) {
    throw std::out_of_range("SatisfiedConfig " + row.ID + " Num has no entry 0 for its stepped count");
  }
  return SatisfiedCondition{row.EveryItemType, -4, PackSteppedNum((*row.Num)[0], row.EveryNum), row.Extra};
}

SatisfiedCardFilter SatisfiedCardFilter::FromExtra(int32_t extra) {
  // An Extra of 23 gives rarity 3 and card type 2; an Extra of 9 matches every package.
  return {TruncatingRem(extra, 10), TruncatingDiv(extra, 10)};
}

bool SatisfiedCardFilter::Matches(int32_t packageRarity, int32_t packageCardType) const {
  return (rarity == 9 || packageRarity == rarity) && (cardType == 0 || packageCardType == cardType);
}

}  // namespace config
