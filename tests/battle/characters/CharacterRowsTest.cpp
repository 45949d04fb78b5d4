// The rules of the character tables' columns, from the tables' own edge cases.
#include <gtest/gtest.h>

#include "CharacterTestSupport.h"
#include "battle/characters/CharacterRows.h"

namespace battle::test {
namespace {

using namespace config;
namespace CR = CharacterRows;
using AdditionList = std::vector<std::shared_ptr<const AdditionRow>>;

// Checks how cells of the character tables turn into keys, changed rows, prices and sigil counts.
// SetUp loads the sample tables before each test; some tests then put a few lines of their own in
// place of a table. Additions are built as rows with only the columns under test filled in, and
// applied to a base row or a container list. The results must be copies, so several tests also
// check that the table's own rows have not changed.
class CharacterRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadCharacterSamples();
        LoadSample<SkillContainerConfig>("SkillContainerConfig");
    }
    static std::shared_ptr<AdditionRow> Addition() { return std::make_shared<AdditionRow>(); }
    static ConfigList<int32_t> Ints(std::vector<int32_t> v) { return std::make_shared<std::vector<int32_t>>(std::move(v)); }
    static ConfigList<std::string> Strings(std::vector<std::string> v) {
        return std::make_shared<std::vector<std::string>>(std::move(v));
    }
};

TEST_F(CharacterRowsTest, ComposedKeysSplitIntoBaseAndNumber) {
    EXPECT_EQ(CR::StripTrailingDigits("Rover12"), "Rover");
    EXPECT_EQ(CR::StripTrailingDigits("Rover"), "Rover");
    std::string role;
    // Starts at -1 so that a 0 below can only come from the call.
    int number = -1;
    CR::SplitSkinId("BloodMage12", role, number);
    EXPECT_EQ(role, "BloodMage");
    EXPECT_EQ(number, 12);
    CR::SplitSkinId("BloodMage", role, number);
    // An id without trailing digits means skin 0, the base skin.
    EXPECT_EQ(number, 0);
    // Regression: a number past int.MaxValue overflowed (signed); it names the base skin.
    for (const char* id : {"BloodMage99999999999", "BloodMage2147483648"}) {
        number = -1;
        CR::SplitSkinId(id, role, number);
        EXPECT_EQ(role, "BloodMage") << id;
        EXPECT_EQ(number, 0) << id;
    }
    // The largest number an int can hold is still read as it stands; one more, 2147483648 above,
    // falls back to 0.
    CR::SplitSkinId("BloodMage2147483647", role, number);
    EXPECT_EQ(number, 2147483647);
    EXPECT_EQ(CR::StrengthenId(2, 1), 30001);
    EXPECT_EQ(CR::GetHeroRow("BloodMage", 0)->ID, "BloodMage");
    // Number 0 uses the bare role as the key, other numbers are appended to it. A numbered row
    // that is absent gives null, but an absent base row throws.
    EXPECT_EQ(CR::GetHeroRow("BloodMage", 2)->ID, "BloodMage2");
    EXPECT_EQ(CR::GetHeroRow("BloodMage", 9), nullptr);
    EXPECT_THROW((void)CR::GetHeroRow("Nobody", 0), ConfigError);
}

TEST_F(CharacterRowsTest, SkinsOfAMatchAndOfTheLobby) {
    // The base row is not counted: BloodMage and BloodMage1 both exist, yet the result is 1.
    EXPECT_EQ(CR::CountSkins("BloodMage"), 1);
    // In a match skin 0 has no row of its own and gives null, whereas the lobby returns the base
    // row. Callers have to handle the null.
    EXPECT_EQ(CR::MatchSkinRow("BloodMage", 0), nullptr);
    EXPECT_EQ(CR::LobbySkinRow("BloodMage", 0)->ID, "BloodMage");
    EXPECT_EQ(CR::MatchSkinRow("BloodMage", 1)->ID, "BloodMage1");
    // One past the counted skins throws, unlike skin 0, which gives null.
    EXPECT_THROW((void)CR::MatchSkinRow("BloodMage", 2), ConfigError);
}

TEST_F(CharacterRowsTest, EmptyCellsStandForTheirDefaults) {
    PropertyConfig::Row row;
    row.CardCapacity = 2;
    EXPECT_EQ(CR::SavePlayerTimeMs(row), 2000);
    EXPECT_EQ(CR::BossVSSprite(row), "VSNotification/BossSamael");
    // 2 - 5 would be -3; the capacity stops at 0.
    EXPECT_EQ(CR::CardCapacity(row, -5), 0);
    row.BaseMoveSpeed = 5500;
    // Only whole steps count: 5500 gives no point and 6000 gives the first.
    EXPECT_EQ(CR::SpeedPoints(row), 0);
    row.BaseMoveSpeed = 6000;
    EXPECT_EQ(CR::SpeedPoints(row), 1);
    row.DodgeProbability = 59;
    // The part beyond the last full step is dropped, so 59 is worth one point and is not rounded
    // up.
    EXPECT_EQ(CR::AgilityPoints(row), 1);
}

TEST_F(CharacterRowsTest, AdditionsApplyToACopyInListOrder) {
    const auto base = PropertyConfig::Current().Get("BloodMage");
    // Two strengthen points on health apply the health row twice.
    const auto health = PropertyAdditionConfig::Current().Get("BloodMage_Health");
    const auto blade = PropertyAdditionConfig::Current().Get("Talent_Blade1");
    auto weapon = Addition();
    weapon->IsBaseWeaponOverride = true;
    weapon->BaseWeaponOverride = "Shotgun";
    auto ignored = Addition();
    ignored->SkillHolderOverride = "Rage_Holder";  // without its flag: ignored
    // Additions run from left to right. The health row is listed twice and adds its one Strength
    // both times, and the weapon's override comes after blade, so the order of the list decides
    // which override stays.
    const auto row = CR::CreateNewRow(*base, AdditionList{health, health, blade, weapon, ignored});
    EXPECT_EQ(row->ID, "BloodMage");
    EXPECT_EQ(row->Strength, base->Strength + 2);
    EXPECT_EQ(row->BaseWeapon, "Shotgun") << "the later override wins";
    EXPECT_EQ(row->BaseSkillHolder, "Sword_Holder");
    // The base row still has its own weapon, which shows that the additions worked on the copy.
    EXPECT_EQ(base->BaseWeapon, "Pistol");

    const auto copy = CR::CreateNewRow(*base, AdditionList{});
    ASSERT_TRUE(copy->BaseCard);
    EXPECT_EQ(*copy->BaseCard, *base->BaseCard);
    // Even without additions the lists are copied, not shared, so a later change to the copy's
    // cards cannot reach the table.
    EXPECT_NE(copy->BaseCard, base->BaseCard) << "equal, but separate lists";
}

TEST_F(CharacterRowsTest, CardOperationsRunInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> start;  // "-" for no list
        // Operation 0 adds the card at the same position in cards, and 1 removes one.
        std::vector<int32_t> ops;
        std::vector<std::string> cards;
        std::vector<std::string> result;
    };
    // With X held, adding makes X, A, X; removing then takes the first X and leaves A, X. Removing
    // the last one, or all of them, would give a different list, so this case fixes which copy
    // goes.
    const Case cases[] = {
        {"add then remove, X absent", {"A"}, {0, 1}, {"X", "X"}, {"A"}},
        {"add then remove, X held", {"X", "A"}, {0, 1}, {"X", "X"}, {"A", "X"}},
        {"operation 2 does nothing", {"A"}, {2}, {"X"}, {"A"}},
        {"no list yet: created", {"-"}, {0}, {"X"}, {"X"}},
    };
    for (const Case& c : cases) {
        PropertyConfig::Row base;
        // The marker leaves TalentCard null instead of empty, so the case tests that an add
        // creates the list.
        if (c.start != std::vector<std::string>{"-"}) base.TalentCard = Strings(c.start);
        auto add = Addition();
        add->TalentCardOperation = Ints(c.ops);
        add->TalentCard = Strings(c.cards);
        const auto row = CR::CreateNewRow(base, AdditionList{add});
        ASSERT_TRUE(row->TalentCard) << c.name;
        EXPECT_EQ(*row->TalentCard, c.result) << c.name;
    }
    PropertyConfig::Row base;
    auto cardsOnly = Addition();
    cardsOnly->BaseCard = Strings({"X"});
    EXPECT_FALSE(CR::CreateNewRow(base, AdditionList{cardsOnly})->BaseCard) << "cards without operations change nothing";
    auto missing = Addition();
    // Two operations but one card: the second finds no card at its position and throws.
    missing->BaseCardOperation = Ints({0, 0});
    missing->BaseCard = Strings({"X"});
    EXPECT_THROW((void)CR::CreateNewRow(base, AdditionList{missing}), std::out_of_range);
}

TEST_F(CharacterRowsTest, HooksRewriteCopiesOfTheContainers) {
    const auto& table = SkillContainerConfig::Current();
    std::vector<ContainerRowPtr> containers{table.Get("Pistol_Attack"), table.Get("Shotgun_Attack"),
                                            table.Get("Shotgun_Blast")};
    // Keeps the old pointers, so the test can tell an untouched row from an equal copy.
    const std::vector<ContainerRowPtr> original = containers;
    auto first = Addition();
    // One count per container, and the hooks are dealt out in order: the first takes A, the second
    // none, the third B and C.
    first->SkillHolderSkillHookOperation = Ints({1, 0, 2});
    first->SkillHolderSkillHook = Strings({"A", "B", "C"});
    auto later = Addition();
    // The second addition changes a different column of the third container, so that row must keep
    // the B and C from the first addition.
    later->SkillHolderAccumlateSkillHookOperation = Ints({0, 0, 1});
    later->SkillHolderAccumlateSkillHook = Strings({"D"});
    const AdditionList list{first, later};
    CR::SetSkillContainerConfigList(containers, &list);
    EXPECT_EQ(*containers[0]->Skill, (std::vector<std::string>{"A"}));
    EXPECT_EQ(containers[1], original[1]) << "count 0 leaves the table's row";
    EXPECT_EQ(*containers[2]->Skill, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(*containers[2]->AccumlateSkill, (std::vector<std::string>{"D"}));
    // The rewritten containers are new rows put into the caller's vector; the table still gives
    // its original skills.
    EXPECT_EQ(*table.Get("Pistol_Attack")->Skill, (std::vector<std::string>{"Pistol_Shoot"}));
    EXPECT_EQ(*table.Get("Shotgun_Blast")->AccumlateSkill, (std::vector<std::string>{"Shotgun_BlastShoot"}));

    auto tooMany = Addition();
    // Four counts for three containers are refused, even though the first three are 0.
    tooMany->SkillHolderSkillHookOperation = Ints({0, 0, 0, 1});
    tooMany->SkillHolderSkillHook = Strings({"A"});
    const AdditionList bad{tooMany};
    EXPECT_THROW(CR::SetSkillContainerConfigList(containers, &bad), std::invalid_argument);
    auto short_ = Addition();
    // A count of 2 with a single hook is refused as well, so counts and hooks have to add up.
    short_->SkillHolderSkillHookOperation = Ints({2});
    short_->SkillHolderSkillHook = Strings({"A"});
    const AdditionList bad2{short_};
    EXPECT_THROW(CR::SetSkillContainerConfigList(containers, &bad2), std::invalid_argument);
}

TEST_F(CharacterRowsTest, SkinPricesFollowTheLadder) {
    SkinConfig::Row row;
    row.UnlockMoneyType = 0;
    // The number of owners picks the step: none pays 600 and sees 400 next, two pay 200. Beyond
    // the end the last price stays, so five owners also pay 200 with no next step.
    row.UnlockMoneyNum = Ints({600, 400, 200});
    struct Case {
        int owners, price;
        bool hasNext;
        int next;
    };
    for (const Case& c : {Case{0, 600, true, 400}, Case{2, 200, false, 0}, Case{5, 200, false, 0}}) {
        const CR::SkinPrice p = CR::GetSkinPrice(row, c.owners);
        EXPECT_TRUE(p.forSale);
        EXPECT_EQ(p.price, c.price) << c.owners;
        EXPECT_EQ(p.hasNext, c.hasNext) << c.owners;
        EXPECT_EQ(p.next, c.next) << c.owners;
    }
    // Money type -1 takes the skin off sale, although its prices are still filled in.
    row.UnlockMoneyType = -1;
    EXPECT_FALSE(CR::GetSkinPrice(row, 0).forSale);
}

TEST_F(CharacterRowsTest, TheSkinBrowserWrapsAndStepsOverAHiddenSkin) {
    // Rows for skins 1 and 2 and 4 of a hero; 3 is missing, so 4 is never offered; 1 is hidden.
    // 152 cells: the key, 150 empty cells, IsShow.
    const auto line = [](const std::string& id, int isShow) { return id + std::string(151, '$') + std::to_string(isShow); };
    // A 1 in IsShow is what hides a skin here, despite the column's name.
    SkinConfig::LoadInstance(line("Rover", 0) + "\n" + line("Rover1", 1) + "\n" + line("Rover2", 0) + "\n" + line("Rover4", 0));
    // Counting stops at the first gap: 1 and 2 exist, 3 does not. The hidden skin 1 still counts.
    EXPECT_EQ(CR::CountSkins("Rover"), 2);
    // From 0 the step lands on 1, which is hidden, and goes on in the same direction to 2.
    EXPECT_EQ(CR::StepSkinPage("Rover", 0, 1), 2) << "the hidden skin 1 is stepped over";
    EXPECT_EQ(CR::StepSkinPage("Rover", 2, 1), 0) << "wraps after the last counted skin";
    // Going back from 0 wraps to the last counted skin; from 2 the hidden 1 is passed again and
    // the step ends at 0.
    EXPECT_EQ(CR::StepSkinPage("Rover", 0, -1), 2);
    EXPECT_EQ(CR::StepSkinPage("Rover", 2, -1), 0);
}

TEST_F(CharacterRowsTest, SigilSlotsFamiliesAndForging) {
    // The two numbers have to match unless the first is 0: (2, 2) fits and (2, 1) does not, while
    // (0, 3) does.
    EXPECT_TRUE(CR::SlotTakesSigil(0, 3));
    EXPECT_TRUE(CR::SlotTakesSigil(2, 2));
    EXPECT_FALSE(CR::SlotTakesSigil(2, 1));
    // The "_Name" part and its digits are cut out whatever their case, and text after them is
    // kept, so Fire_NAME1_Ice becomes Fire_Ice.
    EXPECT_EQ(CR::SigilFamilyStem("Fire_Name3"), "Fire");
    EXPECT_EQ(CR::SigilFamilyStem("Fire_NAME1_Ice"), "Fire_Ice");
    // The last two cells are how many sigils a forging takes and the id it makes: row 1 turns
    // three of 1 into one of 2. The zeros in row 3 end the chain, and rows 7 and 8 turn into each
    // other.
    PetSigilConfig::LoadInstance("1$1$0$$$$A_Name0$$0$3$2\n2$1$1$$$$A_Name1$$0$3$3\n3$1$2$$$$A_Name2$$0$0$0\n"
                                 "7$2$0$$$$B_Name0$$0$1$8\n8$2$1$$$$B_Name1$$0$1$7");
    const std::map<int, int> out = CR::ForgePreview({{1, 10}, {2, 1}});
    // 10 of 1 give 3 of 2 (1 left); 4 of 2 give 1 of 3 (1 left).
    EXPECT_EQ(out.at(1), 1);
    // The one already held joins the three just forged before the next step is worked out; without
    // it there would be none of 2 left over.
    EXPECT_EQ(out.at(2), 1);
    EXPECT_EQ(out.at(3), 1);
    // Two rows that forge into each other one for one end after a bounded number of passes.
    const std::map<int, int> cycle = CR::ForgePreview({{7, 2}});
    // Only the sum is checked, because which of the two ids ends up with the sigils depends on the
    // number of passes. One for one keeps the total at 2.
    EXPECT_EQ(cycle.at(7) + cycle.at(8), 2);
}

}  // namespace
}  // namespace battle::test
