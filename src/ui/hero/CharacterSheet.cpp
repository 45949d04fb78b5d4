/*
 * Turns one character's live values into the texts and pictures of the attribute sheet.
 * ReadAttributeSheet copies what it finds into a plain AttributeSheetInput, and
 * AttributeSheetLines formats that without touching any game object, so the formatting can be run
 * on made-up numbers. Awake must have cached the widgets before ShowReading fills them.
 * UpdateFactorInfo leaves behind the factor ids and factorsShown_, which the two factor click
 * handlers then walk. OnShow and OnHide work as a pair that stops and resumes the simulation.
 */
#include "ui/hero/CharacterSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/characters/CharacterHealth.h"
#include "battle/characters/DamageCalculation.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/SkillConditions.h"
#include "battle/skills/SkillContainer.h"
#include "config/tables/FactorConfig.h"
#include "config/tables/ForgingConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/SkillConditionConfig.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/bind/NewCharacterInfoNotification.h"

namespace ui {
namespace {

// Rounds before the conversion, so that the int takes the nearest whole number and not a cut-off
// one: 17.7 gives 18.
int RoundedInt(sim::FP v) { return sim::FP::Round(v).AsInt(); }

using core::Utils::GetTranslationSafely;

// Accepts null because Awake stores null for a slot whose child or component is missing; callers
// can then walk the arrays without checking each entry.
void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void ShowName(engine::Text* text, bool shown) {
    if (text) text->GetGameObject().SetActive(shown);
}

void SetSprite(engine::Image* image, const std::string& path) {
    if (image) social::SetSprite(*image, path);
}

}  // namespace

// Works on the input alone and fills all nine entries on every path: lines that depend on a weapon
// or a condition start as "0" and are overwritten only when there is something to show.
std::array<std::string, 9> AttributeSheetLines(const AttributeSheetInput& in) {
    std::array<std::string, 9> out;
    out[0] = std::to_string(in.maxHP);
    out[1] = std::to_string(in.maxShield);
    // Each end is raised to at least 1 separately, so a character with no damage reads "1-1" and
    // not "0-0".
    out[2] = std::to_string(std::max(in.damageLow, 1)) + "-" + std::to_string(std::max(in.damageHigh, 1));
    // Hundredths of a second; an interval that rounds to 0 has no rate to show.
    out[3] = "0";
    if (in.weapon) {
        // The shown rate is attacks per second, taken from the interval after rounding to
        // hundredths: 0.333 s becomes 33, then 0.33 s, then "3.03". Negative intervals clamp to 0,
        // and the check below keeps that 0 out of the division.
        const int hundredths = std::max(RoundedInt(in.weapon->attackInterval * sim::FP(100)), 0);
        if (hundredths > 0) {
            const float t = static_cast<float>(hundredths) * 0.01f;
            // The smallest interval that gets here is 0.01 s, so the longest text is "100.00" and
            // the buffer has ample room.
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(1.0f / t));
            out[3] = buf;
        }
    }
    // Speed is shown in thousandths as a whole number, with negatives held at 0: a speed of 3.5
    // reads as 3500.
    out[4] = sim::FP(std::max(RoundedInt(in.speed * sim::FP(1000)), 0)).ToString();
    // Integer division drops the last digit and does not round: 129 thousandths gives 12, shown as
    // "12%".
    out[5] = std::to_string(std::max(in.dodge / 10, 0)) + "%";
    out[6] = "0";
    // A condition row without an interval has no change to show either.
    if (in.condition && in.condition->attackInterval != 0) {
        // The factor 100000 joins seconds to milliseconds (1000) with the percentage (100). With
        // 0.8 s against 1000 ms the ratio is 80 and v is 20, shown as "-20%": the sign tells how
        // the interval changed, so a shorter one carries a minus. With 1.2 s, v is -20 and the
        // text is "+20%". No change reads as a bare "0".
        const sim::FP ratio = in.condition->attackDeltaTime * sim::FP(100000) / sim::FP(in.condition->attackInterval);
        const int v = RoundedInt(sim::FP(100) - ratio);
        out[6] = v > 0 ? "-" + std::to_string(v) + "%" : v == 0 ? std::string("0") : "+" + std::to_string(-v) + "%";
    }
    out[7] = "0";
    out[8] = "0";
    if (in.weapon) {
        // Base and addition are summed in tenths of a percent and rounded once at the end: 153 +
        // 24 is 177, then 17.7, shown as "18%". Rounding each part first could shift the result by
        // one.
        const sim::FP chance = sim::FP(in.weapon->baseCriticalChance + in.weapon->addCriticalChance) / sim::FP(10);
        out[7] = std::to_string(std::max(RoundedInt(chance), 0)) + "%";
        // Unlike the chance, the multiplier is not rounded to a whole number: 1500 + 5 gives
        // 150.5. A negative sum is held at 0.
        const sim::FP mul = sim::FP(in.weapon->criticalDamageMul + in.weapon->addCriticalDamageMul) / sim::FP(10);
        out[8] = (mul < sim::FP(0) ? sim::FP(0) : mul).ToString() + "%";
    }
    return out;
}

// Takes the smallest of the three counts, never below 0. With 5 light, 4 dark and 6 slots it
// returns 4 and logs, since one light factor has no partner; with 3, 3 and 6 it returns 3
// silently, because spare slots are normal.
int FactorSlotsLaidOut(int lightFactors, int darkFactors, int slots) {
    const int n = std::max(0, std::min({lightFactors, darkFactors, slots}));
    if (lightFactors > n || darkFactors > n) {
        engine::Logger::Error("NewCharacterInfoNotification: " + std::to_string(lightFactors) + " light and " +
                              std::to_string(darkFactors) + " dark factors for " + std::to_string(slots) +
                              " slots: " + std::to_string(n) + " laid out");
    }
    return n;
}

// Health, weapon and skill condition are each optional: a missing component leaves the defaults of
// AttributeSheetInput in place, and the sheet still opens. Damage, speed and dodge are asked of
// the holder in every case.
AttributeSheetReading ReadAttributeSheet(const battle::PropertyHolder& holder) {
    AttributeSheetReading r;
    AttributeSheetInput& in = r.attributes;
    if (const auto* health = holder.GetComponent<battle::CharacterHealth>()) {
        in.maxHP = health->maxHP;
        in.maxShield = health->maxShield;
    }
    const std::array<int, 2> damage = battle::equipment::GetDamageValue(holder);
    in.damageLow = damage[0];
    in.damageHigh = damage[1];
    in.speed = holder.GetSpeed();
    in.dodge = battle::GetDodgeProbaility(holder);
    const auto* manager = holder.GetComponent<battle::equipment::EquipmentManager>();
    const battle::weapons::BaseWeapon* weapon = manager ? manager->currentWeapon() : nullptr;
    // A weapon counts only when its config row is there too. The returned row and in.weapon are
    // set in the same branch, so the weapon lines and the weapon panel agree on whether one is
    // held.
    if (weapon != nullptr && weapon->weaponRow) {
        r.weapon = weapon->weaponRow;
        const config::SkillConfigRow* skill = weapon->skillRow;
        // Stays default-constructed when the weapon has no skill row; both critical additions
        // below are then asked for with that value.
        battle::DamageTypes types;
        if (skill != nullptr) types = skill->DamageType;
        AttributeSheetInput::Weapon w;
        w.attackInterval = weapon->attackInterval();
        // The base chance comes from the weapon row's first skill, while the multiplier below
        // comes from the weapon's current skillRow; the two need not be the same row. Without a
        // first skill the base stays 0 and only the addition counts.
        if (const auto first = WeaponFirstSkill(*weapon->weaponRow)) w.baseCriticalChance = first->CriticalChance;
        w.addCriticalChance = battle::GetAddCriticalChange(holder, types);
        w.criticalDamageMul = skill != nullptr ? skill->CriticalDamageMul : 0;
        w.addCriticalDamageMul = battle::GetAddCriticalDamgeMul(holder, types);
        in.weapon = w;
    }
    const auto* skills = holder.GetComponent<battle::skills::BaseSkillController>();
    if (skills != nullptr && skills->skillHolder && !skills->skillHolder->skillContainerArray.empty()) {
        // front() relies on the emptiness check just above. A first entry of another type makes
        // the cast yield null, which leaves the condition unset and its line at "0".
        const auto* container = dynamic_cast<const battle::skills::SkillContainer*>(skills->skillHolder->skillContainerArray.front().get());
        const battle::skills::AttackIntervalSkillCondition* c = container ? container->attackIntervalSkillCondition : nullptr;
        if (c != nullptr && c->row != nullptr) {
            // The base interval is looked up by id in the current table and not taken from the
            // condition's own row. A missing entry passes 0, which AttributeSheetLines treats as
            // nothing to show and never divides by.
            const auto row = config::SkillConditionConfig::Current().TryGet(c->row->Id);
            in.condition = AttributeSheetInput::Condition{c->attackDeltaTime(), row ? row->AttackInterval : 0};
        }
    }
    return r;
}

// ---- the sheet ---------------------------------------------------------------------------------

void NewCharacterInfoNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "NewCharacterInfoNotification";
    // The binding object lives only for this call, so each widget needed later is copied into a
    // member.
    bind::NewCharacterInfoNotification w;
    w.Bind(*this);
    closeBtn_ = w.ciClose.Get();
    engine::GameObject& attributeGroup = *w.ciAttributes;
    engine::GameObject& weaponInfoItemRect = *w.ciWeaponRows;
    nomalObj_ = &w.ciNomal->GetGameObject();
    accumlateObj_ = &w.ciAccumlate->GetGameObject();
    weaponNameText_ = w.ciWeaponName.Get();
    weaponIcon_ = w.ciWeaponIcon.Get();
    sepicalDesc_ = w.ciSpecial.Get();
    comDesc_ = w.ciIntroduce.Get();
    lightFactorInfoPanel_ = w.ciLightPanel.Get();
    darkFactorInfoPanel_ = w.ciDarkPanel.Get();
    engine::GameObject& lightFactorRect = *w.ciLightRect;
    engine::GameObject& darkFactorRect = *w.ciDarkRect;
    weaponInfoGroup_ = w.ciWeaponGroup.Get();
    noneTips_ = &w.ciNoneTips->GetGameObject();

    // Position in this array decides which line a text receives, so an item without a usable
    // "Value" still pushes null; skipping it would move the later lines up by one.
    for (engine::GameObject* line : core::Utils::FindComponentArray<engine::GameObject>(attributeGroup.GetTransform(), "ValueItem", kLines)) {
        engine::GameObject* value = line->Find("Value");
        attrValueTextArray_.push_back(value ? value->GetComponent<engine::Text>() : nullptr);
    }
    weaponItemArray_ = MakeWeaponItems(weaponInfoItemRect);
    // Adds exactly one entry per slot to each of the three arrays, null where something is
    // missing, so one index means the same slot in all of them. The button is sought on the icon
    // object itself.
    const auto slots = [](engine::GameObject& rect, std::vector<engine::Image*>& icons, std::vector<engine::Text*>& names,
                          std::vector<engine::Button*>& buttons) {
        for (engine::GameObject* slot : core::Utils::FindComponentArray<engine::GameObject>(rect.GetTransform(), "Factor", kFactorSlots)) {
            engine::GameObject* icon = slot->Find("Icon");
            engine::GameObject* name = slot->Find("NameText");
            icons.push_back(icon ? icon->GetComponent<engine::Image>() : nullptr);
            buttons.push_back(icon ? icon->GetComponent<engine::Button>() : nullptr);
            names.push_back(name ? name->GetComponent<engine::Text>() : nullptr);
        }
    };
    slots(lightFactorRect, LUISpriteArray_, LUINameTextArray_, lightBtnArray_);
    slots(darkFactorRect, DUISpriteArray_, DUINameTextArray_, darkBtnArray_);
    using S = NewCharacterInfoNotification;
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    for (engine::Button* b : lightBtnArray_) {
        if (b) OnClick(*b, &S::OnClickLightFactorBtn);
    }
    for (engine::Button* b : darkBtnArray_) {
        if (b) OnClick(*b, &S::OnClickDarkFactorBtn);
    }
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
}

void NewCharacterInfoNotification::Show(battle::PropertyHolder& holder) {
    holder_ = &holder;
    ShowReading(ReadAttributeSheet(holder));
}

// The popup is shown last, once the texts and pictures are in place. The weapon group and the
// "none" tip are switched by opposite tests, so exactly one of them is active.
void NewCharacterInfoNotification::ShowReading(const AttributeSheetReading& reading) {
    Show();
    UpdateAttributeInfo(reading.attributes);
    weaponInfoGroup_->SetActive(reading.weapon != nullptr);
    noneTips_->SetActive(reading.weapon == nullptr);
    if (reading.weapon) UpdateWeaponInfo(*reading.weapon);
    UpdateFactorInfo();
    notification_->Show();
}

void NewCharacterInfoNotification::UpdateAttributeInfo(const AttributeSheetInput& in) {
    const std::array<std::string, kLines> lines = AttributeSheetLines(in);
    for (std::size_t i = 0; i < attrValueTextArray_.size() && i < lines.size(); ++i) SetText(attrValueTextArray_[i], lines[i]);
}

void NewCharacterInfoNotification::UpdateWeaponInfo(const config::WeaponConfigRow& weapon) {
    ShowWeaponItems(weaponItemArray_, weapon);
    const bool charges = IsAccumlateWeapon(weapon);
    nomalObj_->SetActive(!charges);
    accumlateObj_->SetActive(charges);
    weaponNameText_->text = GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(weapon.Name_I2Localize));
    weaponNameText_->color = UIUtils::GetGameItemColor(weapon.Rarity);
    // Only weapons with a forging row have a special description; the others get the fixed "no
    // special information" text, which also replaces what an earlier weapon left there.
    if (const auto forging = config::ForgingConfig::Current().TryGet(weapon.WeaponName)) {
        sepicalDesc_->text = GetTranslationSafely("NewForging_001") +
                             GetTranslationSafely(config::ForgingConfig::GetI2LocalizeTerm(forging->WeaponSpecial_I2Localize));
    } else {
        sepicalDesc_->text = GetTranslationSafely("NoSpecialInfomation");
    }
    comDesc_->text = GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(weapon.Introduce_I2Localize));
    weaponIcon_->sprite = SpriteManager::LoadSpriteForce(weapon.Sprite);
    if (auto* rect = weaponIcon_->GetGameObject().GetComponent<engine::RectTransform>()) {
        // Native size needs a loaded sprite to take it from; without one the icon falls back to a
        // 60 by 60 box.
        if (weaponIcon_->sprite) weaponIcon_->SetNativeSize();
        else rect->sizeDelta = {60, 60};
    }
}

void NewCharacterInfoNotification::UpdateFactorInfo() {
    const std::string scene = GetGameObject().GetWorld().ActiveScene().Name();
    const auto& room = match::RoomCustomDataManager::Instance();
    // An unset light list and an empty one are told apart: unset hides both panels, as the Lobby
    // and Room scenes do, while an empty list leaves the panels active and logs an error.
    if (scene == "Lobby" || scene == "Room" || !room.lightFactor) {
        lightFactorInfoPanel_->SetActive(false);
        darkFactorInfoPanel_->SetActive(false);
        return;
    }
    lightFactorInfoPanel_->SetActive(true);
    darkFactorInfoPanel_->SetActive(true);
    const int n = static_cast<int>(room.lightFactor->size());
    if (n == 0) {
        engine::Logger::Error(kNoFactorError);
        return;
    }
    lightFactorIdArray_ = *room.lightFactor;
    // An unset dark list counts as empty, so FactorSlotsLaidOut then returns 0 and logs the
    // unmatched light factors.
    darkFactorIdArray_ = room.darkFactor ? *room.darkFactor : std::vector<int>{};
    // Every slot goes back to its lock picture with the name hidden before any is filled;
    // otherwise slots past the new count would keep the factors of an earlier show.
    for (engine::Image* icon : LUISpriteArray_) SetSprite(icon, kLightLockSprite);
    for (engine::Image* icon : DUISpriteArray_) SetSprite(icon, kDarkLockSprite);
    for (engine::Text* name : LUINameTextArray_) ShowName(name, false);
    for (engine::Text* name : DUINameTextArray_) ShowName(name, false);
    // The two arrays are parallel and the slots are fixed: lay out only where all three reach.
    const int slots = static_cast<int>(std::min(LUISpriteArray_.size(), DUISpriteArray_.size()));
    factorsShown_ = FactorSlotsLaidOut(n, static_cast<int>(darkFactorIdArray_.size()), slots);
    for (int i = 0; i < factorsShown_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Light ids are keys of MaterialConfig and dark ids keys of FactorConfig, so the two
        // arrays cannot share a lookup. An id without a row leaves the lock picture in its slot.
        if (const auto light = config::MaterialConfig::Current().TryGet(lightFactorIdArray_[k])) {
            SetSprite(LUISpriteArray_[k], light->UISpritePathSmall);
            SetText(LUINameTextArray_[k], GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(light->Name_I2Localize)));
        }
        if (const auto dark = config::FactorConfig::Current().TryGet(darkFactorIdArray_[k])) {
            SetSprite(DUISpriteArray_[k], dark->Sprite);
            SetText(DUINameTextArray_[k], GetTranslationSafely(config::FactorConfig::GetI2LocalizeTerm(dark->Name_I2Localize)));
        }
        ShowName(LUINameTextArray_[k], true);
        ShowName(DUINameTextArray_[k], true);
    }
}

// All light buttons share this handler, which is not told which one was pressed, so it sets the
// tip on every slot laid out. factorsShown_ keeps the index inside both the id and the button
// arrays; a slot without a row or button is passed over.
void NewCharacterInfoNotification::OnClickLightFactorBtn() {
    for (int i = 0; i < factorsShown_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto light = config::MaterialConfig::Current().TryGet(lightFactorIdArray_[k]);
        if (!light || lightBtnArray_[k] == nullptr) continue;
        UIUtils::FastSetTipsBtn(*lightBtnArray_[k], config::MaterialConfig::GetI2LocalizeTerm(light->Introduction_I2Localize),
                                static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp),
                                static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft),
                                config::MaterialConfig::GetI2LocalizeTerm(light->Name_I2Localize));
    }
}

// The dark side runs to the same factorsShown_, since both sides lay out equal numbers of slots.
void NewCharacterInfoNotification::OnClickDarkFactorBtn() {
    for (int i = 0; i < factorsShown_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto dark = config::FactorConfig::Current().TryGet(darkFactorIdArray_[k]);
        if (!dark || darkBtnArray_[k] == nullptr) continue;
        UIUtils::FastSetTipsBtn(*darkBtnArray_[k], config::FactorConfig::GetI2LocalizeTerm(dark->Introduction_I2Localize),
                                static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp),
                                static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft),
                                config::FactorConfig::GetI2LocalizeTerm(dark->Name_I2Localize));
    }
}

void NewCharacterInfoNotification::OnCloseBtnClick() { notification_->Hide(); }

void NewCharacterInfoNotification::OnShow() {
    BaseUIPanel::OnShow();
    // Has to be matched by the call with false in OnHide, or a single-player run would stay
    // stopped after the sheet closes. The null check lets the sheet open when there is no manager.
    if (sim::TandemManager* manager = sim::TandemManager::Instance()) manager->IsStopInSinglePlayerMode(true);
}

void NewCharacterInfoNotification::OnHide() {
    BaseUIPanel::OnHide();
    if (sim::TandemManager* manager = sim::TandemManager::Instance()) manager->IsStopInSinglePlayerMode(false);
}

void ShowNewCharacterInfoNotification(battle::PropertyHolder& holder) {
    UINotificationUtil::Open<NewCharacterInfoNotification>(UINotificationUtil::NewCharacterInfoNotification, holder);
}

}  // namespace ui
