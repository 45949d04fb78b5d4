// Reward buffs kept in step with numeric conditions on the character: thresholds, counted
// steps, limits with placeholders, either-or groups, and the owning buff switched off and on.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/PropertyBuffSkill4.h"
#include "battle/buffs/SatisfiedManager.h"
#include "common/LogCapture.h"

#include <algorithm>

namespace battle::buffs::test {
namespace {

using Ids = std::vector<std::string>;

// Character 1 with gold and a matching weapon damage type. Each test adds an owning buff, changes
// gold or hp, and counts the reward buffs that its condition row has put on the character.
class SatisfiedBuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        // As the tests show, CompareType 2 means at least, 3 at most and 4 strictly above;
        // ItemType 2 is gold and 5 is hp. EveryNum grants one set of AddBuffSkill per full step.
        LoadTable("SatisfiedConfig",
                  {
                      {"Gold100", {{"CompareType", "2"}, {"ItemType", "2"}, {"Num", "100"}, {"AddBuffSkill", "R1;R2"}}},
                      {"Per100", {{"EveryItemType", "2"}, {"EveryNum", "100"}, {"AddBuffSkill", "R1"}}},
                      {"Above300", {{"CompareType", "4"}, {"ItemType", "2"}, {"Num", "300"}, {"EveryItemType", "2"},
                                    {"EveryNum", "100"}, {"AddBuffSkill", "R1"}}},
                      {"Limit2", {{"EveryItemType", "2"}, {"EveryNum", "100"}, {"NumLimit", "2"}, {"AddBuffSkill", "R1"}}},
                      {"Either", {{"CompareType", "2;2;3;3"}, {"ItemType", "2;5;2;5"}, {"Num", "1000;50;10;60"},
                                  {"OrLength", "2"}, {"AddBuffSkill", "R1"}}},
                      {"Bad", {{"CompareType", "2"}, {"ItemType", "8"}, {"Num", "1"}, {"AddBuffSkill", "R1"}}},
                      {"NoItemTypes", {{"CompareType", "2"}, {"Num", "1"}, {"AddBuffSkill", "R1"}}},
                      {"ShortNum", {{"CompareType", "2;2"}, {"ItemType", "2;2"}, {"Num", "1"}, {"AddBuffSkill", "R1"}}},
                      {"NoRewards", {{"EveryItemType", "2"}, {"EveryNum", "100"}}},
                  });
        std::vector<Row> rows{{"R1", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                              {"R2", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}}};
        // Every condition row gets an owning buff named On plus its id. A new row in
        // SatisfiedConfig must be listed here too, or there is no buff to add for it.
        for (const char* id : {"Gold100", "Per100", "Above300", "Limit2", "Either", "Bad", "NoItemTypes", "ShortNum", "NoRewards"}) {
            rows.push_back({std::string("On") + id,
                            {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "-1"}, {"SatisfiedConfig", id},
                             {"TriggerByWeaponDamageType", "1"}}});
        }
        LoadTable("BuffSkillConfig", rows);
        s.Add(1);
        // Matches the TriggerByWeaponDamageType of the owning rows; with another type the owner is
        // switched off and grants nothing.
        s.characters.weaponDamageTypes[1] = {1};
        H().moneyData.emplace();
    }
    PropertyHolder& H() { return *s[1].holder; }
    // Counts live reward buffs by the first letter of their row id, so reward ids must start with
    // R and no other row may. Entries with index -1 are no longer live and are skipped before
    // their skill is read.
    int Rewards() {
        int n = 0;
        for (const auto& d : s.Buffs(1).buffSkillDataList) n += d->index != -1 && d->skill->row->Id[0] == 'R' ? 1 : 0;
        return n;
    }
    // Gives the first manager of the first live owning buff. The reference is only good while that
    // buff lives, and a test should have one owner at a time.
    SatisfiedManager& Manager() {
        for (const auto& d : s.Buffs(1).buffSkillDataList) {
            if (auto* b = dynamic_cast<PropertyBuffSkill4*>(d->skill); b != nullptr && d->index != -1) {
                return *b->satisfiedManagerList->at(0);
            }
        }
        throw std::logic_error("no manager");
    }
    // Tests that build scenes of their own drop this one first: one world at a time.
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    // Dangles once owned_ is reset, and H, Rewards and Manager all go through it, so a test that
    // drops the scene can use none of them.
    BuffScene& s = *owned_;
};

TEST_F(SatisfiedBuffsTest, RewardSetsFollowTheGold) {
    struct Case {
        const char* row;
        std::vector<std::pair<int, int>> goldAndRewards;
    };
    // Gold moves both up and down so that sets are removed as well as added. OnAbove300 counts its
    // steps from the threshold: 300 is not above it, 450 gives (450 - 300) / 100 = 1 set, and 520
    // gives 2.
    const Case cases[] = {
        {"OnGold100", {{99, 0}, {100, 2}, {250, 2}, {99, 0}}},
        {"OnPer100", {{250, 2}, {99, 0}, {250, 2}, {460, 4}}},
        {"OnAbove300", {{250, 0}, {300, 0}, {450, 1}, {520, 2}}},
        {"OnLimit2", {{500, 2}, {300, 2}, {100, 1}}},
    };
    for (const Case& c : cases) {
        // Only the first pass has a scene to destroy; later ones reset an empty pointer. The new
        // scene needs its own character, money and weapon type, since those from SetUp went with
        // the old one.
        owned_.reset();
        BuffScene scene;
        scene.Add(1);
        scene[1].holder->moneyData.emplace();
        scene.characters.weaponDamageTypes[1] = {1};
        scene.AddBuff(1, c.row);
        for (const auto& [gold, rewards] : c.goldAndRewards) {
            scene[1].holder->SetMoney(gold);
            int n = 0;
            for (const auto& d : scene.Buffs(1).buffSkillDataList) n += d->index != -1 && d->skill->row->Id[0] == 'R';
            EXPECT_EQ(n, rewards) << c.row << " gold " << gold;
        }
    }
}

TEST_F(SatisfiedBuffsTest, SetsOverTheLimitArePlaceholdersRemovedFirst) {
    s.AddBuff(1, "OnLimit2");
    H().SetMoney(500);
    // A copy, because the next SetMoney changes the manager's list. Gold 500 makes five sets: two
    // real entries up to NumLimit, then three of -1.
    const std::vector<int> entries = Manager().addBuffSkillList;
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(std::vector<int>(entries.begin() + 2, entries.end()), (std::vector<int>{-1, -1, -1}));
    H().SetMoney(300);
    // Three sets remain, cut from the back, so two placeholders go first. Equal indices show that
    // the two real rewards were left alone, not removed and added again.
    EXPECT_EQ(Manager().addBuffSkillList, std::vector<int>(entries.begin(), entries.begin() + 3));
    EXPECT_EQ(Rewards(), 2);
}

TEST_F(SatisfiedBuffsTest, EitherGroupHoldsByItself) {
    s.AddBuff(1, "OnEither");
    // Group 1: gold >= 1000 and hp >= 50; group 2: gold <= 10 and hp <= 60 (hp is 100).
    H().SetMoney(5);
    s[1].health->SetCurHP(60);
    // The test announces the hp change itself, with 5 as the hp item type; the gold changes need
    // no such call here.
    H().RefreshSatisfied(static_cast<SatisfiedCheckType>(5));
    EXPECT_EQ(Rewards(), 1);
    // Gold 1000 and hp 60 now satisfy the first group while the second fails on gold. The count
    // stays at one, since the reward hangs on either group holding and not on how many do.
    H().SetMoney(1000);  // now conditions 1, 2 hold but not 3
    EXPECT_EQ(Rewards(), 1);
    // Gold still passes in group 1 and hp in group 2, but neither group is complete, so one
    // passing condition from each is not enough.
    s[1].health->SetCurHP(40);
    H().RefreshSatisfied(static_cast<SatisfiedCheckType>(5));
    EXPECT_EQ(Rewards(), 0);
}

TEST_F(SatisfiedBuffsTest, SwitchingTheOwnerOffAndOnRestoresTheSameSets) {
    s.AddBuff(1, "OnPer100");
    H().SetMoney(300);
    EXPECT_EQ(Rewards(), 3);
    s.characters.weaponDamageTypes[1] = {2};
    // Makes the owner look at the changed weapon type. Switching off must also take its condition
    // off the holder, which the empty satisfiedList checks.
    s.Buffs(1).CheckAllAddProperty();
    EXPECT_EQ(Rewards(), 0);
    EXPECT_TRUE(H().satisfiedList.empty());
    s.characters.weaponDamageTypes[1] = {1};
    s.Buffs(1).CheckAllAddProperty();
    // Gold was not set again, so the three sets are counted from the current 300 at the moment of
    // switching on.
    EXPECT_EQ(Rewards(), 3);
}

// Regression: empty or short condition lists and an empty reward list were read past their
// ends; such a row now names its column and is never satisfied, and no rewards are no sets.
TEST_F(SatisfiedBuffsTest, UnpairedListsAreLoggedAndNeverSatisfied) {
    // The number of CompareType entries sets how many the other lists need. A null message means
    // that the log is not checked for that row.
    const std::pair<const char*, const char*> cases[] = {
        {"OnNoItemTypes", "SatisfiedConfig NoItemTypes ItemType needs 1 entries, has 0"},
        {"OnShortNum", "SatisfiedConfig ShortNum Num needs 2 entries, has 1"},
        {"OnNoRewards", nullptr},
    };
    for (const auto& [id, logged] : cases) {
        SCOPED_TRACE(id);
        // Enough gold to pass Num 1 and to make ten steps of 100, so zero rewards cannot come from
        // a lack of gold.
        H().SetMoney(1000);
        // Must exist before AddBuff to catch its message, and is new for each row so that an
        // earlier message cannot satisfy a later check.
        testcommon::LogCapture log;
        const int buff = s.AddBuff(1, id);
        s.Buffs(1).CheckAllAddProperty();
        EXPECT_EQ(Rewards(), 0);
        if (logged != nullptr) {
            const auto entries = log.Entries();
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == logged; }));
        }
        s.Buffs(1).Delete(buff);
    }
}

// Unlike a short list, which is logged and tolerated, an item type with no condition class, here
// 8, throws out of AddBuff.
TEST_F(SatisfiedBuffsTest, ConditionWithoutAClassFailsTheBuff) {
    try {
        s.AddBuff(1, "OnBad");
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "SatisfiedConfig暂不支持8 ItemType");
    }
}

}  // namespace
}  // namespace battle::buffs::test
