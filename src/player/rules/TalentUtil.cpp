/*
 * Decides which talent changes are allowed, applies them to a role record and collects the
 * property additions of learned talents. The functions with a pageIndex work on one talent page,
 * the others on the role's own list. Checking and changing are separate steps: AddTalent and
 * ReduceTalent apply a change without testing it, so the matching Can function has to be asked
 * first. New talents go to the end of a list, and CanReduceTalent relies on that order to find the
 * ones that may depend on an earlier talent.
 */
#include "player/rules/TalentUtil.h"

#include <algorithm>
#include <functional>

#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"

namespace player::TalentUtil {
namespace {

const std::vector<int32_t>& ListOf(const config::ConfigList<int32_t>& list) {
  // Static, so the returned reference stays valid when the config row has no list.
  static const std::vector<int32_t> empty;
  return list ? *list : empty;
}

std::string TalentName(int talentId) {
  const auto row = config::TalentConfig::Current().Get(talentId);
  return core::Utils::GetTranslationSafely("Config/TalentConfig/" + row->Name_I2Localize);
}

MyTalentPageData& Page(const MyRoleData& roleData, int pageIndex) {
  // Gives write access even through a const role, because the role only holds pointers to its
  // pages. An index outside the list throws.
  return *roleData.myTalentPageDataList.at(static_cast<size_t>(pageIndex));
}

// Group boundaries of a prerequisite list: 0, each OrLength entry, then the list's length.
std::vector<size_t> GroupBounds(const config::TalentConfig::Row& row) {
  // Splits the prerequisites into alternatives. Five needs with OrLength 2, 3 give bounds 0, 2, 3,
  // 5, so the groups are entries 0-1, entry 2 and entries 3-4. Without OrLength all needs form one
  // group.
  std::vector<size_t> bounds{0};
  for (int end : ListOf(row.OrLength)) bounds.push_back(static_cast<size_t>(end));
  bounds.push_back(ListOf(row.NeedTalent).size());
  return bounds;
}

// Equals the sum of the levels in the role's own talent list; page talents do not enter into it.
int SpentPoints(const MyRoleData& role) { return role.talentLevel - role.talentAddNum(); }

}  // namespace

int CanLevelUpTalent(const config::TalentConfig::Row& row, const MyRoleData& myRoleData, int pageIndex,
                     std::string& cannotReason) {
  // The checks run in a fixed order and the first failure decides the code. The reason stays empty
  // only when the talent can be raised.
  cannotReason.clear();
  if (myRoleData.roleLevel == -1) {
    cannotReason = core::Utils::GetTranslationSafely("角色未解锁");
    return kRoleLocked;
  }
  if (myRoleData.talentAddNum() <= 0) {
    cannotReason = core::Utils::GetTranslationSafely("天赋点数不足");
    return kNoFreePoint;
  }
  if (SpentPoints(myRoleData) < row.LevelLimit) {
    cannotReason = core::Format(core::Utils::GetTranslationSafely("前置天赋数量不足"), row.LevelLimit);
    return kTooFewSpent;
  }
  const MyTalentPageData& page = Page(myRoleData, pageIndex);
  std::string conflicts;
  // All conflicts are gathered before refusing, so the player sees the full list, one per line.
  for (int id : ListOf(row.ConflictTalent)) {
    if (std::any_of(page.myTalentDataList.begin(), page.myTalentDataList.end(),
                    [id](const TalentPtr& t) { return t->talentId == id; })) {
      if (!conflicts.empty()) conflicts += "\n";
      conflicts += core::Format(core::Utils::GetTranslationSafely("与已学天赋冲突"), TalentName(id));
    }
  }
  if (!conflicts.empty()) {
    cannotReason = conflicts;
    return kConflict;
  }
  if (row.NeedTalent) {
    const auto& need = *row.NeedTalent;
    const auto& needLevel = ListOf(row.NeedTalentLevel);
    const std::vector<size_t> bounds = GroupBounds(row);
    std::string text;
    bool met = false;
    // One group met in full is enough; inside a group each need must reach its level.
    for (size_t g = 0; g + 1 < bounds.size(); ++g) {
      const size_t from = bounds[g];
      const size_t to = bounds[g + 1];
      // An empty group asks for nothing and counts as met, as with a NeedTalent list that has no
      // entries.
      if (from >= to) {
        met = true;
        break;
      }
      bool groupMet = true;
      for (size_t i = from; i < to; ++i) {
        const int want = needLevel.at(i);
        if (page.GetLevel(need.at(i)) < want) {
          // The loop goes on after a miss so that the text names each unmet need of the group. The
          // text is used only if no group is met.
          groupMet = false;
          if (!text.empty()) text += "\n";
          text += core::Format(core::Utils::GetTranslationSafely("需要级天赋"), want, TalentName(need.at(i)));
        }
      }
      if (groupMet) {
        met = true;
        break;
      }
      // The "or" line is added only when another group follows.
      if (g + 2 < bounds.size()) text += "\n或者";
    }
    if (!met) {
      cannotReason = text;
      return kNeedTalentMissing;
    }
  }
  // row.Level is the highest level; a talent not yet on the page counts as 0.
  if (page.GetLevel(row.ID) < row.Level) return kCanLevelUp;
  cannotReason = core::Utils::GetTranslationSafely("升满");
  return kMaxLevel;
}

namespace {
void RaiseOrAppend(std::vector<TalentPtr>& list, const TalentRow& talent) {
  for (auto& t : list) {
    if (t->talentId == talent->ID) {
      ++t->level;
      return;
    }
  }
  // Must append: the position in the list records the order of learning.
  list.push_back(std::make_shared<MyTalentData>(talent, 1));
}
}  // namespace

void AddTalent(MyRoleData& roleData, int pageIndex, const TalentRow& addTalent) {
  RaiseOrAppend(Page(roleData, pageIndex).myTalentDataList, addTalent);
}

void AddTalent(MyRoleData& roleData, const TalentRow& addTalent) { RaiseOrAppend(roleData.myTalentDataList, addTalent); }

// Tests whether the talents learned after this one would still have their prerequisites with it
// one level lower. A talent that is not on the page is refused too.
int CanReduceTalent(const MyRoleData& roleData, int pageIndex, const config::TalentConfig::Row& reduceTalent) {
  MyTalentPageData& page = Page(roleData, pageIndex);
  auto& list = page.myTalentDataList;
  const auto self = std::find_if(list.begin(), list.end(), [&](const TalentPtr& t) { return t->talentId == reduceTalent.ID; });
  if (self == list.end()) return 1;
  for (auto it = list.end(); it != list.begin();) {
    --it;
    // Talents before this one were learned without it, so the backward walk ends here.
    if (it == self) break;
    const auto& later = *(*it)->row;
    const auto& need = ListOf(later.NeedTalent);
    const auto pos = std::find(need.begin(), need.end(), reduceTalent.ID);
    if (pos == need.end()) continue;
    if (!later.OrLength) {
      const size_t at = static_cast<size_t>(pos - need.begin());
      // If a later talent needs level 3, lowering from 3 gives 2 and is refused, while lowering
      // from 4 leaves 3 and passes.
      if ((*self)->level - 1 < ListOf(later.NeedTalentLevel).at(at)) return 1;
      continue;
    }
    // Lowers the real record for a moment so that GetLevel sees the reduced value while the groups
    // are tested. It has to be raised again before the return below, or the check itself would
    // cost a level.
    --(*self)->level;
    const std::vector<size_t> bounds = GroupBounds(later);
    bool anyMet = false;
    for (size_t g = 0; g + 1 < bounds.size() && !anyMet; ++g) {
      bool groupMet = true;
      for (size_t i = bounds[g]; i < bounds[g + 1]; ++i) {
        if (page.GetLevel(need.at(i)) < ListOf(later.NeedTalentLevel).at(i)) groupMet = false;
      }
      anyMet = groupMet;
    }
    ++(*self)->level;
    if (!anyMet) return 1;
  }
  return 0;
}

void ReduceTalent(MyRoleData& roleData, int pageIndex, const config::TalentConfig::Row& reduceTalent) {
  auto& list = Page(roleData, pageIndex).myTalentDataList;
  const auto it = std::find_if(list.begin(), list.end(), [&](const TalentPtr& t) { return t->talentId == reduceTalent.ID; });
  if (it == list.end()) return;
  // An entry at level 0 has to go, since the conflict check looks only at whether a talent is in
  // the list.
  if (--(*it)->level <= 0) list.erase(it);
}

void ResetTalentPage(MyRoleData& roleData, int pageIndex) { Page(roleData, pageIndex).myTalentDataList.clear(); }

bool CanAddTalent(const MyRoleData& roleData, const config::TalentConfig::Row& addTalent) {
  if (roleData.talentAddNum() <= 0) return false;
  const auto levelOf = [&](int id) {
    for (const auto& t : roleData.myTalentDataList) {
      if (t->talentId == id) return t->level;
    }
    // Here -1 means not learned, unlike GetLevel on a page, which gives 0.
    return -1;
  };
  const int own = levelOf(addTalent.ID);
  // For a talent already learned only its highest level counts; the conditions below apply to the
  // first point alone.
  if (own >= 0) return own < addTalent.Level;
  if (SpentPoints(roleData) < addTalent.LevelLimit) return false;
  if (addTalent.LimitCharacter) {
    const auto& allowed = *addTalent.LimitCharacter;
    if (std::find(allowed.begin(), allowed.end(), roleData.role.value_or("")) == allowed.end()) return false;
  }
  const auto& need = ListOf(addTalent.NeedTalent);
  for (size_t i = 0; i < need.size(); ++i) {
    const int have = levelOf(need[i]);
    // Each listed need must be learned and at its level; OrLength groups are not considered here.
    if (have < 0 || have < ListOf(addTalent.NeedTalentLevel).at(i)) return false;
  }
  for (int id : ListOf(addTalent.ConflictTalent)) {
    if (levelOf(id) >= 0) return false;
  }
  // A new talent needs a role level of at least 5.
  return roleData.roleLevel > 4;
}

void GetAllTalentConflict(const config::TalentConfig::Row& row, std::vector<TalentRow>& rowList) {
  std::vector<int> path;
  std::function<void(const config::TalentConfig::Row&)> walk = [&](const config::TalentConfig::Row& r) {
    // Stops at a talent already on the current path, so needs that form a circle cannot recurse
    // forever. A talent reached by two separate paths is walked twice, so rowList can hold the
    // same conflict more than once.
    if (std::find(path.begin(), path.end(), r.ID) != path.end()) return;
    path.push_back(r.ID);
    for (int id : ListOf(r.ConflictTalent)) rowList.push_back(config::TalentConfig::Current().Get(id));
    for (int id : ListOf(r.NeedTalent)) walk(*config::TalentConfig::Current().Get(id));
    path.pop_back();
  };
  walk(row);
}

size_t TrailingDigitsStart(const std::string& id) {
  size_t end = id.size();
  while (end > 0 && id[end - 1] >= '0' && id[end - 1] <= '9') --end;
  // "BloodMage3" gives 9, the index of the 3; text made up of digits alone gives 0.
  return end;
}

std::string NormalizePropertyConfig(const std::string& propertyConfig) {
  const size_t end = TrailingDigitsStart(propertyConfig);
  // Cutting here would leave nothing, so the text is returned whole.
  if (end == 0) return propertyConfig;
  return propertyConfig.substr(0, end);
}

void CollectAdditions(const std::vector<TalentPtr>& talentDataList, std::vector<AdditionRowPtr>& additionRowList) {
  for (const auto& t : talentDataList) {
    const auto& entries = t->row->PropertyAddition;
    for (int j = 0; j < t->level; ++j) {
      // at() throws when the talent's level is above the number of its entries, so the table needs
      // one entry per level.
      additionRowList.push_back(config::PropertyAdditionConfig::Current().Get(entries.get() ? entries->at(static_cast<size_t>(j))
                                                                                            : std::string()));
    }
  }
}

void CollectWornPageAdditions(const MyRoleData& roleData, std::vector<AdditionRowPtr>& additionRowList) {
  for (const auto& page : roleData.myTalentPageDataList) {
    if (page->isWear) CollectAdditions(page->myTalentDataList, additionRowList);
  }
}

}  // namespace player::TalentUtil
