/*
 * Lets the talk code read and change a character through its PropertyHolder, and hands dialogue
 * input to the right talk controller. Character calls go straight to the holder or one of its
 * parts, so no state is copied here. Input arrives at TalkInputServices, which passes the holder's
 * index to the router for lookup.
 */
#include "battle/talk/HolderTalk.h"

#include "battle/characters/BaseHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"

namespace battle::talk {

namespace {

// Null when the holder has no health part or one of another type; callers must check.
BaseHealth* HealthOf(const PropertyHolder& holder) { return dynamic_cast<BaseHealth*>(holder.health()); }

}  // namespace

int HolderTalkCharacter::Index() const { return holder_.index; }
int HolderTalkCharacter::PlayerId() const { return holder_.OwnerPlayerId(); }
bool HolderTalkCharacter::IsLocal() const { return holder_.isLocalPlayerHolder; }
int HolderTalkCharacter::Gold() const { return holder_.money(); }
void HolderTalkCharacter::AddGold(int delta) { holder_.SetMoney(holder_.money() + delta); }

int HolderTalkCharacter::Hp() const {
    const BaseHealth* health = HealthOf(holder_);
    return health ? health->curHP() : 0;
}

// Does nothing without a health part, for which Hp reports 0.
void HolderTalkCharacter::AddHp(int delta) {
    if (BaseHealth* health = HealthOf(holder_)) health->SetCurHP(health->curHP() + delta);
}

void HolderTalkCharacter::SetBaseOperationInput(bool on) {
    // A part added after the holder woke is not in its list yet.
    ICharacterInput* input = holder_.inputController();
    if (!input) input = holder_.GetGameObject().GetComponent<ICharacterInput>();
    // Without an input part the switch is kept on the holder itself.
    if (input) input->SetCanBaseOperationInput(on);
    else holder_.canBaseOperationInput = on;
}

void HolderTalkCharacter::SetInvincible(bool on) { holder_.InvincibleState(on); }

sim::TDVector2 HolderTalkCharacter::Position() const { return holder_.pos(); }

int HolderTalkCharacter::ReduceNum(int type, int baseNum, int& cheap0, int& cheap1) const {
    return holder_.ReduceNum(type, baseNum, cheap0, cheap1);
}

// A choice for an unregistered index is dropped, not kept for a controller added later.
bool TalkInputRouter::SetTalkSelect(int holderIndex, int value) {
    auto it = controllers_.find(holderIndex);
    if (it == controllers_.end()) return false;
    it->second->SetTalkSelect(value);
    return true;
}

bool TalkInputRouter::SetOtherMessage(int holderIndex, const std::string& data) {
    auto it = controllers_.find(holderIndex);
    if (it == controllers_.end()) return false;
    it->second->SetOtherMessage(data);
    return true;
}

// The router's result is ignored, so a holder without a talk controller is no error.
void TalkInputServices::SetTalkSelect(PropertyHolder& holder, int value) { router_.SetTalkSelect(holder.index, value); }

void TalkInputServices::SetTalkOtherMessage(PropertyHolder& holder, const std::string& data) {
    router_.SetOtherMessage(holder.index, data);
}

}  // namespace battle::talk
