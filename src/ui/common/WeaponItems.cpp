/*
 * Turns a weapon's config row into stat readouts (damage, attack speed, critical chance, clip
 * size), each with an icon comparing it with a held weapon. The lookups at the top walk from the
 * weapon to its skill container and on to a skill or condition row, giving null where a link is
 * missing; the stats read that as having no value. A stat is bound to its widget first, then given
 * the held weapon's row as baseline, then the row to display. The display step computes the value
 * once and uses it for both text and icon.
 */
#include "ui/common/WeaponItems.h"

#include <cmath>
#include <stdexcept>

#include "config/tables/SkillHolderConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/framework/FindChild.h"

namespace ui {

namespace {

}  // namespace

// Only the first container name of the weapon's holder counts; later names are ignored here.
config::SkillContainerConfig::RowPtr WeaponSkillContainer(const config::WeaponConfigRow& weapon) {
    const auto holder = config::SkillHolderConfig::Current().TryGet(weapon.SkillHolder);
    if (!holder || !holder->SkillContainerName || holder->SkillContainerName->empty()) return nullptr;
    return config::SkillContainerConfig::Current().TryGet(holder->SkillContainerName->front());
}

config::SkillConfig::RowPtr WeaponFirstSkill(const config::WeaponConfigRow& weapon) {
    const auto container = WeaponSkillContainer(weapon);
    if (!container) return nullptr;
    // The choice depends on whether the Skill list is present, not on its content: a present but
    // empty Skill list yields null and does not fall back to AccumlateSkill.
    const auto& skills = container->Skill ? container->Skill : container->AccumlateSkill;
    if (!skills || skills->empty()) return nullptr;
    return config::SkillConfig::Current().TryGet(skills->front());
}

config::SkillConditionConfig::RowPtr WeaponFirstCondition(const config::WeaponConfigRow& weapon) {
    const auto container = WeaponSkillContainer(weapon);
    if (!container || !container->SkillConditionName || container->SkillConditionName->empty()) return nullptr;
    return config::SkillConditionConfig::Current().TryGet(container->SkillConditionName->front());
}

// True even when the container also has a Skill list, in which case WeaponFirstSkill still reads
// Skill.
bool IsAccumlateWeapon(const config::WeaponConfigRow& weapon) {
    const auto container = WeaponSkillContainer(weapon);
    return container && container->AccumlateSkill != nullptr;
}

// Must run before SetData gets a row, since the Write methods use numText without a null check.
void WeaponItem::Init(engine::GameObject& widget) {
    numText = &ui::FindChild<engine::Text>("WeaponItem", widget, "NumText");
    upDownImage = &ui::FindChild<engine::Image>("WeaponItem", widget, "UpDownImage");
}

void WeaponItem::SetHolderData(const config::WeaponConfigRow* row) { curValue = row ? ValueOf(*row) : kNoValue; }

// A null row resets only the icon; the number text keeps what was last written.
void WeaponItem::SetData(const config::WeaponConfigRow* weaponRow) {
    if (weaponRow == nullptr) {
        SetUpDownImage(kNoValue);
        return;
    }
    const int value = ValueOf(*weaponRow);
    Write(*weaponRow, value);
    SetUpDownImage(value);
}

// Equal values, or a missing value on either side, give the neutral icon. Held 12 against new 15
// gives the rise icon.
void WeaponItem::SetUpDownImage(int newValue) {
    const char* sprite = curValue == kNoValue || newValue == kNoValue || curValue == newValue ? "CommonUI/infoIconInvariant"
                         : curValue < newValue                                                ? "CommonUI/infoIconRise"
                                                                                              : "CommonUI/infoIconFall";
    if (upDownImage) upDownImage->sprite = SpriteManager::LoadSpriteForce(sprite);
}

// The range's upper entry stands for the whole stat, so two weapons differing only in the lower
// entry compare as equal. It also picks the colour: 10-20 gets the middle one, 10-21 the last.
int AttackWeaponItem::ValueOf(const config::WeaponConfigRow& row) const {
    const auto skill = WeaponFirstSkill(row);
    return skill ? ListEntry(skill->Damage, 2) : kNoValue;
}

void AttackWeaponItem::Write(const config::WeaponConfigRow& row, int value) {
    const auto skill = WeaponFirstSkill(row);
    numText->text = skill ? std::to_string(ListEntry(skill->Damage, 1)) + "-" + std::to_string(ListEntry(skill->Damage, 2)) : std::string();
    numText->color = value <= 10 ? engine::Color::White() : value <= 20 ? RgbColour(255, 219, 128) : RgbColour(255, 182, 0);
}

// Reversed against the base comparison because the value is an interval, where smaller is faster:
// held 600 against new 300 shows a rise.
void AttackSpeedWeaponItem::SetUpDownImage(int newValue) {
    const char* sprite = curValue == kNoValue || newValue == kNoValue || curValue == newValue ? "CommonUI/infoIconInvariant"
                         : curValue < newValue                                                ? "CommonUI/infoIconFall"
                                                                                              : "CommonUI/infoIconRise";
    if (upDownImage) upDownImage->sprite = SpriteManager::LoadSpriteForce(sprite);
}

int AttackSpeedWeaponItem::ValueOf(const config::WeaponConfigRow& row) const {
    const auto condition = WeaponFirstCondition(row);
    return condition ? condition->AttackInterval : kNoValue;
}

// The word is coarser than the icon, which compares raw intervals: 400 and 500 both read "中", yet
// going from 400 to 500 shows a fall.
void AttackSpeedWeaponItem::Write(const config::WeaponConfigRow&, int value) {
    const char* term = value <= 300 ? "快" : value <= 600 ? "中" : "慢";
    numText->text = core::Utils::GetTranslationSafely(term);
    numText->color = value <= 300 ? engine::Color::White() : value <= 600 ? RgbColour(131, 189, 230) : RgbColour(6, 122, 204);
}

int CriticalChanceWeaponItem::ValueOf(const config::WeaponConfigRow& row) const {
    const auto skill = WeaponFirstSkill(row);
    return skill ? skill->CriticalChance : kNoValue;
}

void CriticalChanceWeaponItem::Write(const config::WeaponConfigRow&, int value) {
    // The table holds tenths of a percent. The colour uses the unrounded figure, so 204 becomes
    // 20.4, prints "20%" and already takes the colour for above 20.
    const double p = value * 0.1;
    numText->text = std::to_string(static_cast<long long>(std::nearbyint(p))) + "%";  // halves to even
    numText->color = p <= 10 ? engine::Color::White() : p <= 20 ? RgbColour(242, 146, 109) : RgbColour(230, 52, 17);
}

int BulletNumWeaponItem::ValueOf(const config::WeaponConfigRow& row) const {
    const auto container = WeaponSkillContainer(row);
    if (!container || !container->SkillConditionName) return kNoValue;
    // The clip condition may stand anywhere in the list, so every name is tried until one matches;
    // names without a row are skipped.
    for (const std::string& name : *container->SkillConditionName) {
        const auto condition = config::SkillConditionConfig::Current().TryGet(name);
        if (condition && condition->ClassName == "BulletNumSkillCondition") return condition->ClipCapacity;
    }
    return kNoValue;
}

void BulletNumWeaponItem::Write(const config::WeaponConfigRow&, int value) {
    if (value == kNoValue) {
        numText->text = core::Utils::GetTranslationSafely("无");
        numText->color = engine::Color::White();
        return;
    }
    numText->text = std::to_string(value);
    numText->color = value <= 10 ? engine::Color::White() : value <= 20 ? RgbColour(127, 192, 158) : RgbColour(1, 143, 116);
}

WeaponItems MakeWeaponItems(engine::GameObject& rect) {
    WeaponItems items{std::make_unique<AttackWeaponItem>(), std::make_unique<AttackSpeedWeaponItem>(),
                      std::make_unique<CriticalChanceWeaponItem>(), std::make_unique<BulletNumWeaponItem>()};
    // Slot order must match the widget numbering: index 0 binds to "WeaponItem1". A missing widget
    // leaves a null slot, so the others keep their positions.
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::GameObject* row = rect.Find("WeaponItem" + std::to_string(i + 1));
        if (row == nullptr) {
            items[i].reset();
            continue;
        }
        items[i]->Init(*row);
    }
    return items;
}

void ShowWeaponItems(WeaponItems& items, const config::WeaponConfigRow& weapon) {
    for (auto& item : items) {
        if (!item) continue;
        // The same weapon serves as baseline and as shown row, so every icon comes out neutral.
        item->SetHolderData(&weapon);
        item->SetData(&weapon);
    }
}

}  // namespace ui
