#pragma once
// The in-run attribute sheet: nine lines read from one character at the moment the sheet opens,
// the held weapon with its comparison rows and descriptions, and the run's light and dark
// factors. The inputs are the character's own values, taken from the simulation between ticks;
// the sheet is not refreshed while open and pauses a single-player run while shown.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/WeaponConfig.h"
#include "platform/engine/Object.h"
#include "sim/math/FP.h"
#include "ui/common/WeaponItems.h"
#include "ui/framework/BaseUIPanel.h"

namespace battle {
class PropertyHolder;
}
namespace engine {
class Button;
class GameObject;
class Image;
class Popup;
class Text;
}  // namespace engine

namespace ui {

struct AttributeSheetInput {
    int maxHP = 0;
    int maxShield = 0;
    int damageLow = 0, damageHigh = 0;
    sim::FP speed;
    int dodge = 0;  // thousandths
    // The held weapon; none without one (lines 4, 8 and 9 then read "0").
    struct Weapon {
        sim::FP attackInterval;        // seconds
        int baseCriticalChance = 0;    // of the container's first skill row
        int addCriticalChance = 0;     // the holder's addition for the weapon's damage type
        int criticalDamageMul = 0;
        int addCriticalDamageMul = 0;
    };
    std::optional<Weapon> weapon;
    // The attack interval condition of the skill holder's first container; none without one.
    struct Condition {
        sim::FP attackDeltaTime;  // seconds
        int attackInterval = 0;   // the condition row's AttackInterval, ms
    };
    std::optional<Condition> condition;
};

// The nine value texts in line order.
std::array<std::string, 9> AttributeSheetLines(const AttributeSheetInput& in);

// How many factor slots a side shows: the light and dark arrays are parallel, so only as far as
// both reach and the slots hold; what lies past that is logged.
int FactorSlotsLaidOut(int lightFactors, int darkFactors, int slots);

// What the sheet reads off a character: the lines' inputs and the held weapon's row (none
// without a weapon).
struct AttributeSheetReading {
    AttributeSheetInput attributes;
    std::shared_ptr<const config::WeaponConfigRow> weapon;
};
[[nodiscard]] AttributeSheetReading ReadAttributeSheet(const battle::PropertyHolder& holder);

class NewCharacterInfoNotification : public BaseUIPanel {
public:
    static constexpr int kWidgetCount = 17;
    static constexpr int kLines = 9;
    static constexpr int kFactorSlots = 6;
    static constexpr const char* kNoFactorError = "没有装配因子！";
    static constexpr const char* kLightLockSprite = "NewCharacterInfoNotification/brFaBarLock";
    static constexpr const char* kDarkLockSprite = "NewCharacterInfoNotification/daFaBarLock";

    using BaseUIPanel::Show;
    void Show(battle::PropertyHolder& holder);
    // The sheet over a reading (Show reads its holder and comes here).
    void ShowReading(const AttributeSheetReading& reading);
    void OnCloseBtnClick();
    void OnClickLightFactorBtn();
    void OnClickDarkFactorBtn();

    [[nodiscard]] battle::PropertyHolder* Holder() const { return holder_.Get(); }
    [[nodiscard]] const std::vector<int>& lightFactorIds() const { return lightFactorIdArray_; }
    [[nodiscard]] const std::vector<int>& darkFactorIds() const { return darkFactorIdArray_; }
    // Factor slots laid out at the last show.
    [[nodiscard]] int factorsShown() const { return factorsShown_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    void UpdateAttributeInfo(const AttributeSheetInput& in);
    void UpdateWeaponInfo(const config::WeaponConfigRow& weapon);
    void UpdateFactorInfo();

    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::GameObject> nomalObj_, accumlateObj_, lightFactorInfoPanel_, darkFactorInfoPanel_;
    engine::Ref<engine::GameObject> weaponInfoGroup_, noneTips_;
    engine::Ref<engine::Text> weaponNameText_, sepicalDesc_, comDesc_;
    engine::Ref<engine::Image> weaponIcon_;
    engine::Ref<engine::Popup> notification_;
    engine::Ref<battle::PropertyHolder> holder_;
    std::vector<engine::Text*> attrValueTextArray_;
    WeaponItems weaponItemArray_;
    std::vector<engine::Image*> LUISpriteArray_, DUISpriteArray_;
    std::vector<engine::Text*> LUINameTextArray_, DUINameTextArray_;
    std::vector<engine::Button*> lightBtnArray_, darkBtnArray_;
    std::vector<int> lightFactorIdArray_, darkFactorIdArray_;
    int factorsShown_ = 0;
};

// The catalogue's opener: the sheet of an existing character.
void ShowNewCharacterInfoNotification(battle::PropertyHolder& holder);

}  // namespace ui
