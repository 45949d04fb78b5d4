/*
 * Builds the pick-up's holder at simulation start; without a manager it throws before skillHolder
 * or isInit changes, so isInit implies creation returned.
 */
#include "battle/skills/SkillHolderItem.h"

#include <stdexcept>

namespace battle::skills {

void SkillHolderItem::OnSyncedStart() {
    SkillHolderManager* manager = SkillHolderManager::Instance();
    if (manager == nullptr) throw std::logic_error("SkillHolderItem: no SkillHolderManager in this battle");
    skillHolder = manager->CreateSkillHolder(skillHolderId);
    isInit = true;
}

}  // namespace battle::skills
