/*
 * Answers the skills' questions about characters by looking the holder up by index on each call,
 * so no holder pointer is kept here and a character that has gone yields a neutral answer. The
 * free functions below do the same for a holder's movement part, reading angles through
 * MoveBodyOf.
 */
#include "battle/skills/SkillCharacters.h"

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/engine/GameObject.h"

namespace battle::skills {

bool PropertyManagerSkillCharacters::Exists(int holderIndex) const {
    return PropertyManager::Instance().GetHolder(holderIndex) != nullptr;
}

// Gives 0 alike for an unknown holder, no target or a dead target, so callers need only test for
// nonzero.
int PropertyManagerSkillCharacters::LivingTarget(int holderIndex) const {
    const PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex);
    if (h == nullptr) return 0;
    const PropertyHolder* target = h->GetTarget();
    return target != nullptr && !target->isDead() ? target->index : 0;
}

// Returns the handle RemoveWarningState takes, or -1 when there is no holder or state manager to
// show the warning.
int PropertyManagerSkillCharacters::SetWarningState(int holderIndex, config::WarningState state, sim::FP lastTime) {
    PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex);
    if (h == nullptr || h->stateManager() == nullptr) return -1;
    return h->stateManager()->SetWarningState(state, lastTime);
}

// The character may have gone since the warning was set; then nothing is left to remove.
void PropertyManagerSkillCharacters::RemoveWarningState(int holderIndex, int handle) {
    PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex);
    if (h != nullptr && h->stateManager() != nullptr) h->stateManager()->RemoveWarningState(handle);
}

// Null when there is no holder or its object carries no such component, so callers must check.
ISkillMoveBody* MoveBodyOf(const PropertyHolder* holder) {
    return holder != nullptr ? holder->GetGameObject().GetComponent<ISkillMoveBody>() : nullptr;
}

sim::FP FacingAngle(const PropertyHolder* holder) {
    const ISkillMoveBody* body = MoveBodyOf(holder);
    return body != nullptr ? body->direction1RotationZ() : sim::FP::Zero;
}

// Unlike FacingAngle this is the direction of movement; it too falls back to zero without a body.
sim::FP MoveAngle(const PropertyHolder* holder) {
    const ISkillMoveBody* body = MoveBodyOf(holder);
    return body != nullptr ? body->moveRotationZ() : sim::FP::Zero;
}

}  // namespace battle::skills
