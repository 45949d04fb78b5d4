/*
 * Looks up unlock items by position and prepares their colour, label key and lock message, and
 * reduces a reward row to what a mode panel shows. Lock texts are translated here, whereas the
 * kind label comes back as an untranslated key.
 */
#include "config/level/UnlockTables.h"

#include <stdexcept>

#include "config/ConfigHelper.h"
#include "config/level/ListEntry.h"

namespace config {

UnlockItemConfig::RowPtr UnlockItemRow(UnlockItem item) {
  const auto& rows = UnlockItemConfig::Current().rowList();
  // A negative item becomes a huge size_t, so the one bound check below rejects it too.
  const auto k = static_cast<size_t>(item);
  if (k >= rows.size()) throw std::out_of_range("UnlockItemConfig has no row at " + std::to_string(k));
  return rows[k];
}

Rgba UnlockItemColor(const UnlockItemConfigRow& row) {
  // The unsigned copy keeps the shifts free of sign extension, and the narrowing casts keep the
  // low byte: 0xFF8000 gives 255, 128, 0. Bits above the lowest 24 are dropped.
  const auto rgb = static_cast<uint32_t>(row.Color);
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

std::string_view UnlockTypeLabelKey(int32_t type) {
  if (type == 0) return "游戏地图";
  if (type == 1) return "游戏功能";
  return "游戏模式";
}

std::string UnlockLockReason(const UnlockItemConfigRow& row) {
  if (!row.NOKIntroduce_I2Localize.empty()) {
    return ConfigHelper::ToI2Localize(UnlockItemConfig::GetI2LocalizeTerm(row.NOKIntroduce_I2Localize));
  }
  const std::string name = ConfigHelper::ToI2Localize(UnlockItemConfig::GetI2LocalizeTerm(row.Name_I2Localize));
  // The name goes in after the sentence is translated, so each language's text decides where {0}
  // stands.
  return level_detail::ReplaceAll(ConfigHelper::ToI2Localize("未解锁巡夜信物不足"), "{0}", name);
}

std::vector<RewardGridEntry> RewardGridEntries(const GameTypeRewardIntroduceConfigRow& row) {
  // The array order is the order of the grid entries, and the number beside each column is its
  // money type.
  const std::pair<const ConfigList<std::string>*, int32_t> columns[] = {
      {&row.Diamond, 0}, {&row.Exp, 5}, {&row.Star, 2}, {&row.Certificate, 6}, {&row.Crystal, 4}};
  std::vector<RewardGridEntry> entries;
  for (const auto& [texts, moneyType] : columns) {
    if (*texts && !(*texts)->empty()) entries.push_back({moneyType, (*texts)->front()});
  }
  return entries;
}

std::vector<int32_t> RewardMaterials(const GameTypeRewardIntroduceConfigRow& row, size_t slots) {
  if (!row.GetMaterial) return {};
  std::vector<int32_t> materials = *row.GetMaterial;
  // Resizing just shortens: with fewer materials than slots the result is not padded.
  if (materials.size() > slots) materials.resize(slots);
  return materials;
}

}  // namespace config
