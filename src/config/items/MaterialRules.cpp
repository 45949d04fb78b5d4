/*
 * Turns colour columns into Rgb values and material ids into row positions. Packed numbers go
 * through ColorFromNumber, and MoneyColor falls back on RarityColor, so its result can be empty
 * too.
 */
#include "config/items/MaterialRules.h"

#include <array>

namespace config {

Rgb ColorFromNumber(int32_t number) {
  const auto v = static_cast<uint32_t>(number);
  // Each narrowing cast keeps the low byte: 0x43CFFF gives 67, 207, 255, and bits above the 24th
  // are dropped.
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

std::optional<Rgb> RarityColor(int rarity) {
  static constexpr std::array<int32_t, 5> kColors = {0xFFFFFF, 0x43CFFF, 0xFE5DFF, 0xF7C323, 0xD22527};
  if (rarity < 0 || rarity >= static_cast<int>(kColors.size())) return std::nullopt;
  return ColorFromNumber(kColors[static_cast<size_t>(rarity)]);
}

std::optional<Rgb> MoneyColor(const MaterialConfigRow& row) {
  // Only -1 means no colour of its own; 0 is a real value and gives black.
  if (row.SpecialColor != -1) return ColorFromNumber(row.SpecialColor);
  return RarityColor(row.Rarity);
}

int MaterialTallyPosition(int32_t materialId) {
  return MaterialConfig::Current().TryGetListIndex(materialId);
}

Rgb OpenTreasureColor(int treasureColor) {
  if (treasureColor == 0) return {67, 207, 255};
  if (treasureColor == 1) return {254, 93, 255};
  return {247, 195, 35};
}

}  // namespace config
