#pragma once
// A weapon: a simulated object that lies in the level as a pick-up or is carried by one
// character under its weapon position. Everything it does in combat its skill holder does,
// built from the WeaponConfig row: container 0 is the attack, containers 1 and up the special
// skills; the weapon is the user object of its skills, so their launchers follow it.
//
// The equipment manager calls, in order: PickUp then ActiveWeapon to take it; DisactiveWeapon
// to put it away; DisactiveWeapon then Throw to drop it; DisactiveWeapon (or CharacterDead)
// then CharacterDestroy before the synced destroy. Attack input comes as StartAccumlator(0)
// every tick the button is held and EndAccumlator(0) on release.
//
// A weapon dropped for one player only is hidden on the other peers' views (isHiddenOnThisPeer);
// its simulated state is the same everywhere, so every peer keeps simulating it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolder.h"
#include "config/tables/WeaponConfig.h"
#include "platform/engine/Fields.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/collections/StateTracker.h"
#include "sim/collections/TrackableHashSet.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle::weapons {

enum class EquipmentType : int { Weapon = 0 };

// Anything a character can equip.
class IEquipment {
public:
    virtual ~IEquipment() = default;
    [[nodiscard]] virtual EquipmentType equipmentType() const = 0;
    [[nodiscard]] virtual bool canRepeat() const = 0;
    [[nodiscard]] virtual int costCountPerUse() const = 0;
    virtual void Use() = 0;
    virtual void Throw(PropertyHolder& throwHolder) = 0;
    virtual void DestroyEquip() = 0;
    virtual void PickUp(PropertyHolder& holder) = 0;
    virtual void CharacterDead(PropertyHolder& holder) = 0;
    virtual void CharacterReborn(PropertyHolder& holder) = 0;
    virtual void CharacterDestroy(PropertyHolder& holder) = 0;
};

// What the weapon tells its render controller (presentation; none by default).
class IWeaponView {
public:
    virtual ~IWeaponView() = default;
    virtual void PickUp() {}
    virtual void Throw() {}
    virtual void Show() {}
    virtual void Stop() {}
    virtual void RevertWeaponSortingLayer() {}
    // The weapon sprite's sorting component, lent to a holder's view that hangs the weapon on
    // the body; none without a view.
    virtual engine::Component* GetWeaponSpriteSortingLayer() { return nullptr; }
    virtual void RefreshAnimation() {}
    virtual void OnCharacterDestroy() {}
};

// The weapon's base cards (its row's BaseCard column), held by the carrier while the weapon is
// the active one. The card owner lives above the weapons; the weapon only says when.
class IWeaponBaseCards {
public:
    virtual ~IWeaponBaseCards() = default;
    virtual void OnWeaponActive(PropertyHolder& holder) = 0;
    virtual void OnWeaponDisactive(PropertyHolder& holder) = 0;
    // The carrier is destroyed: the cards go back to their pool.
    virtual void ReturnCards() = 0;
};

class BaseWeapon : public sim::TandemBehaviour, public IEquipment, public sim::IAddTrackingObj {
public:
    static constexpr int kEquipmentLayer = 20;
    static void DescribeFields(engine::FieldList<BaseWeapon>& f) { f.Add("weaponConfig", &BaseWeapon::weaponConfig); }

    // ---- template setting ----
    std::string weaponConfig;  // the WeaponConfig row
    // Set by the card owner on a weapon whose row brings base cards; none by default.
    IWeaponBaseCards* baseCards = nullptr;

    // ---- IEquipment ----
    [[nodiscard]] EquipmentType equipmentType() const override { return EquipmentType::Weapon; }
    [[nodiscard]] bool canRepeat() const override { return false; }
    [[nodiscard]] int costCountPerUse() const override { return 0; }
    void Use() override;
    void Throw(PropertyHolder& throwHolder) override;
    void DestroyEquip() override;
    void PickUp(PropertyHolder& newHolder) override;
    void CharacterDead(PropertyHolder& deadHolder) override;
    void CharacterReborn(PropertyHolder& rebornHolder) override;
    void CharacterDestroy(PropertyHolder& destroyedHolder) override;

    void OnSyncedStart() override;
    void ActiveWeapon();
    // Presentation only: the view's sorting component lent out, and put back.
    engine::Component* GetWeaponSpriteSortingLayer() { return view ? view->GetWeaponSpriteSortingLayer() : nullptr; }
    void RevertWeaponSortingLayer() {
        if (view) view->RevertWeaponSortingLayer();
    }
    void DisactiveWeapon();
    virtual void StartAccumlator(int skillIndex);
    virtual void EndAccumlator(int skillIndex);
    virtual void StopAccumlator(int skillIndex);
    virtual void StopAllAccumlator();
    virtual void Reload();
    void AddSkillBuff(skills::BaseSkillBuff& buff);
    void RemoveSkillBuff(skills::BaseSkillBuff& buff);
    void SetParent(engine::GameObject* parentObject);
    [[nodiscard]] const std::string& ToString() const {
        static const std::string none;
        return weaponRow ? weaponRow->WeaponName : none;
    }

    // The attack container's current attack interval (0 without an attack-interval condition).
    [[nodiscard]] sim::FP attackInterval() const;
    [[nodiscard]] bool hasSpecialSkill() const { return skillHolder && skillHolder->skillContainerArray.size() > 1; }
    [[nodiscard]] int HolderIndex() const { return holder ? holder->index : 0; }

    int protectHolderIndex = 0;
    sim::FP shoppingProtectTime;
    int canSeePlayerIndex = -1;
    std::shared_ptr<const config::WeaponConfig::Row> weaponRow;
    sim::TDFollowTransform2D* tdFollowTra = nullptr;
    std::unique_ptr<skills::SkillHolder> skillHolder;
    skills::SkillContainer* skillContainer = nullptr;
    sim::FastPhysicsItem* fastPhysicsItem = nullptr;
    sim::TrackableHashSet<int> damageTypeSet;
    const config::SkillConfigRow* skillRow = nullptr;
    engine::Ref<PropertyHolder> holder;
    engine::Ref<PropertyHolder> lastHolder;
    std::vector<std::function<void()>> onSyncedStart;
    bool isSyncedStart = false;
    // Presentation: the local player may not see this weapon (dropped for another player).
    bool isHiddenOnThisPeer = false;
    IWeaponView* view = nullptr;
    // Presentation: called on a peer that draws when a weapon object is made. Optional: the
    // weapon goes undrawn without it (a headless peer).
    static inline std::function<void(BaseWeapon&)> onCreatedForView;

protected:
    void Awake() override;
    // Built from the row when the object is created.
    virtual void InitWeapon();
    // The weapon leaves its holder's hands (switched away or thrown): what it does while held ends.
    virtual void OnPutAway() {}
    [[nodiscard]] skills::SkillContainer* Container(int i) const;
    [[nodiscard]] skills::SkillUser WeaponUser() const;
    [[nodiscard]] static engine::GameObject* WeaponPosOf(PropertyHolder& h);
};

class BulletWeapon : public BaseWeapon {
public:
    static void DescribeFields(engine::FieldList<BulletWeapon>& f) { f.Inherit<BaseWeapon>(); }
};

class KnifeWeapon final : public BaseWeapon {
public:
    static void DescribeFields(engine::FieldList<KnifeWeapon>& f) { f.Inherit<BaseWeapon>(); }
};

// Firing is a state: it starts when a press passes the clip and stops on release, cancel, when
// the weapon is put away, when its holder dies or when the clip runs dry.
class FlamethrowerWeapon final : public BulletWeapon {
public:
    static void DescribeFields(engine::FieldList<FlamethrowerWeapon>& f) { f.Inherit<BulletWeapon>(); }
    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    void Use() override;
    void StartAccumlator(int skillIndex) override;
    void EndAccumlator(int skillIndex) override;
    void StopAccumlator(int skillIndex) override;
    void StopAllAccumlator() override;
    void CharacterDead(PropertyHolder& deadHolder) override;

    skills::BulletNumSkillCondition* bulletNumCondition = nullptr;
    bool isFiring = false;

protected:
    void OnPutAway() override { isFiring = false; }

private:
    [[nodiscard]] bool ClipAllows() const;
};

}  // namespace battle::weapons
