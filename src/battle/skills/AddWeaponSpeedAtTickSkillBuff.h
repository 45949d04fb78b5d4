#pragma once
// Attack speed that builds up over a streak: as consecutive attacks reach given counts, the
// matching attack-speed steps join the container; a pause longer than one interval and one
// tick drops every step the streak reached.

#include <map>
#include <memory>
#include <vector>

#include "battle/skills/SkillBuffs.h"

namespace battle::skills {

class AddWeaponSpeedAtTickSkillBuff final : public BaseSkillBuff {
public:
    ~AddWeaponSpeedAtTickSkillBuff() override;

    // addSpeedList in thousandths of attacks per second; the counts must be distinct.
    void Init(const std::vector<int>& tickList, const std::vector<int>& addSpeedList);
    void Add(SkillContainer& container) override;
    void Remove(SkillContainer& container) override;
    void Destroy();

    // Attack count -> its step; ordered, so steps are removed in count order.
    std::map<int, std::unique_ptr<AttackIntervalSkillBuff>> skillBuffDic;
    SkillContainer* skillContainer = nullptr;
    AttackIntervalSkillCondition* skillCondition = nullptr;
    int curAttackTick = 0;
    int checkAttackTimerIndex = -1;

private:
    void OnUse();
    void RemoveSteps(int upTo);
};

}  // namespace battle::skills
