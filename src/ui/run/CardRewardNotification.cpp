/*
 * Drives the reward-choice popup of a run: it lists the offered items, lets the local player pick
 * one together with the slot it goes to, and marks the players' choices. Show gathers the player's
 * present cards, weapons and skill holder, from live components or from carried data, and then
 * fills the entries against them. A first click on an item makes it the candidate and a second
 * sends the choice through the input device; the reveal waits until the select event reaches
 * OnPlayerSelectReward. The card tally, the slot lists and the selected indices are shared by
 * these steps, so they have to be set before the entries are filled. Entry objects are reused
 * between showings, which is why hiding puts them back to their neutral look. The functions at the
 * end register the run's panels and open or hide this one.
 */
#include "ui/run/CardRewardNotification.h"

#include "ui/widgets/RegisterWidgets.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "battle/characters/InputMessages.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/TriggerManager.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/SkillHolder.h"
#include "config/ConfigHelper.h"
#include "config/tables/GoldConfig.h"
#include "core/timers/VessaTimerManager.h"
#include "core/audio/AudioClipManager.h"
#include "core/utils/UtilsCollections.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScrollRect.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/CardRewardNotification.h"
#include "ui/common/HudLinks.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/run/CardConfirmNotification.h"
#include "ui/run/CardPackageRandomNotification.h"
#include "ui/run/CardTipsNotification.h"
#include "ui/run/CountNotification.h"
#include "ui/run/EarnNotification.h"

namespace ui::run {

namespace {

using core::Utils::GetTranslationSafely;

constexpr float kBigScale = 1.08f;
// Stands in for both title and introduction when Show gets no reward row.
constexpr const char* kNoRow = "暂无实现";

// The popup is a required part of the panel's object, so its absence throws here with the object's
// name instead of surfacing later as a null access.
engine::Popup& RewardPopupOf(engine::Component& panel) {
    auto* popup = panel.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(panel.GetGameObject().Name() + ": no Popup");
    return *popup;
}

// A missing child and a child without the wanted component both give an empty Ref. Template parts
// are therefore optional, and callers test the Ref before using it.
template <class T>
engine::Ref<T> Part(engine::GameObject& o, std::string_view path) {
    engine::GameObject* child = o.Find(path);
    return engine::Ref<T>(child ? child->GetComponent<T>() : nullptr);
}

engine::Ref<engine::GameObject> ChildObj(engine::GameObject& o, std::string_view path) { return engine::Ref<engine::GameObject>(o.Find(path)); }

// Tolerates an empty Ref, so callers can switch optional template parts without testing each one.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}

// Dims or restores an entry: its background and what it shows. The glow and the candidate
// highlight laid over it keep their own see-through colours: a restore to full alpha would paint
// them opaque over the item.
void SetEntryDark(engine::GameObject& entry, bool dark, std::initializer_list<const engine::GameObject*> overlays) {
    // Only the graphics on the entry object itself are set here; its children are handled by the
    // loop below. Dimmed text keeps 0.5 alpha while other graphics drop to 0.3, so the words stay
    // easier to read than the background.
    for (engine::Graphic* g : entry.GetComponents<engine::Graphic>()) {
        g->color.a = !dark ? 1.0f : dynamic_cast<engine::Text*>(g) != nullptr ? 0.5f : 0.3f;
    }
    for (std::size_t i = 0; i < entry.ChildCount(); ++i) {
        engine::GameObject& child = entry.Child(i);
        // Children that are inactive at this moment are passed over, so a part switched on after
        // the dimming keeps the colours it had.
        if (!child.ActiveSelf() || std::find(overlays.begin(), overlays.end(), &child) != overlays.end()) continue;
        if (dark) core::Utils::SetDark(child);
        else core::Utils::SetDarkNormal(child);
    }
}

// The list's content: its first child is the entry template, the entries follow it.
engine::GameObject& ContentOf(engine::GameObject& list) {
    engine::GameObject* content = list.Find("Content");
    if (content == nullptr || content->ChildCount() == 0) {
        throw std::runtime_error("CardRewardNotification: " + list.Name() + " has no Content with an entry template");
    }
    return *content;
}

// Makes the content hold count entries after the template (reused within a scene).
void EnsureEntries(engine::GameObject& content, std::size_t count) {
    engine::GameObject& proto = content.Child(0);
    // The template stays inactive and is never filled itself. Because it occupies child 0, entry i
    // of a list is found at child i + 1 throughout this code.
    proto.SetActive(false);
    while (content.ChildCount() < count + 1) content.GetWorld().Instantiate(proto, &content);
    // Entries left from a longer list are switched off, not destroyed. With six children and a
    // count of 3, children 1 to 3 are active and 4 and 5 are hidden.
    for (std::size_t i = 1; i < content.ChildCount(); ++i) content.Child(i).SetActive(i <= count);
}

// Keeps empty parts: "a%%b" gives "a", "" and "b", and an empty string gives one empty part, not
// none. Callers that want no parts for empty text have to test for it first.
std::vector<std::string> SplitAt(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// Returns null both when there is no carried data and when the key is absent. A key present with
// an empty value gives a pointer to an empty string, and callers treat that differently from a
// missing key.
const std::string* CarriedValue(const std::map<int, std::string>* carried, battle::SerializeKey key) {
    if (carried == nullptr) return nullptr;
    const auto it = carried->find(static_cast<int>(key));
    return it == carried->end() ? nullptr : &it->second;
}

// Decides where the player's state is read from: true means the live component on the holder's
// object, false means the carried data with the room's settings as fallback. Each kind of state
// asks with its own key.
bool CarriesLive(battle::SerializeKey key) { return battle::level::LevelServices::Get().CheckNeedSerialize(static_cast<int>(key)); }

// The room's settings of the local player; the carried data through the level's services.
CardRewardNotification::StoredCharacter DefaultStoredCharacter(battle::PropertyHolder& local) {
    // Without a room only the carried data is filled in. The row stays null and the strings keep
    // their defaults, so readers test c.row before using it.
    CardRewardNotification::StoredCharacter c;
    c.carried = battle::level::LevelServices::Get().PlayerDataDic(local.index);
    if (auto* room = ::match::CustomTandemManager::instance) {
        c.row = room->GetPlayerProerptyConfig(local.index);
        if (auto skin = room->GetPlayerSkin(local.index)) c.skinId = skin->ID;
        c.weaponSetting = room->GetPlayerWeapon(local.index);
        c.wearAchievement = room->GetPlayerWearAchievement(local.index);
    }
    return c;
}

CardRewardNotification::StoredCharacter StoredOf(battle::PropertyHolder& local) {
    // The storedCharacter hook, when set, replaces the room lookup entirely.
    CardRewardNotification::StoredCharacter c =
        CardRewardNotification::storedCharacter ? CardRewardNotification::storedCharacter(local) : DefaultStoredCharacter(local);
    // Missing carried data is logged but does not stop the panel: CarriedValue answers null for it
    // and the callers fall back to the room's settings.
    if (c.carried == nullptr) engine::Logger::Error("card reward: no carried data of player " + std::to_string(local.index));
    return c;
}

// Null when there is no local player or no holder for him; Show then works with empty slots and an
// empty tally.
battle::PropertyHolder* LocalHolder() {
    const auto local = sim::TandemManager::LocalPlayer();
    return local ? battle::PropertyManager::Instance().GetHolder(local->id) : nullptr;
}

}  // namespace

void CardRewardNotification::Awake() {
    BaseUIPanel::Awake();
    bind::CardRewardNotification w;
    w.Bind(*this);
    countObj_ = w.crCount;
    timeText_ = w.crTime;
    scrollRect_ = engine::Ref<engine::GameObject>(&w.crScroll->GetGameObject());
    introduceText_ = w.crIntro;
    titleText_ = w.crTitle;
    playerSelectRect_ = w.crPlayerSelect;
    packageGrid_ = w.crPackage;
    // The strips are told apart by position alone: child 0 is for weapons and child 1 for the
    // skill holder. Swapping them in the template would swap their meaning.
    if (packageGrid_->ChildCount() < 2) throw std::runtime_error("CardRewardNotification: the package grid needs two strips");
    weaponStrip_ = engine::Ref<engine::GameObject>(&packageGrid_->Child(0));
    skillHolderStrip_ = engine::Ref<engine::GameObject>(&packageGrid_->Child(1));
    // HideCardRewardNotification finds this panel again through the popup's data, so it has to be
    // set before the panel can be hidden from outside.
    RewardPopupOf(*this).SetData(this);
    // The event carries the holder's index, not the holder, and it is resolved on arrival; an
    // event for an index without a holder is ignored.
    AddListener<int, int>(kSelectEvent, [this](const int& holderIndex, const int& index) {
        if (battle::PropertyHolder* holder = battle::PropertyManager::Instance().GetHolder(holderIndex)) {
            OnPlayerSelectReward(*holder, index);
        }
    });
    weaponStrip_->SetActive(false);
    skillHolderStrip_->SetActive(false);
    if (playerSelectRect_->ChildCount() == 0) throw std::runtime_error("CardRewardNotification: no choice marker template");
    // Child 0 of the marker area is kept as an inactive template. AddMarker copies it for each
    // marker, so it must not be destroyed with the copies.
    playerSelectItemClone_ = engine::Ref<engine::GameObject>(&playerSelectRect_->Child(0));
    playerSelectItemClone_->SetActive(false);
}

void CardRewardNotification::OnShow() {
    BaseUIPanel::OnShow();
    const std::string scene = engine::World::Current().ActiveScene().Name();
    // The hook is skipped in scenes whose name contains either word, wherever in the name it
    // stands.
    if (closeReplacedPanels && scene.find("DreamDramaMap") == std::string::npos && scene.find("Test") == std::string::npos) {
        closeReplacedPanels();
    }
}

// Lists the main weapon at index 0 and the extra weapons after it, padded with empty strings up to
// the number of slots. emptyIndex reports a free slot that Show can preselect, or stays -1.
std::vector<std::string> CardRewardNotification::LiveWeaponSlots(battle::PropertyHolder& holder, int& emptyIndex) {
    using battle::equipment::EquipmentManager;
    std::vector<std::string> slots;
    emptyIndex = -1;
    auto* equipment = holder.GetGameObject().GetComponent<EquipmentManager>();
    if (equipment == nullptr) return slots;
    // A negative maximum counts as no extra slots, so the list still has room for the main weapon.
    const int max = std::max(0, equipment->extraWeaponMaxNum);
    int transform = -1;
    // Takes the first filled transform entry; its position also selects the matching list of
    // weapons saved before the transform.
    for (std::size_t i = 0; i < holder.transformRowDataArray.size(); ++i) {
        if (holder.transformRowDataArray[i]) {
            transform = static_cast<int>(i);
            break;
        }
    }
    if (transform >= 0 && equipment->weaponRowListBeforeTransformList) {
        // While transformed, the character's own weapons are the ones saved before the change, so
        // the choice is offered against those. This is a copy, and the padding below does not
        // touch the manager's list.
        slots = (*equipment->weaponRowListBeforeTransformList)[static_cast<std::size_t>(transform)];
        // Pads to max + 1 slots and notes the first empty one. With max 2 and a saved list of "A"
        // and "B", a third empty slot is added and emptyIndex becomes 2.
        for (int i = 0; i <= max; ++i) {
            if (static_cast<int>(slots.size()) < i + 1) slots.emplace_back();
            if (emptyIndex == -1 && slots[static_cast<std::size_t>(i)].empty()) emptyIndex = i;
        }
        return slots;
    }
    if (equipment->weapon) {
        slots.push_back(EquipmentManager::GetWeaponSerialize(*equipment->weapon));
    } else {
        slots.emplace_back();
        emptyIndex = 0;
    }
    if (equipment->extraWeaponList) {
        for (const auto& w : *equipment->extraWeaponList) slots.push_back(w ? EquipmentManager::GetWeaponSerialize(*w) : std::string());
    }
    // Adds the slots that hold nothing yet. With a main weapon, no extras and max 2, the list
    // grows from one to three and emptyIndex becomes 1; an index already set by a missing main
    // weapon is kept.
    while (static_cast<int>(slots.size()) < 1 + max) {
        if (emptyIndex == -1) emptyIndex = static_cast<int>(slots.size());
        slots.emplace_back();
    }
    return slots;
}

std::string CardRewardNotification::NormalizePlayerWeapon(const std::string& str, const config::PropertyConfig::Row* row,
                                                          const std::string& skinId) {
    // "1^" is the setting's mark for the character's own base weapon. With BaseWeapon "Bow" and
    // skin "s1" it becomes "Bow^s1"; without a row or a base weapon it becomes empty, and other
    // text passes unchanged.
    if (str != "1^") return str;
    if (row == nullptr || row->BaseWeapon.empty()) return {};
    return row->BaseWeapon + "^" + skinId;
}

std::vector<std::string> CardRewardNotification::GetPlayerWeapon(const std::string& setting, const config::PropertyConfig::Row* row,
                                                                 const std::string& skinId) {
    std::vector<std::string> weapons;
    // SplitAt would turn an empty setting into one empty weapon, which StoredWeaponSlots would
    // then take as a chosen main weapon instead of falling back to the base weapon.
    if (setting.empty()) return weapons;
    for (const std::string& entry : SplitAt(setting, '$')) weapons.push_back(NormalizePlayerWeapon(entry, row, skinId));
    return weapons;
}

// Builds the same list as LiveWeaponSlots, but from carried data. The main weapon comes from the
// carried value, then the room's setting, then the row's base weapon.
std::vector<std::string> CardRewardNotification::StoredWeaponSlots(const StoredCharacter& c, int& emptyIndex) {
    using battle::SerializeKey;
    emptyIndex = -1;
    const std::vector<std::string> setting = GetPlayerWeapon(c.weaponSetting, c.row.get(), c.skinId);
    std::string weapon;
    // A carried value wins even when it is empty: the player then really holds no main weapon, and
    // neither the setting nor the base weapon is put in its place.
    if (const std::string* v = CarriedValue(c.carried, SerializeKey::EquipmentManagerWeapon)) {
        weapon = *v;
    } else if (!setting.empty()) {
        weapon = setting.front();
    } else if (c.row && !c.row->BaseWeapon.empty()) {
        weapon = c.row->BaseWeapon + "^" + c.skinId;
    }
    std::vector<std::string> extras;
    if (const std::string* v = CarriedValue(c.carried, SerializeKey::EquipmentManagerExtraWeapon)) {
        // An empty carried value means no extras. The test keeps SplitAt from producing one empty
        // extra out of it.
        if (!v->empty()) extras = SplitAt(*v, '%');
    } else if (setting.size() >= 2) {
        extras.assign(setting.begin() + 1, setting.end());
    }
    // The row's count is only the starting value. A carried count replaces it, and one that does
    // not parse is logged and leaves the row's count standing.
    int slotCount = c.row ? c.row->ExtraWeapon : 0;
    if (const std::string* v = CarriedValue(c.carried, SerializeKey::EquipmentManagerExtraWeaponMaxNum)) {
        try {
            slotCount = std::stoi(*v);
        } catch (const std::exception&) {
            engine::Logger::Error("card reward: the carried extra-weapon count \"" + *v + "\" is no number");
        }
    }
    std::vector<std::string> slots{weapon};
    if (weapon.empty()) emptyIndex = 0;
    // The slot count decides the length: extras beyond it are dropped and missing ones become
    // empty slots. With a main weapon, a count of 2 and the single extra "A", the slots are
    // weapon, "A" and "", and emptyIndex is 2.
    for (int i = 0; i < slotCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        slots.push_back(at < extras.size() ? extras[at] : std::string());
        if (slots.back().empty() && emptyIndex == -1) emptyIndex = i + 1;
    }
    return slots;
}

void CardRewardNotification::SerializeStrToCardNumDic(const std::string& serializeStr, SimpleEquipmentManager& into) {
    if (serializeStr.empty()) return;
    // The tally is created only if absent, so calls for several carried keys add up in the same
    // tally instead of replacing each other.
    if (!into.cardNumDic) into.cardNumDic.emplace();
    for (const std::string& id : SplitAt(serializeStr, '%')) into.AddCardNumDic(config::CardConfig::Current().Get(id));
}

// The order matters: the tally and the weapon slots come first, then the strips and their selected
// indices, and the items last, because FillCombos reads the tally and RefreshWeaponItem reads the
// selected weapon slot.
void CardRewardNotification::Show(config::CardRewardConfig::RowPtr cardRewardRow,
                                  const std::vector<battle::level::RewardItem>& dataList, bool isBottleCard) {
    BaseUIPanel::Show();
    // At this point items_ still describes the entries of the previous showing; their size,
    // flashing and highlight are reset before the entries are filled again.
    if (isBottleCard) {
        for (CardItem& item : items_) {
            SetItemBig(item, false);
            SetItemHighLightFirst(item, false);
        }
    }
    isCardBottle_ = isBottleCard;
    // Remembers the simulation this offer belongs to. OnPlayerSelectReward ignores choices that
    // arrive once another instance is current.
    shownIn_ = sim::TandemManager::Instance();
    RewardPopupOf(*this).Show();
    core::AudioClipManager::PlayEffectSound("UI/rewardShow");
    if (cardRewardRow) {
        titleText_->text = GetTranslationSafely(config::CardRewardConfig::GetI2LocalizeTerm(cardRewardRow->Name_I2Localize));
        introduceText_->text = GetTranslationSafely("SelectRewardTips");
    } else {
        titleText_->text = kNoRow;
        introduceText_->text = kNoRow;
    }
    const auto* players = sim::TandemManager::Players();
    // Only a normal reward with two or more players counts down. An end time of 0 doubles as the
    // sign for no countdown, which Update tests.
    if (isBottleCard || !players || players->size() < 2) {
        endTime_ = 0.0f;
        countObj_->SetActive(false);
    } else {
        endTime_ = sim::TandemManager::TimeF() + battle::level::TriggerManager::CardRewardCountTime().AsFloat();
        countObj_->SetActive(true);
    }
    // In the reward data type 1 is a weapon and type 4 a skill holder; these are the kinds that
    // need a target slot, and each has its strip.
    const bool hasWeapon = std::any_of(dataList.begin(), dataList.end(), [](const auto& d) { return d.type == 1; });
    const bool hasSkillHolder = std::any_of(dataList.begin(), dataList.end(), [](const auto& d) { return d.type == 4; });

    battle::PropertyHolder* local = LocalHolder();
    RebuildTally(local);
    int empty = -1;
    if (local == nullptr) {
        weaponSlots_.clear();
    } else if (CarriesLive(battle::SerializeKey::EquipmentManagerWeapon)) {
        weaponSlots_ = LiveWeaponSlots(*local, empty);
    } else {
        weaponSlots_ = StoredWeaponSlots(StoredOf(*local), empty);
    }
    // May be -1 here when no free slot was found; the fallback after FillStrip replaces it before
    // anything uses it as a selection.
    weaponIndex_ = empty;
    // The tally previews with the current weapon, whether or not a weapon is offered.
    equipmentManager_.SetWeaponSerialize(weaponSlots_.empty() ? std::string() : weaponSlots_.front());
    // Has to run after the weapon was set and before FillItems, since the combo icons are rated
    // against this tally.
    equipmentManager_.RefreshComboList();
    weaponStrip_->SetActive(hasWeapon);
    FillStrip(*weaponStrip_, weaponItems_, weaponSlots_, 1);
    // Without a free slot the first extra slot is preselected, so the main weapon at 0 is replaced
    // by default only when there is no other slot.
    if (weaponIndex_ == -1) weaponIndex_ = weaponSlots_.size() > 1 ? 1 : 0;
    for (PackageItem& slot : weaponItems_) SetSlotHighLight(slot, slot.index == weaponIndex_);

    // The skill holder has a single slot, so its index is always 0 at the start and is sent even
    // when no skill holder is offered.
    skillHolderIndex_ = 0;
    if (hasSkillHolder) {
        skillHolderSlots_ = {SkillHolderSlot(local)};
        skillHolderStrip_->SetActive(true);
        FillStrip(*skillHolderStrip_, skillHolderItems_, skillHolderSlots_, 4);
        for (PackageItem& slot : skillHolderItems_) SetSlotHighLight(slot, slot.index == 0);
    }
    FillItems(dataList);
    // Three entries stand still; from the fourth on the list can be scrolled.
    if (auto* scroll = scrollRect_->GetComponent<engine::ScrollRect>()) scroll->vertical = dataList.size() > 3;
}

// Returns the id of the skill holder that the reward would replace, or an empty string when there
// is none, which FillStrip shows as a free slot.
std::string CardRewardNotification::SkillHolderSlot(battle::PropertyHolder* local) {
    if (local == nullptr) return {};
    if (!CarriesLive(battle::SerializeKey::BaseSkillControllerSkillHolder)) {
        const StoredCharacter c = storedCharacter ? storedCharacter(*local) : DefaultStoredCharacter(*local);
        const std::string* v = CarriedValue(c.carried, battle::SerializeKey::BaseSkillControllerSkillHolder);
        // Unlike the carried main weapon, an empty carried skill holder does not count as a value:
        // the row's base skill holder is used instead.
        if (v != nullptr && !v->empty()) return *v;
        return c.row ? c.row->BaseSkillHolder : std::string();
    }
    auto* skills = local->GetGameObject().GetComponent<battle::skills::BaseSkillController>();
    if (skills == nullptr) return {};
    const int transform = local->curTransformIndex();
    if (transform >= 0) {
        // The shape change keeps the character's own holder aside; the reward goes to that one.
        const auto& before = skills->skillHolderIdBeforeTransformArray;
        int at = 0;
        // Finds the first filled transform entry, as LiveWeaponSlots does. If none is filled,
        // position 0 is used.
        for (std::size_t i = 0; i < local->transformRowDataArray.size(); ++i) {
            if (local->transformRowDataArray[i]) {
                at = static_cast<int>(i);
                break;
            }
        }
        return before && static_cast<std::size_t>(at) < before->size() ? (*before)[static_cast<std::size_t>(at)] : std::string();
    }
    return skills->skillHolder && skills->skillHolder->row ? skills->skillHolder->row->Id : std::string();
}

// Makes the panel's own copy of the cards the player has, so that combos can be previewed without
// touching his real equipment.
void CardRewardNotification::RebuildTally(battle::PropertyHolder* local) {
    // Replaces whatever an earlier showing left with an empty tally; otherwise the same cards
    // would be counted again on each Show.
    equipmentManager_.cardNumDic.emplace();
    if (local != nullptr && !CarriesLive(battle::SerializeKey::EquipmentManagerPickUpCard)) {
        const StoredCharacter c = StoredOf(*local);
        // Picked-up and rewarded cards are carried under separate keys but count together towards
        // combos, so both go into the one tally.
        for (const auto key : {battle::SerializeKey::EquipmentManagerPickUpCard, battle::SerializeKey::EquipmentManagerRewardCard}) {
            if (const std::string* v = CarriedValue(c.carried, key)) SerializeStrToCardNumDic(*v, equipmentManager_);
        }
        // The worn achievement is added as one more card, after the carried ones.
        if (c.wearAchievement) equipmentManager_.AddCardNumDic(c.wearAchievement);
        return;
    }
    auto* equipment = local ? local->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    if (equipment == nullptr || !equipment->cardNumDic) return;
    for (const auto& [id, count] : *equipment->cardNumDic) {
        // Entries whose count has dropped to zero or below are left out, so the preview treats
        // those cards as not owned.
        if (count > 0) equipmentManager_.cardNumDic->emplace_back(config::CardConfig::Current().Get(id), count);
    }
}

// Rates the combos that the offered card belongs to, sorts them by how near they are to completion
// and shows one icon for each. It reads the tally, so RebuildTally must have run first.
void CardRewardNotification::FillCombos(CardItem& item) {
    using battle::equipment::CardComboRules;
    item.combos.clear();
    // Combos are looked up by the id of the card OriginCard returns, and that same card is used
    // for the check and for the tips.
    const auto card = OriginCard(config::CardConfig::Current().Get(item.data.config));
    const auto* combos = config::ConfigHelper::GetCardComboRowList(card->ID);
    if (combos == nullptr) return;
    for (const auto& combo : *combos) {
        int suit = 0;
        if (equipmentManager_.HaveCardCombo(combo)) {
            suit = kActive;
        } else {
            const bool weapon = CardComboRules::CheckCardComboWeaponAndDamageType(*combo, equipmentManager_);
            int n = 0;
            const bool cards = CardComboRules::CheckCardComboCardConfig(*combo, equipmentManager_, card, n);
            // Orders the unfinished combos: a fulfilled weapon condition adds one to the card
            // check's n. With n at 1 the rank is 2 when the weapon fits and 1 when it does not;
            // only weapon and cards together give kCompletes.
            suit = weapon && cards ? kCompletes : weapon ? n + 1 : n;
        }
        item.combos.emplace_back(combo, suit);
    }
    // Highest rank first. The sort is stable, so combos of equal rank keep the order of the
    // configuration list and do not change places between showings.
    std::stable_sort(item.combos.begin(), item.combos.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    engine::GameObject* grid = item.object ? item.object->Find("CardComboGrid") : nullptr;
    if (grid == nullptr) return;
    engine::GameObject& content = ContentOf(*grid);
    EnsureEntries(content, item.combos.size());
    for (std::size_t i = 0; i < item.combos.size(); ++i) {
        engine::GameObject& icon = content.Child(i + 1);
        if (auto* image = icon.GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(item.combos[i].first->IconSpritePath);
        if (auto* button = icon.GetComponent<engine::Button>()) {
            // The icons are reused, so the old handler has to go first; otherwise one click would
            // open the tips of earlier cards as well.
            button->onClick.Clear();
            engine::Ref<engine::GameObject> target(&icon);
            const auto combo = item.combos[i].first;
            // Captures the icon as a Ref and the combo and card as their row pointers, not a
            // reference into item.combos, because that list is rebuilt by the next fill while the
            // button lives on.
            button->onClick.Connect([this, target, combo, card] {
                if (!target) return;
                try {
                    ShowCardTipsNotification(*target, combo, card, equipmentManager_, AnchorByScreenHalf(*target),
                                             TipsInit::Align::TipsRightAndTargetLeft);
                } catch (const std::exception& e) {
                    engine::Logger::Error(std::string("card reward: the combo tips did not open: ") + e.what());
                }
            });
        }
        // Active or completed by this card: in colour; the rest greyed.
        if (item.combos[i].second > kCompletes - 1) {
            core::Utils::SetUINormalSingle(icon);
        } else {
            core::Utils::SetUIGreySingle(icon);
        }
    }
}

void CardRewardNotification::FillStrip(engine::GameObject& strip, std::vector<PackageItem>& into,
                                       const std::vector<std::string>& slots, int type) {
    engine::GameObject& content = ContentOf(strip);
    EnsureEntries(content, slots.size());
    // Drops the records of the last fill; the objects behind them stay in the content and are
    // taken up again below.
    into.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        engine::GameObject& o = content.Child(i + 1);
        PackageItem slot;
        slot.object = engine::Ref<engine::GameObject>(&o);
        slot.yellowImageObj = ChildObj(o, "YellowImage");
        slot.redImageObj = ChildObj(o, "RedImage");
        slot.warningTextObj = ChildObj(o, "WarningText");
        slot.itemImageObj = ChildObj(o, "ItemImage");
        slot.nameText = Part<engine::Text>(o, "NameText");
        slot.type = type;
        slot.index = static_cast<int>(i);
        slot.data = slots[i];
        // Whether this image is active is what SetSlotHighLight later reads as slot occupied, so
        // the slots have to be filled before one is highlighted.
        SetActive(slot.itemImageObj, !slot.data.empty());
        // Shows the part before the last '^': "Bow^s1" gives "Bow". Text without that sign is
        // shown whole, since rfind then yields npos and substr takes everything.
        if (slot.nameText) slot.nameText->text = slot.data.substr(0, slot.data.rfind('^'));
        SetActive(slot.yellowImageObj, false);
        SetActive(slot.redImageObj, false);
        SetActive(slot.warningTextObj, false);
        if (auto* btn = o.GetComponent<engine::Button>()) {
            btn->onClick.Clear();
            OnClick(*btn, [this, type, i] {
                OnPackageItemSelect(type, static_cast<int>(i));
            });
        }
        into.push_back(std::move(slot));
    }
}

void CardRewardNotification::SetSlotHighLight(PackageItem& slot, bool isActive) {
    if (slot.itemImageObj && slot.itemImageObj->ActiveSelf()) {
        // The weapon in the slot would be replaced.
        SetActive(slot.redImageObj, isActive);
        SetActive(slot.warningTextObj, isActive);
    } else {
        // A free slot gets the yellow frame alone, as nothing is lost by choosing it.
        SetActive(slot.yellowImageObj, isActive);
    }
}

void CardRewardNotification::FillItems(const std::vector<battle::level::RewardItem>& dataList) {
    engine::GameObject& content = ContentOf(*scrollRect_);
    EnsureEntries(content, dataList.size());
    // Ends the flashing and resets the scale while the old records still exist. Once items_ is
    // cleared, the panel no longer holds their tweens, yet the same entry objects are used again.
    for (CardItem& item : items_) SetItemBig(item, false);
    items_.clear();
    for (std::size_t i = 0; i < dataList.size(); ++i) {
        engine::GameObject& o = content.Child(i + 1);
        CardItem item;
        item.object = engine::Ref<engine::GameObject>(&o);
        item.itemBtn = engine::Ref<engine::Button>(o.GetComponent<engine::Button>());
        item.cardImage = Part<engine::Image>(o, "CardImage");
        item.nameText = Part<engine::Text>(o, "NameText");
        item.introduceText = Part<engine::Text>(o, "IntroduceText");
        item.heightLightImageObj = ChildObj(o, "HeightLightImage");
        item.confirmObj = ChildObj(o, "ConfirmObj");
        item.selectImageObj = ChildObj(o, "SelectImage");
        item.lightObj = ChildObj(o, "LightObj");
        item.rarityImage = Part<engine::Image>(o, "RarityImage");
        item.unknownRarityImage = Part<engine::Image>(o, "UnknownRarityImage");
        item.rarityText = Part<engine::Text>(o, "RarityText");
        item.weaponItemRect = ChildObj(o, "WeaponItemRect");
        item.normalImageObj = ChildObj(o, "NormalImage");
        item.accumlateImageObj = ChildObj(o, "AccumlateImage");
        item.chooseleft = ChildObj(o, "ChooseLeft");
        item.chooseright = ChildObj(o, "ChooseRight");
        if (item.weaponItemRect) item.weaponItemArray = MakeWeaponItems(*item.weaponItemRect);
        item.index = static_cast<int>(i);
        item.data = dataList[i];
        items_.push_back(std::move(item));
    }
    // Filling waits until items_ is complete, as push_back may move the records while the vector
    // grows.
    for (CardItem& item : items_) FillItem(item);
}

// Sets an entry from its reward data. Type 1 is a weapon, 2 gold and 3 a card; canSeeType 0 shows
// the item, 1 reveals only its kind, and other values hide that too.
void CardRewardNotification::FillItem(CardItem& item) {
    SetActive(item.heightLightImageObj, false);
    SetActive(item.lightObj, false);
    SetActive(item.selectImageObj, false);
    SetActive(item.confirmObj, false);
    SetActive(item.chooseleft, false);
    SetActive(item.chooseright, false);
    if (!item.cardImage) throw std::runtime_error("CardRewardNotification: an entry has no CardImage");
    const bool shown = item.data.canSeeType == 0;
    if (item.introduceText) item.introduceText->GetGameObject().SetActive(true);
    SetActive(item.weaponItemRect, false);
    SetActive(item.normalImageObj, false);
    SetActive(item.accumlateImageObj, false);
    // Cleared for each fill so that RefreshWeaponItem, which is called for all entries, skips
    // those that are not weapons.
    item.weaponRow = nullptr;
    // A hidden item shows its kind's gift box in place of its rarity.
    if (item.rarityImage) item.rarityImage->GetGameObject().SetActive(shown);
    if (item.unknownRarityImage) item.unknownRarityImage->GetGameObject().SetActive(!shown);
    engine::Image* rarity = shown ? item.rarityImage.Get() : item.unknownRarityImage.Get();
    // Writes the real name and description even for a hidden item. The code below saves these
    // texts before covering them, so this call has to come first.
    UIUtils::SetGameUIItem(item.data.type, item.data.config, nullptr, *item.cardImage, nullptr, rarity, item.nameText.Get(),
                           item.introduceText.Get(), item.rarityText.Get(),
                           shown ? "CardRewardNotification/newInGameReward_colorLine_" : "CardRewardNotification/rewardsGiftBox_",
                           "CommonUI/cardFrameNew_", 0, 0);
    if (item.data.type == 1) {
        // The reward's config carries an addition after the last '^' that is not part of the
        // weapon's id: "Bow^s1" is looked up as "Bow".
        item.weaponRow = config::WeaponConfig::Current().Get(item.data.config.substr(0, item.data.config.rfind('^')));
        const bool charge = IsAccumlateWeapon(*item.weaponRow);
        SetActive(item.accumlateImageObj, charge);
        SetActive(item.normalImageObj, !charge);
        if (shown) {
            if (item.introduceText) item.introduceText->GetGameObject().SetActive(false);
            SetActive(item.weaponItemRect, true);
        }
        // Also done for a hidden weapon, whose comparison stays switched off; ShowChosen then only
        // has to activate it.
        RefreshWeaponItem(item);
    }
    if (item.data.type == 7 && !shown) engine::Logger::Error("此处也没有任何实现=====");
    if (item.data.type == 3) FillCombos(item);
    if (engine::GameObject* grid = item.object ? item.object->Find("CardComboGrid") : nullptr) {
        grid->SetActive(item.data.canSeeType == 0 && item.data.type == 3);
    }
    if (item.data.canSeeType != 0) {
        // Keeps the real texts for ShowChosen, which puts them back when the item is revealed.
        item.nameStr = item.nameText ? item.nameText->text : std::string();
        item.introduceStr = item.introduceText ? item.introduceText->text : std::string();
        std::string name = GetTranslationSafely("未知");
        std::string introduce = name;
        if (item.data.canSeeType == 1) {
            name = core::Format(GetTranslationSafely("未知奖励"), UIUtils::GetGameItemTypeName(item.data.type, item.data.config));
            introduce = GetTranslationSafely(item.data.type == 2 ? "未知数量" : "未知");
        }
        if (item.nameText) item.nameText->text = name;
        if (item.introduceText) item.introduceText->text = introduce;
        item.cardImage->GetGameObject().SetActive(false);
    } else {
        item.cardImage->GetGameObject().SetActive(true);
    }
    if (item.itemBtn) {
        item.itemBtn->onClick.Clear();
        // The handler keeps the index, not the record, because items_ is rebuilt by the next fill.
        // OnItemClick checks the index against the list it finds then.
        const int index = item.index;
        OnClick(*item.itemBtn, [this, index] {
            OnItemClick(index);
        });
    }
}

void CardRewardNotification::SetItemHighLightFirst(CardItem& item, bool isActive) {
    SetActive(item.heightLightImageObj, isActive);
    SetActive(item.confirmObj, isActive);
    SetActive(item.lightObj, isActive);
}

void CardRewardNotification::SetItemBig(CardItem& item, bool big) {
    item.big = big;
    if (item.object) {
        const float s = big ? kBigScale : 1.0f;
        item.object->GetTransform().SetLocalScale({s, s, s});
    }
    if (!big) {
        // Completed, so the highlight is left fully opaque for its next showing.
        if (item.tween) item.tween->Kill(true);
        item.tween.reset();
        return;
    }
    // An item that is already flashing keeps its tween; starting a second one would leave two
    // animations working on the same highlight.
    if (item.tween) return;
    auto* image = item.heightLightImageObj ? item.heightLightImageObj->GetComponent<engine::Image>() : nullptr;
    if (image != nullptr) item.tween = UIUtils::ImageFlashingAnimation(*image);
}

// Moves the candidate highlight to another item. It changes only what is shown; sending the choice
// is left to OnItemClick.
void CardRewardNotification::SetHighLightFirst(int index) {
    if (index == activeItemIndex_ || index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
    // -1 means nothing has been highlighted since the last hiding. The first-click event is
    // therefore sent once per showing, and later clicks just take the highlight off the previous
    // item.
    if (activeItemIndex_ == -1) {
        core::EventDispatcher::Instance().Dispatcher(kFirstClickEvent);
    } else if (static_cast<std::size_t>(activeItemIndex_) < items_.size()) {
        SetItemHighLightFirst(items_[static_cast<std::size_t>(activeItemIndex_)], false);
    }
    SetItemHighLightFirst(items_[static_cast<std::size_t>(index)], true);
    // Passes over all the items, so the previous candidate shrinks and stops flashing in the same
    // step that enlarges the new one.
    for (CardItem& item : items_) SetItemBig(item, item.index == index);
    activeItemIndex_ = index;
}

void CardRewardNotification::OnItemClick(int index) {
    if (isCardItemClick_ || index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
    // Has to be read before SetHighLightFirst, which switches this highlight on. Read afterwards,
    // the very first click would already count as the confirming one.
    const bool wasCandidate = items_[static_cast<std::size_t>(index)].heightLightImageObj &&
                              items_[static_cast<std::size_t>(index)].heightLightImageObj->ActiveSelf();
    SetHighLightFirst(index);
    if (!wasCandidate) return;
    // Locks items and slots after the confirming click, so a choice is sent once and the slot
    // cannot change after it. OnHideNotification releases the lock.
    isCardItemClick_ = true;
    SendChoice(index);
}

void CardRewardNotification::SendChoice(int index) {
    const auto key = isCardBottle_ ? battle::OtherMessageKeyValue::SelectBottleRandomCard : battle::OtherMessageKeyValue::SelectRewardCard;
    // The three indices are joined in a fixed order: item, weapon slot, skill holder slot. The
    // third item for the first extra weapon slot gives "2_1_0". Slots are sent whether or not the
    // item needs them.
    const std::string message = battle::GetOtherMessage(
        key, std::to_string(index) + "_" + std::to_string(weaponIndex_) + "_" + std::to_string(skillHolderIndex_));
    if (device == nullptr) {
        engine::Logger::Error("card reward: no local input device for the choice " + message);
        return;
    }
    // The message is filed under the current tick, but never below 1, also when the simulation has
    // not ticked yet.
    device->SetOtherMessage(std::max(1, sim::TandemManager::Ticks()), message);
}

void CardRewardNotification::OnPackageItemSelect(int type, int index) {
    if (isCardItemClick_) return;
    std::vector<PackageItem>& strip = type == 1 ? weaponItems_ : skillHolderItems_;
    int& selected = type == 1 ? weaponIndex_ : skillHolderIndex_;
    if (index < 0 || static_cast<std::size_t>(index) >= strip.size()) return;
    // The old index is checked as well, because the strip may have been refilled with fewer slots
    // since it was selected.
    if (selected >= 0 && static_cast<std::size_t>(selected) < strip.size()) SetSlotHighLight(strip[static_cast<std::size_t>(selected)], false);
    selected = index;
    SetSlotHighLight(strip[static_cast<std::size_t>(index)], true);
    // The offered weapons are compared with the one in the selected slot, so a new selection
    // changes the comparison in every weapon entry.
    if (type == 1) {
        for (CardItem& item : items_) RefreshWeaponItem(item);
    }
}

void CardRewardNotification::RefreshWeaponItem(CardItem& item) {
    if (!item.weaponRow) return;
    config::WeaponConfig::RowPtr held;
    // held stays null when the slot index is out of range or the slot is free; the comparison rows
    // are then given no weapon to compare with.
    if (weaponIndex_ >= 0 && static_cast<std::size_t>(weaponIndex_) < weaponSlots_.size()) {
        const std::string& slot = weaponSlots_[static_cast<std::size_t>(weaponIndex_)];
        if (!slot.empty()) held = config::WeaponConfig::Current().Get(slot.substr(0, slot.rfind('^')));
    }
    for (auto& row : item.weaponItemArray) {
        if (!row) continue;
        // Hands over the held weapon before the offered one, so the data set last already finds
        // its counterpart in place.
        row->SetHolderData(held.get());
        row->SetData(item.weaponRow.get());
    }
}

// Replaces the restored texts of a hidden gold reward once it is chosen, naming the container and
// appending the amount. Type 4 is presented as a legendary book, other types as a chest.
void CardRewardNotification::RevealGold(CardItem& item) {
    const auto row = config::GoldConfig::Current().Get(item.data.config);
    const std::string amount = UIUtils::GetGoldNameNum(*row);
    std::string name, introduce;
    if (row->Type == 4) {
        name = GetTranslationSafely("传奇书籍");
        introduce = GetTranslationSafely("一本传奇书") + amount;
    } else {
        name = GetTranslationSafely("一箱") + UIUtils::GetGameItemTypeName(2, item.data.config);
        introduce = GetTranslationSafely("一箱宝物") + amount;
    }
    if (item.nameText) item.nameText->text = name;
    if (item.introduceText) item.introduceText->text = introduce;
}

// Turns the chosen entry from candidate to chosen, and opens it if it was hidden. It runs from the
// select event, not from the click, so it has to work for an item that was never highlighted here.
void CardRewardNotification::ShowChosen(CardItem& item) {
    SetItemBig(item, false);
    // Returns at once if the item is already the candidate; otherwise it takes the highlight off
    // another one. The parts are therefore set explicitly below instead of relying on this call.
    SetHighLightFirst(item.index);
    SetActive(item.heightLightImageObj, true);
    SetActive(item.lightObj, true);
    SetActive(item.selectImageObj, true);
    SetActive(item.confirmObj, false);
    SetActive(item.chooseleft, true);
    SetActive(item.chooseright, true);
    // The timer copies these Refs and not the item: the popup may be hidden or refilled before the
    // time is up, and a reference into items_ could then dangle.
    engine::Ref<engine::GameObject> left = item.chooseleft, right = item.chooseright;
    core::VessaTimerManager::Instance().SetTimer(
        [left, right] {
            SetActive(left, false);
            SetActive(right, false);
        },
        kFlourishSeconds);
    if (item.data.canSeeType != 0) {
        // Revealed once chosen: the gift box opens.
        if (item.unknownRarityImage && item.unknownRarityImage->sprite) {
            // A sprite's name here carries its atlas ("CardRewardNotification/rewardsGiftBox_2"): the open box is the name's last part and "1".
            const std::string& shut = item.unknownRarityImage->sprite->name;
            item.unknownRarityImage->sprite = SpriteManager::LoadSpriteForce("CardRewardNotification/" + shut.substr(shut.rfind('/') + 1) + "1");
        }
        if (item.cardImage) item.cardImage->GetGameObject().SetActive(true);
        // These texts were saved by FillItem for hidden items only, which is why the restore
        // stands inside the canSeeType branch.
        if (item.nameText) item.nameText->text = item.nameStr;
        if (item.introduceText) item.introduceText->text = item.introduceStr;
        if (engine::GameObject* grid = item.object->Find("CardComboGrid")) grid->SetActive(item.data.type == 3);
        if (item.data.type == 1) {
            if (item.introduceText) item.introduceText->GetGameObject().SetActive(false);
            SetActive(item.weaponItemRect, true);
        } else if (item.data.type == 2) {
            RevealGold(item);
        }
    }
}

// Handles a choice reported for any player. The local player's choice also reveals and dims his
// entries; after that a marker is added for whoever chose, the local player included.
void CardRewardNotification::OnPlayerSelectReward(battle::PropertyHolder& holder, int index) {
    if (shownIn_ != sim::TandemManager::Instance()) return;
    if (holder.isLocalPlayerHolder && index >= 0 && static_cast<std::size_t>(index) < items_.size()) {
        ShowChosen(items_[static_cast<std::size_t>(index)]);
        for (CardItem& item : items_) {
            // The flag records which entries were dimmed, so OnHideSet restores just those.
            item.dark = item.index != index;
            if (item.object) SetEntryDark(*item.object, item.dark, {item.lightObj.Get(), item.heightLightImageObj.Get()});
        }
    }
    battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
    if (triggers == nullptr) return;
    const auto offer = triggers->holderRewardDic.find(holder.index);
    // The trigger manager reports only choices inside the holder's own offer; checked again here.
    if (offer == triggers->holderRewardDic.end() || index < 0 || static_cast<std::size_t>(index) >= offer->second.size()) return;
    const battle::level::RewardItem& item = offer->second[static_cast<std::size_t>(index)];
    // Tests whether the config starts with the shield prefix: rfind with position 0 can match only
    // at the beginning. Such rewards get no marker.
    if (item.config.rfind(kRewardNotificationShield, 0) == 0) return;
    AddMarker(holder, item);
}

void CardRewardNotification::SetMarkerHead(engine::Image& head, battle::PropertyHolder& holder) {
    const int transform = holder.curTransformIndex();
    if (transform >= 0) {
        const auto& data = holder.transformRowDataArray[static_cast<std::size_t>(transform)];
        const auto& icons = data && data->propertyRow ? data->propertyRow->HeadIcon : nullptr;
        if (icons && !icons->empty()) {
            head.sprite = SpriteManager::LoadSpriteForce(icons->front());
        }
        // A transformed player without a head icon keeps the template's picture; the character and
        // skin lookup below is for untransformed players only.
        return;
    }
    std::string name;
    try {
        name = core::Utils::GetHolderCharacterName(holder.index);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("card reward: no head icon for a choice: ") + e.what());
        return;
    }
    // Stays 0 when there is no room or the player has no skin there.
    int skin = 0;
    if (auto* room = ::match::CustomTandemManager::instance) {
        if (auto row = room->GetPlayerSkin(holder.index)) skin = SkinNumber(row->ID, name);
    }
    // A marker made from a template head without a picture names no family: the small heads.
    const std::optional<std::string> family = head.sprite ? std::nullopt : std::optional<std::string>(HeadIconUtil::kSmallHeadFamily);
    HeadIconUtil::SetHeadIcon(head, name, skin, "CommonUI", family, false);
}

// Takes the id by value because it cuts the character's name out of its own copy. "Hero2" with the
// name "Hero" leaves "2" and gives 2; "Hero" alone leaves nothing and gives 0.
int CardRewardNotification::SkinNumber(std::string skinId, const std::string& characterName) {
    // An empty name has to be kept out of the loop: find would match it at 0 each time, erase
    // would remove nothing, and the loop would never end.
    if (!characterName.empty()) {
        for (std::size_t at = skinId.find(characterName); at != std::string::npos; at = skinId.find(characterName)) {
            skinId.erase(at, characterName.size());
        }
    }
    if (skinId.empty()) return 0;
    try {
        return std::stoi(skinId);
    } catch (const std::exception&) {
        engine::Logger::Error("card reward: the skin id \"" + skinId + "\" has no number");
        return 0;
    }
}

void CardRewardNotification::AddMarker(battle::PropertyHolder& holder, const battle::level::RewardItem& item) {
    const int holderIndex = holder.index;
    engine::GameObject& marker = GetGameObject().GetWorld().Instantiate(*playerSelectItemClone_, playerSelectRect_.Get());
    // The template is inactive and so is its copy, which therefore has to be switched on.
    marker.SetActive(true);
    // Recorded at once so that OnHideNotification can destroy it, whatever happens while the
    // marker is being filled.
    cloneObjlist_.emplace_back(&marker);
    auto name = Part<engine::Text>(marker, "NameText");
    if (auto badge = Part<engine::Image>(marker, "PlayerIndexImage")) {
        // Holder indices start at 1 in this naming and the badge sprites at 0: holder 1 gets
        // "PlayerIconSmall_0".
        badge->sprite = SpriteManager::LoadSpriteForce("CommonUI/PlayerIconSmall_" + std::to_string(holderIndex - 1));
    }
    if (auto head = Part<engine::Image>(marker, "HeadIconImage")) SetMarkerHead(*head, holder);
    if (auto image = Part<engine::Image>(marker, "ItemImage")) {
        UIUtils::SetGameUIItem(item.type, item.config, nullptr, *image, nullptr, nullptr, name.Get(), nullptr, nullptr,
                               "CardRewardNotification/chooseRewardsBar_", "CommonUI/cardFrameNew_", 0, 0);
    }
    // Gold names its amount.
    if (name && item.type == 2) name->text = UIUtils::GetGoldNameNum(*config::GoldConfig::Current().Get(item.config));
}

// Undoes what highlighting, choosing and dimming did to the entries. The entry objects are used
// again by the next showing, which would otherwise begin with them dimmed or marked.
void CardRewardNotification::OnHideSet() {
    for (CardItem& item : items_) {
        // Passes the same overlays as the dimming did, so that the glow and highlight are left out
        // on the way back too.
        if (item.dark && item.object) SetEntryDark(*item.object, false, {item.lightObj.Get(), item.heightLightImageObj.Get()});
        item.dark = false;
        SetActive(item.heightLightImageObj, false);
        SetActive(item.lightObj, false);
        SetActive(item.selectImageObj, false);
        SetActive(item.confirmObj, false);
        SetItemBig(item, false);
    }
    // Makes the next highlight count as the first one again and thereby send the first-click
    // event.
    activeItemIndex_ = -1;
}

void CardRewardNotification::OnHideNotification() {
    RewardPopupOf(*this).Hide();
    isCardItemClick_ = false;
    for (auto it = cloneObjlist_.rbegin(); it != cloneObjlist_.rend(); ++it) {
        // A marker may already be gone, for instance with its scene; its Ref then yields null and
        // it is passed over.
        if (engine::GameObject* o = it->Get()) GetGameObject().GetWorld().DestroyImmediate(*o);
    }
    cloneObjlist_.clear();
    OnHideSet();
}

void CardRewardNotification::Update() {
    if (endTime_ == 0.0f || !timeText_) return;
    // Rounds up and stops at zero: 3.2 seconds left reads "4 s", and a time already past reads "0
    // s". Reaching zero only holds the text there; no choice is made from here.
    const float left = std::max(0.0f, std::ceil(endTime_ - sim::TandemManager::TimeF()));
    timeText_->text = core::Format("{0} s", static_cast<int>(left));
}

void RegisterRunPanels() {
    // The run's templates carry the widget library's parts (the grade's tween among them).
    RegisterWidgetComponents();
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<CardRewardNotification>();
    r.TypeOf<CardPackageRandomNotification>();
    r.TypeOf<EarnNotification>();
    r.TypeOf<CountNotification>();
    r.TypeOf<CardConfirmNotification>();
    r.TypeOf<CardTipsNotification>();
    // The HUD's pick-up preview lists a card's combos and its buff strip opens a combo's tips
    // through its links (it does not link the run's panels).
    HudLinks::makeCardComboList = [](engine::ScrollRect& scroll, engine::GameObject& area) -> std::unique_ptr<CardComboList> {
        auto list = std::make_unique<CardTipsPanel>();
        list->Init(nullptr, scroll, area);
        return list;
    };
    HudLinks::openComboTips = [](engine::GameObject& target, const config::CardComboConfig::RowPtr& combo,
                                 const battle::equipment::IEquipmentManager& tally) {
        ShowCardTipsNotification(target, combo, tally, TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp,
                                 TipsInit::Align::TipsRightAndTargetMiddle);
    };
}

void ShowCardRewardNotification(const std::string& cardRewardRow, const std::vector<battle::level::RewardItem>& dataList,
                                bool isBottleCard, battle::IInputDevice* device) {
    auto& panel = UINotificationUtil::PanelOf<CardRewardNotification>(UINotificationUtil::CardRewardNotification);
    // Set before Show, so that a click on the fresh entries already finds the device. The panel is
    // reused, so each opening replaces the device of the one before.
    panel.device = device;
    // The row may be null; Show then puts kNoRow in the title and introduction and still lists the
    // items.
    panel.Show(config::CardRewardConfig::Current().TryGet(cardRewardRow), dataList, isBottleCard);
}

void HideCardRewardNotification() {
    // Works on the popup only if there is one already; with nothing cached there is nothing to
    // hide and the call ends.
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::CardRewardNotification);
    if (popup == nullptr) return;
    if (auto* panel = popup->DataAs<CardRewardNotification>()) panel->OnHideNotification();
}

}  // namespace ui::run
