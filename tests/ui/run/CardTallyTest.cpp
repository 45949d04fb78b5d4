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
#include "ui/run/CardTipsNotification.h"
#include "ui/run/SimpleEquipmentManager.h"

namespace ui::test {
namespace {

using run::SimpleEquipmentManager;

// Fixture shared by the tests below. Each test gets its own tally with an empty card map and no
// weapon set, over freshly loaded sample tables.
class CardTally : public ::testing::Test {
protected:
    void SetUp() override {
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::SkillContainerConfig>("SkillContainerConfig");
        battle::test::LoadSample<config::SkillConfig>("SkillConfig");
        // The reset drops helper state left by an earlier test. Init must stay after the loads,
        // because it indexes the rows that are loaded at that moment.
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();  // the card indexes over the tables just loaded
        // A new manager has no card map at all, so the tests start from an existing but empty one.
        tally.cardNumDic.emplace();
    }
    void TearDown() override { config::ConfigHelper::ResetForTesting(); }
    static config::CardConfig::RowPtr Card(const std::string& id) { return config::CardConfig::Current().Get(id); }
    static config::CardComboConfig::RowPtr Combo(const std::string& id) { return config::CardComboConfig::Current().Get(id); }
    // Adds one copy per id, so an id listed twice counts as two. Calls add up, and the met combos
    // do not change until RefreshComboList runs.
    void Count(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) tally.AddCardNumDic(Card(id));
    }
    // Ids in the order the tally lists them, so comparisons with this result depend on order. It
    // only reads the list and never refreshes it.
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
    // The two copies were booked under Fire_Card1, so asking for the extra card's own id finds
    // none.
    EXPECT_EQ(tally.GetCardNum(Card("Fire_CardEcho")), 0);
    EXPECT_EQ(SimpleEquipmentManager().GetCardNum(Card("Fire_Card1")), 0) << "no card map yet";
}

TEST_F(CardTally, CandidatesComeBackMetOrNotAndEachComboStandsOnce) {
    Count({"Fire_Card1", "Ice_Card1", "Fire_Card1"});
    const auto candidates = tally.RefreshComboList();
    // Combo_FireIce is reached from both Fire_Card1 and Ice_Card1 but counts once; Combo_FireGuard
    // makes the second candidate.
    EXPECT_EQ(candidates.size(), 2u);
    EXPECT_TRUE(candidates.contains(Combo("Combo_FireIce")));
    EXPECT_TRUE(candidates.contains(Combo("Combo_FireGuard")));
    // Combo_FireGuard has its two Fire_Card1 but neither Guard_Card1 nor a weapon, so it is a
    // candidate without being met.
    EXPECT_EQ(Met(), std::vector<std::string>{"Combo_FireIce"});
}

struct WeaponCase {
    // Also used as the test name suffix, so it must be unique within the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    std::vector<std::string> cards;
    std::vector<std::string> weapons;  // set in turn; the last one counts
    std::vector<std::string> met;
};

// GoogleTest finds this through the parameter's namespace and prints the case name in place of the
// raw struct.
void PrintTo(const WeaponCase& c, std::ostream* os) { *os << c.name; }

class CardTallyWeapons : public CardTally, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(CardTallyWeapons, TheCurrentWeaponDecidesTheWeaponBoundCombos) {
    const WeaponCase& c = GetParam();
    Count(c.cards);
    // Weapons go in before the refresh, since the met list is worked out only there.
    for (const std::string& w : c.weapons) tally.SetWeaponSerialize(w);
    tally.RefreshComboList();
    EXPECT_EQ(Met(), c.met);
}

// Each case holds every card its combo needs, so only the weapon can change the result. With
// Pistol and then Sword, Combo_Guard stays unmet: the Pistol's damage type must not linger after
// the swap.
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
    // Both cards are held by now, yet the answer still comes from the refresh made with Fire_Card1
    // alone.
    EXPECT_FALSE(tally.HaveCardCombo(Combo("Combo_FireIce")));
    tally.RefreshComboList();
    EXPECT_TRUE(tally.HaveCardCombo(Combo("Combo_FireIce")));
}


// The combo rows of the tips bubble.
using run::CardComboUIData;

// One number per requirement line, in display order: 0 is unmet, 1 is met only with the added
// card, 2 is met by the tally alone.
std::vector<int> Suitable(const CardComboUIData& row) {
    std::vector<int> out;
    for (const auto& line : row.needItemDataList) out.push_back(line->isSuitable);
    return out;
}

TEST_F(CardTally, AComboTheTallyHasListsEveryRequirementMetAndMarksItOwnedOnlyWithAnAddedCard) {
    Count({"Fire_Card1", "Ice_Card1"});
    tally.RefreshComboList();
    CardComboUIData row;
    // The refresh above put the combo on the met list, which gives kHave rather than a count.
    // Without an added card the row is not marked as owned.
    row.Init(Combo("Combo_FireIce"), tally, nullptr);
    EXPECT_EQ(row.suitableNum, CardComboUIData::kHave);
    EXPECT_FALSE(row.isAlreadyHave);
    EXPECT_EQ(Suitable(row), (std::vector<int>{2, 2}));
    row.Init(Combo("Combo_FireIce"), tally, Card("Ice_Card1"));
    EXPECT_TRUE(row.isAlreadyHave);
}

struct NeedCase {
    const char* name;
    std::vector<std::string> held;
    // Left empty, no weapon is set on the tally.
    std::string weapon;
    std::string combo;
    // Left empty, Init receives a null added card.
    std::string added;
    // One more than the requirements met, or kAllMet once that exceeds the number needed.
    int suitableNum;
    std::vector<int> lines;  // weapons, then damage types, then cards
};

void PrintTo(const NeedCase& c, std::ostream* os) { *os << c.name; }

class ComboRequirements : public CardTally, public ::testing::WithParamInterface<NeedCase> {};

// There is no RefreshComboList here on purpose: the met list stays empty, so the row has to work
// out each requirement itself instead of reporting kHave.
TEST_P(ComboRequirements, CountTheTallyAndTheAddedCard) {
    const NeedCase& c = GetParam();
    Count(c.held);
    if (!c.weapon.empty()) tally.SetWeaponSerialize(c.weapon);
    CardComboUIData row;
    row.Init(Combo(c.combo), tally, c.added.empty() ? nullptr : Card(c.added));
    EXPECT_EQ(row.suitableNum, c.suitableNum);
    EXPECT_EQ(Suitable(row), c.lines);
}

// In the first case one held Fire_Card1 plus the added copy makes the two needed, so that line is
// 1 and the count is 1 + 1 = 2. With Sword and all cards, three requirements are met and 3 + 1
// passes the three needed, giving kAllMet; the Shotgun line stays 0 because either weapon is
// enough. TheDamageTypeHeld reaches only 2 + 1 = 3, so it stays a plain number.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComboRequirements,
    ::testing::Values(
        // Fire-guard: Sword or Shotgun, Fire_Card1 x2, Guard_Card1 x1, three needed.
        NeedCase{"TheAddedCopyMeetsWhatTheOwnDoNot", {"Fire_Card1"}, "", "Combo_FireGuard", "Fire_Card1", 2, {0, 0, 1, 0}},
        NeedCase{"OwnCopiesAlreadyMeetIt", {"Fire_Card1", "Fire_Card1"}, "", "Combo_FireGuard", "Fire_Card1", 2, {0, 0, 2, 0}},
        NeedCase{"TheNamedWeaponHeld", {"Fire_Card1", "Fire_Card1", "Guard_Card1"}, "Sword^", "Combo_FireGuard", "",
                 CardComboUIData::kAllMet, {2, 0, 2, 2}},
        // Guard: damage type 2, Guard_Card1 x2, Card_1 x1, three needed.
        NeedCase{"NoWeaponMeetsNoDamageType", {"Guard_Card1"}, "", "Combo_Guard", "", 1, {0, 0, 0}},
        NeedCase{"TheDamageTypeHeld", {"Guard_Card1"}, "Pistol^", "Combo_Guard", "Card_1", 3, {2, 0, 1}},
        // Fire-ice has no weapon condition: its point and both cards make NeedNum + 1.
        NeedCase{"AllMetWithoutTheComboOn", {"Fire_Card1"}, "", "Combo_FireIce", "Ice_Card1", CardComboUIData::kAllMet, {2, 1}}),
    [](const ::testing::TestParamInfo<NeedCase>& i) { return std::string(i.param.name); });

TEST_F(CardTally, ACardsRowsComeBestFirstAndAnExtraCardShowsItsOrigins) {
    for (const char* card : {"Fire_Card1", "Fire_CardEcho"}) {
        const auto rows = run::CardComboRows(Card(card), tally, nullptr);
        // Must be an ASSERT, because the lines below index both rows. The card id in the message
        // tells which pass of the loop failed.
        ASSERT_EQ(rows.size(), 2u) << card;
        EXPECT_EQ(rows[0]->cardComboRow->ID, "Combo_FireIce");
        EXPECT_EQ(rows[1]->cardComboRow->ID, "Combo_FireGuard");
        EXPECT_FALSE(rows[0]->isEnd);
        // Only the last row of the list carries the end mark.
        EXPECT_TRUE(rows[1]->isEnd);
    }
    // A card that belongs to no combo gives an empty list.
    EXPECT_TRUE(run::CardComboRows(Card("Speed_Card1"), tally, nullptr).empty());
}

}  // namespace
}  // namespace ui::test
