/*
 * Tests an account against rank requirements, collects the unlock codes of ranks and selects what
 * the rank displays show. IsCanLevelUpHunterLevel fetches the next rank's row and passes each
 * listed requirement to IsNewHunterItemFinish, which reads the figures in HunterAccount and
 * changes nothing. Some functions find a rank by ID and CurrentRankRow finds it by position, so
 * the two agree as long as the IDs run 1, 2, 3 in file order.
 */
#include "config/meta/HunterRules.h"

#include <stdexcept>

#include "config/items/RequiredList.h"
#include "platform/engine/Logger.h"

namespace config {

namespace {

// Null stands for a position outside the records. The pointer goes into roleDataArray and is valid
// until that vector changes.
const HunterHero* HeroAt(const HunterAccount& account, int32_t position) {
  if (position < 0 || static_cast<size_t>(position) >= account.roleDataArray.size()) return nullptr;
  return &account.roleDataArray[static_cast<size_t>(position)];
}

// Position -1 means that any one hero may reach the target; other negative positions find no hero
// and fail. The field is a pointer to member, so one loop serves role and talent levels. As an
// unowned hero has roleLevel -1, a role target of 0 asks for ownership alone.
template <class Field>
bool HeroReaches(const HunterAccount& account, int32_t position, int32_t target, Field field) {
  if (position == -1) {
    for (const HunterHero& hero : account.roleDataArray) {
      if (hero.*field >= target) return true;
    }
    return false;
  }
  const HunterHero* hero = HeroAt(account, position);
  return hero && hero->*field >= target;
}

bool GameTypesReached(const NewHunterItemConfigRow& item, const HunterAccount& account) {
  if (!item.TotalGameType || !item.Level) return false;
  const auto& types = *item.TotalGameType;
  const auto& levels = *item.Level;
  // Types and levels pair up by index, and one reached pair is enough. With types {1, 2} and
  // levels {10, 5}, an account at level 5 in type 2 passes whatever its level in type 1. Surplus
  // entries of the longer list are ignored.
  for (size_t i = 0; i < types.size() && i < levels.size(); ++i) {
    const auto it = account.processDataDic.find(types[i]);
    // A game type without a record counts as level 0, so a required level of 0 is met without
    // having played it.
    const int32_t reached = it == account.processDataDic.end() ? 0 : it->second;
    if (reached >= levels[i]) return true;
  }
  return false;
}

}  // namespace

bool IsNewHunterItemFinish(const NewHunterItemConfigRow& item, const HunterAccount& account) {
  switch (item.CheckType) {
    case 0:
      return GameTypesReached(item, account);
    case 1:
      return HeroReaches(account, item.RoleType, item.StarLevel, &HunterHero::roleLevel);
    case 2:
      return HeroReaches(account, item.RoleType2, item.TalentLevel, &HunterHero::talentLevel);
    case 3:
      return account.totalDailyTaskFinishNum >= item.TotalEveryDayMissionFinishNum;
    case 4:
      return account.totalRandomCardNum >= item.TotalGetCardNum;
    case 5:
      return account.astrolabeLevel >= item.AstrolabeLevel;
    case 6: {
      int32_t owned = 0;
      // The comparison adds 1 for each owned hero and 0 for the others.
      for (const HunterHero& hero : account.roleDataArray) owned += hero.roleLevel >= 0;
      return owned >= item.OwnRoleNum;
    }
    case 7:
      return account.isEditorCardPackage;
    case 8: {
      int32_t extra = 0;
      // One skin per hero is not counted: skin counts 3, 1 and 2 give 2 + 0 + 1 = 3.
      for (const HunterHero& hero : account.roleDataArray) extra += hero.skinCount - 1;
      return extra >= item.AtLeastSkinNum;
    }
    default:
      engine::Logger::Error("IsNewHunterItemFinish " + item.ID + " 没有CheckType类型：" + std::to_string(item.CheckType));
      return false;
  }
}

bool IsCanLevelUpHunterLevel(const HunterAccount& account) {
  const auto next = NewHunterConfig::Current().TryGet(account.hunterLevel + 1);
  if (!next) return false;
  bool all = true;
  if (next->NewHunterItemConfig) {
    const auto& items = NewHunterItemConfig::Current();
    for (const std::string& key : *next->NewHunterItemConfig) {
      // The call stands to the left of && on purpose of evaluation: swapped, the first unmet
      // requirement would skip the remaining ones, and their missing keys or unknown CheckTypes
      // would go unreported.
      all = IsNewHunterItemFinish(*items.Get(key), account) && all;
    }
  }
  return all;
}

std::vector<int32_t> ReachedRankUnlockCodes(int32_t hunterLevel) {
  std::vector<int32_t> codes;
  for (const auto& row : NewHunterConfig::Current().rowList()) {
    // Stopping at the first higher ID relies on rows sorted by ID; a lower ID placed after it
    // would be left out. Codes granted by several ranks appear several times.
    if (row->ID > hunterLevel) break;
    if (row->UnlockItemConfig) codes.insert(codes.end(), row->UnlockItemConfig->begin(), row->UnlockItemConfig->end());
  }
  return codes;
}

std::vector<int32_t> RankUnlockCodes(int32_t rank) {
  const auto& row = NewHunterConfig::Current().Get(rank);
  return row->UnlockItemConfig ? *row->UnlockItemConfig : std::vector<int32_t>{};
}

NewHunterConfig::RowPtr CurrentRankRow(int32_t hunterLevel) {
  const auto& rows = NewHunterConfig::Current().rowList();
  if (hunterLevel <= 0 || rows.empty()) return nullptr;
  // This test must come before the indexing below. With 10 rows, rank 3 gives index 2, while ranks
  // 10 and 12 both give the last row.
  if (static_cast<size_t>(hunterLevel) >= rows.size()) return rows.back();
  return rows[static_cast<size_t>(hunterLevel) - 1];
}

// Negative ranks are raised to 1 as well, so null comes back just for an empty table.
NewHunterConfig::RowPtr MemoirRankRow(int32_t hunterLevel) { return CurrentRankRow(hunterLevel < 1 ? 1 : hunterLevel); }

namespace {
// The result is a reference, so callers must keep the row alive while using it. A list of one
// element serves RankBadge but makes RankNumberPicture throw.
const std::string& IconElement(const NewHunterConfigRow& row, size_t i) {
  const auto& icons = RequiredList(row.IconBgSprite, NewHunterConfig::Name, std::to_string(row.ID),
                                   "IconBgSprite");
  if (i >= icons.size()) {
    throw std::out_of_range("NewHunterConfig " + std::to_string(row.ID) + " IconBgSprite has no element " +
                            std::to_string(i));
  }
  return icons[i];
}
}  // namespace

const std::string& RankBadge(const NewHunterConfigRow& row) { return IconElement(row, 0); }
const std::string& RankNumberPicture(const NewHunterConfigRow& row) { return IconElement(row, 1); }

// At hunter level 4, ranks up to 4 are Reached, 5 is Next and 6 onwards are Locked.
RankFlag RankFlagOf(int32_t rankId, int32_t hunterLevel) {
  if (rankId <= hunterLevel) return RankFlag::Reached;
  return rankId == hunterLevel + 1 ? RankFlag::Next : RankFlag::Locked;
}

std::vector<std::string> RankUnlockTerms(const NewHunterConfigRow& row) {
  std::vector<std::string> terms;
  if (!row.UnlockName_I2Localize) return terms;
  for (const std::string& name : *row.UnlockName_I2Localize) {
    if (terms.size() == 3) break;
    terms.push_back(NewHunterConfig::GetI2LocalizeTerm(name));
  }
  return terms;
}

}  // namespace config
