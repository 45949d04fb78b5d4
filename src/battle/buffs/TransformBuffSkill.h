#pragma once
// A shape change that lasts as long as its buff: made when the buff starts, undone when it ends,
// and the buff goes when its shape is replaced or removed. A slot-0 shape's countdown pauses
// while a slot-1 shape stands on top of it.

#include "battle/buffs/BaseBuffSkill.h"

namespace battle::buffs {

class TransformBuffSkill : public BaseBuffSkill {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target, int buffIndex,
              BuffSkillContainer* container, std::string name) override;
    void OnDelete() override;
    void Stop() override {}
    void RefreshState();

    int transformIndex = 0;
};

// Every live shape buff of the character except `except` checks its shape still stands.
void BuffSkillRefreshState(BuffSkillContainer& container, const BaseBuffSkill* except);

}  // namespace battle::buffs
