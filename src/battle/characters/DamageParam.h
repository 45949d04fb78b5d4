#pragma once
// One hit (DamageParam) and one heal (AddBloodParam). A source owns one record and overwrites
// the per-hit fields before every call into the damage manager.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/characters/CharacterStates.h"
#include "platform/engine/BlockPool.h"
#include "platform/engine/Object.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

class BaseHealth;
class PropertyHolder;

enum class CauseDamageType : int {
    Skill = 0,
    HitBuffSkill = 1,
    // A buff that hurts its own carrier: no target-buff bonuses, no on-hit triggers.
    HitSelfBuffSkill = 2,
};

// A list a hit reads from its config row: shared with the row and never changed, so setting a
// source up from its row or copying a hit's record copies no list. Code that makes a list of its
// own (a test's hit) builds one.
template <class T>
class RowList {
public:
    RowList() = default;
    RowList(std::shared_ptr<std::vector<T>> row) : list_(std::move(row)) {}  // NOLINT: a row's list reads as one
    RowList(std::vector<T> own) : list_(std::make_shared<const std::vector<T>>(std::move(own))) {}  // NOLINT
    explicit operator bool() const { return list_ != nullptr; }
    const std::vector<T>& operator*() const { return *list_; }
    const std::vector<T>* operator->() const { return list_.get(); }
    void reset() { list_.reset(); }

private:
    std::shared_ptr<const std::vector<T>> list_;
};

// What a hit reaches: the object's health and its character (either may be missing).
struct HitTarget {
    BaseHealth* health = nullptr;
    PropertyHolder* holder = nullptr;
    sim::TDVector2 pos;
};

struct DamageParam {
    int target = 0;
    sim::TDVector2 beatBackSpeed;
    sim::FP killBeatBackSpeed;
    HitTarget beHurtCol;
    OperationMoveState beHurtOperationState = OperationMoveState::Normal;
    sim::FP beHurtOpeationTime;
    sim::FP beHurtCannotUseTime;
    RowList<int> beHurtAddBuffSkillProbability;
    RowList<std::string> beHurtAddBuffSkill;
    std::vector<float> spriteShake;
    RowList<int> spriteYOffset;
    RowList<int> killSpriteYOffset;
    RowList<std::string> hitEffect;
    int holderIndex = 0;
    int damageMin = 0;
    int damageMax = 0;
    int damageWeaponMul = 0;
    int damageMaxHp = 0;
    sim::FP damageDelayTime;
    OperationMoveState operationState = OperationMoveState::Normal;
    sim::FP operationTime;
    int attackerMoveType = 0;
    sim::FP attackerMoveDelayTime;
    sim::TDVector2 attackerMoveSpeed;
    sim::FP attackerMoveTime;
    int criticalChance = 0;
    int criticalDamageMul = 0;
    sim::FP attackerCannotUseTime;
    RowList<int> damageType;
    DamageState damageState = DamageState::Normal;
    sim::FP damageStateTime;
    sim::FP attackerCannotRotateTime;
    RowList<int> shakeCamera;
    CauseDamageType causeDamageType = CauseDamageType::Skill;
    std::string emptyHitSound, personHitSound, wallHitSound;
    // The attacking object's simulated transform, for the hit's presentation; unset when the
    // source does not say.
    engine::Ref<sim::TDTransform2D> attackTransform2D;

    [[nodiscard]] std::string ToString() const;
};

struct AddBloodParam {
    // Made with a healing skill's damage object and its cast's copy: from the recycled blocks.
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }

    int addBloodTarget = 0;
    RowList<int> addBlood;  // [type, value]
    sim::FP addBloodBeatBackSpeed;
    OperationMoveState addBloodOperationState = OperationMoveState::Normal;
    sim::FP addBloodOperationStateTime;
    sim::FP addBloodBeHitCannotUseTime;
    RowList<int> addBloodAddBuffSkillToHitProbability;
    RowList<std::string> addBloodAddBuffSkillToHit;
    RowList<std::string> effect;
    sim::TDVector2 beatBackSpeed;
    HitTarget beAddBloodItem;
    int addBloodHolderIndex = 0;

    [[nodiscard]] std::string ToString() const;
};

// Caps of the hit pipeline in thousandths; the match reads the settings rows into them.
struct DamageLimits {
    static inline int CriticalDamageMulLimit = 10000;
    static inline int DamageMulLimit = 5000;
    static inline int DodgeLimit = 500;
};

// Every draw of the hit pipeline, on the normal stream. Tests put a recorder in its place to pin
// the order of the draws.
class IDamageRandom {
public:
    virtual ~IDamageRandom() = default;
    virtual int Range(int minValue, int maxValue) = 0;
};
int DamageRange(int minValue, int maxValue);
// nullptr restores the normal stream. The caller keeps ownership.
void SetDamageRandom(IDamageRandom* random);

// The current weapon's damage roll range and damage types, found on the attacker's object.
class ICurrentWeaponDamage {
public:
    virtual ~ICurrentWeaponDamage() = default;
    // False when the attacker holds no weapon with a skill row.
    virtual bool GetCurWeaponDamage(int& damageMin, int& damageMax, RowList<int>& damageType) const = 0;
};

// The on-hit, be-hit and bullet triggers the buffs keep on a character, found on its object.
class IHitTriggers {
public:
    virtual ~IHitTriggers() = default;
    // The attacker's attack (and, when critical, critical) triggers, in list order.
    virtual void OnAttackHit(DamageParam& param, bool isCritical) = 0;
    // The hit character's be-hit triggers.
    virtual void OnBeHit(DamageParam& param) = 0;
    // The attacker's bullet additions for a hit it dealt.
    virtual void OnAddBulletNum(DamageParam& param) = 0;
    // The killer's kill triggers (skills, then buffs) for the killing hit.
    virtual void OnKill(DamageParam& param) { (void)param; }
};

// How a character looks when hit (presentation, found on its object): the flight of the sprite
// that the hit's y offsets describe.
class ICharacterHitView {
public:
    virtual ~ICharacterHitView() = default;
    virtual void SetFlyYOffset(const DamageParam& param) = 0;
};

// The pushes a hit gives a character, found on its object (the movement controller).
class IHitMotion {
public:
    virtual ~IHitMotion() = default;
    virtual void AddOtherSpeed(const sim::TDVector2& speed, bool isForceAdd) = 0;
    virtual void AddSpeedDuringSpecialState(OperationMoveState state, const sim::TDVector2& speed, sim::FP time) = 0;
};

// The buff-count checks a character runs on the characters it hits or heals, found on its
// object (the buffs library fills it).
class ITargetBuffChecks {
public:
    virtual ~ITargetBuffChecks() = default;
    virtual void CheckTarget(PropertyHolder& checked) = 0;
};

// The buffs a hit or heal adds, found on the character's object (the skill controller).
class IHitBuffs {
public:
    virtual ~IHitBuffs() = default;
    [[nodiscard]] virtual bool isHaveBuffSkill() const = 0;
    virtual void AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) = 0;
};

}  // namespace battle
