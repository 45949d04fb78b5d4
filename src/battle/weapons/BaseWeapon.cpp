/*
 * Carries a weapon from creation through pick-up, use and drop, and adds the flamethrower's firing
 * state on top. Awake builds the skill holder and containers from the config row, and
 * OnSyncedStart then opens the weapon for charged input. PickUp records the carrier, ActiveWeapon
 * hands that carrier to the skill holder, and DisactiveWeapon takes it back while the carrier is
 * still recorded, so it has to run before Throw clears it. Attack calls go to a skill container
 * together with the carrier's index. The view and the base cards are optional and are checked
 * before each use.
 */
#include "battle/weapons/BaseWeapon.h"

#include <stdexcept>

#include "battle/skills/SkillBuffs.h"
#include "battle/skills/SkillConditions.h"
#include "battle/weapons/WeaponServices.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

// The view hook runs last, so whoever draws the weapon receives one whose row, skill holder and
// physics item are already set up.
void BaseWeapon::Awake() {
    sim::TandemBehaviour::Awake();
    InitWeapon();
    if (onCreatedForView) onCreatedForView(*this);
}

skills::SkillUser BaseWeapon::WeaponUser() const {
    skills::SkillUser u;
    u.kind = skills::SkillUserKind::Weapon;
    u.object = &GetGameObject();
    u.name = GetGameObject().Name();
    return u;
}

void BaseWeapon::InitWeapon() {
    tdFollowTra = GetComponent<sim::TDFollowTransform2D>();
    weaponRow = config::WeaponConfig::Current().Get(weaponConfig);
    skills::SkillWorld* world = WeaponServices::Get().SkillWorld();
    if (world == nullptr) throw std::logic_error("BaseWeapon " + weaponConfig + ": no skill world");
    // The factory makes every container a SkillContainer, which is the type Container casts to.
    skillHolder = std::make_unique<skills::SkillHolder>(*world, [] { return std::make_unique<skills::SkillContainer>(); });
    skillHolder->Init(0, weaponRow->SkillHolder, this, "SkillHolder");
    skillContainer = Container(0);
    // Use, Reload, Throw and the buff methods dereference skillContainer without a check, so a
    // weapon without container 0 must fail here.
    if (skillContainer == nullptr) throw std::out_of_range("BaseWeapon " + weaponConfig + ": the skill holder has no container");
    // The weapon's damage row: the first attack skill's, unless its Damage list is the
    // four-entry kind; without attack skills the first charged skill's.
    skillRow = nullptr;
    // The charged skills are consulted only when there is no attack skill at all. An attack skill
    // with a four-entry Damage list therefore leaves skillRow null even if charged skills exist,
    // while a three-entry list selects that skill's row.
    if (!skillContainer->skills.empty()) {
        const config::SkillConfigRow* r = skillContainer->skills.front()->skillRow;
        if (r != nullptr && r->Damage && r->Damage->size() != 4) skillRow = r;
    } else if (!skillContainer->accumlateSkills.empty()) {
        skillRow = skillContainer->accumlateSkills.front()->skillRow;
    }
    // Collects the damage types of attack and charged skills into one set, so types 1, 2 and 2, 5
    // give 1, 2, 5.
    damageTypeSet.clear();
    for (const auto* list : {&skillContainer->skills, &skillContainer->accumlateSkills}) {
        for (const auto& skill : *list) {
            if (skill->skillRow != nullptr && skill->skillRow->DamageType) {
                for (const int t : *skill->skillRow->DamageType) damageTypeSet.Add(t);
            }
        }
    }
    fastPhysicsItem = GetComponent<sim::FastPhysicsItem>();
    // Lets code that gets this item from a physics query find the weapon again; the
    // item-destroying stab reads the weapon's rarity this way.
    if (fastPhysicsItem) fastPhysicsItem->customData = engine::Ref<engine::Object>(this);
}

// Returns null for a negative index, an index the holder lacks, or a weapon not built yet, so
// callers can pass a skill index unchecked.
skills::SkillContainer* BaseWeapon::Container(int i) const {
    if (!skillHolder || !skillHolder->HasSkillContainer(i) || i < 0) return nullptr;
    return dynamic_cast<skills::SkillContainer*>(skillHolder->skillContainerArray[static_cast<std::size_t>(i)].get());
}

void BaseWeapon::OnSyncedStart() {
    const int local = WeaponServices::Get().LocalPlayerHolderIndex();
    // With canSeePlayerIndex 2, the peer of player 1 hides the weapon and the peer of player 2
    // shows it; -1 shows it to everyone.
    isHiddenOnThisPeer = canSeePlayerIndex != -1 && canSeePlayerIndex != local;
    isSyncedStart = true;
    const skills::SkillUser user = WeaponUser();
    skillHolder->InitUseObj(&user);
    skillHolder->AddTracking();
    sim::StateTracker::AddTracking(this);
    for (const auto& f : onSyncedStart) f();
}

// Searches direct children only and takes the first match. The holder's own object is the
// fallback, so the result is never null.
engine::GameObject* BaseWeapon::WeaponPosOf(PropertyHolder& h) {
    const engine::GameObject& go = h.GetGameObject();
    for (std::size_t i = 0; i < go.ChildCount(); ++i) {
        if (go.Child(i).Name() == "WeaponPos") return &go.Child(i);
    }
    return &h.GetGameObject();
}

// A weapon with a follow transform is parented through it, not through the game object. Null
// detaches the weapon.
void BaseWeapon::SetParent(engine::GameObject* parentObject) {
    if (tdFollowTra) {
        tdFollowTra->SetParent(parentObject, true);
    } else {
        GetGameObject().SetParent(parentObject, true);
    }
}

void BaseWeapon::PickUp(PropertyHolder& newHolder) {
    canSeePlayerIndex = -1;
    isHiddenOnThisPeer = false;
    GetGameObject().SetActive(true);
    // Must be set before ActiveWeapon, which reads the carrier from here.
    holder = engine::Ref<PropertyHolder>(&newHolder);
    SetParent(WeaponPosOf(newHolder));
    if (tdFollowTra) {
        // Local values are relative to the parent, so they are zeroed only after SetParent has put
        // the weapon under its new one.
        tdFollowTra->SetLocalPosition(TDVector2());
        tdFollowTra->SetLocalRotation(FP::Zero);
    }
    if (fastPhysicsItem) fastPhysicsItem->RemoveFromDynamicTree();
    if (view) view->PickUp();
}

void BaseWeapon::ActiveWeapon() {
    if (PropertyHolder* h = holder.Get(); h && baseCards) baseCards->OnWeaponActive(*h);
    skillHolder->SetPropertyHolder(holder.Get());
    RevertWeaponSortingLayer();
}

void BaseWeapon::DisactiveWeapon() {
    // Runs before the skills are stopped, so a flamethrower is no longer firing by then. The
    // carrier stays recorded, which keeps HolderIndex valid for the Stop below.
    OnPutAway();
    if (PropertyHolder* h = holder.Get(); h && baseCards) baseCards->OnWeaponDisactive(*h);
    skillHolder->SetPropertyHolder(nullptr);
    if (isSyncedStart) skillHolder->Stop(HolderIndex());
    if (view) view->Stop();
}

void BaseWeapon::Throw(PropertyHolder& throwHolder) {
    OnPutAway();
    // The drop point is the carrier's weapon position if that has a follow transform, otherwise
    // the carrier's own position. It is read before the weapon is detached.
    engine::GameObject* pos = WeaponPosOf(throwHolder);
    TDVector2 drop = throwHolder.pos();
    if (auto* f = pos->GetComponent<sim::TDFollowTransform2D>()) drop = f->position();
    // A weapon position of (5, 3) with an item offset of (0, 1) gives a drop point of (5, 2).
    if (fastPhysicsItem) drop = drop - fastPhysicsItem->offset;
    // From here on HolderIndex returns 0; the thrower remains known through lastHolder.
    holder = engine::Ref<PropertyHolder>();
    lastHolder = engine::Ref<PropertyHolder>(&throwHolder);
    SetParent(nullptr);
    if (skills::BulletNumSkillCondition* clip = skillContainer->bulletNumSkillCondition; clip && clip->curCilp < 0) {
        clip->curCilp = 0;
    }
    if (auto* t = GetComponent<sim::TDTransform2D>()) t->SetPosition(drop);
    if (fastPhysicsItem) fastPhysicsItem->AddToDynamicTree(drop);
    if (tdFollowTra) {
        tdFollowTra->SetPosition(drop);
        tdFollowTra->SetRotation(FP::Zero);
    }
    if (view) {
        view->Show();
        view->Throw();
    }
}

void BaseWeapon::DestroyEquip() { throw std::logic_error("BaseWeapon.DestroyEquip is not implemented"); }

// Detaches the skills but keeps the carrier recorded; CharacterReborn attaches them again.
void BaseWeapon::CharacterDead(PropertyHolder& deadHolder) {
    skillHolder->Stop(deadHolder.index);
    skillHolder->SetPropertyHolder(nullptr);
}

void BaseWeapon::CharacterReborn(PropertyHolder& rebornHolder) { skillHolder->SetPropertyHolder(&rebornHolder); }

void BaseWeapon::CharacterDestroy(PropertyHolder& destroyedHolder) {
    (void)destroyedHolder;
    if (view) view->OnCharacterDestroy();
    if (baseCards) baseCards->ReturnCards();
}

void BaseWeapon::StartAccumlator(int skillIndex) {
    if (!isSyncedStart) return;
    if (skills::SkillContainer* c = Container(skillIndex)) c->StartAccumlate(HolderIndex());
}

void BaseWeapon::EndAccumlator(int skillIndex) {
    if (!isSyncedStart) return;
    if (skills::SkillContainer* c = Container(skillIndex)) c->EndAccumlate(HolderIndex());
}

void BaseWeapon::StopAccumlator(int skillIndex) {
    if (!isSyncedStart) return;
    if (skills::SkillContainer* c = Container(skillIndex)) c->StopAccumlate(HolderIndex());
}

void BaseWeapon::StopAllAccumlator() { skillHolder->StopAllSkillContainer(HolderIndex()); }

void BaseWeapon::Use() { skillContainer->Use(HolderIndex()); }

void BaseWeapon::Reload() {
    if (skills::BulletNumSkillCondition* clip = skillContainer->bulletNumSkillCondition) clip->Reload();
}

void BaseWeapon::AddSkillBuff(skills::BaseSkillBuff& buff) {
    skillContainer->AddSkillBuff(buff);
    // Only these two buff kinds refresh the animation, and only after the container has taken the
    // change.
    if (view && (dynamic_cast<skills::AttackIntervalSkillBuff*>(&buff) || dynamic_cast<skills::AddAccumlateSpeedSkillBuff*>(&buff))) {
        view->RefreshAnimation();
    }
}

void BaseWeapon::RemoveSkillBuff(skills::BaseSkillBuff& buff) {
    skillContainer->RemoveSkillBuff(buff);
    if (view && (dynamic_cast<skills::AttackIntervalSkillBuff*>(&buff) || dynamic_cast<skills::AddAccumlateSpeedSkillBuff*>(&buff))) {
        view->RefreshAnimation();
    }
}

FP BaseWeapon::attackInterval() const {
    if (skillContainer && skillContainer->attackIntervalSkillCondition) return skillContainer->attackIntervalSkillCondition->limitAttackDeltaTime;
    return FP::Zero;
}

// ---- flamethrower ------------------------------------------------------------------------------

void FlamethrowerWeapon::OnSyncedStart() {
    BaseWeapon::OnSyncedStart();
    bulletNumCondition = nullptr;
    // The first clip condition found is used. Without one the pointer stays null and ClipAllows
    // refuses, so the flame never starts.
    for (const auto& c : skillContainer->conditions) {
        if (auto* clip = dynamic_cast<skills::BulletNumSkillCondition*>(c.get())) {
            bulletNumCondition = clip;
            break;
        }
    }
}

bool FlamethrowerWeapon::ClipAllows() const { return bulletNumCondition != nullptr && bulletNumCondition->IsCan(0); }

void FlamethrowerWeapon::OnSyncedUpdate() {
    // A dry clip ends the flame even while the button stays down.
    if (isFiring && !ClipAllows()) isFiring = false;
}

void FlamethrowerWeapon::Use() {
    // Decided on the clip as it stands before the base call uses the weapon.
    isFiring = ClipAllows();
    BaseWeapon::Use();
}

void FlamethrowerWeapon::StartAccumlator(int skillIndex) {
    // Held input arrives every tick, so the state is decided anew each time: a flame ended by a
    // dry clip resumes once the clip allows it. Special skills, index 1 and up, leave it alone.
    if (skillIndex == 0 && isSyncedStart) isFiring = ClipAllows();
    BaseWeapon::StartAccumlator(skillIndex);
}

void FlamethrowerWeapon::EndAccumlator(int skillIndex) {
    if (skillIndex == 0) isFiring = false;
    BaseWeapon::EndAccumlator(skillIndex);
}

void FlamethrowerWeapon::StopAccumlator(int skillIndex) {
    if (skillIndex == 0) isFiring = false;
    BaseWeapon::StopAccumlator(skillIndex);
}

void FlamethrowerWeapon::StopAllAccumlator() {
    isFiring = false;
    BaseWeapon::StopAllAccumlator();
}

void FlamethrowerWeapon::CharacterDead(PropertyHolder& deadHolder) {
    // Death does not pass through OnPutAway, so the flame has to be ended here as well.
    isFiring = false;
    BaseWeapon::CharacterDead(deadHolder);
}

}  // namespace battle::weapons
