#pragma once
// A skill holder lying on the ground as a pick-up. It builds its holder when its simulation
// starts; a character that picks it up swaps holders with it (BaseSkillController), and the
// pick tick keeps it from being picked twice in one tick.

#include <memory>
#include <string>

#include "battle/skills/SkillHolder.h"
#include "platform/engine/Roster.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle::skills {

class SkillHolderItem : public sim::TandemBehaviour {
public:
    // Shop protection: only protectHolderIndex may pick it up before shoppingProtectTime.
    int protectHolderIndex = 0;
    sim::FP shoppingProtectTime;
    // -1: every player sees it; else only that player.
    int canSeePlayerIndex = -1;
    // The builder data's "SkillHolder" key: the holder id it carries.
    std::string skillHolderId;
    std::unique_ptr<SkillHolder> skillHolder;
    bool isInit = false;
    int pickUpTick = -1;

    // Builds the holder from skillHolderId through the battle's holder manager.
    void OnSyncedStart() override;
    [[nodiscard]] bool CanPickUp(int holderIndex, sim::FP now) const {
        return protectHolderIndex == 0 || holderIndex == protectHolderIndex || now >= shoppingProtectTime;
    }
    [[nodiscard]] bool CanSee(int holderIndex) const { return canSeePlayerIndex == -1 || canSeePlayerIndex == holderIndex; }

private:
    engine::Roster<SkillHolderItem> roster_{*this};  // the bot's sight reads them without a walk
};

}  // namespace battle::skills
