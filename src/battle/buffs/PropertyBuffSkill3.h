#pragma once
// Effects beyond plain stats: the size of the character and of its bullets, bullets refilled
// on hits, longer lives for its summons, buff types it refuses, damage multipliers, a faster
// charge and skills fired when it dies. Three of them work through lists on the character that
// the hit, the summoning and the death walk.

#include <memory>
#include <optional>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/characters/CharacterParts.h"
#include "battle/characters/DamageParam.h"
#include "battle/skills/SkillContainer.h"

namespace battle::buffs {

class PropertyBuffSkill3 : public BaseBuffSkill, public IDeadSkillBuff, public ISummonTimeBuff {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
              int buffIndex, BuffSkillContainer* container, std::string name) override;
    void ChangeProperty() override;
    void DeleteProperty() override;
    void OnDelete() override;
    void Destroy() override;
    void Stop() override {}

    // On every hit the character deals.
    void AddBulletNum(const DamageParam& damageParam);
    // `summon` is a character made from this character's clone data.
    void AddSummonTime(PropertyHolder& summon) override;
    // The death skills, or none while they cool down.
    [[nodiscard]] const std::vector<std::string>* GetDeadSkill();
    // The holder's death: fires the death skills; the longest of their durations.
    sim::FP UseDeadSkill(PropertyHolder& carrier) override;

    sim::FP summonAddTime;
    std::optional<std::vector<std::unique_ptr<skills::BaseSkillBuff>>> skillBuffList;
    sim::FP nextUseDeadSkillTime;
    int setEffectActiveTimerIndex = -1;
};

}  // namespace battle::buffs
