#pragma once
// The seams between the property holder and the parts of a character that other libraries
// build (health, movement, skills, equipment, input, AI, pick-ups) and the buff objects that
// register themselves on the holder. The holder finds the sibling parts on its object by these
// interfaces; every one may be missing.

#include <functional>
#include <map>
#include <string>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

class PropertyHolder;

// Sibling components that follow the holder's life. Called in processList order.
class IPropertyHolderProcess {
public:
    virtual ~IPropertyHolderProcess() = default;
    virtual void InitAfterPropertyHolderStart() = 0;
    virtual void InitAfterPropertyHolderStartNextFrame() = 0;
    virtual void OnCharacterDead() = 0;
    virtual void OnCharacterReborn() = 0;
    virtual void OnCharacterDestroy() = 0;
};

struct TransformRowData;

// The view of a character whose rendered body follows its simulated one (found on its object):
// the points where the simulated body bounced off an obstacle, for the rendered body to pass.
class ICharacterFollowView {
public:
    virtual ~ICharacterFollowView() = default;
    virtual void AddFollowPoint(const sim::TDVector2& point) = 0;
};

// The view of a character told that it moved to another camp (found on its object).
class ICharacterCampView {
public:
    virtual ~ICharacterCampView() = default;
    virtual void OnCampChanged() = 0;
};

// Parts that follow a shape change of the holder (slot 0 permanent, 1 timed, 2 other); the
// holder calls them after its own part.
class ITransform {
public:
    virtual ~ITransform() = default;
    virtual void Transform(const TransformRowData& data, bool isShouldSave) = 0;
    virtual void TransformReset(int type) = 0;
    virtual void TransformData(int fromType, int toType) = 0;
};

class ICharacterHealth {
public:
    virtual ~ICharacterHealth() = default;
    virtual void SetInvincible(bool isInvincible) = 0;
    virtual void RestoreFullHealth() = 0;
    virtual bool IsHealthZero() const = 0;
    virtual int LastHurtHolderIndex() const = 0;
    virtual void AddRecoverOneShieldTime(sim::FP delta) = 0;
};

class ICharacterPhysics {
public:
    virtual ~ICharacterPhysics() = default;
    // Stops reserved speed slot `slot`, or deletes another slot.
    virtual void RemoveSpeed(int slot) = 0;
    // Deletes every knock-back.
    virtual void RemoveOtherSpeed() = 0;
    virtual void RemoveAllSpeed() = 0;
    virtual void ClearLongTimeNoMove() = 0;
    // Steering of a character no live player steers (the AI): a unit direction for this tick.
    virtual void Move(const sim::TDVector2& /*direction*/) {}
    // The simulation placed the character directly: a locally predicted one's predicted body
    // follows; nothing for the others.
    virtual void MovePredictedBody(const sim::TDVector2& /*position*/) {}
};

class ICharacterSkills {
public:
    virtual ~ICharacterSkills() = default;
    virtual void StopAllSkill() = 0;
    // Every skill container of the skill holder stops (a use lock began).
    virtual void StopAllSkillContainers() = 0;
    // A rebound cuts short the active buffs that refresh their duration (refresh type 1): any
    // of them ending after endTime ends at endTime.
    virtual void CapRefreshableBuffEnd(sim::FP endTime) { (void)endTime; }
};

class ICharacterEquipment {
public:
    virtual ~ICharacterEquipment() = default;
    virtual void StopAllWeaponSkill() = 0;
    virtual void StopAllWeaponAccumlate() = 0;
    virtual void PickUpCardMaxNumChange() = 0;
    // A maximum-HP rise heals unless the rise comes from picking up a card already worn, or
    // from a card added by itself while carried data restores the character.
    [[nodiscard]] virtual bool IsPickUpSameCard() const { return false; }
    [[nodiscard]] virtual bool IsAutoAddCard() const { return false; }
    // Takes up the current weapon again (the lobby after a reconnect).
    virtual void ChangeWeapon() {}
    // Pet cards: a card given by a pet or its sigils (a CardConfig key) joins the pet card list;
    // whether a card of that key is among the talent cards; the talent list made when missing.
    virtual void PickUpPetCard(const std::string& cardId) { (void)cardId; }
    [[nodiscard]] virtual bool HasTalentCard(const std::string& cardId) const { (void)cardId; return false; }
    virtual void EnsureTalentCardList() {}
};

struct TransformRowData;

// Sibling components that follow the holder's shape changes: told before a change is stored
// in its slot, when a slot ends (before it is emptied) and when a slot's saved state moves.
class ITransformPart {
public:
    virtual ~ITransformPart() = default;
    virtual void Transform(const TransformRowData& data, bool isShouldSave) = 0;
    virtual void TransformReset(int type) = 0;
    virtual void TransformData(int fromType, int toType) = 0;
};

// Sibling components that write their own keys into the player data carried between levels.
// `allowed` filters keys by number (all when empty).
class ISerializePart {
public:
    virtual ~ISerializePart() = default;
    virtual void Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const = 0;
    virtual void DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) = 0;
};

class ICharacterInput {
public:
    virtual ~ICharacterInput() = default;
    virtual void SetCanBaseOperationInput(bool can) = 0;
    [[nodiscard]] virtual bool CanBaseOperationInput() const { return true; }
    // The touch-screen controller aims at its own target while the hand is down.
    [[nodiscard]] virtual bool IsTouchController() const { return false; }
    [[nodiscard]] virtual bool IsHandUp() const { return true; }
    [[nodiscard]] virtual int TargetIndex() const { return 0; }
};

class ICharacterAI {
public:
    virtual ~ICharacterAI() = default;
    virtual void SetAIEnabled(bool enabled) = 0;
    // The behaviour tree's current target (0: none).
    [[nodiscard]] virtual int TreeTargetIndex() const { return 0; }
};

// Marks a character that picks things up: it gets a money record at start.
class IPickUpController {
public:
    virtual ~IPickUpController() = default;
};

// A skill the holder fired once (born and dead skills, skill effects); the skills library
// puts it into the holder's useSkillList with the timer that ends it.
class IOneShotSkill {
public:
    virtual ~IOneShotSkill() = default;
    virtual void Stop(int holderIndex) = 0;
    virtual void Destroy() = 0;
    // How long the skill lasts once used; it is destroyed after that.
    [[nodiscard]] virtual sim::FP GetSkillLastTime() const { return sim::FP(0); }
};

// Buffs that hold themselves in the holder's lists.
class ISatisfiedBuff {
public:
    virtual ~ISatisfiedBuff() = default;
    virtual void RefreshSatisfied(int checkType) = 0;
};

class IDeadSkillBuff {
public:
    virtual ~IDeadSkillBuff() = default;
    // Fires the buff's on-death skills on the holder; the longest duration.
    virtual sim::FP UseDeadSkill(PropertyHolder& holder) = 0;
};

class ISummonTimeBuff {
public:
    virtual ~ISummonTimeBuff() = default;
    virtual void AddSummonTime(PropertyHolder& summon) = 0;
};

}  // namespace battle
