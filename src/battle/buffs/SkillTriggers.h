#pragma once
// The buffs' triggers made of the skill library's controllers, and the component through which
// the hit pipeline reaches a character's buff triggers.
//
// A controller keeps the row it was built from by address; the adapter holds the row as well,
// so an amended row of the match stays alive as long as the controller that reads it.

#include "battle/buffs/BuffWorld.h"
#include "battle/characters/DamageParam.h"
#include "battle/skills/SkillServices.h"
#include "platform/engine/Component.h"

namespace battle::buffs {

// Fills the trigger factories of the buff world with controllers of the skill world (one of
// each per simulation).
void UseSkillTriggerControllers(BuffWorld& buffs, skills::SkillWorld& skillWorld);

// On a character's object: forwards the hits it deals and takes, and the characters it hits
// or heals, to its buff container.
class BuffHitTriggers final : public engine::Component, public IHitTriggers, public ITargetBuffChecks {
public:
    // The match's buff world, for the characters copied from templates (a copy keeps no world
    // of its own); null outside a match.
    static inline BuffWorld* matchWorld = nullptr;

    void Init(BuffWorld& world) { world_ = &world; }
    void OnAttackHit(DamageParam& param, bool isCritical) override;
    void OnBeHit(DamageParam& param) override;
    void OnAddBulletNum(DamageParam& param) override;
    void OnKill(DamageParam& param) override;
    // Its target-checking buff-count buffs check the character, with it as the target.
    void CheckTarget(PropertyHolder& checked) override;

private:
    [[nodiscard]] BuffSkillContainer* Container() const;
    BuffWorld* world_ = nullptr;
};

}  // namespace battle::buffs
