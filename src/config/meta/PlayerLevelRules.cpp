/*
 * Derives titles, the level road, claim states and chest pictures from an account's certificate
 * count, and orders and classifies head pictures and frames. The set of unopened level items is
 * the authority on what can be claimed: LevelClaimOf checks it before the certificates, and
 * LevelRoadOf scrolls by it. LevelChestPicture expects the claim that LevelClaimOf worked out.
 */
#include "config/meta/PlayerLevelRules.h"

#include <algorithm>

#include "config/tables/OpenTreasureConfig.h"

namespace config {

PlayerLevelTitleConfig::RowPtr HeldTitle(int64_t certificateNum) {
  const auto& rows = PlayerLevelTitleConfig::Current().rowList();
  if (rows.empty()) return nullptr;
  // The last row in file order whose ID is within the count wins, which is the highest title when
  // IDs ascend: with IDs 10, 100 and 300, a count of 250 holds 100. A count of 5 falls back to the
  // first row.
  PlayerLevelTitleConfig::RowPtr held;
  for (const auto& row : rows) {
    if (row->ID <= certificateNum) held = row;
  }
  return held ? held : rows.front();
}

PlayerLevelTitleConfig::RowPtr LevelTitle(int32_t levelId) { return PlayerLevelTitleConfig::Current().TryGet(levelId); }

Rgb TitleColor(const PlayerLevelTitleConfigRow& row) { return ColorFromNumber(row.Color); }

std::optional<LevelRoad> LevelRoadOf(int64_t certificateNum, const std::set<int32_t>& unopenPlayerLevelItemSet) {
  const auto& rows = PlayerLevelConfig::Current().rowList();
  // The second row's ID is taken as the spacing of the whole road. It must be positive because it
  // divides below.
  if (rows.size() < 2 || rows[1]->ID <= 0) return std::nullopt;
  LevelRoad road;
  road.step = rows[1]->ID;
  road.positions = static_cast<int>(rows.size()) + 1;
  // The set is ordered, so begin() is the lowest unopened level and the road scrolls there first.
  // With step 50, count 230 and the set {100, 150}, scrollPosition is 2, while progress still
  // follows the count: 230 * 1000 / 50 = 4600.
  const int64_t c = unopenPlayerLevelItemSet.empty() ? certificateNum : *unopenPlayerLevelItemSet.begin();
  road.scrollPosition = static_cast<int>(c / road.step);
  road.progressThousandths = certificateNum * 1000 / road.step;
  return road;
}

LevelClaim LevelClaimOf(int32_t levelId, int64_t certificateNum, const std::set<int32_t>& unopenPlayerLevelItemSet) {
  // Membership decides first, whatever the count. Outside the set, a count equal to the level
  // already means Claimed.
  if (unopenPlayerLevelItemSet.contains(levelId)) return LevelClaim::Claimable;
  return certificateNum < levelId ? LevelClaim::Locked : LevelClaim::Claimed;
}

LevelRewardKind LevelRewardKindOf(const PlayerLevelConfigRow& row) {
  if (row.RewardType == 0) return LevelRewardKind::Item;
  return row.RewardType == 1 ? LevelRewardKind::Chest : LevelRewardKind::Feature;
}

std::string LevelChestPicture(const PlayerLevelConfigRow& row, LevelClaim claim) {
  const auto& chest = OpenTreasureConfig::Current().Get(row.RewardItemInt);
  // A claimable chest of TreasureColor 3 gives "ChestTreasure/chestRewardLIcon_3_1".
  const int state = claim == LevelClaim::Locked ? 0 : claim == LevelClaim::Claimable ? 1 : 2;
  return "ChestTreasure/chestRewardLIcon_" + std::to_string(chest->TreasureColor) + "_" + std::to_string(state);
}

namespace {
template <class Table>
std::vector<std::string> OwnedFirst(std::span<const std::string> owned) {
  std::vector<std::string> order;
  for (const std::string& id : owned) {
    if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
  }
  // Fixed before table rows are appended, so the search below covers the owned part alone. Owned
  // {b, b} and a table of a, b, c give b, a, c. Owned ids that the table lacks stay in the list.
  const size_t ownedCount = order.size();
  for (const auto& row : Table::Current().rowList()) {
    if (std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(ownedCount), row->ID) ==
        order.begin() + static_cast<std::ptrdiff_t>(ownedCount)) {
      order.push_back(row->ID);
    }
  }
  return order;
}
}  // namespace

std::vector<std::string> HeadOrder(std::span<const std::string> owned) { return OwnedFirst<PlayerHeadConfig>(owned); }
std::vector<std::string> FrameOrder(std::span<const std::string> owned) {
  return OwnedFirst<PlayerHeadFrameConfig>(owned);
}

HeadChoice HeadChoiceOf(std::string_view id, std::span<const std::string> owned, std::string_view worn) {
  // Ownership comes before the worn check, so a worn id missing from owned is NotUnlocked.
  if (std::find(owned.begin(), owned.end(), id) == owned.end()) return HeadChoice::NotUnlocked;
  return id == worn ? HeadChoice::Wearing : HeadChoice::CanSave;
}

std::string_view HonorGradeTerm(int32_t percent) {
  // 99 and above give the top grade, 90 to 98 the middle one and anything lower the first.
  if (percent >= 99) return "高级";
  return percent >= 90 ? "中级" : "初级";
}

}  // namespace config
