#pragma once
// What the drop skill of a run's battle asks of the match: the characters' and users' positions,
// the NPC a talking player stands at, the level's drop tables and gold ratio, the lockstep's
// players, drop spots and the pick-ups themselves (through the level objects' drop routines).

#include "battle/buffs/FallSkill.h"

namespace app {

class RunFallWorld final : public battle::buffs::IFallWorld {
public:
    [[nodiscard]] std::optional<sim::TDVector2> TalkingNpcPosition(int holderIndex) override;
    [[nodiscard]] std::optional<sim::TDVector2> HolderPosition(int holderIndex) override;
    [[nodiscard]] std::optional<sim::TDVector2> UserPosition(const battle::skills::SkillUser& user) override;
    [[nodiscard]] int OwningPlayer(int holderIndex) override;
    [[nodiscard]] bool HolderExists(int holderIndex) override;
    void FallAction(const config::ConfigList<std::string>& goldFall, const config::ConfigList<std::string>& treasureFall,
                    const config::ConfigList<std::string>& fallDirectly, const sim::TDVector2& position, int owner) override;
    [[nodiscard]] int CalculateFallGoldNum(int count) override;
    // The lockstep's players by their seats (the holder index a player's pick-ups are shown to).
    [[nodiscard]] std::vector<int> PlayerOrder() override;
    void RequestDropPositions(const sim::TDVector2& around, int count,
                              std::function<void(const std::vector<sim::TDVector2>&)> done) override;
    void CreateItem(int itemType, const std::string& itemId, const sim::TDVector2& position, int canSeePlayerIndex,
                    const sim::TDVector2& from, int owner) override;

    // Pick-ups the drop skills made in this battle.
    int itemsMade = 0;
};

}  // namespace app
