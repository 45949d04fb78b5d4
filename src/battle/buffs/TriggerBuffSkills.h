#pragma once
// Buffs that react to the buffs a character carries and that pass buffs on: a check that
// consumes stacks of given buff types and fires a trigger, and buffs handed to summons and to
// the armour character the carrier wears.

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffSkillContainer.h"

namespace battle::buffs {

class CheckBuffTypeNumBuffSkill : public BaseBuffSkill, public ICheckBuffTypeNum {
public:
    static constexpr const char* kNoTrigger = "skillController==null===";

    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target, int buffIndex,
              BuffSkillContainer* container, std::string name) override;
    void ChangeProperty() override;
    void DeleteProperty() override;
    void Destroy() override;
    void OnCharacterDead() override;
    void Stop() override;
    // `checked` carries the buffs counted; the trigger fires at checkTargetIndex.
    void Check(PropertyHolder& checked, int checkTargetIndex) override;

    std::unique_ptr<ITriggerSkillAndBuffSkillController> skillController;
    sim::FP deltaTime;
    sim::FP nextCanTime;
};

class AddToSummonBuffSkill : public BaseBuffSkill {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target, int buffIndex,
              BuffSkillContainer* container, std::string name) override;
    void ChangeProperty() override;
    void DeleteProperty() override;
    void Stop() override {}
    // Whether a character of that summon type receives this buff's buffs.
    [[nodiscard]] bool Accepts(int summonType) const;
    // Gives the row's buffs to `targetHolder`, added by addHolderIndex.
    static void AddSummonBuffSkill(int addHolderIndex, const AddToSummonBuffSkill& buffSkill, PropertyHolder& targetHolder);

    bool isAll = false;
};

// A summon set up from its summoner: every buff of the summoner's list that accepts the
// summon's type gives it its buffs, added by `topAdderIndex` (the top of the summoner chain).
void GiveBuffsToSummon(const BuffSkillContainer& summoner, PropertyHolder& summon, int topAdderIndex);

}  // namespace battle::buffs
