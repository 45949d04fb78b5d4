#pragma once
// The addition a worn pet gives at its level, to itself or to its owner. Battle code folds the
// rows into the property row.

#include <vector>

#include "player/rules/RoleRecords.h"

namespace player::PetUtil {

// Appends the addition row of "<petid><petlevel>" (throws when that pet-addition row is
// missing); an empty or unknown addition id adds nothing. The row is appended once for each
// entry of its own TalentCard list (none without one).
void CollectAdditions(bool isPet, const net::S2C_PetData& petData, std::vector<AdditionRowPtr>& additionRowList);

}  // namespace player::PetUtil
