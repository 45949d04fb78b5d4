/*
 * Answers the equipment code's questions by forwarding them to the weapon, character and lockstep
 * services, and applies potions from the bottle table. Get hands out the installed object if there
 * is one, otherwise a built-in fallback, so callers need no null check on the services themselves.
 * Where a service has nothing to give, the answer says so: a null pointer, -1, false or an empty
 * optional.
 */
#include "battle/equipment/EquipmentServices.h"

#include "battle/characters/BattleUtils.h"
#include "battle/characters/CharacterServices.h"
#include "battle/equipment/BaseCard.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/weapons/WeaponServices.h"
#include "config/tables/BottleConfig.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::equipment {

namespace {
// Read again on each Get, so an installed object must stay alive until Set replaces it or clears
// it.
EquipmentServices* installed = nullptr;
}  // namespace

EquipmentServices& EquipmentServices::Get() {
    // One object for the whole process: what is put into its characters field stays there while
    // another implementation is installed and after it is removed.
    static EquipmentServices fallback;
    return installed ? *installed : fallback;
}

void EquipmentServices::Set(EquipmentServices* services) { installed = services; }

engine::GameObject* EquipmentServices::SyncInstantiate(const std::string& path, const sim::TDVector2& position) {
    return weapons::WeaponServices::Get().SyncInstantiate(path, position, sim::FP::Zero, sim::FP::Zero, nullptr);
}

void EquipmentServices::SyncDestroy(engine::GameObject& object) { weapons::WeaponServices::Get().SyncReturn(object); }

sim::FP EquipmentServices::Now() { return sim::TandemManager::Time(); }

int EquipmentServices::SetTimer(std::function<void()> callback, sim::FP delay) {
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    // Without a timer the callback is dropped and will not run; the caller learns this only from
    // the -1.
    if (timer == nullptr) return -1;
    return timer->SetTimer([callback = std::move(callback)](int) { callback(); }, delay);
}

std::string EquipmentServices::SceneName() { return CharacterServices::Get().SceneName(); }

int EquipmentServices::LocalPlayerHolderIndex() { return weapons::WeaponServices::Get().LocalPlayerHolderIndex(); }

bool EquipmentServices::IsPKMode() { return CharacterServices::Get().IsPKMode(); }

std::optional<std::vector<std::string>> EquipmentServices::CurPotion() {
    // The caller gets its own copy of the list. An existing but empty list comes back as an empty
    // vector, not as nullopt.
    if (const std::vector<std::string>* list = CharacterServices::Get().CurPotionList()) return *list;
    return std::nullopt;
}

std::string EquipmentServices::GetCampName(const PropertyHolder& holder) { return CharacterServices::Get().GetCampName(holder); }

bool EquipmentServices::UseBottleOnce(PropertyHolder& holder, const std::string& bottleId, int times, bool mustExist) {
    const config::BottleConfig& table = config::BottleConfig::Current();
    // mustExist only selects the lookup, Get or TryGet; a null row from either ends in false
    // before anything is applied to the holder.
    const config::BottleConfig::RowPtr row = mustExist ? table.Get(bottleId) : table.TryGet(bottleId);
    if (!row) return false;
    BattleUtils::UseBottleOnce(holder, *row, times);
    return true;
}

weapons::BaseWeapon* EquipmentServices::ActivateDisplayWeapon(engine::GameObject& object) {
    // The object is switched on whether or not it carries a weapon, so a null result still leaves
    // it active.
    object.SetActive(true);
    return object.GetComponent<weapons::BaseWeapon>();
}

std::unique_ptr<BaseCard> EquipmentServices::TakeTriggerCard(PropertyHolder& holder) {
    (void)holder;
    return nullptr;
}

void EquipmentServices::DropCard(PropertyHolder& holder, std::unique_ptr<BaseCard> card, const sim::TDVector2& at,
                                 const sim::TDVector2& from) {
    (void)holder, (void)at, (void)from;
    BaseCard::Return(std::move(card));
}

}  // namespace battle::equipment
