#pragma once
// The shape-change skill: the user takes another property row in one of three slots, at once,
// or, when it stands at 0 hit points, once it has been brought back after a short wait. The
// delayed change is not part of the skill's timer list (a stop does not cancel it), so when it
// fires it first makes sure the character it was meant for is still the same live character:
// a destroyed one, or one taken from the pool again for someone else, is left alone.

#include <string>

#include "battle/buffs/BuffWorld.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/BaseSkill.h"
#include "config/tables/BuffSkillConfig.h"

namespace battle::buffs {

class TransformSkill final : public skills::BaseSkill {
public:
    static void Register();

    void UseSkill(int holderIndex) override;
    void Transform(PropertyHolder& holder);
    // The shape change of a row, then every shape buff of the character checks whether its
    // shape still stands; the delayed change uses it without the skill, which may be gone.
    static void Transform(PropertyHolder& holder, const config::SkillConfigRow& row, BuffWorld* buffs);
    // A shield bearer cannot change shape: logged, true.
    [[nodiscard]] static bool RefuseShield(const PropertyHolder& holder, const BuffWorld* buffs);
    [[nodiscard]] static TransformRowData MakeRecord(const config::SkillConfigRow& row);
    // Applies a record in its slot: saves or copies the slot states, lets the character take it,
    // empties the slots above. The record gets a new running number; returns it.
    // A record whose TransformType is no slot (0 to 2) is logged with its row and refused: -1.
    static int ApplyRecord(PropertyHolder& holder, TransformRowData record);
    [[nodiscard]] static bool IsShapeSlot(int type) { return type >= 0 && type <= 2; }
    // The record of a buff row's shape change (its duration as the shape's time, 0 without end).
    [[nodiscard]] static TransformRowData MakeRecord(const config::BuffSkillConfigRow& row);
    // The record of a carried shape change's text ("0" + a skill id, "1" + a buff id); false,
    // with the text logged, when its row or its shape's rows are missing.
    [[nodiscard]] static bool ParseRecord(const std::string& text, TransformRowData& data);
};

}  // namespace battle::buffs
