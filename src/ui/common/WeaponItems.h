#pragma once
// The four rows that compare a weapon with the one in hand: attack, attack speed, critical chance
// and bullets. Each row keeps the held weapon's value and, for the weapon shown, writes its text
// in its colour and an arrow for rise, fall or no change. The panels that show a weapon (the
// pick-up preview, the attribute sheet, the smithy) build the same rows over their own widgets.

#include <array>
#include <climits>
#include <memory>
#include <string>

#include "config/tables/SkillConditionConfig.h"
#include "config/tables/SkillConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/WeaponConfig.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui {

// The weapon's config chain: its skill holder's first skill container; that container's first
// skill (of `Skill`, else of `AccumlateSkill`) and first condition. None where the chain breaks.
config::SkillContainerConfig::RowPtr WeaponSkillContainer(const config::WeaponConfigRow& weapon);
config::SkillConfig::RowPtr WeaponFirstSkill(const config::WeaponConfigRow& weapon);
config::SkillConditionConfig::RowPtr WeaponFirstCondition(const config::WeaponConfigRow& weapon);
// The weapon charges its attack (its container has a charge-skill list).
bool IsAccumlateWeapon(const config::WeaponConfigRow& weapon);

class WeaponItem {
public:
    static constexpr int kNoValue = INT_MAX;

    virtual ~WeaponItem() = default;
    // Binds the row's "NumText" and "UpDownImage" children.
    void Init(engine::GameObject& widget);
    // The held weapon's value of this row (kNoValue without a weapon).
    virtual void SetHolderData(const config::WeaponConfigRow* row);
    // The shown weapon's value, colour and arrow; without a weapon only the unchanged arrow.
    virtual void SetData(const config::WeaponConfigRow* weaponRow);
    virtual void SetUpDownImage(int newValue);

    int curValue = 0;

protected:
    // The row's value of a weapon.
    virtual int ValueOf(const config::WeaponConfigRow& row) const = 0;
    virtual void Write(const config::WeaponConfigRow& row, int value) = 0;
    engine::Text* numText = nullptr;
    engine::Image* upDownImage = nullptr;
};

class AttackWeaponItem final : public WeaponItem {
protected:
    int ValueOf(const config::WeaponConfigRow& row) const override;
    void Write(const config::WeaponConfigRow& row, int value) override;
};

// A longer interval is slower: its arrows point the other way.
class AttackSpeedWeaponItem final : public WeaponItem {
public:
    void SetUpDownImage(int newValue) override;

protected:
    int ValueOf(const config::WeaponConfigRow& row) const override;
    void Write(const config::WeaponConfigRow& row, int value) override;
};

class CriticalChanceWeaponItem final : public WeaponItem {
protected:
    int ValueOf(const config::WeaponConfigRow& row) const override;
    void Write(const config::WeaponConfigRow& row, int value) override;
};

class BulletNumWeaponItem final : public WeaponItem {
protected:
    int ValueOf(const config::WeaponConfigRow& row) const override;
    void Write(const config::WeaponConfigRow& row, int value) override;
};

using WeaponItems = std::array<std::unique_ptr<WeaponItem>, 4>;
// The four rows over the children "WeaponItem1".."WeaponItem4" of the rectangle, in the order
// attack, attack speed, critical chance, bullets; a missing child leaves its row unbound (null).
WeaponItems MakeWeaponItems(engine::GameObject& rect);
// Every row shows the weapon compared with itself (the unchanged arrow).
void ShowWeaponItems(WeaponItems& items, const config::WeaponConfigRow& weapon);

}  // namespace ui
