#pragma once
// What the buffs need from the world around them: the simulation clock, the normal random
// stream, the characters by holder index with their skill controllers and equipment, effects,
// sounds and HUD events. The skill controller, the weapons and the view live in libraries
// beside or above this one; they fill these seams (the defaults answer "none").

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/BuffRows.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {
struct DamageParam;
class PropertyHolder;
class PropertyHolderCloneData;
}  // namespace battle

namespace battle::skills {
class BaseSkillBuff;
class SkillContainer;
class BulletNumSkillCondition;
}  // namespace battle::skills

namespace battle::buffs {

class BuffSkillContainer;
struct BuffSkillData;

// The skills a buff fires by itself (on hit, after a use, on a period). Made by the skill
// library's trigger controller; `kind` 0 hit, 1 after use, 2 automatic.
class ITriggerSkillController {
public:
    virtual ~ITriggerSkillController() = default;
    // A hit of the kind the controller was registered for (hit kind).
    virtual void UseSkill(const DamageParam& damageParam) = 0;
    // The owner used a skill container (after-use kind).
    virtual void UseSkill() = 0;
    // One use with one draw deciding which skill (automatic kind).
    virtual void UseSkill2(int holderIndex) = 0;
    virtual void StopAllSkills(int holderIndex) = 0;
    virtual void DestroyAllSkills() = 0;
};

// The potion slots of an equipment manager: names and remaining uses, paired by position.
struct PotionSlots {
    std::vector<std::string> bottleLeftList;
    std::vector<int> bottleLeftTimesList;
};

// The trigger of a buff-count check: fires its skills or buffs at a target (Use), by the row's
// TriggerNew columns.
class ITriggerSkillAndBuffSkillController {
public:
    virtual ~ITriggerSkillAndBuffSkillController() = default;
    virtual void Use(int targetHolderIndex) = 0;
    virtual void Stop() = 0;
    virtual void Destroy() = 0;
};

// The characters as buffs see them, by holder index (0: none). The default answers come from
// the characters registered with Register; the skill controller and equipment seams answer
// "none" until their libraries fill them.
class BuffCharacters {
public:
    virtual ~BuffCharacters() = default;

    // A character and its buff container (null: it has no skill controller).
    void Register(PropertyHolder& holder, BuffSkillContainer* container);
    void Unregister(int holderIndex);

    [[nodiscard]] virtual PropertyHolder* Holder(int holderIndex) const;
    [[nodiscard]] virtual BuffSkillContainer* Container(int holderIndex) const;

    // ---- skill controller ----
    // Adds the row named by id to the character's container; -1 when it has none or refuses.
    virtual int AddBuffSkill(int holderIndex, const std::string& id, int addHolderIndex, int targetHolderIndex);
    // Removes a buff unless the index is -1 or the character is destroyed.
    virtual void DeleteBuffSkill(int holderIndex, int buffIndex);
    // Swaps (isNew) or restores the skill holder a row names.
    virtual void ChangeNewSkill(int holderIndex, const std::string& rowId, bool isNew);
    [[nodiscard]] virtual bool HasSkillHolder(int holderIndex) const;
    // A shield bearer (its AI is a shield's); it cannot change shape.
    [[nodiscard]] virtual bool IsShield(int holderIndex) const;
    // The type list of the current skill holder; null without one.
    [[nodiscard]] virtual const std::vector<int>* SkillHolderType(int holderIndex) const;
    virtual void AddSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff);
    virtual void RemoveSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff);

    // ---- equipment ----
    [[nodiscard]] virtual bool HasEquipment(int holderIndex) const;
    // The active weapon's damage types; none without an equipment manager or active weapon.
    [[nodiscard]] virtual std::optional<std::vector<int>> ActiveWeaponDamageTypes(int holderIndex) const;
    virtual void ChangeExtraWeaponMaxNum(int holderIndex, int delta);
    virtual void AddEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff);
    virtual void RemoveEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff);
    // The first container of the active weapon's skill holder; null without one.
    [[nodiscard]] virtual skills::SkillContainer* ActiveWeaponFirstContainer(int holderIndex) const;
    // The clip of the active weapon; null without one.
    [[nodiscard]] virtual skills::BulletNumSkillCondition* BulletNumCondition(int holderIndex) const;
    // The health's count of special health rules changes by delta (its maxima are recomputed).
    virtual void ChangeSpecialBlood(int holderIndex, int delta);
    // A number a satisfied condition reads that other parts own (level, cards, weapons, clip),
    // by check type; `extra` is the card filter code (0: none). 0 when unknown.
    [[nodiscard]] virtual int SatisfiedNumber(int holderIndex, int checkType, int extra) const;
    // The equipment manager's potion slots; null without an equipment manager or its lists.
    [[nodiscard]] virtual PotionSlots* Potions(int holderIndex);
    // The same, making the two lists when they do not exist yet; null without an equipment manager.
    [[nodiscard]] virtual PotionSlots* MakePotions(int holderIndex);

private:
    struct Entry {
        PropertyHolder* holder = nullptr;
        BuffSkillContainer* container = nullptr;
    };
    std::map<int, Entry> entries_;
};

// Lasting and one-shot effect objects of buffs (presentation: nothing here feeds back).
class IBuffEffects {
public:
    virtual ~IBuffEffects() = default;
    // A handle of the instantiated object (-1 when nothing was made).
    virtual int Spawn(const std::string& path, const PropertyHolderCloneData& cloneData) = 0;
    // A one-shot effect where a character stands, its size multiplied by scale; the default
    // leaves placing to Spawn.
    virtual int SpawnAt(const std::string& path, const PropertyHolderCloneData& cloneData,
                        const sim::TDVector2& position, float scale) {
        (void)position, (void)scale;
        return Spawn(path, cloneData);
    }
    virtual void SetShown(int handle, bool shown) = 0;
    virtual void Return(int handle) = 0;
};

// Per-match services of the buffs. One per simulation: two peers in one process have two.
struct BuffWorld {
    std::function<sim::FP()> now;
    std::function<sim::FP()> deltaTime;
    sim::SyncTimer* timer = nullptr;
    // One draw of the normal stream in [min, max); the default is TDRandom's normal stream.
    std::function<int(int, int)> range;
    BuffCharacters* characters = nullptr;
    IBuffEffects* effects = nullptr;
    std::function<void(const std::string&)> playEffectSound;
    std::function<bool()> isReconnecting;
    // HUD events: the name (already followed by the character index), the record, the character.
    std::function<void(const std::string&, const BuffSkillData&, PropertyHolder&)> raiseEvent;
    // Makes a trigger controller for a row and a character; null when the skills cannot.
    std::function<std::unique_ptr<ITriggerSkillController>(const BuffRowPtr&, PropertyHolder&, int kind,
                                                          const std::string& memberName)>
        makeTriggerController;
    std::function<std::unique_ptr<ITriggerSkillAndBuffSkillController>(const BuffRowPtr&, PropertyHolder&,
                                                                       const std::string& memberName)>
        makeTriggerSkillAndBuffSkillController;
    // Rows as this match sees them (amendments of the match first).
    BuffRows rows;

    [[nodiscard]] sim::FP Now() const { return now ? now() : sim::FP(0); }
    [[nodiscard]] sim::FP DeltaTime() const { return deltaTime ? deltaTime() : sim::FP(0); }
    [[nodiscard]] int Range(int minValue, int maxValue) const;
    // The match is over: its amendments go.
    void EndMatch() { rows.Clear(); }
};

}  // namespace battle::buffs
