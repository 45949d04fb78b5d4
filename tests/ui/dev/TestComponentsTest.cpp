// The small test-scene components on objects of a world: the effect's controls start and stop its
// own particle system, the message list gains one entry when the component first runs, the
// sound flag plays its clip once at volume 1 and pitch 2, and the simulated component names its
// owner and local owner as it joins the simulation.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BattleUtils.h"
#include "battle/characters/DamageParam.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "common/LogCapture.h"
#include "platform/ui/EventSystem.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDPlayerInfo.h"
#include "ui/common/CommonFixture.h"
#include "ui/dev/DevPanels.h"
#include "ui/dev/TestComponents.h"

namespace ui::dev::test {
namespace {

// Builds objects in the fixture's popup world, puts the component under test on them and runs
// frames of 0.02 s, because keys and flags are read while a frame runs. The results are read from
// public fields, from captured log messages or from a recorder put in place of the real service.
// The shared sound player, the one-shot skill maker, the overlap query and the key state are
// static, so a test that sets one clears it again at its end.
class TestSceneComponents : public ui::test::CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterDevPanels();
    }
    engine::GameObject& Object(const std::string& name) { return world.World().CreateObject(name); }
};

// The push is expected under key 6 of the controller's speedDataDic, doubled: (0.5, -1) times 3
// gives (1.5, -3), stored as (3, -6). The second half puts the component on an object with no
// movement controller, where it has to report that in the log.
TEST_F(TestSceneComponents, TheJKeyPushesTheCharacterByDirectionTimesSpeed) {
    testcommon::LogCapture logs;
    engine::GameObject& o = Object("Monster");
    o.AddComponent<sim::TDTransform2D>();
    o.AddComponent<sim::TDRigidBody2D>();
    o.AddComponent<battle::BaseStateManager>();
    o.AddComponent<battle::PropertyHolder>().speed = sim::FP(4);
    auto& physics = o.AddComponent<battle::BasePhysicsController>();
    physics.InitAfterPropertyHolderStart();
    auto& push = o.AddComponent<TestAddSpeed>();
    push.direction = {0.5f, -1.0f};
    push.speed = 3.0f;
    world.Frame(0.02f);
    EXPECT_EQ(physics.speedCalculater().speedDataDic.Find(6), nullptr) << "no key, no push";
    engine::Input::SetKey("j", true);
    world.Frame(0.02f);
    const battle::SpeedData* knock = physics.speedCalculater().speedDataDic.Find(6);
    ASSERT_NE(knock, nullptr);
    // A knock-back doubles the push.
    EXPECT_EQ(knock->speed, sim::TDVector2(sim::FP::FromFloat(1.5f) * sim::FP(2), sim::FP::FromFloat(-3.0f) * sim::FP(2)));
    engine::Input::SetKey("j", false);
    world.Frame(0.02f);

    auto& alone = Object("Alone").AddComponent<TestAddSpeed>();
    (void)alone;
    engine::Input::SetKey("j", true);
    world.Frame(0.02f);
    // Input keeps the key state statically; left down, the key would still be held when the next
    // test runs.
    engine::Input::SetKey("j", false);
    bool said = false;
    for (const auto& [type, message] : logs.Entries()) said = said || message == "Alone: TestAddSpeed needs a movement controller";
    EXPECT_TRUE(said);
}

TEST_F(TestSceneComponents, TheEffectControlsItsOwnParticleSystem) {
    engine::GameObject& o = Object("Effect");
    auto& particles = o.AddComponent<engine::ParticleSystem>();
    auto& effect = o.AddComponent<TestEffect>();
    // The component fills pSystem itself in its first frame. The test never assigns it, so this
    // frame has to come before Stop and Play.
    world.Frame(0.02f);
    ASSERT_EQ(effect.pSystem.Get(), &particles);
    effect.Stop();
    EXPECT_FALSE(particles.IsEmitting());
    effect.Play();
    EXPECT_TRUE(particles.IsEmitting());
    // Stop after Play shows a real change from emitting to not emitting, which the first Stop
    // alone could not show if the system began idle.
    effect.Stop();
    EXPECT_FALSE(particles.IsEmitting());
}

TEST_F(TestSceneComponents, TheMessageListGainsOneDefaultMessageWhenItFirstRuns) {
    auto& sender = Object("Sender").AddComponent<TestSendMessage>();
    EXPECT_TRUE(sender.protocolList.empty());
    // Two frames, so that an entry added per frame instead of on the first run would make the size
    // 2.
    world.Frame(0.02f);
    world.Frame(0.02f);
    ASSERT_EQ(sender.protocolList.size(), 1u);
    EXPECT_EQ(sender.protocolList[0].test1, 0);
    sender.Send();
    EXPECT_EQ(sender.protocolList.size(), 1u);
}

TEST_F(TestSceneComponents, TheSoundFlagPlaysItsClipOnceAtTwiceThePitch) {
    auto recorder = std::make_unique<audio::RecordingSoundPlayer>();
    // The reference is taken before the recorder is moved into the shared slot; it stays usable
    // until SetShared is called again at the end.
    audio::RecordingSoundPlayer& player = *recorder;
    audio::SoundPlayer::SetShared(std::move(recorder));
    auto& sound = Object("Sound").AddComponent<TestPlaySound>();
    sound.clip = audio::MakeClip("beep", 0.5f);
    world.Frame(0.02f);
    EXPECT_TRUE(player.Records().empty());
    sound.testTrigger = true;
    world.Frame(0.02f);
    world.Frame(0.02f);
    ASSERT_EQ(player.Records().size(), 1u);
    EXPECT_EQ(player.Records()[0].clip->name, "beep");
    EXPECT_EQ(player.Records()[0].volume, 1.0f);
    EXPECT_EQ(player.Records()[0].speed, 2.0f);
    EXPECT_FALSE(sound.testTrigger);
    audio::SoundPlayer::SetShared(nullptr);
}

TEST_F(TestSceneComponents, TheTalentFlagAddsALevelOnlyWhenTheRulesAllowIt) {
    tables->Table("TalentConfig", {{"1", {{"Level", "2"}, {"LevelLimit", "0"}}}});
    tables->Load();
    testcommon::LogCapture logs;
    auto& talent = Object("Talent").AddComponent<TestTalent>();
    ASSERT_TRUE(talent.roleData);
    EXPECT_EQ(*talent.roleData->role, "BloodMage");
    EXPECT_EQ(talent.roleData->talentLevel, 100);
    std::size_t seen = 0;
    // Returns the messages logged since its previous call and moves the mark past them, so that a
    // case sees its own lines only.
    const auto said = [&] {
        std::vector<std::string> out;
        const auto entries = logs.Entries();
        for (std::size_t i = seen; i < entries.size(); ++i) out.push_back(entries[i].second);
        seen = entries.size();
        return out;
    };
    struct Case {
        int id;
        int roleLevel;
        std::string line;
    };
    // The cases run in this order on one component, so the talent's level carries over. Id 1 is
    // refused at role level 0, then at role level 5 it goes to level 1 and level 2; the next try
    // is refused because the row's Level is 2. Id 7 has no row, so it logs the lookup message in
    // place of a result.
    for (const Case& c : std::vector<Case>{{1, 0, "添加天赋：1 失败"}, {1, 5, "添加天赋：1 成功"}, {1, 5, "添加天赋：1 成功"},
                                           {1, 5, "添加天赋：1 失败"}, {7, 5, "TalentConfig 7 找不到"}}) {
        talent.roleData->roleLevel = c.roleLevel;
        talent.addTalentId = c.id;
        talent.isAdd = true;
        said();
        world.Frame(0.02f);
        world.Frame(0.02f);
        EXPECT_FALSE(talent.isAdd);
        const auto lines = said();
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.id << " at role level " << c.roleLevel;
    }
    ASSERT_EQ(talent.roleData->myTalentDataList.size(), 1u);
    EXPECT_EQ(talent.roleData->myTalentDataList[0]->level, 2) << "up to the row's top level";
}

TEST_F(TestSceneComponents, TheArcIsLaidOutAsMarkersEachTimeItIsAskedFor) {
    engine::GameObject& canvas = Object("Arc");
    canvas.AddComponent<engine::RectTransform>();
    const auto point = [&](const char* name, engine::Vector2 at) -> engine::RectTransform& {
        engine::GameObject& o = Object(name);
        o.SetParent(&canvas, false);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.anchoredPosition = at;
        return rect;
    };
    auto& arc = canvas.AddComponent<TestSlerpHelper>();
    arc.rectTransformA = engine::Ref<engine::RectTransform>(&point("A", {0, 0}));
    arc.rectTransformB = engine::Ref<engine::RectTransform>(&point("B", {100, 0}));
    arc.localY = 50;
    world.Frame(0.02f);
    EXPECT_TRUE(arc.debugObjList.empty());
    // The second round must replace the first round's markers: appending would give 24 entries
    // instead of 12.
    for (int round = 0; round < 2; ++round) {
        arc.isShow = true;
        world.Frame(0.02f);
        EXPECT_FALSE(arc.isShow);
        ASSERT_EQ(arc.debugObjList.size(), 12u) << "eleven along the arc and the centre";
        const auto at = [&](std::size_t i) { return arc.debugObjList[i]->GetComponent<engine::RectTransform>()->anchoredPosition; };
        EXPECT_NEAR(at(0).x, 0.0f, 1e-3);
        EXPECT_NEAR(at(10).x, 100.0f, 1e-3);
        // The centre is the midpoint (50, 0) raised by localY to (50, 50), and its distance to A
        // is the root of 2500 + 2500, about 70.71. The middle of the arc lies that far below the
        // centre, at about -20.71.
        EXPECT_NEAR(at(5).y, 50.0f - std::sqrt(50.0f * 50.0f * 2.0f), 1e-3) << "the arc's middle, bent away from the centre";
        EXPECT_FLOAT_EQ(at(11).x, 50.0f);
        EXPECT_FLOAT_EQ(at(11).y, 50.0f);
        EXPECT_EQ(arc.debugObjList[11]->GetComponent<engine::Image>()->color.r, 1.0f);
        EXPECT_EQ(arc.debugObjList[0]->Name(), "Test");
        EXPECT_EQ(arc.debugObjList[0]->GetTransform().LocalScale().x, 0.1f);
    }
    // One more frame before counting, so that a removal put off to the end of a frame has taken
    // place.
    world.Frame(0.02f);
    EXPECT_EQ(canvas.ChildCount(), 2u + 12u) << "the first round's markers are gone";
}

// Attached beside PropertyHolder so that buffs reach a recorder through the IHitBuffs interface. A
// call is kept as the buff id and the two holder indexes joined by slashes, such as "X/0/0".
class RecordingBuffs final : public engine::Behaviour, public battle::IHitBuffs {
public:
    std::vector<std::string> added;
    [[nodiscard]] bool isHaveBuffSkill() const override { return true; }
    void AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) override {
        added.push_back(buffId + "/" + std::to_string(addHolderIndex) + "/" + std::to_string(targetHolderIndex));
    }
};

class OneShot final : public battle::IOneShotSkill {
public:
    void Stop(int) override {}
    [[nodiscard]] sim::FP GetSkillLastTime() const override { return sim::FP(1); }
    void Destroy() override {}
};

TEST_F(TestSceneComponents, TheSkillFlagsActInFlagOrderInTheNextTimerPass) {
    testcommon::LogCapture logs;
    // The clock stays at zero for the whole test, so what the flags queue must run in the next
    // Update without any time passing.
    sim::FP now = sim::FP::Zero;
    sim::SyncTimer timer(nullptr, "timer", [&] { return now; });
    std::vector<std::unique_ptr<OneShot>> made;
    std::vector<std::string> skills;
    battle::BattleUtils::SetOneShotSkillMaker([&](battle::PropertyHolder&, const std::string& id) {
        skills.push_back(id);
        // The vector keeps ownership and the maker hands out a raw pointer, so each skill lives
        // until the test ends.
        made.push_back(std::make_unique<OneShot>());
        return made.back().get();
    });
    engine::GameObject& hero = Object("Hero");
    hero.AddComponent<battle::BaseStateManager>();
    auto& holder = hero.AddComponent<battle::PropertyHolder>();
    auto& buffs = hero.AddComponent<RecordingBuffs>();
    auto& tester = Object("Tester").AddComponent<TestHolderUseSkill>();
    tester.holder = holder;
    tester.timer = &timer;
    // Set in the order 4, 2, 1, so the expected order of the buffs cannot come from the order of
    // these assignments.
    tester.useSkill4 = true;
    tester.useSkill2 = true;
    tester.useSkill1 = true;
    world.Frame(0.02f);
    EXPECT_FALSE(tester.useSkill1 || tester.useSkill2 || tester.useSkill4) << "each flag is cleared";
    EXPECT_TRUE(buffs.added.empty()) << "nothing acts before the timer pass";
    timer.Update();
    EXPECT_EQ(buffs.added, (std::vector<std::string>{"XuTestTransformType0BuffSkill/0/0", "XuTestTransformType1BuffSkill/0/0"}));
    EXPECT_EQ(skills, (std::vector<std::string>{"TestTransformType1Skill"}));

    // The skill list is not cleared, so exactly one new entry also shows that the earlier flags do
    // not act again.
    tester.useSkill3 = true;
    world.Frame(0.02f);
    timer.Update();
    EXPECT_EQ(skills, (std::vector<std::string>{"TestTransformType1Skill", "TestTransformType0Skill"}));
    // The maker captures this test's local vectors and must not outlast them.
    battle::BattleUtils::SetOneShotSkillMaker(nullptr);
}

TEST_F(TestSceneComponents, TheCollisionProbeNamesWhatStandsWithinTwoUnits) {
    testcommon::LogCapture logs;
    auto logged = [&logs](const std::string& text) {
        for (const auto& [type, message] : logs.Entries()) {
            if (message == text) return true;
        }
        return false;
    };
    std::vector<std::pair<engine::Vector2, float>> asked;
    std::optional<std::string> answer;
    // The query is static and the lambda refers to locals, hence the reset at the end of the test.
    TestCollideInEditor::overlapCircle = [&](engine::Vector2 c, float r) {
        asked.emplace_back(c, r);
        return answer;
    };
    engine::GameObject& probe = Object("Probe");
    probe.GetTransform().SetPosition({3, -1, 0});
    probe.AddComponent<TestCollideInEditor>();
    world.Frame(0.02f);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.x, 3.0f);
    EXPECT_EQ(asked[0].first.y, -1.0f);
    EXPECT_EQ(asked[0].second, 2.0f);
    EXPECT_FALSE(logged("Wall")) << "nothing near: nothing logged";
    answer = "Wall";
    world.Frame(0.02f);
    EXPECT_TRUE(logged("Wall"));
    TestCollideInEditor::overlapCircle = nullptr;
}

TEST_F(TestSceneComponents, TheSimulatedComponentNamesItsOwnersAsItJoins) {
    testcommon::LogCapture logs;
    auto& tandem = Object("Tandem").AddComponent<TestTandemBehaviour>();
    tandem.owner = std::make_shared<sim::TDPlayerInfo>(3, "Ann", 1, 0, 0);
    tandem.localOwner = std::make_shared<sim::TDPlayerInfo>(1, "Bo", 2, 1, 0);
    // Called directly, with no simulation running, after both owners are set. Their ids differ (3
    // and 1), so a swapped order would show.
    tandem.OnSyncedStart();
    std::vector<std::string> errors;
    for (const auto& [type, message] : logs.Entries()) {
        if (type == engine::LogType::Error) errors.push_back(message);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{"3", "1"}));
}

}  // namespace
}  // namespace ui::dev::test
