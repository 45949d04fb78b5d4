#pragma once
// A damage source: the hit and heal records of one skill, buff or bullet, filled from its config
// row and refilled per hit. Direct hits (bullets) go through here; area casts build on it.

#include <memory>
#include <span>
#include <vector>

#include "battle/characters/DamageParam.h"
#include "platform/engine/BlockPool.h"
#include "config/tables/BuffSkillConfig.h"
#include "config/tables/SkillConfig.h"
#include "sim/collections/TrackableDictionary.h"
#include <optional>

namespace battle {

class BaseDamage {
public:
    // A skill's damage objects are made with every bullet's skills: the storage comes from the
    // recycled blocks (engine::pool), freed by the object's own size (the destructor is virtual).
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }

    DamageParam damageParam;
    std::unique_ptr<AddBloodParam> addBloodParam;  // only for sources that also heal
    sim::TDVector2 attackMoveOffset;
    sim::FP beatBackSpeed;  // of the source; a hit's push is direction x this
    // A hitting buff with a repeat interval: when each character may be hit again.
    std::optional<sim::TrackableDictionary<int, sim::FP>> hitHolderDeltaTimeDic;
    sim::FP hitDeltaTime;

    BaseDamage() = default;
    BaseDamage(BaseDamage&&) = default;
    BaseDamage& operator=(BaseDamage&&) = default;  // a skill refills its source from a fresh one
    virtual ~BaseDamage() = default;

    // [delay ms, min, max, weapon share, max-HP share]; false (error logged) for fewer than 3.
    bool SetDamage(const config::ConfigList<int>& damage);
    // Fills the records from a skill row; false when a list of the row is too short.
    bool InitConfig(const config::SkillConfig::Row& row);
    bool InitConfig(const config::BuffSkillConfig::Row& row);
    // A buff that hurts its own carrier; addHolderIndex is the character that added it.
    bool InitConfigByHitSelfBuffSkill(const config::BuffSkillConfig::Row& row, int addHolderIndex);
    void ChangeAttackMoveTime(sim::FP t);
    // The attacker side of an attack: its states and its lunge turned to the facing angle.
    void HandleStateAndMoveSpeed(const PropertyHolder* holder, sim::FP facingAngle, sim::FP moveAngle);

    // One hit per item, pushed along direction; no filtering, no interval, no sound.
    void DamageImmediatelyWithoutHandleHolder(int holderIndex, const sim::TDVector2& direction,
                                              std::span<const HitTarget> items);
    void AddBloodImmediatelyWithoutHandleHolder(int holderIndex, const sim::TDVector2& direction,
                                                std::span<const HitTarget> items);
    // After a cast or a bullet's contact: the row's hit or miss sound, and the local player's
    // camera shake (presentation only).
    virtual void PlayHitSoundsAndShakeCamera(bool isHitEnemy, int holderIndex);

private:
    template <class Row>
    bool FillFromRow(const Row& row);
    bool SpriteShake(const config::ConfigList<int>& shake);
};

}  // namespace battle
