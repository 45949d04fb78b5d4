#pragma once
// The battle scene's answers that fold a hero's account records into its property row: its worn
// talent pages (after the strengthen additions the caller has put first) and its worn pet. Every
// peer folds the same room records, so the rows agree.

#include <vector>

#include "battle/match/CustomTandemManager.h"

namespace app {

class RunSceneRows : public match::BattleSceneServices {
public:
    battle::PropertyRowPtr ApplyTalents(battle::PropertyRowPtr row, const player::MyRoleData& role,
                                        std::vector<battle::AdditionRowPtr>& additions) override;
    battle::PropertyRowPtr ApplyPet(battle::PropertyRowPtr row, bool isPet, const player::MyPetData& pet,
                                    std::vector<battle::AdditionRowPtr>& additions) override;
};

}  // namespace app
