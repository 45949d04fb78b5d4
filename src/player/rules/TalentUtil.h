#pragma once
// The talent tree's rules: whether a talent may be learned, raised or lowered on a talent page
// (with the translated reason of a refusal), the changes themselves on a role record, and the
// addition rows that learned talents contribute to a property row (battle code folds them).

#include <string>
#include <vector>

#include "player/rules/RoleRecords.h"

namespace player::TalentUtil {

// Result codes of CanLevelUpTalent (there is no 5).
enum TalentCode : int {
  kCanLevelUp = 0,
  kNeedTalentMissing = 1,
  kConflict = 2,
  kNoFreePoint = 3,
  kTooFewSpent = 4,
  kRoleLocked = 6,
  kMaxLevel = 7,
};

int CanLevelUpTalent(const config::TalentConfig::Row& row, const MyRoleData& myRoleData, int pageIndex,
                     std::string& cannotReason);
void AddTalent(MyRoleData& roleData, int pageIndex, const TalentRow& addTalent);
// 0: may be lowered; 1: refused.
int CanReduceTalent(const MyRoleData& roleData, int pageIndex, const config::TalentConfig::Row& reduceTalent);
void ReduceTalent(MyRoleData& roleData, int pageIndex, const config::TalentConfig::Row& reduceTalent);
void ResetTalentPage(MyRoleData& roleData, int pageIndex);
// The role's own talent list (no pages).
bool CanAddTalent(const MyRoleData& roleData, const config::TalentConfig::Row& addTalent);
void AddTalent(MyRoleData& roleData, const TalentRow& addTalent);
void GetAllTalentConflict(const config::TalentConfig::Row& row, std::vector<TalentRow>& rowList);
// Position where the run of decimal digits at the end of `id` begins (the size when none).
size_t TrailingDigitsStart(const std::string& id);
// "BloodMage3" -> "BloodMage"; empty or all-digit text comes back unchanged.
std::string NormalizePropertyConfig(const std::string& propertyConfig);
// Addition rows of the talents: a talent at level L gives its first L entries.
void CollectAdditions(const std::vector<TalentPtr>& talentDataList, std::vector<AdditionRowPtr>& additionRowList);
// The same for every worn page of the role, pages in list order.
void CollectWornPageAdditions(const MyRoleData& roleData, std::vector<AdditionRowPtr>& additionRowList);

}  // namespace player::TalentUtil
