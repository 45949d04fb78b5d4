// The card tally panels preview combos with: extra cards count as their origin, a combo reached
// from two cards is tested once, the weapon's damage types are only the current weapon's, and
// the met combos are those of the last refresh.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/SkillConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"
#include "ui/run/SimpleEquipmentManager.h"

namespace ui::test {
namespace {

using run::SimpleEquipmentManager;

class CardTally : public ::testing::Test {
protected:
    void SetUp() override {
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::SkillContainerConfig>("SkillContainerConfig");
        battle::test::LoadSample<config::SkillConfig>("SkillConfig");
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();  // the card indexes over the tables just loaded
        tally.cardNumDic.emplace();
    }
    void TearDown() override { config::ConfigHelper::ResetForTesting(); }
    static config::CardConfig::RowPtr Card(const std::string& id) { return config::CardConfig::Current().Get(id); }
    static config::CardComboConfig::RowPtr Combo(const std::string& id) { return config::CardComboConfig::Current().Get(id); }
    void Count(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) tally.AddCardNumDic(Card(id));
    }
    std::vector<std::string> Met() const {
        std::vector<std::string> ids;
        for (const auto& c : tally.cardComboList()) ids.push_back(c->ID);
        return ids;
    }
    SimpleEquipmentManager tally;
};

TEST_F(CardTally, AnExtraCardCountsAsItsOrigin) {
    Count({"Fire_CardEcho", "Fire_CardEcho"});
    EXPECT_EQ(tally.GetCardNum(Card("Fire_Card1")), 2);
    EXPECT_EQ(tally.GetCardNum(Card("Fire_CardEcho")), 0);
    EXPECT_EQ(SimpleEquipmentManager().GetCardNum(Card("Fire_Card1")), 0) << "no card map yet";
}

TEST_F(CardTally, CandidatesComeBackMetOrNotAndEachComboStandsOnce) {
    Count({"Fire_Card1", "Ice_Card1", "Fire_Card1"});
    const auto candidates = tally.RefreshComboList();
    EXPECT_EQ(candidates.size(), 2u);
    EXPECT_TRUE(candidates.contains(Combo("Combo_FireIce")));
    EXPECT_TRUE(candidates.contains(Combo("Combo_FireGuard")));
    EXPECT_EQ(Met(), std::vector<std::string>{"Combo_FireIce"});
}

struct WeaponCase {
    const char* name;
    std::vector<std::string> cards;
    std::vector<std::string> weapons;  // set in turn; the last one counts
    std::vector<std::string> met;
};

void PrintTo(const WeaponCase& c, std::ostream* os) { *os << c.name; }

class CardTallyWeapons : public CardTally, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(CardTallyWeapons, TheCurrentWeaponDecidesTheWeaponBoundCombos) {
    const WeaponCase& c = GetParam();
    Count(c.cards);
    for (const std::string& w : c.weapons) tally.SetWeaponSerialize(w);
    tally.RefreshComboList();
    EXPECT_EQ(Met(), c.met);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, CardTallyWeapons,
    ::testing::Values(WeaponCase{"NoWeaponMeetsNoWeaponBoundCombo", {"Guard_Card1", "Guard_Card1", "Card_1"}, {}, {}},
                      WeaponCase{"ADamageTypeTheWeaponHas", {"Guard_Card1", "Guard_Card1", "Card_1"}, {"Pistol^3"}, {"Combo_Guard"}},
                      WeaponCase{"ADamageTypeTheWeaponLacks", {"Guard_Card1", "Guard_Card1", "Card_1"}, {"Sword^"}, {}},
                      WeaponCase{"OnlyTheLastWeaponsTypes", {"Guard_Card1", "Guard_Card1", "Card_1"}, {"Pistol^", "Sword^"}, {}},
                      WeaponCase{"ANamedWeapon", {"Fire_Card1", "Fire_Card1", "Guard_Card1"}, {"Sword^"}, {"Combo_FireGuard"}},
                      WeaponCase{"AnotherWeapon", {"Fire_Card1", "Fire_Card1", "Guard_Card1"}, {"Pistol^"}, {}},
                      WeaponCase{"NoWeaponAgain", {"Fire_Card1", "Fire_Card1", "Guard_Card1"}, {"Sword^", ""}, {}}),
    [](const ::testing::TestParamInfo<WeaponCase>& i) { return std::string(i.param.name); });

TEST_F(CardTally, TheMetCombosAreThoseOfTheLastRefresh) {
    Count({"Fire_Card1"});
    tally.RefreshComboList();
    Count({"Ice_Card1"});
    EXPECT_FALSE(tally.HaveCardCombo(Combo("Combo_FireIce")));
    tally.RefreshComboList();
    EXPECT_TRUE(tally.HaveCardCombo(Combo("Combo_FireIce")));
}

}  // namespace
}  // namespace ui::test
