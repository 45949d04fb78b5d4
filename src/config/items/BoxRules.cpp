/*
 * Decides from a row's numeric Type what a reveal may do with it and which amount it shows.
 * RevealAmount does not validate Type, so CheckRevealable has to be called separately.
 */
#include "config/items/BoxRules.h"

#include <stdexcept>

#include "config/core/ConfigError.h"

namespace config {

bool IsGrantedOnArrival(int type) {
  // The enum's underlying type is int, so a number outside the list converts without trouble and
  // reaches default.
  switch (static_cast<OpenTreasureItemType>(type)) {
    case OpenTreasureItemType::Diamond:
    case OpenTreasureItemType::Skin:
    case OpenTreasureItemType::Character:
    case OpenTreasureItemType::MagicCrystal:
      return true;
    default:
      return false;
  }
}

void CheckRevealable(const OpenTreasureItemConfigRow& row) {
  // Kind 7 lies inside 0 to 14, so the range test below would let it through.
  if (row.Type == static_cast<int>(OpenTreasureItemType::None)) {
    throw ConfigError("openTreasureItemRow.Type == 7 暂无实现");
  }
  if (row.Type < 0 || row.Type > static_cast<int>(OpenTreasureItemType::Pet)) {
    throw ConfigError("OpenTreasureNotification没有此类型的Type：" + std::to_string(row.Type) + " ItemId：" + row.itemId);
  }
}

int RevealAmount(const OpenTreasureItemConfigRow& row, const int* messageNum) {
  const bool messageCounts = row.Type == static_cast<int>(OpenTreasureItemType::Diamond) ||
                             row.Type == static_cast<int>(OpenTreasureItemType::MagicCrystal);
  // The pointer is tested, not the number: a message count of 0 is shown as 0.
  if (messageCounts && messageNum) return *messageNum;
  if (!row.RangeNum || row.RangeNum->empty()) {
    throw std::out_of_range("OpenTreasureItemConfig " + row.ID + " has no RangeNum");
  }
  return row.RangeNum->front();
}

}  // namespace config
