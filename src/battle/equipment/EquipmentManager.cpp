/*
 * Keeps a character's weapons in three places: one active weapon, a limited queue of carried
 * extras, and a list of orphans that the queue refused. Taking, switching and replacing a weapon
 * all set the active reference first and then end in ActiveWeapon, which attaches the manager's
 * skill buffs and announces the change; stowing or throwing detaches those buffs again. At spawn
 * the loadout comes from a display weapon if one is shown, otherwise from saved text. Charge input
 * goes to worn armour when there is some, else to the active weapon.
 */
#include "battle/equipment/EquipmentManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "battle/characters/BaseStateManager.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/equipment/EquipmentServices.h"
#include "battle/skills/SkillBuffs.h"
#include "battle/skills/SkillConditions.h"
#include "battle/skills/BaseSkillController.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ScratchList.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::equipment {

using sim::FP;
using sim::TDVector2;
using weapons::BaseWeapon;

namespace {

const char* EquipmentTypeName(weapons::EquipmentType type) {
    switch (type) {
        case weapons::EquipmentType::Weapon: return "Weapon";
    }
    // Both callers build their error text only for types other than Weapon, so this is the word
    // those messages carry.
    return "Unknown";
}

// A holder without a state manager has nothing that could forbid the action, so it counts as able
// to use its weapon.
bool CanUse(PropertyHolder& holder) {
    const BaseStateManager* states = holder.stateManager();
    return states == nullptr || states->CanUse();
}

}  // namespace

EquipmentManager::EquipmentManager() : throwCardHolderPos(FP::MaxValue, FP::Zero) {}

EquipmentManager::~EquipmentManager() {
    engine::ReturnRoom(weaponSkillBuffList);
    if (bottleSlots) {
        engine::ReturnRoom(bottleSlots->bottleLeftTimesList);
        engine::ReturnRoom(bottleSlots->bottleLeftList);
    }
    // Cards still held go back to their pool; their buffs belong to the holder's container.
    for (auto* list : {&talentCardList, &baseCardList, &rewardCardList, &cardPackageList, &pickUpCardList, &PetCardList}) {
        // These lists are optional and stay empty until first needed, so each one is tested before
        // its cards are walked.
        if (!*list) continue;
        for (auto& card : **list) BaseCard::Return(std::move(card));
    }
    // The saved loadouts' storage serves the next character's shape changes.
    if (weaponRowListBeforeTransformList) {
        for (std::vector<std::string>& saved : *weaponRowListBeforeTransformList) engine::ReturnRoom(saved);
    }
}

// The holder's own flag is enough; otherwise its index is compared with the local one. The answer
// differs between the machines of a match, so here it gates only sounds and events.
bool EquipmentManager::IsLocalPlayer() const {
    const PropertyHolder* h = propertyHolder();
    if (h == nullptr) return false;
    if (h->isLocalPlayerHolder) return true;
    const int local = EquipmentServices::Get().LocalPlayerHolderIndex();
    // Index 0 means there is no local holder, and must not match a holder whose own index is still
    // 0.
    return local != 0 && local == h->index;
}

void EquipmentManager::LocalEvent(std::string_view name, PropertyHolder* holder, std::string_view argument) const {
    if (IsLocalPlayer()) EquipmentServices::Get().RaiseEvent(std::string(name), holder, std::string(argument));
}

void EquipmentManager::Refresh(SatisfiedCheckType type) const {
    if (PropertyHolder* h = propertyHolder()) h->RefreshSatisfied(type);
}

// The name "1" stands for the character's configured base weapon; other names pass through
// unchanged. Without a config row the result is empty, which MakeWeapon turns into no weapon.
std::string EquipmentManager::MainWeaponName(const std::string& name) const {
    if (name != "1") return name;
    const PropertyHolder* h = propertyHolder();
    return h && h->propertyConfigRow ? h->propertyConfigRow->BaseWeapon : std::string();
}

std::string EquipmentManager::OwnSkinId() const {
    const PropertyHolder* h = propertyHolder();
    return h && h->skinRow() ? h->skinRow()->ID : std::string();
}

// Creates the weapon object but does not give it to the holder: the caller still has to pick it
// up. Returns null for an empty name, when no object could be created, or when the prefab has no
// BaseWeapon, so callers must check.
BaseWeapon* EquipmentManager::MakeWeapon(const std::string& weaponName, const std::string& skinId, const TDVector2& at,
                                         bool onlyWithWeaponSprite) {
    if (weaponName.empty()) return nullptr;
    const config::WeaponConfig::RowPtr& row = config::WeaponConfig::Current().Get(weaponName);
    SkinRowPtr skin;
    if (!skinId.empty()) skin = config::SkinConfig::Current().Get(skinId);
    engine::GameObject* object = EquipmentServices::Get().SyncInstantiate(row->PrefabName, at);
    if (object == nullptr) return nullptr;
    // With onlyWithWeaponSprite set, a skin that has no weapon sprite path is skipped and the
    // prefab keeps its own look.
    if (skin && (!onlyWithWeaponSprite || skin->BaseWeaponSpritePath)) {
        PropertyHolderCloneData cloneData;
        cloneData.skinRow = skin;
        cloneData.holder = engine::Ref<PropertyHolder>(propertyHolder());
        for (ICloneObj* clone : object->GetComponentsInChildren<ICloneObj>(true)) clone->Init(cloneData);
    }
    return object->GetComponent<BaseWeapon>();
}

// ---- taking, switching and dropping weapons ------------------------------------------------------

void EquipmentManager::PickUpEquipment(weapons::IEquipment& equipment, bool dispatchDaliyTask) {
    // Any other kind is refused before the current weapon is touched, so a failed call leaves the
    // loadout as it was.
    if (equipment.equipmentType() != weapons::EquipmentType::Weapon) {
        throw std::logic_error(std::string("PickUpEquipment 目前没有: ") + EquipmentTypeName(equipment.equipmentType()) + "的处理");
    }
    PropertyHolder& holder = *propertyHolder();
    auto& taken = dynamic_cast<BaseWeapon&>(equipment);
    if (BaseWeapon* old = weapon.Get()) {
        // The old weapon is carried along if there is room and dropped otherwise. With a limit of
        // 1 and no extras, the first pickup stows it; the next pickup finds the queue full and
        // throws the weapon then in hand.
        if (!AddWeaponToExtraList(*old)) ThrowEquipment(*old);
    }
    // The reference has to be set before ActiveWeapon, which works on whatever this member points
    // to.
    weapon = engine::Ref<BaseWeapon>(&taken);
    taken.PickUp(holder);
    ActiveWeapon();
    if (dispatchDaliyTask) LocalEvent("DailyTaskEventOnPickUpWeapon", &holder, taken.ToString());
}

void EquipmentManager::PickUpEquipment(sim::FastPhysicsItem* col) {
    if (col == nullptr || !col->Enabled()) return;
    auto* w = dynamic_cast<BaseWeapon*>(col->customData.Get());
    // A weapon that already has a holder cannot be taken from the ground.
    if (w == nullptr || w->holder.Get() != nullptr) return;
    PropertyHolder& holder = *propertyHolder();
    // A weapon reserved for another holder stays where it lies until the reservation ends.
    if (w->protectHolderIndex != 0 && w->protectHolderIndex != holder.index &&
        EquipmentServices::Get().Now() < w->shoppingProtectTime) {
        return;
    }
    if (IsLocalPlayer()) {
        EquipmentServices& services = EquipmentServices::Get();
        // The previous equip sound is paused first, so quick pickups or switches do not pile up
        // copies of it.
        services.PauseSound(equipSoundIndex);
        equipSoundIndex = services.PlayEffectSound("Common/equip");
    }
    PickUpEquipment(*w, true);
}

bool EquipmentManager::IsEquipment(const sim::FastPhysicsItem& col) const {
    // The layer test comes before the cast, so items on other layers are rejected without looking
    // at their custom data.
    if (col.GetGameObject().Layer() != BaseWeapon::kEquipmentLayer) return false;
    const auto* w = dynamic_cast<const BaseWeapon*>(col.customData.Get());
    if (w == nullptr) return false;
    const PropertyHolder* h = propertyHolder();
    // A value of -1 shows the weapon to everyone; any other value shows it only to the holder with
    // that index.
    return w->canSeePlayerIndex == -1 || (h != nullptr && w->canSeePlayerIndex == h->index);
}

std::shared_ptr<const config::WeaponConfig::Row> EquipmentManager::GetConfigRow(const sim::FastPhysicsItem& col) {
    const auto* w = dynamic_cast<const BaseWeapon*>(col.customData.Get());
    return w ? w->weaponRow : nullptr;
}

// Brings the weapon already stored in the member into use. It runs for pickups, switches and
// replacements alike, so onPickUpWeapon callbacks also fire when the player merely switches. With
// no weapon or no holder it does nothing.
void EquipmentManager::ActiveWeapon() {
    BaseWeapon* w = weapon.Get();
    PropertyHolder* holder = propertyHolder();
    if (w == nullptr || holder == nullptr) return;
    (void)WeaponBaseCards::For(*w);
    w->ActiveWeapon();
    // The buffs belong to the manager and outlive any one weapon, so each newly active weapon gets
    // the whole list. RemoveBuffsFrom undoes this when the weapon leaves the hand.
    for (skills::BaseSkillBuff* buff : weaponSkillBuffList) w->AddSkillBuff(*buff);
    if (auto* controller = dynamic_cast<skills::BaseSkillController*>(holder->skillController())) {
        controller->CheckBuffSkillAddProperty();
    }
    CheckWeaponChange();
    for (const auto& f : onPickUpWeapon) {
        if (f) f();
    }
    Refresh(SatisfiedCheckType::WeaponCriticalChance);
    Refresh(SatisfiedCheckType::WeaponCriticalDamgeMul);
    // Listeners are told last, once the buffs are attached and the critical values have been
    // refreshed.
    LocalEvent("GameEventOnWeaponChange", holder, w->ToString());
}

void EquipmentManager::RemoveBuffsFrom(BaseWeapon& w) {
    for (skills::BaseSkillBuff* buff : weaponSkillBuffList) w.RemoveSkillBuff(*buff);
}

// Stows a weapon at the back of the queue. On false the weapon is untouched and still active, and
// the caller must find another place for it, by throwing it or through KeepOrphan.
bool EquipmentManager::AddWeaponToExtraList(BaseWeapon& w) {
    // With a limit of 2, a queue of 0 or 1 accepts and a queue of 2 refuses. A negative limit
    // refuses even an empty queue, since -1 <= 0.
    if (extraWeaponMaxNum == 0 || extraWeaponMaxNum <= GetExtraWeaponNum()) return false;
    if (!extraWeaponList) extraWeaponList.emplace();
    w.DisactiveWeapon();
    RemoveBuffsFrom(w);
    w.GetGameObject().SetActive(false);
    extraWeaponList->push_back(engine::Ref<BaseWeapon>(&w));
    Refresh(SatisfiedCheckType::CurWeaponNum);
    return true;
}

int EquipmentManager::GetExtraWeaponNum() const { return extraWeaponList ? static_cast<int>(extraWeaponList->size()) : 0; }

// Rotates the weapons: the front of the queue becomes active and the old weapon joins the back.
// With A in hand and B, C carried, one call gives B in hand and C, A carried.
void EquipmentManager::ChangeActiveWeapon() {
    PropertyHolder& holder = *propertyHolder();
    if (const BaseStateManager* states = holder.stateManager(); states != nullptr && !states->CanUseSkill()) return;
    if (IsLocalPlayer()) {
        EquipmentServices& services = EquipmentServices::Get();
        services.PauseSound(equipSoundIndex);
        equipSoundIndex = services.PlayEffectSound("Common/equip");
    }
    if (GetExtraWeaponNum() == 0) return;
    BaseWeapon* next = extraWeaponList->front().Get();
    // Removing the front entry before stowing the old weapon frees the place it needs; a full
    // queue would otherwise refuse it.
    extraWeaponList->erase(extraWeaponList->begin());
    if (BaseWeapon* old = weapon.Get()) {
        // Only a negative limit refuses here.
        if (!AddWeaponToExtraList(*old)) KeepOrphan(*old);
    }
    if (next == nullptr) return;
    // Stowed weapons have an inactive object, so it is switched on before the weapon is put to
    // use.
    next->GetGameObject().SetActive(true);
    weapon = engine::Ref<BaseWeapon>(next);
    ActiveWeapon();
}

// Adds changeValue to the limit, then drops the weapons that no longer fit, last in the queue
// first. With three extras and a limit of 3, a change of -2 leaves a limit of 1 and throws the
// last two.
void EquipmentManager::ChangeExtraWeaponMaxNum(int changeValue) {
    if (!extraWeaponList) extraWeaponList.emplace();
    extraWeaponMaxNum += changeValue;
    // The size of a negative limit still counts here: at -2, two weapons already carried stay,
    // although AddWeaponToExtraList takes no new ones.
    const int limit = std::abs(extraWeaponMaxNum);
    while (GetExtraWeaponNum() > limit) {
        BaseWeapon* last = extraWeaponList->back().Get();
        if (last != nullptr) {
            // The object was hidden when it was stowed and has to be visible again before it is
            // dropped.
            last->GetGameObject().SetActive(true);
            ThrowEquipment(*last);
        }
        // Entries whose weapon is gone are popped as well; otherwise the loop would never get
        // below the limit.
        extraWeaponList->pop_back();
    }
    Refresh(SatisfiedCheckType::MaxWeaponNum);
}

// Drops the weapon through its own Throw instead of destroying it. The reference in the active
// slot or the queue is left alone, so the caller has to replace or remove it.
void EquipmentManager::ThrowEquipment(weapons::IEquipment& equipment) {
    if (equipment.equipmentType() != weapons::EquipmentType::Weapon) {
        throw std::logic_error(std::string("ThrowEquipment 目前没有: ") + EquipmentTypeName(equipment.equipmentType()) + "的处理");
    }
    auto& w = dynamic_cast<BaseWeapon&>(equipment);
    w.RevertWeaponSortingLayer();
    w.DisactiveWeapon();
    RemoveBuffsFrom(w);
    w.Throw(*propertyHolder());
}

// Takes a weapon that is already picked up but was refused by the queue. It is hidden and
// remembered, so that DestroyAllWeapon can still find and destroy it.
void EquipmentManager::KeepOrphan(BaseWeapon& w) {
    w.DisactiveWeapon();
    RemoveBuffsFrom(w);
    w.GetGameObject().SetActive(false);
    orphanWeaponList.push_back(engine::Ref<BaseWeapon>(&w));
}

void EquipmentManager::DestroyOneWeapon(BaseWeapon& w) {
    w.RevertWeaponSortingLayer();
    w.SetParent(nullptr);
    // The weapon hears about its end while its object still exists; the next step destroys that
    // object.
    w.CharacterDestroy(*propertyHolder());
    EquipmentServices::Get().SyncDestroy(w.GetGameObject());
}

// Handles just the one weapon it is given, and destroys it where ThrowEquipment would drop it.
// Clearing the reference to it is again the caller's task.
void EquipmentManager::ThrowAllWeapon(BaseWeapon& w) {
    w.DisactiveWeapon();
    RemoveBuffsFrom(w);
    DestroyOneWeapon(w);
}

void EquipmentManager::ThrowCurrentWeapon() {
    // Unarmed: nothing to throw (callers may ask without checking).
    BaseWeapon* w = weapon.Get();
    if (w == nullptr) return;
    engine::Logger::Info("throw weapon");
    // Only the active weapon goes. The extras stay in the queue and none of them moves up, so the
    // character is unarmed afterwards.
    ThrowAllWeapon(*w);
    weapon = nullptr;
}

// Covers the active weapon, the extras and the orphans. callCharacterDead decides whether each
// weapon is told of the holder's death before it is destroyed.
void EquipmentManager::DestroyAllWeapon(bool callCharacterDead) {
    PropertyHolder& holder = *propertyHolder();
    engine::ScratchList<BaseWeapon*> scratch;
    std::vector<BaseWeapon*>& all = scratch.list;
    if (BaseWeapon* w = weapon.Get()) all.push_back(w);
    if (extraWeaponList) {
        for (const auto& ref : *extraWeaponList) {
            if (BaseWeapon* w = ref.Get()) all.push_back(w);
        }
    }
    for (const auto& ref : orphanWeaponList) {
        if (BaseWeapon* w = ref.Get()) all.push_back(w);
    }
    // All references are cleared before the first weapon is told anything, so code called from the
    // loop sees an unarmed manager instead of weapons that are half destroyed. The loop runs on
    // the copied pointers.
    weapon = nullptr;
    if (extraWeaponList) extraWeaponList->clear();
    orphanWeaponList.clear();
    for (BaseWeapon* w : all) {
        if (callCharacterDead) w->CharacterDead(holder);
        DestroyOneWeapon(*w);
    }
}

void EquipmentManager::ChangeWeapon() {
    // The weapon shown before the game is the one taken.
    if (engine::GameObject* shown = autoAddWeapon.Get()) {
        // Clearing the reference first means the display weapon is used up once and cannot be
        // taken again by a later call.
        autoAddWeapon = nullptr;
        if (BaseWeapon* w = EquipmentServices::Get().ActivateDisplayWeapon(*shown)) ChangeEquipmentWeapon(*w);
        Refresh(SatisfiedCheckType::CurWeaponNum);
        return;
    }
    std::string setting = EquipmentServices::Get().AccountWeaponSerialize();
    // The dollar sign separates the main weapon from the extras. Without it a setting of "1^$"
    // becomes "1^" and is recognised as the default.
    std::erase(setting, '$');
    std::string name;
    if (setting.empty() || setting == "1^") {
        name = MainWeaponName("1");
    } else {
        // Only the text before the first caret is used, so "sword^s1" gives "sword". The skin
        // passed on below is the holder's own.
        name = MainWeaponName(setting.substr(0, setting.find('^')));
    }
    BaseWeapon* made = MakeWeapon(name, OwnSkinId(), TDVector2());
    if (made != nullptr) ChangeEquipmentWeapon(*made);
    Refresh(SatisfiedCheckType::CurWeaponNum);
}

// Replaces the whole loadout: the active weapon and the extras are destroyed, not dropped, and the
// extras are built anew from the account setting.
void EquipmentManager::ChangeEquipmentWeapon(weapons::IEquipment& equipment) {
    if (equipment.equipmentType() != weapons::EquipmentType::Weapon) return;
    auto& taken = dynamic_cast<BaseWeapon&>(equipment);
    if (BaseWeapon* old = weapon.Get()) ThrowAllWeapon(*old);
    weapon = nullptr;
    // The count is taken once because every pass removes one entry. Without extras the loop does
    // not run, so an optional list that was never created is not touched.
    const int count = GetExtraWeaponNum();
    for (int i = 0; i < count; ++i) {
        BaseWeapon* last = extraWeaponList->back().Get();
        extraWeaponList->pop_back();
        if (last != nullptr) ThrowAllWeapon(*last);
    }
    weapon = engine::Ref<BaseWeapon>(&taken);
    taken.PickUp(*propertyHolder());
    // This makes AutoAddExtraWeapon read the account setting again instead of the text saved
    // earlier; it clears the flag itself.
    IsReconnect = true;
    AutoAddExtraWeapon();
    ActiveWeapon();
}

// ---- level-start weapons --------------------------------------------------------------------------

void EquipmentManager::Start() {
    PropertyHolder* holder = propertyHolder();
    // Only before the game, and only for characters of no player (a player's record has a true index).
    if (sim::TandemManager::IsGameStart || holder == nullptr || holder->OwnerPlayerId() != 0) return;
    const config::PropertyConfig::Row* row = holder->propertyConfigRow.get();
    // A character without a configured base weapon has nothing to show before the game.
    if (row == nullptr || row->BaseWeapon.empty()) return;
    const std::string prefab = config::WeaponConfig::Current().Get(row->BaseWeapon)->PrefabName;
    if (engine::GameObject* shown = EquipmentServices::Get().MakeDisplayWeapon(*holder, prefab)) {
        autoAddWeapon = engine::Ref<engine::GameObject>(shown);
    }
}

// Gives the character its first weapon without the daily task event. A display weapon wins over
// the saved text, which is then not read at all.
void EquipmentManager::AutoAddBaseWeapon() {
    PropertyHolder& holder = *propertyHolder();
    if (engine::GameObject* shown = autoAddWeapon.Get()) {
        autoAddWeapon = nullptr;
        if (BaseWeapon* w = EquipmentServices::Get().ActivateDisplayWeapon(*shown)) PickUpEquipment(*w, false);
        holder.RefreshSatisfied(SatisfiedCheckType::CurWeaponNum);
        return;
    }
    const std::string text = serializeData ? (*serializeData)[0] : std::string();
    std::string name;
    std::string skin;
    // Missing text, empty text and "1^" all mean the default: the configured base weapon in the
    // holder's own skin.
    if (text.empty() || text == "1^") {
        name = MainWeaponName("1");
        skin = OwnSkinId();
    } else {
        const std::size_t caret = text.find('^');
        name = MainWeaponName(text.substr(0, caret));
        // "sword^s2" gives weapon "sword" with skin "s2", and plain "sword" gives no skin. For the
        // name "1" the holder's own skin replaces whatever follows the caret.
        skin = caret == std::string::npos ? std::string() : text.substr(caret + 1);
        if (text.substr(0, caret) == "1") skin = OwnSkinId();
    }
    if (BaseWeapon* made = MakeWeapon(name, skin, TDVector2())) PickUpEquipment(*made, false);
    // The weapon count conditions are refreshed even when no weapon could be made.
    holder.RefreshSatisfied(SatisfiedCheckType::CurWeaponNum);
}

// Builds the carried weapons from slot 2 of the saved text, where entries are separated by a
// percent sign. After a full replacement, slots 0 and 2 are first refilled from the account
// setting: "A^s$B^t%C" puts "A^s" in slot 0 and "B^t%C" in slot 2.
void EquipmentManager::AutoAddExtraWeapon() {
    PropertyHolder& holder = *propertyHolder();
    if (IsReconnect) {
        const std::string setting = EquipmentServices::Get().AccountWeaponSerialize();
        const std::size_t dollar = setting.find('$');
        if (!serializeData) serializeData.emplace();
        (*serializeData)[0] = setting.substr(0, dollar);
        (*serializeData)[2] = dollar == std::string::npos ? std::string() : setting.substr(dollar + 1);
        IsReconnect = false;
    }
    if (!serializeData || (*serializeData)[2].empty()) return;
    const std::string text = (*serializeData)[2];
    std::size_t start = 0;
    while (start <= text.size()) {
        // A missing separator means the entry runs to the end of the text. For "B^t%C" the first
        // pass reads "B^t" and moves to 4; the second reads "C" and moves to 6, past the length of
        // 5, which ends the loop.
        const std::size_t end = std::min(text.find('%', start), text.size());
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        const std::size_t caret = entry.find('^');
        std::string name = entry.substr(0, caret);
        std::string skin = caret == std::string::npos ? std::string() : entry.substr(caret + 1);
        if (name == "1") {
            name = MainWeaponName(name);
            skin = OwnSkinId();
        }
        BaseWeapon* made = MakeWeapon(name, skin, TDVector2());
        // An empty entry, as after a trailing percent sign, yields no weapon and is skipped. The
        // position has already moved on, so continue cannot loop forever.
        if (made == nullptr) continue;
        made->PickUp(holder);
        // More carried entries than the limit allows.
        if (!AddWeaponToExtraList(*made)) KeepOrphan(*made);
    }
    // Sent once after all entries, with the active weapon's text, or an empty argument when the
    // character is unarmed.
    LocalEvent("GameEventOnWeaponChange", &holder, weapon.Get() ? weapon.Get()->ToString() : std::string());
}

// ---- weapon skill buffs, charging and skills -----------------------------------------------------

void EquipmentManager::AddSkillBuff(skills::BaseSkillBuff& buff) {
    if (std::find(weaponSkillBuffList.begin(), weaponSkillBuffList.end(), &buff) != weaponSkillBuffList.end()) return;
    engine::BorrowRoom(weaponSkillBuffList);
    weaponSkillBuffList.push_back(&buff);
    if (BaseWeapon* w = weapon.Get()) w->AddSkillBuff(buff);
}

void EquipmentManager::RemoveSkillBuff(skills::BaseSkillBuff& buff) {
    const auto it = std::find(weaponSkillBuffList.begin(), weaponSkillBuffList.end(), &buff);
    if (it == weaponSkillBuffList.end()) return;
    // It leaves the list even when no weapon is held, so the next active weapon does not receive
    // it.
    weaponSkillBuffList.erase(it);
    if (BaseWeapon* w = weapon.Get()) w->RemoveSkillBuff(buff);
}

namespace {

skills::BaseSkillController* ArmourSkills(PropertyHolder& holder) {
    PropertyHolder* armour = holder.ArmourHolder.Get();
    // Null covers both a missing armour holder and one whose skill controller is of another type.
    return armour ? dynamic_cast<skills::BaseSkillController*>(armour->skillController()) : nullptr;
}

}  // namespace

void EquipmentManager::StartWeaponAccumlate(int skillIndex) {
    PropertyHolder& holder = *propertyHolder();
    // While armour is worn the input belongs to it alone: the weapon does not charge even if the
    // armour has no usable controller.
    if (holder.IsHaveArmour) {
        if (skills::BaseSkillController* armour = ArmourSkills(holder)) armour->StartSkillAccumlate(skillIndex, true);
        return;
    }
    if (!CanUse(holder)) return;
    if (BaseWeapon* w = weapon.Get()) w->StartAccumlator(skillIndex);
}

// Unlike the start, the release does not ask CanUse, so a charge already running can still be
// ended after the character enters a state that forbids new ones.
void EquipmentManager::EndWeaponAccumlate(int skillIndex) {
    PropertyHolder& holder = *propertyHolder();
    if (holder.IsHaveArmour) {
        if (skills::BaseSkillController* armour = ArmourSkills(holder)) armour->EndSkillAccumlate(skillIndex, true);
        return;
    }
    if (BaseWeapon* w = weapon.Get()) w->EndAccumlator(skillIndex);
}

// Goes straight to the active weapon, whether or not armour is worn.
void EquipmentManager::StopWeaponAccumlate(int skillIndex) {
    if (BaseWeapon* w = weapon.Get()) w->StopAccumlator(skillIndex);
}

void EquipmentManager::StopAllWeaponAccumlate() {
    if (BaseWeapon* w = weapon.Get()) w->StopAllAccumlator();
}

void EquipmentManager::StopAllWeaponSkill() {
    // A weapon may have no skill holder, in which case there is nothing to stop.
    if (BaseWeapon* w = weapon.Get(); w && w->skillHolder) w->skillHolder->Stop(propertyHolder()->index);
}

void EquipmentManager::Reload() {
    BaseWeapon* w = weapon.Get();
    if (w != nullptr && CanUse(*propertyHolder())) w->Reload();
}

FP EquipmentManager::GetWeaponAccumlateTime(int skillIndex) const {
    const BaseWeapon* w = weapon.Get();
    // Negative indexes are rejected before the cast to an unsigned type below, which would turn -1
    // into a huge position. Every missing piece reads as zero charge time.
    if (w == nullptr || !w->skillHolder || skillIndex < 0 || !w->skillHolder->HasSkillContainer(skillIndex)) return FP::Zero;
    const auto* c = dynamic_cast<const skills::SkillContainer*>(
        w->skillHolder->skillContainerArray[static_cast<std::size_t>(skillIndex)].get());
    return c ? c->accumlateTime : FP::Zero;
}

bool EquipmentManager::IsWeaponHasSpecialSkill() const {
    const BaseWeapon* w = weapon.Get();
    return w != nullptr && w->hasSpecialSkill();
}

const config::SkillConfigRow* EquipmentManager::GetCurWeaponSkillRow() const {
    const BaseWeapon* w = weapon.Get();
    return w ? w->skillRow : nullptr;
}

std::shared_ptr<const config::WeaponConfig::Row> EquipmentManager::weaponRow() const {
    const BaseWeapon* w = weapon.Get();
    return w ? w->weaponRow : nullptr;
}

// No value means no weapon is held; an empty vector means the weapon has no damage types. The
// result is a copy, so changing it does not affect the weapon.
std::optional<std::vector<int>> EquipmentManager::weaponDamageTypeSet() const {
    const BaseWeapon* w = weapon.Get();
    if (w == nullptr) return std::nullopt;
    return std::vector<int>(w->damageTypeSet.begin(), w->damageTypeSet.end());
}

// ---- life with the holder -------------------------------------------------------------------------

void EquipmentManager::InitAfterPropertyHolderStart() {
    PropertyHolder& holder = *propertyHolder();
    if (cardNumDic) cardNumDic->clear();
    if (PickUpCardMaxNum() != 0 && !pickUpCardList) pickUpCardList.emplace();
    // The limit starts again from the character's config, replacing any value left by
    // ChangeExtraWeaponMaxNum.
    extraWeaponMaxNum = holder.propertyConfigRow ? holder.propertyConfigRow->ExtraWeapon : 0;
    if (extraWeaponMaxNum != 0 && !extraWeaponList) extraWeaponList.emplace();
    holder.RefreshSatisfied(SatisfiedCheckType::MaxWeaponNum);
    sim::StateTracker::AddTracking(this);
}

void EquipmentManager::InitAfterPropertyHolderStartNextFrame() {
    PropertyHolder& holder = *propertyHolder();
    // The skill controller's flag; a character whose buffs live only in the buff seam (no
    // skill controller component) counts as having buffs when it has a buff container there.
    if (auto* controller = dynamic_cast<skills::BaseSkillController*>(holder.skillController())) {
        isHaveBuffSkil = controller->isHaveBuffSkill;
    } else {
        buffs::BuffCharacters* characters = EquipmentServices::Get().Characters();
        isHaveBuffSkil = characters != nullptr && characters->Container(holder.index) != nullptr;
    }
    // The base weapon comes before the extras, so it takes the empty active slot and the event at
    // the end of AutoAddExtraWeapon can name it.
    AutoAddBaseWeapon();
    AutoAddBaseCard();
    AutoAddExtraWeapon();
    RefreshAllCardCombo();
    AutoUseBottle();
    AutoUseForGinBottle();
}

// Only the active weapon is told, and it stays in hand, so OnCharacterReborn reaches the same
// weapon later.
void EquipmentManager::OnCharacterDead() {
    if (BaseWeapon* w = weapon.Get()) w->CharacterDead(*propertyHolder());
}

void EquipmentManager::OnCharacterReborn() {
    if (BaseWeapon* w = weapon.Get()) w->CharacterReborn(*propertyHolder());
}

// The weapons are destroyed with the character but get no death call, since being removed is not
// the same as dying.
void EquipmentManager::OnCharacterDestroy() { DestroyAllWeapon(false); }

// Empties the manager for reuse of a pooled character. Weapon references are merely forgotten
// here; destroying the weapons is the work of DestroyAllWeapon, which has to run while the
// references still exist.
void EquipmentManager::ResetObj() {
    serializeData.reset();
    weapon = nullptr;
    if (extraWeaponList) extraWeaponList->clear();
    orphanWeaponList.clear();
    transformTalentCardList.clear();
    for (auto* list : {&baseCardList, &rewardCardList, &cardPackageList, &pickUpCardList, &talentCardList, &PetCardList}) {
        if (!*list) continue;
        // Each card is moved out to the pool, which leaves spent entries behind; the list is
        // cleared right after for that reason.
        for (auto& card : **list) BaseCard::Return(std::move(card));
        (*list)->clear();
    }
    weaponSkillBuffList.clear();
    curReadingCard = nullptr;
    // Callbacks registered during the last life must not fire for the next character.
    onPickUpWeapon.clear();
    autoAddWeapon = nullptr;
    isAutoAddCard = false;
    equipSoundIndex = -1;
    isPickUpSameCard = false;
    if (holderCardComboList) holderCardComboList->clear();
    if (holderHadCardComboSet) holderHadCardComboSet->clear();
    if (cardSuitableList) cardSuitableList->clear();
    isPickUpCardMaxNumChanging = false;
    // A pooled character's next life starts with no shape change saved; the storage serves the
    // next save.
    if (weaponRowListBeforeTransformList) {
        for (std::vector<std::string>& saved : *weaponRowListBeforeTransformList) engine::ReturnRoom(saved);
        weaponRowListBeforeTransformList.reset();
    }
}

// Computes the two damage figures for the held weapon, from entries 1 and 2 of its skill row's
// damage list. An unarmed holder gets 0 and 0, without its own attack counted.
std::array<int, 2> GetDamageValue(const PropertyHolder& holder) {
    const EquipmentManager* manager = holder.GetComponent<EquipmentManager>();
    const BaseWeapon* weapon = manager ? manager->currentWeapon() : nullptr;
    if (weapon == nullptr) return {0, 0};
    const config::SkillConfigRow* row = weapon->skillRow;
    int typeBonus = 0;
    if (row != nullptr && row->DamageType && !holder.addDamageByDamageTypeDic.empty()) {
        for (const int type : *row->DamageType) {
            int bonus = 0;
            // A later match replaces an earlier one instead of adding to it: bonuses of 4 and 6
            // for the row's two types give 6.
            if (holder.addDamageByDamageTypeDic.TryGetValue(type, bonus)) typeBonus = bonus;
        }
    }
    // A display figure: summed wide and held within an int rather than wrapped.
    const auto entry = [&](std::size_t i) {
        // A missing row or a list that is too short counts as 0 damage. With attack 10, type bonus
        // 3, added damage 2 and a list of 5, 20, 30, the results are 35 and 45; without the third
        // entry the second result is 15.
        const long long damage = row != nullptr && row->Damage && i < row->Damage->size() ? (*row->Damage)[i] : 0;
        // Widening the first operand makes the whole sum 64 bits wide, so it cannot overflow
        // before the clamp.
        const long long sum = static_cast<long long>(holder.attack) + typeBonus + holder.addDamage + damage;
        return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    };
    return {entry(1), entry(2)};
}

}  // namespace battle::equipment
