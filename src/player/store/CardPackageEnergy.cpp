/*
 * Turns the configured energy steps into running totals and counts how many totals an energy has
 * reached. Init builds both lists and then stores them together. PackageSlots reads the totals
 * alone, so it answers 0 while none are stored. Each setter replaces one list and leaves the other
 * as it was.
 */
#include "player/store/CardPackageEnergy.h"

#include <cstdint>
#include <utility>

#include "config/tables/BaseSettingConfig.h"
#include "platform/engine/Logger.h"

namespace player {

namespace {
std::vector<int>& Steps() {
  static std::vector<int> list;
  return list;
}
std::vector<int>& Totals() {
  static std::vector<int> list;
  return list;
}
constexpr int kDefaultStep = 100;
}  // namespace

void CardPackageEnergy::Init() {
  const auto& table = config::BaseSettingConfig::Current();
  const auto levelRow = table.TryGet("CardPackageLevelUp");
  const auto countRow = table.TryGet("NormalNewCardPackageCardNum");
  const int count = countRow ? countRow->Value1 : 0;
  std::vector<int> levels;
  if (levelRow && levelRow->Value3) levels.assign(levelRow->Value3->begin(), levelRow->Value3->end());
  // A missing list fails even when the count is 0. A count of 0 or below then yields empty lists.
  if (!levelRow || !levelRow->Value3 || static_cast<int>(levels.size()) != count) {
    engine::Logger::Error("BaseSettingConfig 中NormalNewCardPackageCardNum和CardPackageLevelUp 长度不对应");
    levels.assign(static_cast<std::size_t>(count > 0 ? count : 0), kDefaultStep);
  }
  std::vector<int> totals;
  totals.reserve(levels.size());
  // Sums wrap as the 32-bit totals they are stored in.
  std::uint32_t sum = 0;
  for (int step : levels) {
    // Steps of 100, 150 and 200 give totals of 100, 250 and 450.
    sum += static_cast<std::uint32_t>(step);
    totals.push_back(static_cast<int>(sum));
  }
  Totals() = std::move(totals);
  Steps() = std::move(levels);
}

const std::vector<int>& CardPackageEnergy::CardPackageEnergyList() { return Steps(); }
void CardPackageEnergy::SetCardPackageEnergyList(std::vector<int> list) { Steps() = std::move(list); }
const std::vector<int>& CardPackageEnergy::CardPackageEnergyTotalList() { return Totals(); }
void CardPackageEnergy::SetCardPackageEnergyTotalList(std::vector<int> list) { Totals() = std::move(list); }

int CardPackageEnergy::PackageSlots(int energy) {
  const std::vector<int>& totals = Totals();
  for (std::size_t i = 0; i < totals.size(); ++i) {
    // A total equal to the energy counts as reached: with totals 100, 250 and 450, an energy of
    // 250 gives 2 and 99 gives 0.
    if (totals[i] > energy) return static_cast<int>(i);
  }
  return static_cast<int>(totals.size());
}

}  // namespace player
