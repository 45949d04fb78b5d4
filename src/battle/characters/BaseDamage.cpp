/*
 * Turns the damage columns of skill and buff rows into a DamageParam, and an AddBloodParam for
 * rows that heal, then hands them to DamageManager. An InitConfig call has to come first: it fills
 * the shared params, and the later calls add only the acting character, the direction and the
 * current target before passing them on. Malformed lists are logged and reported as false, while
 * absent ones mean defaults. Camera shakes are kept to the local player.
 */
#include "battle/characters/BaseDamage.h"

#include <algorithm>

#include "config/tables/BaseSettingConfig.h"

#include "battle/characters/CharacterServices.h"
#include "battle/characters/DamageManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Logger.h"

namespace battle {

using sim::FP;
using sim::TDVector2;
using core::Utils::ToMilliFP;

namespace {

// An absent list fails like a short one, and both are logged, so callers test for absence first
// where that is allowed.
bool AtLeast(const RowList<int>& list, std::size_t n) {
    if (list && list->size() >= n) return true;
    engine::Logger::Error("damage source: ShakeCamera needs " + std::to_string(n) + " entries");
    return false;
}

// [state, duration ms]; absent gives Normal and 0. False for fewer than 2 entries.
template <class State>
bool SpecialTime(const config::ConfigList<int>& list, State& state, FP& time) {
    // The defaults are set before any return, so a state from an earlier row does not survive an
    // absent or short list.
    state = State::Normal;
    time = FP(0);
    if (!list) return true;
    if (list->size() < 2) {
        engine::Logger::Error("damage source: a special-time list needs 2 entries");
        return false;
    }
    state = static_cast<State>((*list)[0]);
    time = ToMilliFP((*list)[1]);
    return true;
}

}  // namespace

bool BaseDamage::SpriteShake(const config::ConfigList<int>& shake) {
    std::vector<float>& out = damageParam.spriteShake;
    // Cleared first, so an absent list leaves no shake and still counts as success.
    out.clear();
    if (!shake) return true;
    if (shake->size() < 3) {
        engine::Logger::Error("damage source: SpriteShake needs 3 entries");
        return false;
    }
    // Entries are thousandths: 100, 200, 50 become 0.1, 0.2, 0.05. Anything after the third is
    // ignored.
    for (int i = 0; i < 3; ++i) out.push_back(static_cast<float>((*shake)[static_cast<std::size_t>(i)]) * 0.001F);
    return true;
}

// The list is delay, minimum, maximum, then optionally the weapon multiplier and the share of
// maximum hit points. With 200, 10, 15 the damage runs from 10 to 15 and both optional values are
// 0. The fields are zeroed first, so a row without damage clears those of an earlier one.
bool BaseDamage::SetDamage(const config::ConfigList<int>& damage) {
    DamageParam& p = damageParam;
    p.damageDelayTime = FP(0);
    p.damageMin = p.damageMax = p.damageWeaponMul = p.damageMaxHp = 0;
    if (!damage) return true;
    const auto& d = *damage;
    if (d.size() < 3) {
        engine::Logger::Error("damage source: Damage needs 3 entries");
        return false;
    }
    p.damageDelayTime = ToMilliFP(d[0]);
    p.damageMin = d[1];
    p.damageMax = d[2];
    p.damageWeaponMul = d.size() >= 4 ? d[3] : 0;
    p.damageMaxHp = d.size() > 4 ? d[4] : 0;
    return true;
}

// Shared by skill and buff rows, which use the same column names. It stops at the first malformed
// list and returns false; fields set before that point keep the new values and the later ones are
// not touched, so a failed record is only partly filled.
template <class Row>
bool BaseDamage::FillFromRow(const Row& row) {
    DamageParam& p = damageParam;
    p.target = row.Target;
    if (!SetDamage(row.Damage)) return false;
    if (!SpecialTime(row.SpecialTime, p.operationState, p.operationTime)) return false;
    p.attackerMoveType = row.MoveParamType;
    p.attackerMoveDelayTime = p.attackerMoveTime = FP(0);
    attackMoveOffset = TDVector2();
    // The order is delay, x, y, time: 100, 2000, 0, 300 is a lunge of 2 along x that starts after
    // 0.1 and lasts 0.3.
    if (row.MoveParam) {
        const auto& m = *row.MoveParam;
        if (m.size() < 4) {
            engine::Logger::Error("damage source: MoveParam needs 4 entries");
            return false;
        }
        p.attackerMoveDelayTime = ToMilliFP(m[0]);
        p.attackerMoveTime = ToMilliFP(m[3]);
        attackMoveOffset = TDVector2(ToMilliFP(m[1]), ToMilliFP(m[2]));
    }
    // Called without a MoveParam too, so that the speed is worked out again from the zero offset
    // and does not stay from an earlier row.
    ChangeAttackMoveTime(p.attackerMoveTime);
    if (!SpecialTime(row.BeHitSpecialTime, p.beHurtOperationState, p.beHurtOpeationTime)) return false;
    beatBackSpeed = ToMilliFP(row.BeatBackSpeed);
    p.killBeatBackSpeed = ToMilliFP(row.KillBeatBackSpeed);
    p.beHurtCannotUseTime = ToMilliFP(row.BeHitCannotUseTime);
    p.criticalChance = row.CriticalChance;
    p.criticalDamageMul = row.CriticalDamageMul;
    p.attackerCannotUseTime = ToMilliFP(row.HitCannotUseTime);
    static const std::vector<std::string> kNoSounds;
    const std::vector<std::string>& sounds = row.HitSounds ? *row.HitSounds : kNoSounds;
    // The order is empty, person, wall. A missing person or wall sound falls back to the first
    // one, so a single entry serves all three, and with two entries the wall uses the first.
    p.emptyHitSound = sounds.empty() ? std::string() : sounds[0];
    p.personHitSound = sounds.size() > 1 ? sounds[1] : p.emptyHitSound;
    p.wallHitSound = sounds.size() > 2 ? sounds[2] : p.emptyHitSound;
    p.damageType = row.DamageType;
    if (!SpecialTime(row.DamageStateChangeTime, p.damageState, p.damageStateTime)) return false;
    p.beHurtAddBuffSkill = row.AddBuffSkillToHit;
    p.beHurtAddBuffSkillProbability = row.AddBuffSkillToHitProbability;
    p.attackerCannotRotateTime = ToMilliFP(row.HitCannotRotateTime);
    if (!SpriteShake(row.SpriteShake)) return false;
    p.spriteYOffset = row.SpriteFlyYOffset;
    p.killSpriteYOffset = row.KillSpriteFlyYOffset;
    p.hitEffect = row.HitEffect;
    p.shakeCamera = row.ShakeCamera;
    // addBloodParam exists only for rows with AddBlood; AddBloodImmediatelyWithoutHandleHolder
    // takes a null one as nothing to heal.
    if (row.AddBlood) {
        addBloodParam = std::make_unique<AddBloodParam>();
        AddBloodParam& b = *addBloodParam;
        b.addBloodTarget = row.AddBloodTarget;
        b.addBlood = row.AddBlood;
        b.addBloodBeatBackSpeed = ToMilliFP(row.AddBloodBeatBackSpeed);
        b.addBloodBeHitCannotUseTime = ToMilliFP(row.AddBloodBeHitCannotUseTime);
        b.addBloodAddBuffSkillToHitProbability = row.AddBloodAddBuffSkillToHitProbability;
        b.addBloodAddBuffSkillToHit = row.AddBloodAddBuffSkillToHit;
        b.effect = row.AddBloodEffect;
        if (!SpecialTime(row.AddBloodBeHitSpecialTime, b.addBloodOperationState, b.addBloodOperationStateTime)) return false;
    }
    return true;
}

bool BaseDamage::InitConfig(const config::SkillConfig::Row& row) {
    const bool ok = FillFromRow(row);
    // Set after the fill and regardless of its result, since FillFromRow does not know which table
    // the row came from.
    damageParam.causeDamageType = CauseDamageType::Skill;
    return ok;
}

bool BaseDamage::InitConfig(const config::BuffSkillConfig::Row& row) {
    const bool ok = FillFromRow(row);
    damageParam.causeDamageType = CauseDamageType::HitBuffSkill;
    // The per-holder record of hits is created only when the row sets a gap between hits on the
    // same holder.
    if (row.HitSameHolderDeltaTime != 0) {
        hitHolderDeltaTimeDic.emplace();
        hitDeltaTime = ToMilliFP(row.HitSameHolderDeltaTime);
    }
    return ok;
}

// Takes only the damage, critical, sprite and camera columns; lunge, sounds, hit states and added
// buffs are not read. The acting character is fixed here as the one who added the buff.
bool BaseDamage::InitConfigByHitSelfBuffSkill(const config::BuffSkillConfig::Row& row, int addHolderIndex) {
    DamageParam& p = damageParam;
    p.target = row.Target;
    if (!SetDamage(row.Damage)) return false;
    p.criticalChance = row.CriticalChance;
    p.criticalDamageMul = row.CriticalDamageMul;
    p.damageType = row.DamageType;
    if (!SpriteShake(row.SpriteShake)) return false;
    p.spriteYOffset = row.SpriteFlyYOffset;
    p.killSpriteYOffset = row.KillSpriteFlyYOffset;
    p.shakeCamera = row.ShakeCamera;
    p.holderIndex = addHolderIndex;
    // The settings name the damage types that still count as a hit of the buff.
    p.causeDamageType = CauseDamageType::HitSelfBuffSkill;
    const auto setting = config::BaseSettingConfig::Current().TryGet("HitSelfDamageType");
    if (setting && setting->Value3 && p.damageType) {
        // One shared type is enough: damage types 1 and 4 against a setting of 4 and 6 match on 4
        // and give HitBuffSkill. Without the setting, or without damage types, HitSelfBuffSkill
        // stays.
        for (int t : *p.damageType) {
            if (std::find(setting->Value3->begin(), setting->Value3->end(), t) != setting->Value3->end()) {
                p.causeDamageType = CauseDamageType::HitBuffSkill;
                break;
            }
        }
    }
    return true;
}

// Change the lunge time through this method and not through the field, because the speed is
// derived from the offset and the time and has to follow.
void BaseDamage::ChangeAttackMoveTime(FP t) {
    damageParam.attackerMoveTime = t;
    damageParam.attackerMoveSpeed = TDVector2(core::Utils::CalculateMoveSpeed(attackMoveOffset.x, t),
                                              core::Utils::CalculateMoveSpeed(attackMoveOffset.y, t));
}

void BaseDamage::HandleStateAndMoveSpeed(const PropertyHolder* holder, FP facingAngle, FP moveAngle) {
    if (!holder) return;
    damageParam.holderIndex = holder->index;
    // Type 0 lunges where the character faces, any other type where it moves.
    const FP angle = damageParam.attackerMoveType == 0 ? facingAngle : moveAngle;
    // The lunge turned to the attacker's angle; the param itself keeps the unturned speed.
    const TDVector2 speed = TDVector2::RotateByPoint(damageParam.attackerMoveSpeed, TDVector2(), angle);
    DamageManager::Instance().HandleStateAndMoveSpeed(damageParam, holder->index, speed);
}

void BaseDamage::DamageImmediatelyWithoutHandleHolder(int holderIndex, const TDVector2& direction,
                                                      std::span<const HitTarget> items) {
    damageParam.holderIndex = holderIndex;
    for (const HitTarget& item : items) {
        // The scalar member is turned into a vector along the direction for each target again, so
        // each call starts from the full knockback. After the loop the param still holds the last
        // target.
        damageParam.beatBackSpeed = direction * beatBackSpeed;
        damageParam.beHurtCol = item;
        DamageManager::Instance().Damage(damageParam);
    }
}

void BaseDamage::AddBloodImmediatelyWithoutHandleHolder(int holderIndex, const TDVector2& direction,
                                                        std::span<const HitTarget> items) {
    // Rows without healing end here, so callers need not ask first.
    if (!addBloodParam) return;
    addBloodParam->addBloodHolderIndex = holderIndex;
    for (const HitTarget& item : items) {
        addBloodParam->beatBackSpeed = direction * addBloodParam->addBloodBeatBackSpeed;
        addBloodParam->beAddBloodItem = item;
        DamageManager::Instance().AddBlood(*addBloodParam);
    }
}

void BaseDamage::PlayHitSoundsAndShakeCamera(bool isHitEnemy, int holderIndex) {
    CharacterServices& services = CharacterServices::Get();
    const PropertyHolder* local = PropertyManager::Instance().localPlayer.Get();
    // Without a local player nobody counts as local: the sounds still play, but the camera stays
    // still.
    const bool isLocal = local && local->index == holderIndex;
    const auto& shake = damageParam.shakeCamera;
    const auto value = [&shake](std::size_t i) { return static_cast<float>((*shake)[i]) * 0.001F; };
    if (isHitEnemy) {
        if (!damageParam.personHitSound.empty()) services.PlayEffectSound(damageParam.personHitSound);
        // Entries 3 to 5 belong to a hit on an enemy. Entry 3 is the switch, so a list of four
        // ending in 0 is valid and the full six are demanded only when it is not 0. The last entry
        // is passed first: 0, 0, 0, 100, 200, 300 calls ShakeCamera with 0.3, 0.1, 0.2.
        if (isLocal && shake && AtLeast(shake, 4) && (*shake)[3] != 0 && AtLeast(shake, 6)) {
            services.ShakeCamera(value(5), value(3), value(4));
        }
        return;
    }
    // Only one sound plays, and the wall sound gets its turn only when the empty one has no name.
    if (!damageParam.emptyHitSound.empty()) {
        services.PlayEffectSound(damageParam.emptyHitSound);
    } else if (!damageParam.wallHitSound.empty()) {
        services.PlayEffectSound(damageParam.wallHitSound);
    }
    // The same pattern on entries 0 to 2: a first entry of 0 means no shake, and three entries are
    // needed only otherwise.
    if (isLocal && shake && AtLeast(shake, 1) && (*shake)[0] != 0 && AtLeast(shake, 3)) {
        services.ShakeCamera(value(2), value(0), value(1));
    }
}

}  // namespace battle
