/*
 * Computes what a finished run pays out and what reviving costs, from one row of the matching
 * table. CountRewards reads columns through At and builds three of its currencies with Currency,
 * taking random numbers from the caller's draw function. The revive functions only read
 * ReviveConfig rows, and a missing price list means no revive on offer.
 */
#include "config/level/CountRewards.h"

#include <stdexcept>
#include <string>

#include "config/core/WrappingInt32.h"
#include "config/level/ListEntry.h"

namespace config {

namespace {

using detail::WrappingAdd;

int32_t At(const ConfigList<int32_t>& list, int32_t i, const char* column) {
  return level_detail::ListEntry(list, i, column);
}

// With base 10, range 1 to 5, player additions 0, 2 and two players, a draw of 3 gives 10 + 3 + 2
// = 15.
int32_t Currency(int32_t base, const ConfigList<int32_t>& range, const ConfigList<int32_t>& perPlayers, int32_t players,
                 const InclusiveDraw& draw, const char* rangeColumn, const char* playerColumn) {
  const int32_t low = At(range, 0, rangeColumn);
  const int32_t high = At(range, 1, rangeColumn);
  // A high end of 0 skips the draw altogether, so the currencies after it get earlier values from
  // the generator. Both ends are read even then, so the list still needs two entries.
  const int32_t random = high != 0 ? draw(low, high) : 0;
  return WrappingAdd(WrappingAdd(base, random), At(perPlayers, players - 1, playerColumn));
}

}  // namespace

CountRewardAmounts CountRewards(const CountConfigRow& row, int32_t players, bool firstPass, const InclusiveDraw& draw) {
  CountRewardAmounts a;
  // Drawn once and kept, so diamonds and experience rise by the same amount. Unlike in Currency, a
  // high end of 0 does not skip this draw. Players count from 1, so a solo run reads entry 0.
  const int32_t r = WrappingAdd(draw(At(row.AddRange, 0, "AddRange"), At(row.AddRange, 1, "AddRange")),
                                At(row.PlayerNumAdd, players - 1, "PlayerNumAdd"));
  a.diamond = WrappingAdd(row.DiamondBaseNum, r);
  a.exp = WrappingAdd(row.ExpBaseNum, r);
  a.certificate = row.CertificateBaseNum;
  a.dollMachineCoin = Currency(row.DollMachineCoinBaseNum, row.DollMachineCoinAddRange, row.DollMachineCoinPlayerNumAdd,
                               players, draw, "DollMachineCoinAddRange", "DollMachineCoinPlayerNumAdd");
  a.crystal = Currency(row.CrystalBaseNum, row.CrystalAddRange, row.CrystalPlayerNumAdd, players, draw,
                       "CrystalAddRange", "CrystalPlayerNumAdd");
  a.summonStone = Currency(row.SummonStoneBaseNum, row.SummonStoneAddRange, row.SummonStonePlayerNumAdd, players, draw,
                           "SummonStoneAddRange", "SummonStonePlayerNumAdd");
  // Added after all draws, so a first pass does not change how many are made.
  if (firstPass) {
    a.certificate = WrappingAdd(a.certificate, row.FirstPassCertificateNum);
    a.diamond = WrappingAdd(a.diamond, row.DiamondFirstPass);
    a.exp = WrappingAdd(a.exp, row.ExpFirstPass);
    a.dollMachineCoin = WrappingAdd(a.dollMachineCoin, row.DollMachineFirstPass);
    a.crystal = WrappingAdd(a.crystal, row.CrystalFirstPass);
    a.summonStone = WrappingAdd(a.summonStone, row.SummonStoneFirstPass);
  }
  return a;
}

int32_t ReviveConfigKey(int32_t gameType, int32_t difficulty) {
  // Only game type 2 depends on difficulty: 0 gives key 2, 1 gives 12, 2 gives 22.
  return gameType == 2 ? WrappingAdd(2, detail::WrappingMul(10, difficulty)) : gameType;
}

std::optional<int32_t> RevivePrice(const ReviveConfigRow& row, int32_t revivesUsed) {
  // The negative test must come before the cast, which would turn -1 into a huge index. With
  // prices 10, 20, zero revives used costs 10, one costs 20, and two gives none.
  if (!row.Diamond || revivesUsed < 0 || static_cast<size_t>(revivesUsed) >= row.Diamond->size()) return std::nullopt;
  return (*row.Diamond)[static_cast<size_t>(revivesUsed)];
}

bool OffersReviveCountdown(int32_t gameType, bool normalGameMode) {
  // Looks the row up by the bare game type, not by ReviveConfigKey, so difficulty plays no part in
  // this answer.
  const auto row = ReviveConfig::Current().TryGet(gameType);
  return row && row->Diamond && !row->Diamond->empty() && normalGameMode;
}

}  // namespace config
