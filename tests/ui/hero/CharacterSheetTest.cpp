// The attribute sheet's nine lines for a table of characters, how far the factor slots are
// laid out for arrays of unequal length, and the sheet itself over its template: a held weapon's
// block and rows, a character without a weapon, the factors of the run and where they are hidden.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/SkillConfig.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "ui/common/CommonFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/hero/CharacterSheet.h"
#include "ui/hero/RegisterHero.h"
#include "ui/widgets/Widgets.h"

namespace ui::test {
namespace {

using W = AttributeSheetInput::Weapon;
using C = AttributeSheetInput::Condition;

// Builds fractions from whole numbers in fixed point, so no floating-point literal enters the
// inputs: Thousandths(5500) is 5.5.
sim::FP Thousandths(int n) { return sim::FP(n) / sim::FP(1000); }

// Checks the pure function from input to text, without a panel. The lines are, in order, health,
// shield, damage range, attacks per second, speed, dodge, change of interval, critical chance and
// critical damage. Most cases alter one thing in a common base, so the lines that differ from the
// first row show what that input affects.
TEST(CharacterSheetTest, TheNineLinesForATableOfCharacters) {
    struct Case {
        const char* name;
        AttributeSheetInput in;
        std::array<std::string, 9> lines;
    };
    // Builds a fresh base for each case and then applies the change. Weapon and condition are
    // filled in first, so a change may write through them or reset them. The base gives 1 / 0.5 =
    // 2.00 attacks per second, (150 + 50) / 10 = 20% chance and (1500 + 50) / 10 = 155% damage,
    // and dodge 95 is cut to 9%.
    auto with = [](auto change) {
        AttributeSheetInput in;
        in.maxHP = 8;
        in.maxShield = 3;
        in.damageLow = 2;
        in.damageHigh = 5;
        in.speed = Thousandths(5500);
        in.dodge = 95;
        in.weapon = W{Thousandths(500), 150, 50, 1500, 50};
        // The interval change compares 0.8 seconds with 1000 thousandths, hence -20%; 1.25 gives
        // +25%, and an equal or zero base gives a plain 0.
        in.condition = C{Thousandths(800), 1000};
        change(in);
        return in;
    };
    // The interval is rounded to two decimals before it is divided: 0.333 becomes 0.33 and gives
    // 3.03, where the unrounded value would give 3.00. An interval of 0.004 becomes 0, and the
    // line then reads 0 instead of dividing by it. Negative speed, dodge and critical sums stop at
    // 0, and damage stops at 1. Without a weapon the critical lines read 0, not 0%.
    const std::vector<Case> cases = {
        {"a weapon", with([](AttributeSheetInput&) {}), {"8", "3", "2-5", "2.00", "5500", "9%", "-20%", "20%", "155%"}},
        {"no weapon", with([](AttributeSheetInput& in) { in.weapon.reset(); }), {"8", "3", "2-5", "0", "5500", "9%", "-20%", "0", "0"}},
        {"damage 0 and 0", with([](AttributeSheetInput& in) { in.damageLow = in.damageHigh = 0; }), {"8", "3", "1-1", "2.00", "5500", "9%", "-20%", "20%", "155%"}},
        {"a negative dodge and speed", with([](AttributeSheetInput& in) { in.dodge = -40; in.speed = Thousandths(-10); }),
         {"8", "3", "2-5", "2.00", "0", "0%", "-20%", "20%", "155%"}},
        {"an interval that rounds to 0", with([](AttributeSheetInput& in) { in.weapon->attackInterval = Thousandths(4); }),
         {"8", "3", "2-5", "0", "5500", "9%", "-20%", "20%", "155%"}},
        {"an interval of a third", with([](AttributeSheetInput& in) { in.weapon->attackInterval = Thousandths(333); }),
         {"8", "3", "2-5", "3.03", "5500", "9%", "-20%", "20%", "155%"}},
        {"a condition without an interval", with([](AttributeSheetInput& in) { in.condition->attackInterval = 0; }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "0", "20%", "155%"}},
        {"no skill holder", with([](AttributeSheetInput& in) { in.condition.reset(); }), {"8", "3", "2-5", "2.00", "5500", "9%", "0", "20%", "155%"}},
        {"an unchanged interval", with([](AttributeSheetInput& in) { in.condition->attackDeltaTime = Thousandths(1000); }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "0", "20%", "155%"}},
        {"a slower interval", with([](AttributeSheetInput& in) { in.condition->attackDeltaTime = Thousandths(1250); }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "+25%", "20%", "155%"}},
        {"a critical chance below 0", with([](AttributeSheetInput& in) { in.weapon->addCriticalChance = -200; in.weapon->addCriticalDamageMul = -2000; }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "-20%", "0%", "0%"}},
    };
    for (const Case& c : cases) EXPECT_EQ(AttributeSheetLines(c.in), c.lines) << c.name;
}

// The count is the smallest of the three numbers: 4 light, 2 dark and 6 slots give 2, and 8 of
// each with 6 slots give 6. That bound keeps a loop over the slots inside both arrays.
TEST(CharacterSheetTest, FactorSlotsReachOnlyAsFarAsBothArraysAndTheSlots) {
    struct Case {
        int light, dark, slots, laidOut;
    };
    const std::vector<Case> cases = {{3, 3, 6, 3}, {0, 0, 6, 0}, {4, 2, 6, 2}, {2, 5, 6, 2}, {8, 8, 6, 6}, {6, 6, 6, 6}, {3, 3, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(FactorSlotsLaidOut(c.light, c.dark, c.slots), c.laidOut) << c.light << "/" << c.dark << "/" << c.slots;
    }
}

// Shows the real panel over small config tables. Tests enter either through ShowReading with a
// prepared reading, which leaves the battle components out, or through
// ShowNewCharacterInfoNotification with a PropertyHolder, which also covers how the reading is
// collected. The factors come from the RoomCustomDataManager singleton in both cases, so each test
// sets them first.
class AttributeSheetPanelTest : public CommonPopupWorld {
protected:
    void SetUp() override {
        // The base goes first because it provides the tables and the world used below.
        CommonPopupWorld::SetUp();
        RegisterHeroPanels();
        // The gun's rows form a chain: the weapon names H_gun, that names C_gun, and that names
        // the skill S_gun and the condition Cd_gun. The names must agree across the tables for the
        // weapon block to find its numbers.
        tables->Table("SkillConfig", {{"S_gun", {{"Damage", "0;5;9"}, {"CriticalChance", "155"}, {"DamageType", "1"},
                                                 {"CriticalDamageMul", "1500"}}}});
        tables->Table("SkillConditionConfig", {{"Cd_gun", {{"AttackInterval", "250"}}}});
        tables->Table("SkillContainerConfig", {{"C_gun", {{"AccumlateSkill", "S_gun"}, {"SkillConditionName", "Cd_gun"}}}});
        tables->Table("SkillHolderConfig", {{"H_gun", {{"SkillContainerName", "C_gun"}}}});
        // Axe has no skill holder and no row in ForgingConfig, which makes it the weapon without a
        // charged attack and without a special.
        tables->Table("WeaponConfig", {{"Gun", {{"SkillHolder", "H_gun"}, {"Rarity", "3"}, {"Name_I2Localize", "Gun_Name"},
                                                {"Introduce_I2Localize", "Gun_Intro"}, {"Sprite", "Weapons/gun"}}},
                                       {"Axe", {{"Rarity", "1"}, {"Name_I2Localize", "Axe_Name"}}}});
        tables->Table("ForgingConfig", {{"Gun", {{"WeaponSpecial_I2Localize", "Gun_Special"}}}});
        tables->Table("MaterialConfig", {{"601", {{"UISpritePathSmall", "Factor/light1"}, {"Name_I2Localize", "light1"}}},
                                         {"602", {{"UISpritePathSmall", "Factor/light2"}, {"Name_I2Localize", "light2"}}},
                                         {"603", {{"UISpritePathSmall", "Factor/light3"}, {"Name_I2Localize", "light3"}}}},
                      true);
        tables->Table("FactorConfig", {{"7", {{"Sprite", "Factor/dark7"}, {"Name_I2Localize", "dark7"}}},
                                       {"8", {{"Sprite", "Factor/dark8"}, {"Name_I2Localize", "dark8"}}}});
        // All rows are declared before this call, which loads them together.
        tables->Load();
        // Lobby is added here so that the last test can switch to it; the tests start in
        // SecondScene, where the factor panels may be shown.
        world.AddScene("Lobby");
        LoadScene("SecondScene");
        // The manager is a singleton that outlives the test, so its two arrays are saved here and
        // put back in TearDown.
        room_ = match::RoomCustomDataManager::Instance().lightFactor;
        darkRoom_ = match::RoomCustomDataManager::Instance().darkFactor;
    }
    void TearDown() override {
        match::RoomCustomDataManager::Instance().lightFactor = room_;
        match::RoomCustomDataManager::Instance().darkFactor = darkRoom_;
        CommonPopupWorld::TearDown();
    }
    // A missing array and an empty one are different inputs: with std::nullopt for both the factor
    // panel stays hidden, while two empty vectors log an error and leave the slots as they were.
    static void Factors(net::IntArray light, net::IntArray dark) {
        match::RoomCustomDataManager::Instance().lightFactor = std::move(light);
        match::RoomCustomDataManager::Instance().darkFactor = std::move(dark);
    }
    // Prepares a reading without a character. A null name leaves both the config row and the
    // weapon numbers unset, which is the unarmed case. Otherwise the numbers are the same for any
    // weapon, so Gun and Axe differ only in their config rows. Damage, speed, dodge and condition
    // keep their defaults.
    static AttributeSheetReading Reading(const char* weapon) {
        AttributeSheetReading r;
        r.attributes.maxHP = 8;
        r.attributes.maxShield = 3;
        if (weapon != nullptr) {
            r.weapon = config::WeaponConfig::Current().TryGet(weapon);
            r.attributes.weapon = AttributeSheetInput::Weapon{sim::FP(1) / sim::FP(4), 155, 0, 1500, 0};
        }
        return r;
    }
    // Errors of the factor layout (the stand-in atlas logs its missing sprites too).
    int SheetErrors() const {
        return static_cast<int>(std::count_if(tables->errors.begin(), tables->errors.end(), [](const std::string& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that does not scan the rest of the message.
            return e.rfind("NewCharacterInfoNotification:", 0) == 0;
        }));
    }
    // Looks the popup up by name on each call, so it is to be used once the panel has been shown.
    static UIDriver Sheet() { return UIDriver::ForPopup(UINotificationUtil::NewCharacterInfoNotification); }
    // Expected texts go through the same translation as terms do, so the checks do not depend on
    // which language is loaded.
    static std::string T(const std::string& term) { return core::Utils::GetTranslationSafely(term); }

    net::IntArray room_, darkRoom_;
};

// Follows one panel through two weapons and its close button. The second ShowReading has to
// replace what the first left behind, such as the charged mark and the special text.
TEST_F(AttributeSheetPanelTest, AHeldWeaponShowsItsBlockRowsAndDescriptions) {
    Factors(std::nullopt, std::nullopt);
    auto& panel = UINotificationUtil::PanelOf<NewCharacterInfoNotification>(UINotificationUtil::NewCharacterInfoNotification);
    panel.ShowReading(Reading("Gun"));
    Settle();
    const UIDriver d = Sheet();
    EXPECT_TRUE(d.State("").visible);
    EXPECT_TRUE(d.State("WeaponInfoGroup").active);
    EXPECT_FALSE(d.State("NoneTips").active);
    // An interval of 1/4 gives 4.00. The chance of 155 is rounded to 16%, unlike dodge, where 95
    // is cut to 9%. With no damage in the reading the range is 1-1, and with no condition the
    // seventh line is 0.
    const std::vector<std::string> lines = {"8", "3", "1-1", "4.00", "0", "0%", "0", "16%", "150%"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(d.ReadText("AttributeGroup/ValueItem" + std::to_string(i + 1) + "/Value"), lines[i]) << "line " << i + 1;
    }
    // The weapon compared with itself: its own values.
    const std::string rows = "WeaponInfoGroup/WeaponInfoItemRect/WeaponItem";
    // This row takes the 5 and 9 from the gun's Damage entry, so it differs from the 1-1 in the
    // attribute lines above, which come from the reading.
    EXPECT_EQ(d.ReadText(rows + "1/NumText"), "5-9");
    EXPECT_EQ(d.ReadText(rows + "2/NumText"), T("快"));
    EXPECT_EQ(d.ReadText(rows + "3/NumText"), "16%");
    EXPECT_EQ(d.ReadText(rows + "4/NumText"), T("无"));
    // C_gun names a skill under AccumlateSkill, and that makes the attack a charged one; the two
    // marks exclude each other.
    EXPECT_TRUE(d.State("WeaponInfoGroup/AccumlateObj").active) << "a charged attack";
    EXPECT_FALSE(d.State("WeaponInfoGroup/NomalObj").active);
    EXPECT_EQ(d.ReadText("WeaponInfoGroup/WeaponNameText"), T(config::WeaponConfig::GetI2LocalizeTerm("Gun_Name")));
    EXPECT_EQ(d.ReadText("WeaponInfoGroup/ComDesc"), T(config::WeaponConfig::GetI2LocalizeTerm("Gun_Intro")));
    // The heading and the special are translated separately and then joined, so the joined text is
    // not itself a term.
    EXPECT_EQ(d.ReadText("WeaponInfoGroup/SepicalDesc"),
              T("NewForging_001") + T(config::ForgingConfig::GetI2LocalizeTerm("Gun_Special")));
    EXPECT_FALSE(d.State("LightFactorInfoPanel").active) << "a run without factors";

    // A weapon no recipe names has no special; one without a charge list shows the normal mark.
    panel.ShowReading(Reading("Axe"));
    Settle();
    EXPECT_EQ(d.ReadText("WeaponInfoGroup/SepicalDesc"), T("NoSpecialInfomation"));
    EXPECT_TRUE(d.State("WeaponInfoGroup/NomalObj").active);
    EXPECT_FALSE(d.State("WeaponInfoGroup/AccumlateObj").active);

    d.Click("CloseBtn");
    Settle();
    EXPECT_FALSE(d.State("").visible);
}

// Goes through the public entry point with a bare hero: a PropertyHolder and a CharacterHealth on
// one object, and no EquipmentManager. The panel has to find the health beside the holder and
// treat the absent equipment as no weapon.
TEST_F(AttributeSheetPanelTest, ACharacterWithoutAWeaponShowsTheTipAndZeroes) {
    Factors(std::nullopt, std::nullopt);
    engine::GameObject& o = world.World().CreateObject("Hero");
    auto& holder = o.AddComponent<battle::PropertyHolder>();
    auto& health = o.AddComponent<battle::CharacterHealth>();
    health.maxHP = 12;
    health.maxShield = 4;
    holder.dodgeProbaility = 95;
    ShowNewCharacterInfoNotification(holder);
    Settle();
    const UIDriver d = Sheet();
    auto& panel = UINotificationUtil::PanelOf<NewCharacterInfoNotification>(UINotificationUtil::NewCharacterInfoNotification);
    // The panel keeps the address of the very holder it was given, not a copy.
    EXPECT_EQ(panel.Holder(), &holder);
    EXPECT_FALSE(d.State("WeaponInfoGroup").active);
    EXPECT_TRUE(d.State("NoneTips").active);
    const std::vector<std::pair<int, std::string>> lines = {{1, "12"}, {2, "4"}, {3, "1-1"}, {4, "0"}, {6, "9%"}, {7, "0"}, {8, "0"}, {9, "0"}};
    for (const auto& [line, text] : lines) {
        EXPECT_EQ(d.ReadText("AttributeGroup/ValueItem" + std::to_string(line) + "/Value"), text) << "line " << line;
    }
}

// Collects the attributes from live components and checks which bonuses are added to the weapon's
// own numbers.
TEST_F(AttributeSheetPanelTest, TheSheetReadsTheCharacterAndTheWeaponInHand) {
    Factors(std::nullopt, std::nullopt);
    engine::GameObject& gun = world.World().CreateObject("Gun");
    // The gun, and the hero below, are switched off before their components are added, so the
    // sheet has to read from inactive objects.
    gun.SetActive(false);
    auto& weapon = gun.AddComponent<battle::weapons::BulletWeapon>();
    weapon.weaponRow = config::WeaponConfig::Current().TryGet("Gun");
    // A raw pointer that owns nothing: the loaded SkillConfig has to keep the row alive for as
    // long as the weapon uses it.
    weapon.skillRow = config::SkillConfig::Current().TryGet("S_gun").get();
    engine::GameObject& o = world.World().CreateObject("Hero");
    o.SetActive(false);
    auto& holder = o.AddComponent<battle::PropertyHolder>();
    o.AddComponent<battle::CharacterHealth>().maxHP = 20;
    o.AddComponent<battle::equipment::EquipmentManager>().weapon = &weapon;
    // Damage type 1 is the gun's: its bonuses count, another type's do not.
    holder.attack = 2;
    holder.addDamage = 1;
    holder.addDamageByDamageTypeDic[1] = 3;
    holder.addDamageByDamageTypeDic[2] = 100;
    holder.addCriticalChange = 5;
    holder.addCriticalChanceByDamageType[1] = 40;
    holder.addCriticalDamageMulByDamageType[1] = 100;
    ShowNewCharacterInfoNotification(holder);
    Settle();
    const UIDriver d = Sheet();
    EXPECT_TRUE(d.State("WeaponInfoGroup").active);
    // The gun's skill container has no interval condition here: t is 0 and the rate reads "0".
    const std::vector<std::pair<int, std::string>> lines = {{1, "20"}, {3, "11-15"}, {4, "0"}, {7, "0"}, {8, "20%"}, {9, "160%"}};
    // Damage 5 to 9 gains 2 + 1 + 3 and becomes 11-15; the 100 held for type 2 would show at once
    // if it were counted. Critical chance is 155 + 5 + 40 = 200, so 20%, and critical damage is
    // 1500 + 100 = 1600, so 160%.
    for (const auto& [line, text] : lines) {
        EXPECT_EQ(d.ReadText("AttributeGroup/ValueItem" + std::to_string(line) + "/Value"), text) << "line " << line;
    }
    // The weapon block stays at the weapon's own 5-9, without the character's bonuses.
    EXPECT_EQ(d.ReadText("WeaponInfoGroup/WeaponInfoItemRect/WeaponItem1/NumText"), "5-9");
}

// One panel is reused for all the cases, so slots filled by one case must return to the lock
// picture in the next. The order matters at the end too: the last case fills all six slots, and
// the check with empty arrays relies on that.
TEST_F(AttributeSheetPanelTest, TheRunsFactorsFillTheSlotsAsFarAsBothArraysReach) {
    struct Case {
        const char* name;
        net::IntArray light, dark;
        int shown;  // slots with names
        // The error is expected when the arrays differ in length, when one is missing, or when
        // there are more factors than slots. In each of these the slots that can be filled still
        // are.
        bool errorLogged;
    };
    const std::vector<Case> cases = {
        {"two parallel factors", std::vector<int>{601, 602}, std::vector<int>{7, 8}, 2, false},
        {"a shorter dark array", std::vector<int>{601, 602, 603}, std::vector<int>{7}, 1, true},
        {"no dark array", std::vector<int>{601}, std::nullopt, 0, true},
        {"more factors than slots", std::vector<int>{601, 602, 603, 601, 602, 603, 601}, std::vector<int>{7, 8, 7, 8, 7, 8, 7}, 6, true},
    };
    auto& panel = UINotificationUtil::PanelOf<NewCharacterInfoNotification>(UINotificationUtil::NewCharacterInfoNotification);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count below covers this layout alone.
        tables->errors.clear();
        Factors(c.light, c.dark);
        panel.ShowReading(Reading(nullptr));
        const UIDriver d = Sheet();
        EXPECT_TRUE(d.State("LightFactorInfoPanel").active);
        // Both panels are shown even when the dark array is missing; all slots are then locked.
        EXPECT_TRUE(d.State("DarkFactorInfoPanel").active);
        EXPECT_EQ(panel.factorsShown(), c.shown);
        EXPECT_EQ(SheetErrors(), c.errorLogged ? 1 : 0);
        // Goes over all the slots, not just the filled ones, to catch a name or picture left from
        // the case before.
        for (int slot = 1; slot <= NewCharacterInfoNotification::kFactorSlots; ++slot) {
            const std::string light = "LightFactorInfoPanel/LightFactorRect/Factor" + std::to_string(slot);
            const std::string dark = "DarkFactorInfoPanel/DarkFactorRect/Factor" + std::to_string(slot);
            const bool named = slot <= c.shown;
            EXPECT_EQ(d.State(light + "/NameText").active, named) << slot;
            EXPECT_EQ(d.State(dark + "/NameText").active, named) << slot;
            const std::string lightSprite = social::SpritePathOf(d.Get(light + "/Icon"));
            const std::string darkSprite = social::SpritePathOf(d.Get(dark + "/Icon"));
            if (named) {
                // Both arrays are dereferenced only for named slots. The case without a dark array
                // expects 0 of them, so the empty optional is never read. Light ids start at 601
                // and their pictures at light1, hence the 600 taken off; dark ids match their
                // picture numbers directly.
                const int id = (*c.light)[static_cast<std::size_t>(slot - 1)];
                EXPECT_EQ(lightSprite, "Factor/light" + std::to_string(id - 600)) << slot;
                EXPECT_EQ(darkSprite, "Factor/dark" + std::to_string((*c.dark)[static_cast<std::size_t>(slot - 1)])) << slot;
            } else {
                EXPECT_EQ(lightSprite, NewCharacterInfoNotification::kLightLockSprite) << slot;
                EXPECT_EQ(darkSprite, NewCharacterInfoNotification::kDarkLockSprite) << slot;
            }
        }
    }

    // An empty factor list logs and keeps what the slots showed.
    tables->errors.clear();
    // Present but empty arrays are not treated as no factors: this exact message is logged, and
    // slot 6 keeps its name from the case with seven factors.
    Factors(std::vector<int>{}, std::vector<int>{});
    panel.ShowReading(Reading(nullptr));
    EXPECT_NE(std::find(tables->errors.begin(), tables->errors.end(), NewCharacterInfoNotification::kNoFactorError), tables->errors.end());
    EXPECT_TRUE(Sheet().State("LightFactorInfoPanel/LightFactorRect/Factor6/NameText").active);

    // In the lobby both panels are hidden.
    Factors(std::vector<int>{601}, std::vector<int>{7});
    // The factors are set to a valid pair, so only the scene can be the reason that both panels
    // are hidden.
    LoadScene("Lobby");
    // The panel is fetched again after the scene change, so nothing depends on the earlier
    // reference still being valid.
    UINotificationUtil::PanelOf<NewCharacterInfoNotification>(UINotificationUtil::NewCharacterInfoNotification).ShowReading(Reading(nullptr));
    EXPECT_FALSE(Sheet().State("LightFactorInfoPanel").active);
    EXPECT_FALSE(Sheet().State("DarkFactorInfoPanel").active);
}

}  // namespace
}  // namespace ui::test
