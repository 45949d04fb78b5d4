/*
 * Answers the buffs' questions about characters from one table keyed by holder index, and draws
 * their random numbers. Register fills the table, and the lookups, buff adding and removal, and
 * health changes all read it. Adding and removing buffs goes through the virtual lookups, so a
 * derived class that overrides a lookup changes those operations too. Skill controller and
 * equipment queries answer with empty defaults until a derived class overrides them.
 */
#include "battle/buffs/BuffWorld.h"

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "sim/math/TDRandom.h"

namespace battle::buffs {

// An installed range function takes over completely, and the shared Normal stream is then not
// advanced by this call.
int BuffWorld::Range(int minValue, int maxValue) const {
    if (range) return range(minValue, maxValue);
    return sim::TDRandom::Range(minValue, maxValue, sim::RandomSeedType::Normal);
}

// Registering an index again replaces its entry. The table keeps bare pointers and owns neither
// object, so a character has to be unregistered before it or its container is destroyed.
void BuffCharacters::Register(PropertyHolder& holder, BuffSkillContainer* container) {
    entries_[holder.index] = Entry{&holder, container};
}

void BuffCharacters::Unregister(int holderIndex) { entries_.erase(holderIndex); }

PropertyHolder* BuffCharacters::Holder(int holderIndex) const {
    const auto it = entries_.find(holderIndex);
    return it == entries_.end() ? nullptr : it->second.holder;
}

// Null has two causes: the index is unknown, or the character was registered without a container.
BuffSkillContainer* BuffCharacters::Container(int holderIndex) const {
    const auto it = entries_.find(holderIndex);
    return it == entries_.end() ? nullptr : it->second.container;
}

// The row is looked up in the container's own world, so amendments of that match apply. The
// container must have been through Init, because World() dereferences the pointer set there.
int BuffCharacters::AddBuffSkill(int holderIndex, const std::string& id, int addHolderIndex, int targetHolderIndex) {
    BuffSkillContainer* container = Container(holderIndex);
    if (container == nullptr) return -1;
    return container->Add(container->World().rows.Get(id), addHolderIndex, targetHolderIndex, -1, -1);
}

// An index of -1 is what a refused Add returned, so callers can hand back a stored result without
// testing it.
void BuffCharacters::DeleteBuffSkill(int holderIndex, int buffIndex) {
    if (buffIndex == -1) return;
    PropertyHolder* holder = Holder(holderIndex);
    BuffSkillContainer* container = Container(holderIndex);
    if (holder == nullptr || holder->isDestroied || container == nullptr) return;
    container->Delete(buffIndex);
}

void BuffCharacters::ChangeNewSkill(int holderIndex, const std::string& rowId, bool isNew) {
    (void)holderIndex, (void)rowId, (void)isNew;
}
bool BuffCharacters::HasSkillHolder(int holderIndex) const { return (void)holderIndex, false; }
// Null says there is no skill holder, which differs from a holder whose type list is empty.
const std::vector<int>* BuffCharacters::SkillHolderType(int holderIndex) const { return (void)holderIndex, nullptr; }
void BuffCharacters::AddSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) { (void)holderIndex, (void)skillBuff; }
void BuffCharacters::RemoveSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) {
    (void)holderIndex, (void)skillBuff;
}
bool BuffCharacters::HasEquipment(int holderIndex) const { return (void)holderIndex, false; }
std::optional<std::vector<int>> BuffCharacters::ActiveWeaponDamageTypes(int holderIndex) const {
    return (void)holderIndex, std::nullopt;
}
void BuffCharacters::ChangeExtraWeaponMaxNum(int holderIndex, int delta) { (void)holderIndex, (void)delta; }
void BuffCharacters::AddEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) {
    (void)holderIndex, (void)skillBuff;
}
void BuffCharacters::RemoveEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) {
    (void)holderIndex, (void)skillBuff;
}
skills::SkillContainer* BuffCharacters::ActiveWeaponFirstContainer(int holderIndex) const {
    return (void)holderIndex, nullptr;
}
skills::BulletNumSkillCondition* BuffCharacters::BulletNumCondition(int holderIndex) const {
    return (void)holderIndex, nullptr;
}
bool BuffCharacters::IsShield(int holderIndex) const {
    (void)holderIndex;
    return false;
}

void BuffCharacters::ChangeSpecialBlood(int holderIndex, int delta) {
    PropertyHolder* holder = Holder(holderIndex);
    CharacterHealth* health = holder != nullptr ? holder->GetGameObject().GetComponent<CharacterHealth>() : nullptr;
    if (health == nullptr) return;
    // The count changes first, then both maxima are changed by 0, which recomputes them under the
    // new count without adding anything.
    health->specialBloodTypeNum += delta;
    health->ChangeHPMax(0);
    health->ChangeShieldMax(0);
}
int BuffCharacters::SatisfiedNumber(int holderIndex, int checkType, int extra) const {
    return (void)holderIndex, (void)checkType, (void)extra, 0;
}
PotionSlots* BuffCharacters::Potions(int holderIndex) { return (void)holderIndex, nullptr; }
PotionSlots* BuffCharacters::MakePotions(int holderIndex) { return (void)holderIndex, nullptr; }

}  // namespace battle::buffs
