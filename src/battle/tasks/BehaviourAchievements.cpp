/*
 * Turns hits, spending, rescues, deaths and end-of-run data into achievement results. Several
 * classes use `num` as a negative tally or marker while the run goes on, and the OnGameFinish
 * handler turns it into 1 when the run is won and the threshold holds. Some conditions are tested
 * in Init, which then registers no handlers at all, and others are tested when the event arrives.
 * The team and local end-of-run classes keep no tally and judge the data the world holds at the
 * finish.
 */
#include "battle/tasks/BehaviourAchievements.h"

#include <algorithm>
#include <climits>

#include "battle/characters/PropertyHolder.h"
#include "config/tables/CardConfig.h"

namespace battle::tasks {

namespace {
// A finish event without a readable flag counts as not won.
bool Won(const core::EventArgs& args) { return BoolArg(args, 0).value_or(false); }
}  // namespace

void DodgeAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  Listen(ev::OnPlayerOnBeHurt, [this](const core::EventArgs& args) {
    if (IsOwn(args) && GameType() == 2 && Difficulty() == difficulty()) num -= IntArg(args, 1).value_or(0);
  });
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    // The limit is inclusive: with limit 10, hits of 4 and 6 leave -10 and pass, and one more
    // point gives -11 and fails. The virtual difficulty() and limit() are asked when the event
    // fires, so subclasses change only those two.
    if (Won(args) && GameType() == 2 && Difficulty() == difficulty() && num >= -limit()) num = 1;
  });
}

void MultiPersonDodgeAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  // The player count is read once here; with any other number the counter stays silent for this
  // level.
  if (PlayerCount() != 4) return;
  Listen(ev::OnPlayerOnBeHurt, [this](const core::EventArgs& args) {
    std::optional<int> index = HolderIndexArg(args, 0);
    if (index && *index == World().LocalHolderIndex()) num -= IntArg(args, 1).value_or(0);
  });
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    // The comparison runs opposite to the dodge classes, as damage is wanted here: hits of 600 and
    // 400 reach -1000 and pass.
    if (Won(args) && num <= -1000) num = 1;
  });
}

void Spend2888GoldAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  Listen(ev::OnSpendGold, [this](const core::EventArgs& args) {
    if (IsOwn(args)) num -= IntArg(args, 1).value_or(0);
  });
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    // Spending is tallied in any game type, and the type matters only here. Spending 2000 and then
    // 888 reaches -2888 and passes.
    if (GameType() == 2 && Won(args) && num <= -2888) num = 1;
  });
}

void Spend0GoldPassAbyssAchievementTaskTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  Listen(ev::OnSpendGold, [this](const core::EventArgs& args) {
    // Counts spending events, not amounts: a single one makes `num` -1, which fails the `num >= 0`
    // test at the finish.
    if (IsOwn(args) && GameType() == 2 && Difficulty() == 2) num -= 1;
  });
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    if (Won(args) && GameType() == 2 && Difficulty() == 2 && num >= 0) num = 1;
  });
}

// Matches whole names only. The codes are stored in `extraDataList` and outlive the run, so an
// existing number must keep its weapon; a new weapon needs a new number.
std::optional<int> GetRedWeaponAchievementTask::WeaponCode(std::string_view name) {
  static constexpr std::pair<std::string_view, int> kWeapons[] = {
      {"axe_009_plusWeapon", 1},   {"bow_010_plusWeapon", 2},   {"spear_010_plusWeapon", 3},
      {"sword_014_plusWeapon", 4}, {"spear_006_plusWeapon", 5}, {"staff_007_plusWeapon", 6}};
  for (const auto& [weapon, code] : kWeapons) {
    if (name == weapon) return code;
  }
  return std::nullopt;
}

void GetRedWeaponAchievementTask::OnEvent(const core::EventArgs& args) {
  EnsureExtra();
  if (!IsOwn(args)) return;
  const auto* row = WeaponRowArg(args, 1);
  if (!row) return;
  // AddCode runs only for a listed weapon, and `num` grows only when its code is new, so taking
  // the same weapon twice counts once.
  if (std::optional<int> code = WeaponCode(row->WeaponName); code && AddCode(*code)) ++num;
}

void Save3TimesInOneBigMapAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  if (GameType() != 2) return;
  isListen = true;
  Listen(ev::OnSavePlayer, [this](const core::EventArgs& args) {
    if (IsOwn(args)) num -= 1;
  });
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    // Rescues count downward, so the third one brings `num` from -2 to -3 and meets the threshold.
    if (Won(args) && num <= -3) num = 1;
  });
}

void PassAdvAndThreeTeammateDeadAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  if (GameType() != gameType() || PlayerCount() != 4) return;
  isListen = true;
  Listen(ev::OnPlayerDead, [this](const core::EventArgs& args) {
    PropertyHolder* own = OwnHolder();
    // The player must still exist, be alive and not be the one this event reports dead; otherwise
    // the single survivor counted below could be someone else.
    if (!own || own == HolderArg(args, 0, World()) || own->isDead()) return;
    // -1 is a marker, not a tally. It stays set if teammates come back later, and the finish
    // handler needs only the marker and a win.
    if (World().LivePlayer() == 1) num = -1;
  });
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    if (Won(args) && num == -1) num = 1;
  });
}

void TeamCountsAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  if (PlayerCount() != 4) return;
  isListen = true;
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    const auto* counts = World().CountDic();
    // The count table may be absent, in which case nothing is decided and `num` keeps its value.
    if (Won(args) && counts) Decide(*counts);
  });
}

void LeastMoneyMostDamageAchievementTask::Decide(const Counts& counts) {
  // Ties go to the entry met first: only a strictly better value replaces the kept one.
  auto best = [&](size_t slot, bool smallest) {
    std::optional<int> index;
    int32_t value = 0;
    for (const auto& [key, row] : counts) {
      if (key == match::ProcessManager::kBossRecordKey) continue;
      // The empty `index` lets the first player row in whatever its value, so the starting 0 never
      // competes. The map is ordered by key, so if holders 0 and 1 both have 300, holder 0 is
      // kept.
      if (!index || (smallest ? row[slot] < value : row[slot] > value)) {
        index = key;
        value = row[slot];
      }
    }
    return index;
  };
  // Compares an optional with an int: a table without player rows gives an empty optional, which
  // equals no index, so nothing is awarded.
  if (best(4, true) != holderIndex) return;
  if (best(2, false) == holderIndex) num = 1;
}

void TeammateMoneyDeltaLess30AchievemenetTask::Decide(const Counts& counts) {
  int64_t low = INT64_MAX, high = INT64_MIN;
  for (const auto& [key, row] : counts) {
    if (key == match::ProcessManager::kBossRecordKey) continue;
    low = std::min<int64_t>(low, row[4]);
    high = std::max<int64_t>(high, row[4]);
  }
  // Gold of 120 and 170 differs by 50 and passes; 120 and 171 does not. `low <= high` is false
  // when no player row was seen, which avoids subtracting the extreme start values. The 64-bit
  // type keeps the difference of two 32-bit values from overflowing.
  if (low <= high && high - low > 50) return;
  num = 1;
}

void Carry13OrangeTreasuresThroughAchievementTask::OnEvent(const core::EventArgs& args) {
  if (!Won(args) || GameType() != 2) return;
  const std::vector<int> rarities = World().LocalCardRarities();
  // Sets 1 instead of adding, so the result does not depend on earlier wins. Thirteen entries of
  // rarity value 3 are enough.
  if (std::count(rarities.begin(), rarities.end(), 3) >= 13) num = 1;
}

bool Activate15cards3timesAchievementTask::Counts(bool won) const {
  if (!won || GameType() != 2) return false;
  const std::optional<std::vector<int32_t>> package = World().LocalNewCardPackage();
  if (!package) return false;
  const auto& rows = config::CardConfig::Current().rowList();
  const std::vector<std::string> owned = World().LocalCardPackageIds();
  int collected = 0;
  for (int32_t position : *package) {
    // The package holds positions in the config's row list, not card ids, so a position outside
    // the table is skipped before indexing.
    if (position < 0 || static_cast<size_t>(position) >= rows.size()) continue;
    const std::string& cardId = rows[static_cast<size_t>(position)]->ID;
    if (std::find(owned.begin(), owned.end(), cardId) != owned.end()) ++collected;
  }
  return collected >= 15;
}

bool PassDamageTo300AchievementTask::Counts(bool won) const {
  if (!won || GameType() != 2) return false;
  const std::vector<int> damage = World().LocalDamageValue();
  // One of the first two values reaching 300 is enough: 299 and 300 pass, 299 and 299 do not. The
  // size test comes first because both slots are indexed.
  return damage.size() >= 2 && (damage[0] >= 300 || damage[1] >= 300);
}

}  // namespace battle::tasks
