// Buff-count checks that consume stacks and fire a trigger, and buffs handed to summons and to
// the armour character.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "common/LogCapture.h"

#include <algorithm>
#include "battle/buffs/SkillTriggers.h"
#include "battle/buffs/TriggerBuffSkills.h"
#include "battle/characters/DamageManager.h"

namespace battle::buffs::test {
namespace {

using Ids = std::vector<std::string>;

// Plays buff tables through a small scene and reads the outcome in two places: a log of trigger
// calls and the ids of a character's live buffs. SetUp loads the rows and installs a factory, so a
// check buff gets a recording trigger that writes to the fixture's log instead of running a skill.
// The tests then add buffs, move time, or deal a hit or a heal, and compare both records. The hit
// and heal tests also register both characters and attach BuffHitTriggers to the acting one.
class RecordingTrigger final : public ITriggerSkillAndBuffSkillController {
public:
    explicit RecordingTrigger(Ids& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Use(int target) override { log_.push_back(name_ + " use " + std::to_string(target)); }
    void Stop() override { log_.push_back(name_ + " stop"); }
    void Destroy() override { log_.push_back(name_ + " destroy"); }

private:
    // A reference to the fixture's log, so entries stay readable after the trigger is gone; the
    // log has to outlive the trigger.
    Ids& log_;
    std::string name_;
};

class TriggerBuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        // Wolf carries the SummonType that the Pack row asks for (3) and Bat a different one (4),
        // which gives one accepted and one refused receiver.
        LoadTable("PropertyConfig", {{"Wolf", {{"SummonType", "3"}}}, {"Bat", {{"SummonType", "4"}}}});
        // NeedBuffTypeAndNum is a type followed by a count, so "5;3" asks for three stacks of type
        // 5. A buff adds one stack per BuffType entry: T5x2 with "5;5" counts twice. CheckHolder 1
        // counts the stacks on the check's own holder, while Marks with 0 counts those on the
        // character that is hit or healed.
        LoadTable("BuffSkillConfig",
                  {
                      {"T5", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "5"}}},
                      {"T5x2", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "5;5"}}},
                      {"T6", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "6"}}},
                      {"Combo", {{"ClassName", "CheckBuffTypeNumBuffSkill"}, {"Duration", "-1"}, {"CheckHolder", "1"},
                                 {"NeedBuffTypeAndNum", "5;3"}, {"TriggerNewDeltaTime", "1000"}}},
                      {"Marks", {{"ClassName", "CheckBuffTypeNumBuffSkill"}, {"Duration", "-1"}, {"CheckHolder", "0"},
                                 {"NeedBuffTypeAndNum", "5;2"}}},
                      {"NoNeeds", {{"ClassName", "CheckBuffTypeNumBuffSkill"}, {"Duration", "-1"}, {"CheckHolder", "1"}}},
                      {"HalfNeed", {{"ClassName", "CheckBuffTypeNumBuffSkill"}, {"Duration", "-1"}, {"CheckHolder", "1"},
                                    {"NeedBuffTypeAndNum", "5"}}},
                      {"Pack", {{"ClassName", "AddToSummonBuffSkill"}, {"Duration", "-1"}, {"SummonType", "3"},
                                {"SummonBuffSkill", "T5;T6"}}},
                  });
        // Row and holder are ignored; the name is enough, because it begins with the row id and so
        // tells the tests which check fired.
        s.buffWorld.makeTriggerSkillAndBuffSkillController = [this](const BuffRowPtr&, PropertyHolder&,
                                                                    const std::string& name) {
            return std::make_unique<RecordingTrigger>(log, name);
        };
        s.Add(1);
        s.Add(2);
    }
    // Entries with index -1 are skipped, and the rest keep their list order, so the expected ids
    // must be written in the order the buffs were added.
    Ids Live(int who) {
        Ids ids;
        for (const auto& d : s.Buffs(who).buffSkillDataList) {
            if (d->index != -1) ids.push_back(d->skill->row->Id);
        }
        return ids;
    }
    // Declared before the scene and therefore destroyed after it, so a trigger still held there
    // can write to the log during teardown.
    Ids log;
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    // Bound to the object owned by owned_, so it must stay declared after that member.
    BuffScene& s = *owned_;
};

TEST_F(TriggerBuffsTest, EnoughStacksAreConsumedAndFireTheTriggerOncePerCoolDown) {
    s.AddBuff(1, "T6");
    s.AddBuff(1, "T5x2");
    s.AddBuff(1, "Combo");  // checks at once: two stacks are not enough, the cool-down starts
    EXPECT_TRUE(log.empty());
    // The failed check at time 0 started the cool-down of 1000, which is over exactly at this
    // moment.
    s.RunUntil(Ms(1000));
    s.AddBuff(1, "T5", 2, 2);  // the third stack: checked with the added buff's target
    EXPECT_EQ(log, Ids{"Combo_TriggerSkillAndBuffSkillController use 2"});
    s.Tick();
    // T5x2 and T5 supplied the three stacks and both are gone; T6 has another type and the check
    // itself is not used up.
    EXPECT_EQ(Live(1), (Ids{"T6", "Combo"}));
    // The count's entry is removed once it is used up, not left behind with the value 0.
    EXPECT_EQ(s[1].holder->curBuffTypeDic.Find(5), nullptr);

    // Within the cool-down nothing is checked, even with enough stacks.
    for (int i = 0; i < 3; ++i) s.AddBuff(1, "T5");
    EXPECT_EQ(log.size(), 1u);
    s.RunUntil(Ms(2000));
    // The second cool-down ran from 1000 to 2000. Three stacks gathered during it, and this one
    // makes four, enough for the needed three.
    s.AddBuff(1, "T5");
    EXPECT_EQ(log.size(), 2u);
}

// Regression: a check without its type and count pair read an empty cell; it now names the
// row and the column and never fires.
TEST_F(TriggerBuffsTest, ACheckWithoutATypeAndCountPairNeverFires) {
    // NoNeeds lacks the cell altogether and HalfNeed has a type without a count; both have to end
    // in the same message.
    for (const char* id : {"NoNeeds", "HalfNeed"}) {
        SCOPED_TRACE(id);
        // A new capture for each id, so a message from the first pass cannot satisfy the second.
        // The buffs of the first pass stay on the character, which is why the expected text
        // includes the id.
        testcommon::LogCapture logs;
        s.AddBuff(1, "T5");
        s.AddBuff(1, id);
        // One T5 goes in before the check and one after it, which covers the check made on its own
        // arrival and the one made when another buff arrives.
        s.AddBuff(1, "T5");
        EXPECT_TRUE(log.empty());
        const auto entries = logs.Entries();
        const std::string expected = std::string("BuffSkillConfig ") + id + " NeedBuffTypeAndNum needs 2 entries";
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [&](const auto& e) { return e.second.find(expected) != std::string::npos; }));
    }
}

TEST_F(TriggerBuffsTest, SummonsAndTheArmourOfAcceptedTypesReceiveTheBuffs) {
    Character& armour = s.Add(3);
    armour.holder->propertyConfigId = "Wolf";
    // The armour must be linked before Pack is added, because the buffs are expected on it
    // straight after that add.
    s[1].holder->ArmourHolder = engine::Ref<PropertyHolder>(armour.holder);
    s.AddBuff(1, "Pack");
    EXPECT_EQ(Live(3), (Ids{"T5", "T6"}));
    // The buff on the armour names character 1, Pack's holder, as the one who added it, not the
    // armour's own index 3.
    EXPECT_EQ(s.Buffs(3).buffSkillDataList[0]->skill->addHolderIndex, 1);

    Character& wolf = s.Add(4);
    wolf.holder->propertyConfigId = "Wolf";
    Character& bat = s.Add(5);
    bat.holder->propertyConfigId = "Bat";
    // Summons that appear later get the buffs through this call. Pack is still on character 1, so
    // it can serve one summon after another.
    GiveBuffsToSummon(s.Buffs(1), *wolf.holder, 1);
    GiveBuffsToSummon(s.Buffs(1), *bat.holder, 1);
    EXPECT_EQ(Live(4), (Ids{"T5", "T6"}));
    EXPECT_TRUE(Live(5).empty());
}

TEST_F(TriggerBuffsTest, AHitLetsTheAttackersChecksConsumeTheVictimsStacks) {
    // A hit names its attacker only by index, so both holders have to be found through the
    // PropertyManager.
    for (int i : {1, 2}) PropertyManager::Instance().Register(i, *s[i].holder);
    s[1].holder->GetGameObject().AddComponent<BuffHitTriggers>().Init(s.buffWorld);
    s.AddBuff(1, "Marks");
    s.AddBuff(2, "T5");
    DamageParam hit;
    hit.holderIndex = 1;
    hit.beHurtCol = {s[2].health, s[2].holder, {}};
    DamageManager::Instance().Damage(hit);
    EXPECT_TRUE(log.empty()) << "one stack is not enough";
    // The second stack completes the pair, but the firing is expected from the next hit, which
    // looks at the victim's stacks.
    s.AddBuff(2, "T5");
    DamageManager::Instance().Damage(hit);
    EXPECT_EQ(log, Ids{"Marks_TriggerSkillAndBuffSkillController use 2"});
    s.Tick();
    EXPECT_TRUE(Live(2).empty());
}

// The heal's buffs go straight into the character's container (the skill controller's part).
class ContainerHitBuffs final : public engine::Component, public IHitBuffs {
public:
    // Null until the test sets it, so scene and index must be filled in before the first heal
    // reaches this component.
    BuffScene* scene = nullptr;
    int index = 0;
    bool isHaveBuffSkill() const override { return true; }
    // The buff goes to the fixed index, while by and target pass through unchanged; target is what
    // the check's trigger later receives.
    void AddBuffSkill(const std::string& id, int by, int target) override { (void)scene->AddBuff(index, id, by, target); }
};

TEST_F(TriggerBuffsTest, AHealChecksTheHealersStacksAfterEachBuffItAdds) {
    for (int i : {1, 2}) PropertyManager::Instance().Register(i, *s[i].holder);
    s[1].holder->GetGameObject().AddComponent<BuffHitTriggers>().Init(s.buffWorld);
    auto& buffs = s[2].holder->GetGameObject().AddComponent<ContainerHitBuffs>();
    buffs.scene = &s;
    buffs.index = 2;
    s.AddBuff(1, "Marks");
    AddBloodParam heal;
    heal.addBlood = std::vector<int>{0, 5};
    heal.addBloodHolderIndex = 1;
    heal.addBloodAddBuffSkillToHit = std::vector<std::string>{"T5", "T5", "T6"};
    heal.beAddBloodItem = {s[2].health, s[2].holder, {}};
    DamageManager::Instance().AddBlood(heal);
    // The second stack fires the check before the third buff is added.
    EXPECT_EQ(log, Ids{"Marks_TriggerSkillAndBuffSkillController use 2"});
    s.Tick();
    EXPECT_EQ(Live(2), Ids{"T6"});
}

}  // namespace
}  // namespace battle::buffs::test
