#pragma once
// The plain stat buff: while its conditions hold it adds the row's values to the character's
// stats, hands weapon modifiers to the equipment, makes listed damage types harmless and holds
// buff-imposed states; it takes exactly the same amounts away again, so stat buffs stack by
// summation and may end in any order.

#include <functional>
#include <memory>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/skills/SkillContainer.h"

namespace battle::buffs {

class PropertyBuffSkill : public BaseBuffSkill {
public:
    ~PropertyBuffSkill() override;
    void ChangeProperty() override;
    void DeleteProperty() override;
    void OnDelete() override;
    void Stop() override {}

    bool isFirstChangeProperty = true;
    std::vector<std::unique_ptr<skills::BaseSkillBuff>> skillBuffList;

private:
    // The list takes a gone buff's storage before its first modifier.
    void KeepSkillBuff(std::unique_ptr<skills::BaseSkillBuff> buff);
    void EnterState(std::vector<std::pair<const BaseBuffSkill*, int>>& entries, int value,
                    const std::function<void(int)>& set);
    void LeaveState(std::vector<std::pair<const BaseBuffSkill*, int>>& entries, int value,
                    const std::function<void()>& reset, const std::function<void(int)>& set);
};

// Adds `v` of a config cell as FP, or takes it away as the negated amount (never re-rounded).
[[nodiscard]] inline sim::FP SignedMilli(int value, bool add) { return add ? Milli(value) : -Milli(value); }

}  // namespace battle::buffs
