// The container's adding rules (refresh, clearing, replacement, kind, avoidance, prerequisites,
// stacking limit, delayed start, duration bonuses), expiry at exact ticks, and the base buff's
// contract (buff types, conditions, effects, extra buffs, periodic ticks).
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "common/LogCapture.h"

namespace battle::buffs::test {
namespace {

class BuffContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        // The probes write through static pointers into this fixture's log; TearDown resets them
        // so that they do not outlast it.
        ProbeBuff::log = &log;
        ProbeTickBuff::log = &log;
        LoadTable("BottleConfig", {{"P", {}}, {"Q", {}}});
        // Durations, delays and intervals are in milliseconds, and a Duration of -1 means without
        // end. Cells with several values separate them by semicolons, and paired cells such as
        // ClearBuffSkill and ClearBuffSkillNum match by position.
        LoadTable("BuffSkillConfig",
                  {
                      {"T5", {{"ClassName", "ProbeBuff"}, {"Duration", "2000"}, {"BuffType", "5"}}},
                      {"T5b", {{"ClassName", "ProbeBuff"}, {"Duration", "4000"}, {"BuffType", "5"}}},
                      {"T5forever", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "5"}}},
                      {"T6", {{"ClassName", "ProbeBuff"}, {"Duration", "2000"}, {"BuffType", "6"}}},
                      {"Refresh5", {{"ClassName", "ProbeBuff"}, {"Duration", "1000"}, {"RefreshBuffTypeDuration", "5"}}},
                      {"X", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                      {"Clear2", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"ClearBuffSkill", "X;NoSuchRow"},
                                  {"ClearBuffSkillNum", "2;1"}}},
                      {"ClearAll", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"ClearBuffSkill", "X"},
                                    {"ClearBuffSkillNum", "-1"}}},
                      {"ClearNone", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"ClearBuffSkill", "X"},
                                     {"ClearBuffSkillNum", "0"}}},
                      {"BottleDelete_P", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"ClearBuffSkill", "P"},
                                          {"ClearBuffSkillNum", "1"}}},
                      {"Limit2", {{"ClassName", "ProbeBuff"}, {"Duration", "1000"}, {"BuffCanAddTotalNum", "2"}}},
                      {"Delay", {{"ClassName", "ProbeBuff"}, {"Duration", "1000"}, {"DelayTriggerTime", "500"}}},
                      {"DelayLimit", {{"ClassName", "ProbeBuff"}, {"Duration", "1000"}, {"DelayTriggerTime", "500"},
                                      {"BuffCanAddTotalNum", "1"}, {"PreBuffType", "7"}}},
                      {"DelayLimitNew", {{"ClassName", "ProbeBuff"}, {"Duration", "1000"}, {"BuffCanAddTotalNum", "1"}}},
                      {"Pre7", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"PreBuffType", "7"}}},
                      {"Type7", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "7"}}},
                      {"Time4", {{"ClassName", "ProbeBuff"}, {"Duration", "3000"}, {"BuffType", "4"}}},
                      {"A", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                      {"B", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                      {"Kind", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"CharacterBuffType", "3"}}},
                      {"Twice3", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "3;3"}}},
                      {"Weapon2", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"TriggerByWeaponDamageType", "2"}}},
                      {"Tick", {{"ClassName", "ProbeTickBuff"}, {"Duration", "-1"}, {"Interval", "1000"}}},
                      {"Extra", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"ExtraBuffSkill", "A;Limit2;Limit2;Limit2"}}},
                      {"Shown", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"EffectPrefab", "fx/a;fx/b"},
                                 {"Effect", "fx/once"}, {"AddSound", "snd"}, {"IsDeadRemove", "0"}}},
                      {"DeadGone", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"IsDeadRemove", "1"}}},
                      {"Hud", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"UIStateSprite", "bar"},
                               {"UISingleSprite", "icon"}, {"UISpecialSprite", "grid"}}},
                      {"NoClass", {{"ClassName", "NotABuff"}, {"Duration", "-1"}}},
                      {"AutoOne", {{"ClassName", "UpdatePropertyBuffSkill"}, {"Duration", "-1"}, {"Interval", "100"},
                                   {"AutoUseSkillParam", "500"}, {"BuffCanAddTotalNum", "1"}, {"BuffType", "9"}}},
                  });
        s.Add(1);
        s.Add(2);
    }
    void TearDown() override {
        ProbeBuff::log = nullptr;
        ProbeTickBuff::log = nullptr;
    }
    // Lists the live buffs as "id#index" in list order, which need not be index order. An entry
    // with index -1 no longer counts as a buff and is skipped.
    std::vector<std::string> Live(int who) {
        std::vector<std::string> ids;
        for (const auto& d : s.Buffs(who).buffSkillDataList) {
            if (d->index != -1) ids.push_back(d->skill->row->Id + "#" + std::to_string(d->index));
        }
        return ids;
    }

    // Declared before the scene, so it is destroyed after it and can still take lines while buffs
    // go away.
    std::vector<std::string> log;
    // Tests that build scenes of their own drop this one first: one world at a time.
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    // Bound once to the first scene. A test that resets owned_ must not touch s, Live or s.AddBuff
    // afterwards and has to work with its own scene.
    BuffScene& s = *owned_;
};

using Ids = std::vector<std::string>;

TEST_F(BuffContainerTest, RefreshRowRestartsOwnDurationsOfListedTypesAndIsNeverAdded) {
    s.AddBuff(1, "T5");
    s.AddBuff(1, "T5b");
    s.AddBuff(1, "T6");
    s.AddBuff(1, "T5forever");
    s.RunUntil(Ms(1500));
    // The refresh row returns -1 like a refused buff, although it has done its work. At 1500 ms
    // each type 5 buff gets its own full duration again: T5 now ends at 3500 ms and T5b at 5500
    // ms.
    EXPECT_EQ(s.AddBuff(1, "Refresh5"), -1);
    const auto& list = s.Buffs(1).buffSkillDataList;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->destroyTime, Ms(1500) + Ms(2000));
    EXPECT_EQ(list[1]->destroyTime, Ms(1500) + Ms(4000));
    EXPECT_EQ(list[2]->destroyTime, Ms(2000));  // type 6 untouched
    EXPECT_EQ(list[3]->destroyTime, -FP::One);  // without end stays without end
}

TEST_F(BuffContainerTest, ClearingRemovesTheOldestOfAGroupByCount) {
    struct Case {
        const char* row;
        Ids left;
    };
    // The three X take indices 0 to 2 and the clearing row takes 3. A count of 2 removes X#0 and
    // X#1, -1 removes the whole group and 0 removes none. NoSuchRow in Clear2 matches nothing and
    // does no harm.
    const Case cases[] = {
        {"Clear2", {"X#2", "Clear2#3"}},
        {"ClearAll", {"ClearAll#3"}},
        {"ClearNone", {"X#0", "X#1", "X#2", "ClearNone#3"}},
    };
    for (const Case& c : cases) {
        owned_.reset();
        BuffScene scene;
        scene.Add(1);
        for (int i = 0; i < 3; ++i) scene.AddBuff(1, "X");
        scene.AddBuff(1, c.row);
        // The loop below reads the raw list without skipping index -1, so the tick must come first
        // for removed entries to have left it.
        scene.Tick();
        Ids ids;
        for (const auto& d : scene.Buffs(1).buffSkillDataList) ids.push_back(d->skill->row->Id + "#" + std::to_string(d->index));
        EXPECT_EQ(ids, c.left) << c.row;
    }
}

TEST_F(BuffContainerTest, PotionClearingDropsSlotsByCountAndKeepsPairs) {
    s.characters.weaponDamageTypes[1] = {};
    // Slots pair by position: P with 3, Q with 1, P with 2. Clearing one P drops the first P
    // together with its 3, which leaves Q with 1 and P with 2.
    s.characters.potions[1] = PotionSlots{{"P", "Q", "P"}, {3, 1, 2}};
    s.AddBuff(1, "BottleDelete_P");
    const PotionSlots& slots = s.characters.potions[1];
    EXPECT_EQ(slots.bottleLeftList, (std::vector<std::string>{"Q", "P"}));
    EXPECT_EQ(slots.bottleLeftTimesList, (std::vector<int>{1, 2}));
}

TEST_F(BuffContainerTest, StackingLimitRefusesUntilOneEnds) {
    EXPECT_EQ(s.AddBuff(1, "Limit2"), 0);
    EXPECT_EQ(s.AddBuff(1, "Limit2"), 1);
    // A refused add uses up no index: the next accepted one below gets 2, not 3.
    EXPECT_EQ(s.AddBuff(1, "Limit2"), -1);
    EXPECT_EQ(s.Buffs(1).buffNumDic.at("Limit2"), 2);
    // Delete gives the count back at once; no tick is needed before the next add.
    s.Buffs(1).Delete(0);
    EXPECT_EQ(s.AddBuff(1, "Limit2"), 2);
    s.RunUntil(Ms(1000));
    // At zero the entry stays in the map, otherwise at() would throw here.
    EXPECT_EQ(s.Buffs(1).buffNumDic.at("Limit2"), 0);
}

TEST_F(BuffContainerTest, DelayedBuffKeepsItsIndexAndCanBeCancelledBeforeItStarts) {
    // The index is handed out at the request, so the caller can cancel the buff while it still
    // waits.
    const int k = s.AddBuff(1, "Delay");
    EXPECT_EQ(k, 0);
    EXPECT_TRUE(Live(1).empty());
    s.RunUntil(Ms(450));
    EXPECT_TRUE(Live(1).empty());
    s.Tick();  // 0.5 s
    EXPECT_EQ(Live(1), Ids{"Delay#0"});
    // The duration runs from the delayed start and not from the request: 500 + 1000 = 1500 ms.
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[0]->destroyTime, Ms(500) + Ms(1000));

    const int k2 = s.AddBuff(1, "Delay");
    // Deletes by the same index while the buff still waits, before any tick has run since the
    // request.
    s.Buffs(1).Delete(k2);
    s.RunUntil(Ms(2000));
    EXPECT_TRUE(Live(1).empty());
    EXPECT_TRUE(s.Buffs(1).delayActiveBuffSkillDataList.empty());
}

// Regression: a delayed buff refused at its start kept its stacking count, and a replaced one
// gave it back under the wrong id.
TEST_F(BuffContainerTest, DelayedBuffRefusedAtStartGivesItsCountBackUnderTheRequestedId) {
    // Accepted at request (the prerequisite is checked there too), refused at the start.
    const int type7 = s.AddBuff(1, "Type7");
    EXPECT_NE(s.AddBuff(1, "DelayLimit"), -1);
    // The count is taken at the request, so waiting buffs already weigh on the stacking limit.
    EXPECT_EQ(s.Buffs(1).buffNumDic.at("DelayLimit"), 1);
    // Takes the prerequisite away while DelayLimit waits. The check is made again at 500 ms,
    // refuses the start and returns the count.
    s.Buffs(1).Delete(type7);
    s.RunUntil(Ms(500));
    EXPECT_TRUE(s.Buffs(1).delayActiveBuffSkillDataList.empty());
    EXPECT_EQ(s.Buffs(1).buffNumDic.at("DelayLimit"), 0);

    // Replaced at the start: the count stays under the requested id and goes back there.
    s.AddBuff(1, "Type7");
    // The second request comes at 500 ms, starts at 1000 ms as DelayLimitNew and ends at 2000 ms.
    // It keeps index 3, which was given out at the request.
    s.Buffs(1).state.replaceBuffSkillDic["DelayLimit"] = {"DelayLimitNew"};
    EXPECT_NE(s.AddBuff(1, "DelayLimit"), -1);
    s.RunUntil(Ms(1000));
    EXPECT_EQ(Live(1), (Ids{"Type7#2", "DelayLimitNew#3"}));
    EXPECT_EQ(s.Buffs(1).buffNumDic.at("DelayLimit"), 1);
    s.RunUntil(Ms(2000));
    EXPECT_EQ(s.Buffs(1).buffNumDic.at("DelayLimit"), 0);
    // The replacement's own id is never counted, even though its row has a limit too.
    EXPECT_FALSE(s.Buffs(1).buffNumDic.contains("DelayLimitNew"));
}

TEST_F(BuffContainerTest, ReplacedBuffIsReaddedAndStillRemovableByItsFirstIndex) {
    const int first = s.AddBuff(1, "A");
    // A was added before this entry existed, so it stays A until RefreshBuffSkillReplace applies
    // the replacement to buffs already held.
    s.Buffs(1).state.replaceBuffSkillDic["A"] = {"B"};
    s.Buffs(1).RefreshBuffSkillReplace();
    s.Tick();
    EXPECT_EQ(Live(1), Ids{"B#1"});
    // B gets a new index, 1, but remembers index 0 and the id A. Whoever added A can therefore
    // still remove its successor with the index it was given, as the Delete below does.
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[0]->oldIndex, first);
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[0]->baseBuffSkillConfig, "A");
    s.Buffs(1).Delete(first);
    s.Tick();
    EXPECT_TRUE(Live(1).empty());
}

// Regression: a replacement chain that came back to an id it had visited never ended.
TEST_F(BuffContainerTest, ReplacementCycleStopsAtTheFirstRepeatedIdWithOneError) {
    testcommon::LogCapture logs;
    s.Buffs(1).state.replaceBuffSkillDic["A"] = {"B"};
    s.Buffs(1).state.replaceBuffSkillDic["B"] = {"A"};
    // A leads to B, and B leads back to A, which was already visited. The walk stops there and B
    // is the one added.
    EXPECT_EQ(s.AddBuff(1, "A"), 0);
    EXPECT_EQ(Live(1), Ids{"B#0"});
    int errors = 0;
    for (const auto& [type, text] : logs.Entries()) errors += type == engine::LogType::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
}

TEST_F(BuffContainerTest, AcceptanceChecksKindAvoidanceAndPrerequisites) {
    // Refused because no buff of type 7 is present yet; the same row is accepted once Type7
    // stands.
    EXPECT_EQ(s.AddBuff(1, "Pre7"), -1);
    s.AddBuff(1, "Type7");
    EXPECT_NE(s.AddBuff(1, "Pre7"), -1);

    EXPECT_EQ(s.AddBuff(1, "Kind"), -1);  // the character has no property row with kinds

    // Keyed by buff type: 5 blocks T5, while T6 of type 6 still gets through.
    s[1].holder->avoidBuffTypeDic[5] = 1;
    EXPECT_EQ(s.AddBuff(1, "T5"), -1);
    EXPECT_NE(s.AddBuff(1, "T6"), -1);
}

TEST_F(BuffContainerTest, DurationBonusesOfTheAdderCountOnlyForMatchingTargetKinds) {
    // Character 1 attacks layer 9; character 2 stands on layer 9, character 3 on layer 0.
    owned_.reset();
    // The fixture's scene is gone by now, so the layers can be chosen here; the second argument of
    // Add is the layer.
    BuffScene scene;
    scene.Add(1);
    scene.Add(2, 9);
    scene.Add(3, 0);
    // The mask has one bit per layer. Bit 9 covers character 2, while layer 0 would need bit 0, so
    // character 3 does not match.
    scene[1].holder->attackLayerMask = 1 << 9;
    // The first key is the buff type, 4 as in Time4. The bonus sits on character 1, the adder
    // named in the AddBuff calls below, and not on the characters who receive the buff.
    scene.Buffs(1).state.addTimeDic[4][0] = FP(1);
    scene.AddBuff(2, "Time4", 1);
    scene.AddBuff(3, "Time4", 1);
    EXPECT_EQ(scene.Buffs(2).buffSkillDataList[0]->destroyTime, Ms(3000) + FP(1));
    EXPECT_EQ(scene.Buffs(3).buffSkillDataList[0]->destroyTime, Ms(3000));
}

TEST_F(BuffContainerTest, ExpiryHappensInTheTickThatReachesTheEndTime) {
    s.AddBuff(1, "T5");
    // One 50 ms tick short of the end: the buff is live at 1950 ms and gone in the tick that
    // reaches 2000 ms.
    s.RunUntil(Ms(1950));
    EXPECT_EQ(Live(1), Ids{"T5#0"});
    s.Tick();
    EXPECT_TRUE(Live(1).empty());
    // The probe logs the raw fixed-point time, so the comparison is exact and free of rounding.
    EXPECT_EQ(log.back(), "T5 off @" + std::to_string(Ms(2000).RawValue()));
}

TEST_F(BuffContainerTest, PausedCountdownMovesTheEndAndKeepsEndlessBuffsEndless) {
    s.AddBuff(1, "T5");
    s.AddBuff(1, "T5forever");
    // While the flag is set, the end moves along with the clock: 1000 ms of pause turn an end at
    // 2000 ms into 3000 ms.
    s.Buffs(1).buffSkillDataList[0]->skill->isStopDuration = true;
    s.Buffs(1).buffSkillDataList[1]->skill->isStopDuration = true;
    s.RunUntil(Ms(1000));
    s.Buffs(1).buffSkillDataList[0]->skill->isStopDuration = false;
    s.Buffs(1).buffSkillDataList[1]->skill->isStopDuration = false;
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[0]->destroyTime, Ms(3000));
    // The marker for "without end" must not be moved like a time; shifted, it would become a real
    // end time and the buff would expire.
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[1]->destroyTime, -FP::One);
    s.RunUntil(Ms(2950));
    EXPECT_EQ(Live(1).size(), 2u);
    s.Tick();
    EXPECT_EQ(Live(1), Ids{"T5forever#1"});
}

TEST_F(BuffContainerTest, HudEventsFollowTheSliderSettingAndTheLocalPlayer) {
    s.AddBuff(1, "Hud");
    // Character 1 has the default settings and gets the slider and single events, but none for the
    // grid sprite.
    EXPECT_EQ(s.events, (Ids{"GameEventOnBuffSkillUIInit1 0", "GameEventOnSingleBuffSkillUIInit1 0"}));
    s.events.clear();
    // With this setting on the local player the same row raises the special event alone. The
    // character's index is the end of each event name.
    s[2].holder->IsNotNeedBuffSlider = 2;
    s[2].holder->isLocalPlayerHolder = true;
    s.AddBuff(2, "Hud");
    EXPECT_EQ(s.events, Ids{"GameEventOnSpecialBuffSkinllUIInit2 0"});
}

TEST_F(BuffContainerTest, UnknownClassIsADataError) {
    EXPECT_THROW(s.AddBuff(1, "NoClass"), std::runtime_error);
    // Only the common base is expected here, so the exact type thrown for a missing row is left
    // open.
    EXPECT_THROW(s.AddBuff(1, "NoSuchRow"), std::exception);
}

// Regression: a one-value AutoUseSkillParam threw in the middle of adding the buff and kept the
// count it had taken, so the row could never be added again; the row is refused before any of
// it applies, every time, with nothing taken.
TEST_F(BuffContainerTest, ARowRefusedWhileAddedTakesNothingWithIt) {
    // AutoOne uses one of the game's own buff classes and not a probe, so those have to be
    // registered as well.
    RegisterBuffClasses(BaseBuffSkill::Registry());
    // The row has a stacking limit of 1. Had the first attempt kept its count, the second would
    // return -1 instead of throwing, so the repeat is what shows that nothing was taken.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            s.AddBuff(1, "AutoOne");
            ADD_FAILURE() << "the row is refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "BuffSkillConfig AutoOne AutoUseSkillParam needs 2 entries, has 1");
        }
        EXPECT_EQ(s.Buffs(1).LiveCount(), 0);
        // The entry may be absent or zero, and both mean that no count is held; at() would throw
        // for the absent one.
        const auto count = s.Buffs(1).buffNumDic.find("AutoOne");
        EXPECT_TRUE(count == s.Buffs(1).buffNumDic.end() || count->second == 0);
        EXPECT_EQ(s[1].holder->curBuffTypeDic.Find(9), nullptr) << "nothing of the buff applied";
    }
}

TEST_F(BuffContainerTest, BuffTypesAreCountedPerValueAndGivenBack) {
    const int i = s.AddBuff(1, "Twice3");
    // The cell "3;3" names the type twice, so one buff counts twice. Deleting it must give both
    // back, after which Find returns null and not a zero.
    EXPECT_EQ(*s[1].holder->curBuffTypeDic.Find(3), 2);
    s.Buffs(1).Delete(i);
    EXPECT_EQ(s[1].holder->curBuffTypeDic.Find(3), nullptr);
}

TEST_F(BuffContainerTest, WeaponConditionAppliesAndUndoesOnceEachWay) {
    s.characters.weaponDamageTypes[1] = {1};
    s.AddBuff(1, "Weapon2");
    // The buff is held, but its condition asks for weapon damage type 2 while the character has 1,
    // so nothing has been applied.
    EXPECT_TRUE(log.empty());
    s.characters.weaponDamageTypes[1] = {2};
    s.Buffs(1).CheckAllAddProperty();
    // The second check finds the buff already applied and must not apply it again; the log shows a
    // single "on".
    s.Buffs(1).CheckAllAddProperty();
    s.characters.weaponDamageTypes[1] = {1};
    s.Buffs(1).CheckAllAddProperty();
    EXPECT_EQ(log, (Ids{"Weapon2 on @0", "Weapon2 off @0"}));

    // Never applied: removal undoes nothing.
    log.clear();
    // The buff is held but not applied at this point, so an "off" here would undo something that
    // was never done.
    s.Buffs(1).Delete(0);
    EXPECT_TRUE(log.empty());
}

TEST_F(BuffContainerTest, PeriodicTickAdvancesByExactlyOneIntervalPerTick) {
    s.RunUntil(Ms(5000));
    s.AddBuff(1, "Tick");
    s.RunUntil(Ms(7100));
    const auto at = [](int ms) { return "Tick tick @" + std::to_string(Ms(ms).RawValue()); };
    // Added at 5000 ms, the buff ticks first in the next tick, 5050 ms. The following times count
    // from 5000 and not from 5050, so they are 6000 and 7000 and the late first tick does not
    // shift the grid.
    EXPECT_EQ(log, (Ids{at(5050), at(6000), at(7000)}));
}

// Buffs are made in recycled storage: one added after another of its row ended starts as the
// first did, to the raw value, and ticks on the same grid from its own start.
TEST_F(BuffContainerTest, ABuffAddedAfterOneOfItsRowEndedStartsAsTheFirstDid) {
    // What a new buff looks like, in raw values so that equality is exact. The first update is
    // kept relative to the time of adding, which makes starts at 5000 ms and 10000 ms comparable.
    struct Start {
        std::int64_t duration, interval, firstUpdateAfterAdd;
        bool addProperty, stopDuration, effectActive, hasEffects, hasExtras;
        bool operator==(const Start&) const = default;
    };
    const auto start = [this](int index, FP added) {
        // The cast gives null both for a missing index and for a buff that has no periodic update.
        const auto* buff = dynamic_cast<const UpdateBuffSkill*>(s.Buffs(1).Find(index));
        EXPECT_NE(buff, nullptr);
        // The expectation above does not stop the lambda, and an ASSERT cannot be used where a
        // value is returned, so this check prevents reading through null.
        if (buff == nullptr) return Start{};
        return Start{buff->duration.RawValue(), buff->interval.RawValue(), (buff->nextUpdateTime - added).RawValue(),
                     buff->isAddProperty, buff->isStopDuration, buff->effectIsActive, buff->hasEffectArray,
                     buff->extraBuffSkillIndexList.has_value()};
    };
    const auto at = [](int ms) { return "Tick tick @" + std::to_string(Ms(ms).RawValue()); };
    s.RunUntil(Ms(5000));
    const int first = s.AddBuff(1, "Tick");
    // Copied before any tick runs, because the buff changes from then on and is deleted further
    // down.
    const Start fresh = start(first, Ms(5000));
    s.RunUntil(Ms(7100));
    s.Buffs(1).Delete(first);
    s.Tick();
    // The second buff can only reuse storage if the first is really gone, so the test stops here
    // otherwise.
    ASSERT_EQ(s.Buffs(1).Find(first), nullptr);
    log.clear();
    s.RunUntil(Ms(10000));
    const int second = s.AddBuff(1, "Tick");
    EXPECT_EQ(start(second, Ms(10000)), fresh);
    s.RunUntil(Ms(12100));
    EXPECT_EQ(log, (Ids{at(10050), at(11000), at(12000)}));
}

// A character's first freed buffs wait in lists whose storage a gone character's left: the new
// character's buffs end, come back and end again as they would in fresh lists, and the gone
// character's freed buffs touch nothing.
TEST_F(BuffContainerTest, AGoneCharactersFreeListsServeTheNextOnesBuffs) {
    for (const char* id : {"T5", "T6", "X"}) s.AddBuff(1, id);
    // Cancels a buff that has not started, so the character also leaves behind one that was freed
    // while waiting.
    s.Buffs(1).Delete(s.AddBuff(1, "Delay"));
    s.RunUntil(Ms(2100));
    // T5 and T6 ended at 2000 ms; X has no end and is still live when its character is removed.
    ASSERT_EQ(Live(1), Ids{"X#2"});
    s.Remove(1);
    // Cleared after the removal, so any later line from character 1's buffs would make the final
    // comparison fail.
    log.clear();

    s.Add(3);
    const int first = s.AddBuff(3, "T5");
    const int endless = s.AddBuff(3, "X");
    s.RunUntil(Ms(4150));
    EXPECT_EQ(Live(3), Ids{"X#" + std::to_string(endless)});
    const int second = s.AddBuff(3, "T5");
    // The index of an ended buff is not given out again to the next one of the same row.
    EXPECT_NE(second, first);
    EXPECT_EQ(Live(3), (Ids{"X#" + std::to_string(endless), "T5#" + std::to_string(second)}));
    s.RunUntil(Ms(6200));
    EXPECT_EQ(Live(3), Ids{"X#" + std::to_string(endless)});
    // Both T5 live exactly 2000 ms from their own start: 2100 to 4100 ms and 4150 to 6150 ms.
    EXPECT_EQ(log, (Ids{"T5 on @" + std::to_string(Ms(2100).RawValue()), "X on @" + std::to_string(Ms(2100).RawValue()),
                        "T5 off @" + std::to_string(Ms(4100).RawValue()), "T5 on @" + std::to_string(Ms(4150).RawValue()),
                        "T5 off @" + std::to_string(Ms(6150).RawValue())}));
}

TEST_F(BuffContainerTest, ExtraBuffsStandBeforeTheirOwnerAndGoWithIt) {
    const int owner = s.AddBuff(1, "Extra");
    // Indices: A 1, Limit2 2 and 3, the third Limit2 refused; the owner keeps 0.
    EXPECT_EQ(owner, 0);
    // The owner reserves index 0 first, but its extra buffs enter the list before it does.
    EXPECT_EQ(Live(1), (Ids{"A#1", "Limit2#2", "Limit2#3", "Extra#0"}));
    // The refused third Limit2 keeps its place as -1, so the list still matches the row's cell
    // position by position.
    EXPECT_EQ(*s.Buffs(1).Find(0)->extraBuffSkillIndexList, (std::vector<int>{1, 2, 3, -1}));
    // Deleting the owner takes A and both accepted Limit2 along, and the -1 entry must be passed
    // over.
    s.Buffs(1).Delete(owner);
    s.Tick();
    EXPECT_TRUE(Live(1).empty());
}

TEST_F(BuffContainerTest, EffectsHideOnDeathUnlessTheBuffGoesWithIt) {
    s.AddBuff(1, "Shown");
    s.AddBuff(1, "DeadGone");
    // The number is the handle of the spawned effect. Handles 1 and 2 come from EffectPrefab and
    // stay tied to the buff; 3 comes from Effect and is not hidden, shown or returned later.
    EXPECT_EQ(s.effects.log, (Ids{"spawn fx/a #1", "spawn fx/b #2", "spawn fx/once #3"}));
    EXPECT_EQ(s.sounds, Ids{"snd"});
    s.effects.log.clear();
    // IsDeadRemove decides: DeadGone is removed by the death, while Shown stays and merely hides
    // its two effects until the rebirth.
    s.Buffs(1).OnCharacterDead();
    s.Buffs(1).OnCharacterReborn();
    s.Tick();
    EXPECT_EQ(Live(1), Ids{"Shown#0"});
    EXPECT_EQ(s.effects.log, (Ids{"hide #1", "hide #2", "show #1", "show #2"}));
    s.effects.log.clear();
    s.Buffs(1).Delete(0);
    // Both lasting effects are returned during Delete itself, without waiting for a tick.
    EXPECT_EQ(s.effects.log, (Ids{"return #1", "return #2"}));
}

TEST_F(BuffContainerTest, OneShotEffectsAreSkippedWhileReconnecting) {
    // While this callback returns true, fx/once is left out, but the effects that last as long as
    // the buff must still appear.
    s.buffWorld.isReconnecting = [] { return true; };
    s.AddBuff(1, "Shown");
    EXPECT_EQ(s.effects.log, (Ids{"spawn fx/a #1", "spawn fx/b #2"}));
}

}  // namespace
}  // namespace battle::buffs::test
