// The skill controller of a character: presses and releases by container index, the state
// gates, buffs queued before start-up, buff-driven holder swaps, skill buffs across swaps, the
// after-use triggers and the holder id carried to the next level.
#include <gtest/gtest.h>

#include "SkillSceneSupport.h"
#include "battle/skills/SkillBuffs.h"
#include "battle/skills/TriggerSkillController.h"

namespace battle::skills {
namespace {

using sim::FP;
using sim::TDVector2;
using Strings = std::vector<std::string>;

// Records what the controller asks of the buff container.
class RecordingBuffs final : public IBuffSkillContainer {
public:
    // Static because the factory creates the object inside the controller, where a test can't hand
    // it a log. The methods write through it unchecked, so SetUp must point it at a log first.
    static inline Strings* log = nullptr;
    // Hands out 0, 1, 2 and so on, one for each buff that really arrives, so the returned index
    // shows whether earlier buffs were refused or left out.
    int next = 0;
    int Add(const config::BuffSkillConfigRow& row, int adder, int target, int, int) override {
        log->push_back("add " + row.Id + " by " + std::to_string(adder) + " to " + std::to_string(target));
        return next++;
    }
    void Delete(int index) override { log->push_back("delete " + std::to_string(index)); }
    void StopAllBuffSkill() override { log->push_back("stop buffs"); }
    void UpdateBuffSkill(int holderIndex) override { log->push_back("update " + std::to_string(holderIndex)); }
    // An empty list, which differs from no value at all.
    std::optional<std::vector<std::string>> BuffSkillIds() const override { return std::vector<std::string>{}; }
    void CheckAddProperty() override { log->push_back("check"); }
    void RefreshBuffSkillReplace() override {}
    void OnCharacterDead() override { log->push_back("dead"); }
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override {}
    void Clean() override {}
};

// Fixture that puts characters with real controllers into a scene. Probe skills log to uses, the
// recording buff container to buffLog, and the scene's clock supplies the logged times.
class SkillControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::RegisterProbes();
        test::LoadTable("SkillConfig", {{"S_a", {{"ClassName", "ProbeSkill"}}},
                                        {"S_b", {{"ClassName", "ProbeSkill"}}},
                                        {"S_c", {{"ClassName", "ProbeSkill"}}},
                                        {"S_charged", {{"ClassName", "ProbeSkill"}}},
                                        {"S_after", {{"ClassName", "ProbeSkill"}}}});
        test::LoadTable("SkillConditionConfig",
                        {{"Interval500", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "500"}}}});
        test::LoadTable("SkillContainerConfig",
                        {{"A", {{"SkillConditionName", "Interval500"}, {"Skill", "S_a"}}},
                         {"B", {{"Skill", "S_b"}}},
                         {"Charge", {{"Skill", "S_c"}, {"AccumlateTime", "500"}, {"AccumlateSkill", "S_charged"}}}});
        // HolderA gives the container indices used below: 0 is A with a 500 ms interval, 1 is B
        // without any condition, 2 is Charge.
        test::LoadTable("SkillHolderConfig", {{"HolderA", {{"SkillContainerName", "A;B;Charge"}, {"Type", "1;2"}}},
                                              {"HolderB", {{"SkillContainerName", "B"}}},
                                              {"HolderC", {{"SkillContainerName", "Charge"}}}});
        // Swap trades HolderA for HolderB, and Plain changes nothing, so it serves where only the
        // bookkeeping counts. The odds of AfterUse are in thousandths.
        test::LoadTable("BuffSkillConfig", {{"Swap", {{"OldSkill", "HolderA"}, {"NewSkill", "HolderB"}}},
                                            {"Plain", {}},
                                            {"AfterUse", {{"UseSkillAfterUseSkillProbability", "300;200"},
                                                          {"UseSkillAfterUseSkill", "S_after;S_b"}}}});
        test::LoadTable("PropertyConfig", {{"Hero", {{"BaseSkillHolder", "HolderA"}}}});
    }
    void SetUp() override {
        RecordingBuffs::log = &buffLog;
        test::ProbeSkill::uses = &uses;
        test::ProbeSkill::clock = &scene.now;
        // The factory is shared by all controllers, so it must be set before a character is added
        // and taken away again in TearDown.
        BaseSkillController::SetBuffSkillContainerFactory(
            [](PropertyHolder&, BaseSkillController&) { return std::make_unique<RecordingBuffs>(); });
    }
    void TearDown() override {
        BaseSkillController::SetBuffSkillContainerFactory(nullptr);
        RecordingBuffs::log = nullptr;
        test::ProbeSkill::uses = nullptr;
        test::ProbeSkill::clock = nullptr;
    }
    // A started hero: its holder comes from the property row.
    test::SceneCharacter& Hero(int index = 1) {
        auto& c = scene.Add(index, test::kHeroLayer, TDVector2(), 100);
        // The row must be there before the start-up call, which reads the holder's id from it.
        c.holder->propertyConfigRow = config::PropertyConfig::Current().Get("Hero");
        c.controller->InitAfterPropertyHolderStart();
        return c;
    }
    // Returns a dash for a character without a holder, so a comparison fails readably instead of
    // following a null.
    std::string HolderId(const test::SceneCharacter& c) const {
        return c.controller->skillHolder ? c.controller->skillHolder->row->Id : std::string("-");
    }

    test::SkillScene scene;
    // The logs belong to the fixture, so each test starts with empty ones.
    Strings uses, buffLog;
};

TEST_F(SkillControllerTest, ButtonsPressTheirContainersAndMissingContainersDoNothing) {
    auto& hero = Hero();
    struct Case {
        int button;
        std::optional<int> container;
    };
    // Button n from 2 to 10 presses container n - 2. Buttons 1 and 11 check both ends of the
    // range.
    const Case buttons[] = {{0, std::nullopt}, {1, std::nullopt}, {2, 0}, {3, 1}, {4, 2}, {10, 8}, {11, std::nullopt}};
    for (const Case& k : buttons) EXPECT_EQ(BaseSkillController::SkillContainerIndexOfButton(k.button), k.container) << k.button;

    hero.controller->StartSkillAccumlate(5);  // three containers only
    hero.controller->EndSkillAccumlate(5);
    hero.controller->StartSkillAccumlate(-1);
    EXPECT_TRUE(uses.empty());

    hero.controller->StartSkillAccumlate(0);
    hero.controller->EndSkillAccumlate(0);  // not charging: ignored
    // Two ticks are 0.1 s, well inside the 500 ms interval that the first press started.
    scene.RunTicks(2);
    hero.controller->StartSkillAccumlate(0);  // the interval holds it back
    EXPECT_EQ(uses, (Strings{"S_a by 1 @0"}));
}

TEST_F(SkillControllerTest, ChargeHeldLongEnoughUsesTheChargedSkillsAndAShortOneTheNormal) {
    auto& hero = Hero();
    // Container 2 has a charge time, so a press starts a charge and nothing fires until the
    // release.
    hero.controller->StartSkillAccumlate(2);
    scene.RunTicks(4);  // 0.2 s
    hero.controller->EndSkillAccumlate(2);
    hero.controller->StartSkillAccumlate(2);
    // The second charge starts at tick 4 and is released at tick 14, exactly the 0.5 s of the row:
    // reaching the time is enough for a full charge.
    scene.RunTicks(10);  // 0.5 s
    hero.controller->EndSkillAccumlate(2);
    EXPECT_EQ(uses, (Strings{"S_c by 1 @" + std::to_string(FP::FromRaw(0).RawValue() + (test::kTick * FP(4)).RawValue()),
                             "S_charged by 1 @" + std::to_string((test::kTick * FP(14)).RawValue())}));
}

TEST_F(SkillControllerTest, StatesGateThePressButNotTheRelease) {
    // A monster with the same holder as the hero, so that the two differ only in how the state
    // gate treats them.
    auto& monster = scene.Add(101, test::kMonsterLayer, TDVector2(), 100, "HolderA");
    monster.state->SetCannotUseState(FP(1));
    // Refused, so no charge starts and the release after it has nothing to fire.
    monster.controller->StartSkillAccumlate(2);
    monster.controller->EndSkillAccumlate(2);  // nothing is charging
    EXPECT_TRUE(uses.empty());

    auto& hero = Hero();
    hero.state->SetCannotUseState(FP(1));  // players ignore the monster gate
    // Pressed before the warning is set, so the use goes through and is the one entry in the log.
    hero.controller->StartSkillAccumlate(1);
    hero.state->SetWarningState(WarningState::CannotMove, FP(1));
    hero.controller->StartSkillAccumlate(0);  // a warning forbids skills
    EXPECT_EQ(uses, (Strings{"S_b by 1 @0"}));
}

TEST_F(SkillControllerTest, BuffsBeforeStartUpQueueAndReplayWithoutTheDeletedOnes) {
    auto& hero = scene.Add(1, test::kHeroLayer, TDVector2(), 100);
    hero.holder->propertyConfigRow = config::PropertyConfig::Current().Get("Hero");
    // Before start-up the returned number is the place in the queue, and no buff has reached the
    // container yet.
    EXPECT_EQ(hero.controller->AddBuffSkill("Plain", 7, 3), 0);
    EXPECT_EQ(hero.controller->AddBuffSkill("Plain", 8, 3), 1);
    EXPECT_EQ(hero.controller->AddBuffSkill("Plain", 9, 3), 2);
    // Deleting a queued entry does not move the others: 9 keeps its place, and only 8 is left out
    // of the replay.
    hero.controller->DeleteBuffSkill(1);
    hero.controller->DeleteBuffSkill(12);  // no such entry
    hero.controller->InitAfterPropertyHolderStart();
    // The replay keeps the order of the adds, and the property check follows once at the end, not
    // after each buff.
    EXPECT_EQ(buffLog, (Strings{"add Plain by 7 to 0", "add Plain by 9 to 0", "check"}));
    // From here on the number comes from the container: the two replayed buffs took 0 and 1, so
    // this one gets 2.
    EXPECT_EQ(hero.controller->AddBuffSkill("Plain", 5, 4), 2);
    hero.controller->DeleteBuffSkill(2);
    EXPECT_EQ(buffLog.back(), "delete 2");

    auto& plain = scene.Add(2, test::kHeroLayer, TDVector2(), 100);
    // Switched off before start-up, the controller refuses buffs with -1.
    plain.controller->isHaveBuffSkill = false;
    plain.controller->InitAfterPropertyHolderStart();
    EXPECT_EQ(plain.controller->AddBuffSkill("Plain", 5, 0), -1);
    // An unknown buff id throws, unlike a refusal, which is reported as -1.
    EXPECT_THROW(hero.controller->AddBuffSkill("Missing", 5, 0), std::exception);
}

TEST_F(SkillControllerTest, InvincibleCharactersRefuseBuffsFromAnotherCamp) {
    auto& hero = Hero();
    auto& friendHero = scene.Add(2, test::kHeroLayer, TDVector2(), 100);
    scene.Add(101, test::kMonsterLayer, TDVector2(), 100);
    hero.holder->isInvincible = true;
    // The monster's buff is refused before it reaches the container, so it uses up no number and
    // the friend's buff below still gets 0.
    EXPECT_EQ(hero.controller->AddBuffSkill("Plain", 101, 0), -1);
    EXPECT_EQ(hero.controller->AddBuffSkill("Plain", friendHero.holder->index, 0), 0);
    // No character has index 555, so no camp can be compared and the buff is let through.
    EXPECT_EQ(hero.controller->AddBuffSkill("Plain", 555, 0), 1);  // an adder that is gone
}

TEST_F(SkillControllerTest, SwapBuffChangesTheHolderAndItsExpiryChangesItBackUnlessChangedMeanwhile) {
    auto& hero = Hero();
    EXPECT_EQ(HolderId(hero), "HolderA");
    // The recording container only logs the add, so the change of holder is the controller's own
    // work.
    hero.controller->AddBuffSkill("Swap", 1, 0);
    EXPECT_EQ(HolderId(hero), "HolderB");
    // Called with false, this does what the end of the buff does: HolderB, the buff's new holder,
    // gives way to HolderA, the old one.
    hero.controller->ChangeNewSkill("Swap", false);
    EXPECT_EQ(HolderId(hero), "HolderA");

    hero.controller->AddBuffSkill("Swap", 1, 0);
    // Another change while the buff runs. Its end finds HolderC instead of the HolderB it had put
    // there and leaves it alone.
    hero.controller->ChangeHolderSkill("HolderC");
    hero.controller->ChangeNewSkill("Swap", false);
    EXPECT_EQ(HolderId(hero), "HolderC");
    hero.controller->ChangeHolderSkill("");  // nothing
    EXPECT_EQ(HolderId(hero), "HolderC");
    // An unknown id throws before the current holder is given up, so the character does not end
    // without one.
    EXPECT_THROW(hero.controller->ChangeHolderSkill("Nope"), std::exception);
    EXPECT_EQ(HolderId(hero), "HolderC");
    // The holders swapped away are kept without an owner.
    for (auto& old : hero.controller->releasedSkillHolders) EXPECT_EQ(old->onSkillUse, nullptr);
}

TEST_F(SkillControllerTest, SkillBuffsFollowTheHolderThroughSwaps) {
    auto& hero = Hero();
    // Looks the container up on each call, since every swap puts another holder in place. A
    // pointer kept from before a swap would read the old holder's interval.
    auto interval = [&] {
        auto* c = dynamic_cast<SkillContainer*>(hero.controller->skillHolder->skillContainerArray[0].get());
        return c->attackIntervalSkillCondition->limitAttackDeltaTime.RawValue();
    };
    const auto plain = interval();
    CoolingTimeSkillBuff faster;
    faster.Init(FP(1) / FP(5));  // 500 ms -> 400 ms
    hero.controller->AddSkillBuff(faster);
    const auto shortened = interval();
    EXPECT_EQ(shortened, (test::Ms(500) * (FP::One - FP(1) / FP(5))).RawValue());
    // HolderB has no interval to shorten; the buff survives the detour in the controller's list,
    // not in a container.
    hero.controller->ChangeHolderSkill("HolderB");
    hero.controller->ChangeHolderSkill("HolderA");  // a new holder, built afresh, gets the buff again
    // Equal to the first shortening, 400 ms: the fresh holder got the buff exactly once, as a
    // second time would have given 300 ms.
    EXPECT_EQ(interval(), shortened);
    // Must leave the list as well as the current holder, or the next holder built would be
    // shortened again.
    hero.controller->RemoveSkillBuff(faster);
    EXPECT_TRUE(hero.controller->skillBuffList.empty());
    hero.controller->ChangeHolderSkill("HolderB");
    hero.controller->ChangeHolderSkill("HolderA");
    EXPECT_EQ(interval(), plain);
    // The two numbers come from the Type column of HolderA.
    EXPECT_EQ(*hero.controller->GetSkillHolderType(), (std::vector<int32_t>{1, 2}));
}

TEST_F(SkillControllerTest, AfterUseTriggersRollOncePerUseOnTheNormalStream) {
    auto& hero = Hero();
    TriggerSkillController trigger(scene.skillWorld, *config::BuffSkillConfig::Current().Get("AfterUse"), *hero.holder,
                                   static_cast<int>(TriggerSkillKind::AfterUse), hero.controller, "UseSkillController");
    // The row's odds are stored as running sums, 300 and 300 + 200 = 500, so one draw can be
    // compared with each bound in turn.
    EXPECT_EQ(trigger.probabilityArray, (std::vector<int>{300, 500}));
    // The list holds a plain pointer to a local object. It is cleared at the end of the test
    // because the hero outlives the trigger.
    hero.controller->useSkillTriggerSkillList.push_back(&trigger);
    // The draws the triggers will see: taken ahead, then the stream is put back.
    const sim::TDRandom saved = sim::TDRandom::Stream(sim::RandomSeedType::Normal);
    std::vector<int> draws;
    // One draw for each of the six uses. A second draw on this stream during a use would shift the
    // later ones and break the expected order.
    for (int i = 0; i < 6; ++i) draws.push_back(sim::TDRandom::Range(0, 1000, sim::RandomSeedType::Normal));
    sim::TDRandom::Stream(sim::RandomSeedType::Normal) = saved;
    Strings expected;
    for (int i = 0; i < 6; ++i) {
        // The trigger hears the use as it begins, before the container's own skill.
        const int draw = draws[static_cast<std::size_t>(i)];
        const std::string at = " by 1 @" + std::to_string((test::kTick * FP(20 * i)).RawValue());
        // A draw of 120 fires S_after, 450 fires S_b, and 500 or more fires nothing extra. The
        // container's own S_b follows in each case, so 450 logs S_b twice at the same time.
        if (draw < 300) expected.push_back("S_after" + at);
        else if (draw < 500) expected.push_back("S_b" + at);
        expected.push_back("S_b" + at);
        hero.controller->StartSkillAccumlate(1);
        // A second between the uses gives each its own time in the log.
        scene.RunTicks(20);
    }
    EXPECT_EQ(uses, expected);
    hero.controller->useSkillTriggerSkillList.clear();
}

TEST_F(SkillControllerTest, DeathStopsTheHolderAndTheBuffsHearIt) {
    auto& hero = Hero();
    hero.controller->StartSkillAccumlate(2);  // charging
    // Death drops the charge, which is checked on the container, and is passed on to the buffs.
    hero.controller->OnCharacterDead();
    auto* charge = dynamic_cast<SkillContainer*>(hero.controller->skillHolder->skillContainerArray[2].get());
    EXPECT_FALSE(charge->isAccumlating());
    EXPECT_EQ(buffLog.back(), "dead");
    hero.controller->StopAllSkill();
    EXPECT_EQ(buffLog.back(), "stop buffs");
    // The late update hands the buff container the character's own index, here 1.
    hero.controller->OnSyncedLateUpdate();
    EXPECT_EQ(buffLog.back(), "update 1");
}

TEST_F(SkillControllerTest, PickingUpAHolderWithoutOneTakesItAndRemovesTheItem) {
    auto& hero = scene.Add(1, test::kHeroLayer, TDVector2(FP(3), FP(4)), 100);
    hero.controller->InitAfterPropertyHolderStart();  // no property row: no holder
    auto& item = scene.AddItem("HolderB", TDVector2());
    // Keeps a reference to the item's object to see it disappear, as item itself must not be read
    // once the object is destroyed.
    engine::Ref<engine::GameObject> itemObject(&item.GetGameObject());
    EXPECT_EQ(BaseSkillController::GetConfigRow(&item)->Id, "HolderB");
    hero.controller->PickUpSkillHolder(item);
    EXPECT_EQ(HolderId(hero), "HolderB");
    hero.controller->StartSkillAccumlate(0);
    // The holder taken from the item works at once and for its new owner: the use is logged for
    // character 1.
    EXPECT_EQ(uses, (Strings{"S_b by 1 @0"}));
    // The item has handed over its holder and got none in return, so its object is gone after the
    // next frame.
    scene.Frame();
    EXPECT_EQ(itemObject.Get(), nullptr);
}

TEST_F(SkillControllerTest, PickingUpSwapsHoldersLeavesTheOldOneAtTheCharacterAndNotTwiceATick) {
    auto& hero = Hero();
    // Moved away from the item at the origin, so the position check below can tell where the old
    // holder is left.
    hero.transform->SetPosition(TDVector2(FP(3), FP(4)));
    auto& item = scene.AddItem("HolderC", TDVector2());
    // Reserves the item for character 2 until 1 s. The hero is 1, so the first try changes
    // nothing, and once the reservation names the hero the same call succeeds.
    item.protectHolderIndex = 2;
    item.shoppingProtectTime = FP(1);
    hero.controller->PickUpSkillHolder(item);  // reserved for another character
    EXPECT_EQ(HolderId(hero), "HolderA");
    item.protectHolderIndex = 1;
    hero.controller->PickUpSkillHolder(item);
    EXPECT_EQ(HolderId(hero), "HolderC");
    // The item is reused, not replaced: it now offers HolderA and lies where the hero stands.
    EXPECT_EQ(BaseSkillController::GetConfigRow(&item)->Id, "HolderA");
    EXPECT_EQ(item.tdTransform2D()->position(), TDVector2(FP(3), FP(4)));
    // Right after the swap the item does not count as a holder to pick up. Without this, a
    // repeated call in the same tick would swap the two back again.
    EXPECT_FALSE(BaseSkillController::IsSkillHolder(&item, *hero.holder));
    hero.controller->PickUpSkillHolder(item);  // the same tick: nothing
    EXPECT_EQ(HolderId(hero), "HolderC");
    // One tick is enough to make the item available, and the hero gets HolderA back.
    scene.Tick();
    hero.controller->PickUpSkillHolder(item);
    EXPECT_EQ(HolderId(hero), "HolderA");
    // The holder on the ground has no owner: its uses go nowhere.
    EXPECT_EQ(item.skillHolder->onSkillUse, nullptr);
}

TEST_F(SkillControllerTest, CarriedHolderIdIsEmptyForTheRowsOwnAndTheHookWhenARewardSetOne) {
    auto& hero = Hero();
    PlayerDataMap map;
    hero.controller->Serialize(map);
    // Entry 5 carries the holder's id. It is empty while the hero has the holder of its own
    // property row, so the next level takes the row's.
    EXPECT_EQ(map.at(5), "");
    EXPECT_EQ(map.at(10), "");
    // HolderB is no longer the row's own, so its id is written, over the earlier entry in the same
    // map.
    hero.controller->ChangeHolderSkill("HolderB");
    hero.controller->Serialize(map);
    EXPECT_EQ(map.at(5), "HolderB");
    hero.controller->baseSkillHolderHook = "HolderC";
    // The predicate says for which key the hook counts. Where it answers true, HolderC from the
    // hook is carried, although the hero still holds HolderB.
    hero.controller->Serialize(map, [](SkillControllerSerializeKey k) {
        return k == SkillControllerSerializeKey::BaseSkillControllerSkillHolder;
    });
    EXPECT_EQ(map.at(5), "HolderC");

    auto& next = scene.Add(2, test::kHeroLayer, TDVector2(), 100);
    next.holder->propertyConfigRow = config::PropertyConfig::Current().Get("Hero");
    // Must come before start-up, which picks the holder: the carried HolderC then wins over the
    // row's HolderA.
    next.controller->DeSerialize(map);
    next.controller->InitAfterPropertyHolderStart();
    EXPECT_EQ(HolderId(next), "HolderC");
}

}  // namespace
}  // namespace battle::skills
