/*
 * Folds talents and a pet into a hero's property row by collecting their additions and building a
 * new row from them.
 */
#include "app/RunRoleRows.h"

#include "battle/characters/CharacterRows.h"
#include "player/rules/PetUtil.h"
#include "player/rules/TalentUtil.h"

namespace app {

battle::PropertyRowPtr RunSceneRows::ApplyTalents(battle::PropertyRowPtr row, const player::MyRoleData& role,
                                                  std::vector<battle::AdditionRowPtr>& additions) {
    // With no row, the additions stay untouched.
    if (!row) return row;
    player::TalentUtil::CollectWornPageAdditions(role, additions);
    return battle::CharacterRows::CreateNewRow(*row, additions);
}

battle::PropertyRowPtr RunSceneRows::ApplyPet(battle::PropertyRowPtr row, bool isPet, const player::MyPetData& pet,
                                              std::vector<battle::AdditionRowPtr>& additions) {
    // Emptied first, so additions already folded in are not applied twice.
    additions.clear();
    player::PetUtil::CollectAdditions(isPet, pet, additions);
    if (!row) return row;
    return battle::CharacterRows::CreateNewRow(*row, additions);
}

}  // namespace app
