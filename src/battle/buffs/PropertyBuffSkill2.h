#pragma once
// Modifiers by damage type and by buff type, longer buffs of given types, and the character's
// combat triggers: skills and buffs fired when it hits, hits critically, is hit, kills or uses
// a skill. Registrations exist exactly while the changes are applied; the trigger controllers
// and the skill modifiers are made once and reused.
//
// PropertyBuffSkill5 raises the first trigger odds of another row for the rest of the match.

#include <memory>
#include <optional>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/characters/DamageParam.h"
#include "battle/skills/SkillContainer.h"
#include "sim/collections/TrackableDictionary.h"

namespace battle::buffs {

class PropertyBuffSkill2 : public BaseBuffSkill {
public:
    void ChangeProperty() override;
    void DeleteProperty() override;
    void OnDelete() override;
    void Stop() override;
    void OnCharacterDead() override;
    void OnCharacterDestroy() override;

    // The on-hit buff trigger, called for each buff of a trigger list on a hit or a kill.
    void AddBuffSkill(const DamageParam& damageParam);

    static void AddNumByNumType(const config::ConfigList<int32_t>& rowIntList, sim::TrackableDictionary<int, int>& holderDic);
    static void DeleteNumByNumType(const config::ConfigList<int32_t>& rowIntList,
                                   sim::TrackableDictionary<int, int>& holderDic, std::vector<int>& tempIntList);
    static void NewAddNumByNumType(const config::ConfigList<int32_t>& rowIntList, sim::TrackableDictionary<int, int>& holderDic);
    static void NewDeleteNumByNumType(const config::ConfigList<int32_t>& rowIntList,
                                      sim::TrackableDictionary<int, int>& holderDic, std::vector<int>& tempIntList);

    sim::FP triggerBuffSkillDeltaTime;
    std::optional<std::vector<std::unique_ptr<skills::BaseSkillBuff>>> skillBuffList;
    std::unique_ptr<ITriggerSkillController> hitSkillController;
    std::unique_ptr<ITriggerSkillController> useSkillSkillController;
    sim::FP nextCanTriggerBuffSkillTime;

private:
    std::vector<ITriggerSkillController*>* HitSkillList(int kind);
    std::vector<PropertyBuffSkill2*>* HitBuffList(int kind);
    void StopTriggerSkills();
    void DestroyTriggerSkills();
};

class PropertyBuffSkill5 : public BaseBuffSkill {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
              int buffIndex, BuffSkillContainer* container, std::string name) override;
    void Stop() override {}
    // Raises the first trigger odds of `newrow` (the match's own copy); returns it.
    static std::shared_ptr<BuffRow> SetNewRow(const BuffRow& amending, const std::shared_ptr<BuffRow>& newrow);
};

}  // namespace battle::buffs
