/*
 * Checks the visual effects that go with running, striking, freezing and charging. Each test fills
 * a clone record as the battle code would, passes it to Init, runs frames on a clock moved by
 * hand, and reads transforms, puffs or animator state. Effects are pooled: ResetObj must undo what
 * Init did, so several tests use one effect again and look for leftovers. Records differ by type;
 * some effects throw std::bad_cast for a foreign one, while the snow burst ignores it. The tests
 * build child objects before adding the effect, as effects work on their children.
 */
#include "view/effects/AttackEffects.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/characters/BaseDamage.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/skills/CreatePrefabSkill.h"
#include "battle/skills/HitSkill.h"
#include "battle/skills/SkillContainer.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/engine/Engine.h"
#include "core/singletons/TestWorld.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Logger.h"
#include "platform/render/Animator.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/TweenAnimation.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/sorting/SpriteSorting.h"

namespace view {
namespace {

class RunSmokeEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        engine::GameObject& hero = world.CreateObject("Hero");
        physics = &hero.AddComponent<battle::BasePhysicsController>();
        holder = &hero.AddComponent<battle::PropertyHolder>();
        engine::GameObject& smoke = world.CreateObject("RunSmoke");
        engine::GameObject& sprite = world.CreateObject("Sprite");
        // The puff sprite has to hang under the smoke object before RunSmokeEffect is added, since
        // the effect uses it as the template that it copies.
        sprite.GetTransform().SetParent(&smoke.GetTransform());
        sprite.AddComponent<engine::SpriteRenderer>();
        sprite.AddComponent<SpriteRendererSortingLayer>();
        effect = &smoke.AddComponent<RunSmokeEffect>();
        templ = sprite.GetComponent<engine::SpriteRenderer>();
        battle::PropertyHolderCloneData record;
        record.holder = engine::Ref<battle::PropertyHolder>(holder);
        effect->Init(record);
    }
    // Frames of 1/16 s: a puff every 5 frames, each shown for 5 frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves just when it is told to, so it is advanced before each frame. A step
            // of 1/16 s is exact in binary, so sums of steps carry no rounding and the frame
            // counts below are exact.
            clock.Advance(1.0 / 16.0);
            world.RunFrame();
        }
    }
    // Must stay above the world: members are built in order of declaration, and the world is built
    // from this clock.
    engine::ManualClock clock;
    engine::World world{clock};
    battle::BasePhysicsController* physics = nullptr;
    battle::PropertyHolder* holder = nullptr;
    RunSmokeEffect* effect = nullptr;
    engine::SpriteRenderer* templ = nullptr;
};

TEST_F(RunSmokeEffectTest, PuffsFollowMovingOneFrameLateAndAreRecycled) {
    EXPECT_FALSE(templ->visible);  // the template puff is never drawn
    EXPECT_EQ(effect->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(effect->IsPlayer(), 0);  // no scene data: the run sound is on
    Frames(3);
    EXPECT_EQ(effect->usingCount(), 0u);  // standing
    // The flag is set between frames. The first frame merely notes the move and the second one
    // shows a puff, which is why the count is still zero after one.
    physics->SetIsMoveForce(true);
    Frames(1);
    EXPECT_EQ(effect->usingCount(), 0u);  // the move is seen one frame later
    holder->GetTransform().SetPosition({2, 3, 0});
    Frames(1);
    ASSERT_EQ(effect->ShownPuffs().size(), 1u);
    engine::SpriteRenderer* first = effect->ShownPuffs().front();
    EXPECT_EQ(first->GetTransform().Position().x, 2.0f);
    // The effect rides on the character but a shown puff has no parent, so it does not move along
    // when the character goes on.
    EXPECT_EQ(first->GetTransform().Parent(), nullptr);  // stays where it was left
    EXPECT_EQ(first->sortingOrder, templ->sortingOrder);
    holder->GetTransform().SetPosition({5, 3, 0});
    Frames(20);
    // A puff shows in the frame before the previous one retires: two copies, then reused.
    EXPECT_EQ(effect->usingCount() + effect->unusedCount(), 2u);
    Frames(40);
    EXPECT_EQ(effect->usingCount() + effect->unusedCount(), 2u);
    // These are the same two copies used again, so a position of 5 shows that a puff is placed
    // anew each time and does not keep the 2 of its first use.
    for (engine::SpriteRenderer* puff : effect->ShownPuffs()) EXPECT_EQ(puff->GetTransform().Position().x, 5.0f);
}

TEST_F(RunSmokeEffectTest, ReturnToPoolHidesPuffsStillShown) {
    physics->SetIsMoveForce(true);
    Frames(2);
    ASSERT_EQ(effect->ShownPuffs().size(), 1u);
    engine::SpriteRenderer* puff = effect->ShownPuffs().front();
    // The shown puff is hidden and moved to the unused ones, not destroyed, so the next user can
    // take it. The effect also leaves the character's tree, so that it does not go away with the
    // character.
    effect->ResetObj();  // its character went while running
    EXPECT_FALSE(puff->visible);
    EXPECT_EQ(effect->usingCount(), 0u);
    EXPECT_EQ(effect->unusedCount(), 1u);
    EXPECT_EQ(effect->GetTransform().Parent(), nullptr);
}

class AttackEffectTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    // An effect with a chain of `depth` children under it, the first named "Sprite".
    engine::GameObject& Effect(int depth) {
        engine::GameObject& root = world.CreateObject("Att");
        // Each new child becomes the parent of the next, so a depth of 3 gives a line of three
        // objects under the root, not three siblings.
        engine::Transform* parent = &root.GetTransform();
        for (int i = 0; i < depth; ++i) {
            engine::GameObject& child = world.CreateObject(i == 0 ? "Sprite" : "Part");
            child.GetTransform().SetParent(parent);
            parent = &child.GetTransform();
        }
        return root;
    }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(AttackEffectTest, BiteFlipsWhenTurnedAtAll) {
    // The flip has no range of angles: 0 is left alone, and even 359, one degree short of a full
    // turn, is flipped.
    for (const float z : {0.0f, 90.0f, 180.0f, 359.0f}) {
        SCOPED_TRACE(z);
        engine::GameObject& bite = Effect(1);
        bite.GetTransform().SetEulerAngles({0, 0, z});
        auto& wolf = bite.AddComponent<WolfAttEffect>();
        wolf.Init(battle::BaseCloneData{});
        const float y = bite.GetTransform().Child(0).LocalScale().y;
        EXPECT_EQ(y, z == 0.0f ? 1.0f : -1.0f);
        // Init sets the sign outright. Multiplying the present scale by -1 would turn the bite
        // back on its second use from the pool.
        wolf.Init(battle::BaseCloneData{});  // the same again: no double flip
        EXPECT_EQ(bite.GetTransform().Child(0).LocalScale().y, y);
    }
}

TEST_F(AttackEffectTest, HammerMirrorsItsSwingAndKeepsItsHeadUpright) {
    struct Case {
        float z;
        bool mirrored;
    };
    // The swing is mirrored when it points to the left, that is more than 90 degrees from the
    // right on either side: 30 is not, 150 and -120 are.
    for (const Case c : {Case{30.0f, false}, Case{150.0f, true}, Case{-120.0f, true}}) {
        SCOPED_TRACE(c.z);
        // Three levels are needed: the arm is the first child, which gets mirrored, and the head
        // is two levels below it.
        engine::GameObject& swing = Effect(3);
        swing.GetTransform().SetEulerAngles({0, 0, c.z});
        auto& hammer = swing.AddComponent<HammerEffect>();
        hammer.Init(battle::BaseCloneData{});
        engine::Transform& arm = swing.GetTransform().Child(0);
        EXPECT_EQ(arm.LocalScale().x, c.mirrored ? -1.0f : 1.0f);
        const engine::Quaternion head = arm.Child(0).Child(0).Rotation();
        // The head's world rotation must be none at all. Its w is squared because w = 1 and w = -1
        // stand for the same rotation.
        EXPECT_NEAR(head.w * head.w, 1.0f, 1e-5f);
    }
}

class MeleeHitEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        engine::GameObject& a = world.CreateObject("Attacker");
        attacker = &a.AddComponent<sim::TDTransform2D>();
        attacker->SetPosition({sim::FP(2), sim::FP(0)});
        damage.damageParam.attackTransform2D = engine::Ref<sim::TDTransform2D>(attacker);
        // The record points at the fixture's damage, so whatever Target changes there is seen by
        // the next Init without filling the record again.
        record.damage = &damage;
        spark = &world.CreateObject("Spark");
        engine::GameObject& art = world.CreateObject("Art");
        art.GetTransform().SetParent(&spark->GetTransform());
        // An uneven scale of 1.5 by 2 shows that the mirror changes the sign of x and keeps both
        // sizes. With a unit scale a lost size would go unnoticed.
        art.GetTransform().SetLocalScale({1.5f, 2, 1});
        effect = &spark->AddComponent<BaseMeleeHitEffect>();
    }
    engine::GameObject& Target(const char* name, float x, bool withHealth) {
        // Makes a struck object and enters it in the shared damage record, so it must be called
        // before Init, and the latest call wins. Health is left null on request, as not everything
        // that can be struck has it.
        engine::GameObject& t = world.CreateObject(name);
        t.GetTransform().SetPosition({x, 3, 0});
        auto& holder = t.AddComponent<battle::PropertyHolder>();
        damage.damageParam.beHurtCol.holder = &holder;
        damage.damageParam.beHurtCol.health = withHealth ? &t.AddComponent<battle::CharacterHealth>() : nullptr;
        damage.damageParam.beHurtCol.pos = {sim::FP::FromFloat(x), sim::FP(3)};
        return t;
    }
    float ArtScaleX() const { return spark->GetTransform().Child(0).LocalScale().x; }
    engine::ManualClock clock;
    engine::World world{clock};
    sim::TDTransform2D* attacker = nullptr;
    battle::BaseDamage damage;
    battle::HitCloneData record;
    engine::GameObject* spark = nullptr;
    BaseMeleeHitEffect* effect = nullptr;
};

TEST_F(MeleeHitEffectTest, FacesAwayFromTheAttackerAndRidesWithTheStruckObject) {
    struct Case {
        const char* name;
        float x;
        bool withHealth;
        float scaleX;
    };
    const Case cases[] = {
        {"left of the attacker", -1.0f, true, -1.5f},
        {"right of the attacker", 5.0f, true, 1.5f},
        {"level with the attacker keeps the template's facing", 2.0f, false, 1.5f},
        {"left again, after a flipped use", -4.0f, false, -1.5f},
    };
    // One effect serves all rows in turn, so the order counts: a facing left over from an earlier
    // row would show. The attacker stands at x = 2; a target at -1 lies to its left and turns the
    // art to -1.5, and one at exactly 2 keeps the positive scale.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& target = Target(c.name, c.x, c.withHealth);
        effect->Init(record);
        EXPECT_EQ(ArtScaleX(), c.scaleX);
        EXPECT_EQ(spark->GetTransform().Child(0).LocalScale().y, 2.0f);
        EXPECT_EQ(effect->followTra(), &target.GetTransform());
        EXPECT_EQ(spark->GetTransform().Position().x, c.x);
        // Moved after Init, so the spark can reach the new place just by following in the next
        // frame.
        target.GetTransform().SetPosition({c.x + 1, 4, 0});
        clock.Advance(0.02);
        world.RunFrame();
        EXPECT_EQ(spark->GetTransform().Position().x, c.x + 1);
        EXPECT_EQ(spark->GetTransform().Position().y, 4.0f);
        effect->ResetObj();
        // After the reset the target moves again and a frame runs, but the spark must stay at x +
        // 1: a pooled effect no longer follows anything.
        target.GetTransform().SetPosition({c.x + 7, 4, 0});
        world.RunFrame();
        EXPECT_EQ(spark->GetTransform().Position().x, c.x + 1);
    }
}

TEST_F(MeleeHitEffectTest, AStruckObjectGoneLeavesTheSparkWhereItWasAndOtherRecordsThrow) {
    engine::GameObject& target = Target("Slime", 6.0f, true);
    effect->Init(record);
    // The followed object goes in the middle of an effect. The next frame must drop the link and
    // leave the spark in place instead of reading a destroyed transform.
    world.Destroy(target);
    clock.Advance(0.02);
    world.RunFrame();
    EXPECT_EQ(effect->followTra(), nullptr);
    EXPECT_EQ(spark->GetTransform().Position().x, 6.0f);
    EXPECT_THROW(effect->Init(battle::PropertyHolderCloneData{}), std::bad_cast);
}

// A freeze of a given length on one character; its world answers nothing.
class TestFreezeBuff : public battle::buffs::BaseBuffSkill {
public:
    explicit TestFreezeBuff(float seconds) {
        // The buff carries its own world, which is already built when this body runs, so the
        // pointer is valid from the start. The row is a fresh one that the tests leave as it is,
        // and a negative duration stands for a freeze without an end.
        world_ = &buffWorld;
        row = std::make_shared<battle::buffs::BuffRow>();
        duration = sim::FP::FromFloat(seconds);
    }
    void Stop() override {}
    battle::buffs::BuffWorld buffWorld;
};

class FrozenEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World& w = world.World();
        engine::GameObject& hero = w.CreateObject("Hero");
        hero.AddComponent<sim::TDTransform2D>().SetPosition({sim::FP(3), sim::FP(1)});
        holder = &hero.AddComponent<battle::PropertyHolder>();
        effectObject = &w.CreateObject("Frozen");
        engine::GameObject& sprite = w.CreateObject("Sprite");
        sprite.GetTransform().SetParent(&effectObject->GetTransform());
        iceAnimator = &sprite.AddComponent<engine::Animator>();
        iceAnimator->SetController(IceController());
        auto& shake = sprite.AddComponent<engine::TweenAnimation>();
        shake.kind = engine::TweenAnimation::Kind::LocalRotate;
        shake.endValueV3 = {0, 0, 10};
        shake.duration = 0.2f;
        // The shake must not start by itself: the effect decides when it plays, and a test below
        // checks that it is still at rest right after Init.
        shake.autoPlay = false;
        effect = &effectObject->AddComponent<FrozenEffect>();
        // Drives the tweens from the world's frames, so the shake ends as time passes.
        w.CreateObject("Tweens").AddComponent<engine::TweenRunner>();
    }
    // Hold loops until the trigger "broken" moves it to Broken, whose clip of 0.5 s plays once.
    // There is no way back to Hold, so a broken block stays broken until the animator is started
    // anew.
    static std::shared_ptr<engine::AnimatorController> IceController() {
        auto hold = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"hold", 1.0f, true, {}});
        auto crack = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"crack", 0.5f, false, {}});
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "ice";
        c->parameters = {{"broken", engine::AnimatorParameterType::Trigger}};
        engine::AnimatorLayer base;
        base.states = {
            {"Hold", hold, 1.0f, "", {{"Broken", {{"broken", engine::ConditionMode::If, 0}}, {}}}},
            {"Broken", crack, 1.0f, "", {}},
        };
        c->layers = {base};
        return c;
    }
    // The record dies with this call, so the effect must take what it needs during Init. The buff
    // is passed by pointer and must live for as long as the effect listens to it.
    void Freeze(TestFreezeBuff& buff) {
        battle::buffs::BuffCloneData record;
        record.holder = engine::Ref<battle::PropertyHolder>(holder);
        record.buff = &buff;
        effect->Init(record);
    }
    bool Broken() const { return iceAnimator->GetCurrentAnimatorStateInfo(0).IsName("Broken"); }
    bool IceShown() const { return effect->ice()->GetGameObject().ActiveSelf(); }
    void Frames(float seconds) {
        // The margin keeps rounding from adding a frame, so 0.1 s is two steps of 0.05 s.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.Frame(0.05);
    }
    core::test::TestWorld world;
    battle::PropertyHolder* holder = nullptr;
    engine::GameObject* effectObject = nullptr;
    engine::Animator* iceAnimator = nullptr;
    FrozenEffect* effect = nullptr;
};

TEST_F(FrozenEffectTest, TheIceStandsApartFollowsTheCharacterAndBreaksBeforeTheBuffEnds) {
    // The break comes 0.35 s before the buff's end, here at 2 - 0.35 = 1.65 s, so that the
    // cracking is seen while the freeze is running out. The steps below stop at 1.5 s and then at
    // 1.8 s, on either side of it.
    TestFreezeBuff buff(2.0f);
    Freeze(buff);
    EXPECT_EQ(effectObject->GetTransform().Parent(), &holder->GetTransform());
    ASSERT_NE(effect->ice(), nullptr);
    EXPECT_EQ(effect->ice()->Parent(), nullptr);  // hiding the effect leaves the ice alone
    EXPECT_EQ(effect->ice()->Position().x, 3.0f);
    // The character is moved through its simulation transform, which is where the ice reads its
    // position from.
    holder->GetComponent<sim::TDTransform2D>()->SetPosition({sim::FP(5), sim::FP(1)});
    Frames(0.1f);
    EXPECT_EQ(effect->ice()->Position().x, 5.0f);
    Frames(1.4f);  // 1.5 s: not yet
    EXPECT_FALSE(effect->isPlayed());
    Frames(0.3f);  // past 1.65 s
    EXPECT_TRUE(effect->isPlayed());
    // Time for the animator to act on the trigger: the flag is set by the break itself, the state
    // changes when the animator next updates.
    Frames(0.1f);
    EXPECT_TRUE(Broken());
    holder->GetComponent<sim::TDTransform2D>()->SetPosition({sim::FP(9), sim::FP(1)});
    Frames(0.2f);
    // The character went on to 9 after the break, but the ice stopped following and stays at 5.
    EXPECT_EQ(effect->ice()->Position().x, 5.0f);  // a broken block stays where it broke
    EXPECT_TRUE(IceShown());
    // This ends about 1 s after the break, well past the 0.5 s of the crack, so the block must
    // have been hidden by now. At the check before, some 0.4 s after the break, it was still
    // shown.
    Frames(0.6f);
    EXPECT_FALSE(IceShown());
}

TEST_F(FrozenEffectTest, ADeathBreaksAtOnceAndTheTimerDoesNotBreakAgain) {
    TestFreezeBuff buff(5.0f);
    Freeze(buff);
    Frames(0.5f);
    buff.OnCharacterDead();
    EXPECT_TRUE(effect->isPlayed());
    // The break by death has to cancel the timer too, or it would break the block a second time
    // near the end of the buff.
    EXPECT_FALSE(effect->BreakTimerPending());
    Frames(0.1f);
    EXPECT_TRUE(Broken());
    buff.OnCharacterDead();  // a second death changes nothing
    Frames(1.0f);
    EXPECT_FALSE(IceShown());
    // Resetting clears the played flag and drops the link to the buff. The call after it proves
    // the second part: a death must no longer set the flag.
    effect->ResetObj();  // the buff returns it: no longer listening
    EXPECT_FALSE(effect->isPlayed());
    buff.OnCharacterDead();
    EXPECT_FALSE(effect->isPlayed());
}

TEST_F(FrozenEffectTest, ShortFreezesBreakOnTheFirstTimerPassAndAReuseShowsItsIceAgain) {
    // Less the 0.35 s of lead, these durations leave a delay of 0, -0.15 and -0.35 s. A delay of
    // zero or below must break the ice on the first frame, not be taken for a freeze without an
    // end.
    for (const float seconds : {0.35f, 0.2f, 0.0f}) {
        SCOPED_TRACE(seconds);
        TestFreezeBuff buff(seconds);
        // Called before Init, as on leaving the pool. The reset at the end of each pass hides the
        // ice, so without this the second pass would begin with it hidden.
        effect->PoolStart();
        EXPECT_TRUE(IceShown());
        Freeze(buff);
        world.Frame(0.05);
        EXPECT_TRUE(effect->isPlayed());
        // Reset before the buff goes out of scope at the end of the pass, since the effect listens
        // to that buff.
        effect->ResetObj();
        EXPECT_FALSE(IceShown());
        EXPECT_EQ(effectObject->GetTransform().Parent(), nullptr);
    }
}

TEST_F(FrozenEffectTest, AFreezeWithoutAnEndBreaksOnlyByDeath) {
    // With a negative duration no break is timed, so nothing happens in 3 s and a death is left as
    // the cause of a break.
    TestFreezeBuff buff(-1.0f);
    Freeze(buff);
    Frames(3.0f);
    EXPECT_FALSE(effect->isPlayed());
    buff.OnCharacterDead();
    EXPECT_TRUE(effect->isPlayed());
}

TEST_F(FrozenEffectTest, TheIceShakesOnItsFirstFrameAndEveryTwoSecondsUntilItBreaks) {
    TestFreezeBuff buff(5.0f);
    Freeze(buff);
    engine::Tween& shake = *effect->ice()->GetComponent<engine::TweenAnimation>()->tween;
    EXPECT_FALSE(shake.IsPlaying());
    world.Frame(0.05);
    EXPECT_TRUE(shake.IsPlaying());
    Frames(0.5f);
    EXPECT_FALSE(shake.IsPlaying());
    // The first shake began at 0.05 s, so the next is due at 2.05 s and lasts 0.2 s. This stops at
    // 2.15 s, in the middle of it.
    Frames(1.6f);  // past 2 s after the first shake
    EXPECT_TRUE(shake.IsPlaying());
    buff.OnCharacterDead();
    EXPECT_FALSE(shake.IsActive());  // killed by the break
}

TEST_F(FrozenEffectTest, OtherRecordsAreAProgrammingError) {
    EXPECT_THROW(effect->Init(battle::PropertyHolderCloneData{}), std::bad_cast);
}

class SkillEffectTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    engine::GameObject& WithChildren(const char* name, int n) {
        engine::GameObject& root = world.CreateObject(name);
        for (int i = 0; i < n; ++i) {
            engine::GameObject& c = world.CreateObject("Piece" + std::to_string(i));
            c.GetTransform().SetParent(&root.GetTransform());
            // The height of 2 differs from what the slash leaves behind, so a scale of 1 read
            // later was written by the effect and was not there from the start.
            c.GetTransform().SetLocalScale({1, 2, 1});
        }
        return root;
    }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(SkillEffectTest, TheSnowBurstSpreadsOverItsHitRadiusAndIgnoresOtherSkills) {
    engine::GameObject& burst = WithChildren("Snow", 8);
    auto& snow = burst.AddComponent<MonsterSnowAttEffect>();
    battle::skills::CreatePrefabSkill shooter;
    battle::SkillCloneData record;
    record.skill = &shooter;
    snow.Init(record);  // not a hit skill
    // Neither a skill of another kind nor a record of another type may move the pieces. This
    // effect ignores both quietly, unlike the ones that throw.
    snow.Init(battle::PropertyHolderCloneData{});
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(burst.GetTransform().Child(i).LocalPosition().x, 0.0f);
    battle::skills::HitSkill hit;
    hit.radius = sim::FP(2);
    record.skill = &hit;
    snow.Init(record);
    // The eight pieces stand on a circle whose radius is that of the hit, 45 degrees apart and
    // starting on the right. Piece 1 is at 2 * cos 45 = 1.414 on both axes, piece 2 at (0, 2). The
    // values are compared exactly, so a change in how the angles are computed may show up here.
    const engine::Vector3 expected[8] = {{2, 0, 0}, {1.41421354f, 1.41421354f, 0}, {0, 2, 0}, {-1.41421354f, 1.41421354f, 0},
                                         {-2, 0, 0}, {-1.41421354f, -1.41421354f, 0}, {0, -2, 0}, {1.41421354f, -1.41421354f, 0}};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(burst.GetTransform().Child(i).LocalPosition().x, expected[i].x);
        EXPECT_EQ(burst.GetTransform().Child(i).LocalPosition().y, expected[i].y);
    }
}

TEST_F(SkillEffectTest, TheSlashMirrorsLeftAndFollowsTheSwordsRaise) {
    struct Case {
        const char* name;
        float angle;
        std::optional<bool> up;  // the sword view's answer; none: no sword view
        bool hitSkill;
        float scaleY;  // the mirror leaves child 0 at unit scale
    };
    const Case cases[] = {
        {"right, sword down", 0.0f, false, true, 1.0f},
        {"right, sword up", 0.0f, true, true, -1.0f},
        {"no sword view: the mirror's scale stays", 30.0f, std::nullopt, true, 1.0f},
        {"a skill that is not a hit", 0.0f, true, false, 1.0f},
    };
    battle::skills::HitSkill hit;
    battle::skills::CreatePrefabSkill shooter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& slash = WithChildren("Slash", 1);
        slash.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, c.angle));
        auto& effect = slash.AddComponent<SwordAttEffect>();
        const std::optional<bool> up = c.up;
        // A static hook shared by all slashes. It captures its answer by copy, so it does not
        // depend on this pass of the loop, and it is cleared after the table so that no later test
        // meets it.
        SwordAttEffect::knifeIsUp = [up](const battle::skills::HitSkill&) { return up; };
        battle::SkillCloneData record;
        // The cast gives both branches a common type; pointers to two different skill classes
        // would not compile in one conditional.
        record.skill = c.hitSkill ? static_cast<battle::skills::BaseSkill*>(&hit) : &shooter;
        effect.Init(record);
        // The child's height turns to -1 just when a hit skill is given and the hook answers true.
        // With no answer, or with another kind of skill, the mirror's scale of 1 stands.
        EXPECT_EQ(slash.GetTransform().Child(0).LocalScale().y, c.scaleY);
    }
    SwordAttEffect::knifeIsUp = nullptr;
    engine::GameObject& left = WithChildren("Left", 1);
    left.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, 180));
    auto& mirrored = left.AddComponent<SwordAttEffect>();
    // A record without a skill still gets the mirror by rotation; just the raise of the sword is
    // skipped.
    mirrored.Init(battle::SkillCloneData{});
    std::vector<engine::Transform*> reference{&WithChildren("Reference", 1).GetTransform().Child(0)};
    engine::Transform& referenceRoot = *reference[0]->Parent();
    referenceRoot.SetRotation(engine::Quaternion::Euler(0, 0, 180));
    // The expected scale comes from the shared mirror helper applied to an equal object turned by
    // the same 180 degrees. The slash must agree with that helper, whatever signs it chooses.
    core::Utils::SetTransformRotationZAndAutoSetChildMirrorRotation(referenceRoot.EulerAngles().z, referenceRoot, &reference);
    EXPECT_EQ(left.GetTransform().Child(0).LocalScale().x, reference[0]->LocalScale().x);
    EXPECT_EQ(left.GetTransform().Child(0).LocalScale().y, reference[0]->LocalScale().y);
    EXPECT_THROW(mirrored.Init(battle::HitCloneData{}), std::bad_cast);
}

TEST_F(SkillEffectTest, TheChargeUpLastsTheChargeOnlyForEffectTypeOne) {
    const auto controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Accumlate", 1.5f, false, {}});
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "charge";
        c->parameters = {{"accumlateSpeed", engine::AnimatorParameterType::Float}};
        engine::AnimatorLayer base;
        // The state's pace is scaled by the parameter, so writing a speed there stretches or
        // shortens the clip.
        base.states = {{"Accumlate", clip, 1.0f, "accumlateSpeed", {}}};
        c->layers = {base};
        return c;
    };
    battle::skills::SkillContainer container;
    container.accumlateTime = sim::FP(3);
    for (const int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        engine::GameObject& charge = WithChildren("Charge", 1);
        auto& animator = charge.GetTransform().Child(0).GetGameObject().AddComponent<engine::Animator>();
        animator.SetController(controller());
        // Read before Init, because types 0 and 2 must leave the value as the controller set it.
        const float authored = animator.GetFloat(engine::Animator::StringToHash("accumlateSpeed"));
        auto& effect = charge.AddComponent<AccumlateEffect>();
        battle::SkillContainerCloneData record;
        record.effectType = type;
        record.skillContainer = &container;
        effect.Init(record);
        // For type 1 the clip of 1.5 s is spread over the charge of 3 s: 1.5 / 3 = 0.5.
        EXPECT_EQ(animator.GetFloat(engine::Animator::StringToHash("accumlateSpeed")), type == 1 ? 0.5f : authored);
    }
}

}  // namespace
}  // namespace view
