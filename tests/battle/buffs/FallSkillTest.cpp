// The drop skill: picks on the skill stream, counts per player, passes by visibility, the delay
// before a drop, and answers that arrive after a newer drop started.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/FallSkill.h"
#include "common/LogCapture.h"
#include "sim/math/SaturatingInt.h"

#include <algorithm>

namespace battle::buffs::test {
namespace {

using sim::TDVector2;

// Holds the skill's spot requests back until a test calls Answer, which lets the test change
// things between a request and its reply. Items and table drops go into one log, so their order
// can be checked too.
class RecordingFall final : public IFallWorld {
public:
    std::vector<std::string> log;
    // The number of spots asked for, with the callback that takes them. Answer leaves the entry in
    // place, so indices stay stable and a test clears the list itself.
    std::vector<std::pair<int, std::function<void(const std::vector<TDVector2>&)>>> pending;
    // Three players, so a drop with one copy for each asks for three times the spots.
    std::vector<int> players{1, 2, 3};
    // Empty by default, which sends UseSkill down the delayed path; a position makes the drop
    // happen at once.
    std::optional<TDVector2> npc;

    std::optional<TDVector2> TalkingNpcPosition(int) override { return npc; }
    std::optional<TDVector2> HolderPosition(int) override { return TDVector2(FP(4), FP(5)); }
    std::optional<TDVector2> UserPosition(const skills::SkillUser&) override { return std::nullopt; }
    int OwningPlayer(int holderIndex) override { return holderIndex; }
    bool HolderExists(int) override { return true; }
    // Logs only the place and the owner. The table lists are ignored, so "tables at" lines show
    // that the table part of a drop ran, whatever the row's lists hold.
    void FallAction(const config::ConfigList<std::string>&, const config::ConfigList<std::string>&,
                    const config::ConfigList<std::string>&, const TDVector2& p, int owner) override {
        log.push_back("tables at " + std::to_string(p.x.AsInt()) + " for " + std::to_string(owner));
    }
    // Doubling makes the gold scaling visible in the spot count, and it saturates: 1500000000
    // becomes 2147483647 instead of wrapping to a negative number.
    int CalculateFallGoldNum(int count) override { return sim::SatMul(count, 2); }
    std::vector<int> PlayerOrder() override { return players; }
    void RequestDropPositions(const TDVector2&, int count,
                              std::function<void(const std::vector<TDVector2>&)> done) override {
        pending.emplace_back(count, std::move(done));
    }
    void CreateItem(int type, const std::string& id, const TDVector2& p, int canSee, const TDVector2&, int owner) override {
        log.push_back(std::to_string(type) + ":" + id + " @" + std::to_string(p.x.AsInt()) + " see " +
                      std::to_string(canSee) + " owner " + std::to_string(owner));
    }
    // Spot k lies at x = k, so the "@" part of an item's log line tells which of the answered
    // spots it took.
    void Answer(std::size_t i) {
        std::vector<TDVector2> positions;
        for (int k = 0; k < pending[i].first; ++k) positions.emplace_back(FP(k), FP(0));
        pending[i].second(positions);
    }
};

class FallSkillTest : public ::testing::Test {
protected:
    // The class name and the rows must be in place before Make creates a skill. The fixed seed
    // keeps the weighted picks the same from run to run.
    void SetUp() override {
        FallSkill::Register();
        sim::TDRandom::RandomSeed = 5;
        sim::TDRandom::Init();
        LoadTable("GoldConfig", {{"Coin", {{"Type", "0"}}}});
        // Probabilities of 0 and 100 make most picks certain: "0;0;100" can only give C, and
        // "100;0" only A. FallType decides who sees the items: -1 gives everyone one shared copy,
        // 0 gives each player a copy, and 1 gives the items to the owner.
        LoadTable("SkillConfig",
                  {
                      {"Always3", {{"ClassName", "FallSkill"}, {"Damage", "200;0;0"}, {"ItemId", "A;B;C"},
                                   {"Type", "1;1;1"}, {"Num", "1;1;1"}, {"Probability", "0;0;100"}, {"FallType", "-1"}}},
                      {"PerPlayer", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A;Coin"},
                                     {"Type", "1;2"}, {"Num", "1;1"}, {"Probability", "70;30"}, {"Surelynum", "2"},
                                     {"FallType", "0"}}},
                      {"Owned", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A;B"}, {"Type", "1;1"},
                                 {"Num", "1;1"}, {"Probability", "100;0"}, {"FallType", "1"}}},
                      {"NoTypes", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A;B"}, {"Num", "1;1"},
                                   {"Probability", "50;50"}, {"FallType", "1"}}},
                      {"ShortNum", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A;B"}, {"Type", "1;1"},
                                    {"Num", "1"}, {"Probability", "0;100"}, {"FallType", "1"}}},
                      {"Stunned", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A"}, {"Type", "1"},
                                   {"Num", "1"}, {"Probability", "100"}, {"FallType", "1"}, {"HitCannotUseTime", "400"}}},
                      // Rows asking for more spots than a level holds.
                      {"Huge", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A"}, {"Type", "1"},
                                {"Num", "2000000000"}, {"Probability", "100"}, {"FallType", "1"}}},
                      {"TwoLarge", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A;B"}, {"Type", "1;1"},
                                    {"Num", "2000000000;2000000000"}, {"Probability", "100;100"}, {"FallType", "1"}}},
                      {"LargeGold", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "Coin"}, {"Type", "2"},
                                     {"Num", "1500000000"}, {"Probability", "100"}, {"FallType", "1"}}},
                      {"ManyPlayers", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A"}, {"Type", "1"},
                                       {"Num", "400"}, {"Probability", "100"}, {"FallType", "0"}}},
                      {"AtTheBound", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A;B"}, {"Type", "1;1"},
                                      {"Num", "600;400"}, {"Probability", "100;100"}, {"FallType", "1"}}},
                      {"ManyDraws", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "A;B"}, {"Type", "1;1"},
                                     {"Num", "1;1"}, {"Probability", "50;50"}, {"Surelynum", "2000000000"}, {"FallType", "1"}}},
                      {"MissingGold", {{"ClassName", "FallSkill"}, {"Damage", "0;0;0"}, {"ItemId", "Gold_Missing;A"},
                                       {"Type", "2;1"}, {"Num", "5;1"}, {"Probability", "100;100"}, {"FallType", "1"}}},
                  });
        FallSkill::SetFallWorld(peer.world, &fall);
    }
    // The world keeps a pointer to the recorder, and fall is destroyed before peer, so the link is
    // cut first.
    void TearDown() override { FallSkill::SetFallWorld(peer.world, nullptr); }
    std::unique_ptr<skills::BaseSkill> Make(const std::string& id) {
        return skills::BaseSkill::Create(peer.world, id, nullptr, nullptr);
    }

    // A clock and timer of its own, which stand still until a test moves now and calls Update. The
    // callbacks capture this, so the struct must not be copied or moved.
    struct Peer {
        FP now;
        sim::SyncTimer timer{nullptr, "SyncTimer", [this] { return now; }};
        skills::SkillWorld world;
        Peer() {
            world.timer = &timer;
            world.now = [this] { return now; };
        }
    } peer;
    RecordingFall fall;
};

TEST_F(FallSkillTest, DropWaitsForTheDamageDelayAndIsSeenByEveryone) {
    auto skill = Make("Always3");
    skill->UseSkill(7);
    EXPECT_TRUE(fall.log.empty());
    // The row's Damage starts with 200, a delay of 200 ms, and one fifth of a second reaches it.
    // Without the Update call the timer would not notice that the clock moved.
    peer.now = FP(1) / FP(5);
    peer.timer.Update();
    ASSERT_EQ(fall.pending.size(), 1u);
    EXPECT_EQ(fall.pending[0].first, 1);
    fall.Answer(0);
    // The position is the holder's, x = 4. The skill was used by 7, yet a drop for everyone is
    // logged with owner 0.
    EXPECT_EQ(fall.log, (std::vector<std::string>{"tables at 4 for 0", "1:C @0 see -1 owner 0"}));
}

TEST_F(FallSkillTest, OneCopyPerPlayerWithGoldScaledByTheLevel) {
    auto skill = Make("PerPlayer");
    auto& drop = dynamic_cast<FallSkill&>(*skill);
    // Calling Fall directly skips the delay, so the request is pending as soon as it returns.
    drop.Fall(TDVector2(FP(1), FP(1)), 7);
    EXPECT_EQ(drop.createIndexList.size(), 2u);  // two picks by weight always take both
    ASSERT_EQ(fall.pending.size(), 1u);
    // A needs one spot and the coin two, after the level doubles its count of one, for each of
    // three players: nine in all.
    EXPECT_EQ(fall.pending[0].first, (1 + 2) * 3);
    fall.Answer(0);
    int made = 0;
    for (const auto& line : fall.log) made += line.find(" see ") != std::string::npos ? 1 : 0;
    // Only item lines contain " see ", so the table line is not counted. Two items for three
    // players make six; the doubled gold count asks for more spots but creates no extra pick-ups.
    EXPECT_EQ(made, 6);
}

// Regression: all pending answers read the skill's one pick list, so an answer that came after
// a newer drop created the newer drop's items.
TEST_F(FallSkillTest, EachAnswerCreatesTheItemsOfItsOwnRequest) {
    auto first = Make("Owned");
    dynamic_cast<FallSkill&>(*first).Fall(TDVector2(FP(0), FP(0)), 3);
    // Index 1 is B. The answer must still create A, which shows that the request carries its own
    // picks instead of reading this list again.
    dynamic_cast<FallSkill&>(*first).createIndexList = {1};  // a newer drop overwrote the picks
    fall.Answer(0);
    EXPECT_EQ(fall.log.back(), "1:A @0 see 3 owner 3");
}

// Regression: a drop row without a type (or a count) for each item read past its lists; the
// tables still drop, the listed items do not, and the row and the column are named.
TEST_F(FallSkillTest, ARowWithoutATypeAndACountPerItemDropsNoItems) {
    // The needed length is the number of entries in ItemId, two in both rows. The expected text
    // names the row, the column and both lengths.
    const std::pair<const char*, const char*> cases[] = {{"NoTypes", "SkillConfig NoTypes Type needs 2 entries, has 0"},
                                                         {"ShortNum", "SkillConfig ShortNum Num needs 2 entries, has 1"}};
    for (const auto& [id, logged] : cases) {
        SCOPED_TRACE(id);
        // Both cases share the fixture's recorder, so lines of the first would otherwise show up
        // in the second.
        fall.log.clear();
        testcommon::LogCapture log;
        auto skill = Make(id);
        dynamic_cast<FallSkill&>(*skill).Fall(TDVector2(FP(1), FP(1)), 3);
        EXPECT_EQ(fall.log, (std::vector<std::string>{"tables at 1 for 3"}));
        EXPECT_TRUE(fall.pending.empty());
        const auto entries = log.Entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == logged; }));
    }
}

// Regression: Num "2000000000" asked the drop-spot job for two billion spots, and two large
// counts (or a count times the players) overflowed the int sum.
TEST_F(FallSkillTest, ARowAskingForMoreSpotsThanALevelHoldsIsRefusedByName) {
    struct Case {
        const char* id;
        const char* logged;  // empty: not refused
        int spots;           // asked of the spot job when not refused
    };
    // The sums saturate before the bound is checked. Huge still fits an int and is reported as
    // written; two counts of 2000000000 do not fit and show as 2147483647; 400 for each of three
    // players is 1200. The bound itself is allowed: 600 + 400 = 1000 passes.
    const Case cases[] = {
        {"Huge", "SkillConfig Huge Num: 2000000000 drop spots, more than the 1000 a level holds; its items are not dropped", 0},
        {"TwoLarge", "SkillConfig TwoLarge Num: 2147483647 drop spots, more than the 1000 a level holds; its items are not dropped", 0},
        // The level doubles the gold: the product saturates too.
        {"LargeGold", "SkillConfig LargeGold Num: 2147483647 drop spots, more than the 1000 a level holds; its items are not dropped", 0},
        {"ManyPlayers", "SkillConfig ManyPlayers Num: 1200 drop spots, more than the 1000 a level holds; its items are not dropped", 0},
        {"AtTheBound", "", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fall.pending.clear();
        testcommon::LogCapture log;
        auto skill = Make(c.id);
        dynamic_cast<FallSkill&>(*skill).Fall(TDVector2(FP(1), FP(1)), 3);
        const auto entries = log.Entries();
        if (*c.logged == '\0') {
            ASSERT_EQ(fall.pending.size(), 1u);
            EXPECT_EQ(fall.pending[0].first, c.spots);
            EXPECT_TRUE(entries.empty());
        } else {
            EXPECT_TRUE(fall.pending.empty());
            // Exactly one line: a refused row is reported once, not once per item.
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].second, c.logged);
        }
    }
}

TEST_F(FallSkillTest, DrawsPastTheBoundAreCutAndAMissingGoldRowLeavesOnlyItsItemOut) {
    {
        // The capture has its own block so that it ends before the next one begins and the two
        // skills' lines stay apart.
        testcommon::LogCapture log;
        auto skill = Make("ManyDraws");
        auto& drop = dynamic_cast<FallSkill&>(*skill);
        drop.Fall(TDVector2(FP(1), FP(1)), 3);
        // Two entries after 1000 draws: an item is picked at most once, so draws beyond the number
        // of items add nothing.
        EXPECT_EQ(drop.createIndexList.size(), 2u);
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_EQ(log.Entries()[0].second, "SkillConfig ManyDraws Surelynum: 2000000000 draws, using 1000");
    }
    fall.pending.clear();
    fall.log.clear();
    testcommon::LogCapture log;
    auto skill = Make("MissingGold");
    dynamic_cast<FallSkill&>(*skill).Fall(TDVector2(FP(1), FP(1)), 3);
    ASSERT_EQ(fall.pending.size(), 1u);
    // The five spots of the item without a gold row are left out of the request as well, so A
    // takes spot 0.
    EXPECT_EQ(fall.pending[0].first, 1);
    fall.Answer(0);
    EXPECT_EQ(fall.log, (std::vector<std::string>{"tables at 1 for 3", "1:A @0 see 3 owner 3"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].second, "SkillConfig MissingGold ItemId: GoldConfig Gold_Missing 找不到");
}

TEST_F(FallSkillTest, TalkingCharacterDropsAtOnceAtTheNpc) {
    fall.npc = TDVector2(FP(9), FP(0));
    auto skill = Make("Always3");
    // No timer update follows, so everything checked below happened inside this call.
    skill->UseSkill(7);
    EXPECT_EQ(fall.log.front(), "tables at 9 for 0");
    EXPECT_EQ(fall.pending.size(), 1u);
}

// Runs one skill first for a bullet and then for a character. The order matters, because the
// second use leaves the character unable to use skills, which would hide a wrong result for the
// bullet.
TEST_F(FallSkillTest, ACharacterDroppingTakesItsOwnStatesAtOnceABulletDoesNot) {
    BuffScene scene;
    Character& c = scene.Add(7);
    // UseSkill is given only the index 7, so the holder is registered under that index for the
    // skill to act on.
    PropertyManager::Instance().Register(7, *c.holder);
    auto skill = Make("Stunned");
    skills::SkillUser bullet;
    bullet.kind = skills::SkillUserKind::Bullet;
    skill->InitUserSkillObj(&bullet, nullptr);
    skill->UseSkill(7);
    EXPECT_TRUE(c.states->CanUseSkillMonster()) << "a bullet's drop leaves the character alone";

    skills::SkillUser self;
    self.kind = skills::SkillUserKind::Character;
    skill->InitUserSkillObj(&self, nullptr);
    skill->UseSkill(7);
    // Neither clock has moved since the call, so the row's HitCannotUseTime took hold at once and
    // not through the drop's delay.
    EXPECT_FALSE(c.states->CanUseSkillMonster());
}

}  // namespace
}  // namespace battle::buffs::test
