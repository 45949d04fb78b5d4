/*
 * Drives an Animator by hand through a small two-layer controller and checks its parameters,
 * transitions, clip events, timing and validation. MakeController builds a fresh controller for
 * each use, and the fixture hangs an Animator on an object in a world with a manual clock. Events
 * and state changes go into one shared log, so the tests can check how the two interleave. Most
 * tests call Step with exact spans; the scaled-time test goes through the world's frames instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "common/LogCapture.h"

namespace engine {
namespace {

// Idle loops; "Attack" trigger goes to Attack (0.5 s, events at 0.1 and 0.4); Attack returns
// to Idle at its end; Run when Speed > 0.5; a second layer with one state.
std::shared_ptr<AnimatorController> MakeController() {
    auto idle = std::make_shared<AnimationClip>(AnimationClip{"idle", 1.0f, true, {{0.5f, "Step", 1, 0.0f, ""}}});
    // The events are listed with the later one first, so seeing Swing before Hit shows that they
    // fire by time and not by their place in the list.
    auto attack = std::make_shared<AnimationClip>(
        AnimationClip{"attack", 0.5f, false, {{0.4f, "Hit", 2, 0.0f, "late"}, {0.1f, "Swing", 0, 0.0f, ""}}});
    auto run = std::make_shared<AnimationClip>(AnimationClip{"run", 0.8f, true, {}});
    auto c = std::make_shared<AnimatorController>();
    c->name = "hero";
    // AttackSpeed defaults to 1 because it scales the Attack state's speed; Level defaults to 3.
    // The others start at zero or false.
    c->parameters = {{"Attack", AnimatorParameterType::Trigger},
                     {"Speed", AnimatorParameterType::Float},
                     {"AttackSpeed", AnimatorParameterType::Float, 1.0f},
                     {"Dead", AnimatorParameterType::Bool},
                     {"Level", AnimatorParameterType::Int, 0.0f, 3}};
    AnimatorLayer base;
    // Attack has no condition, only an exit time of 1.0, so it leaves when its clip has played
    // once. The two Speed conditions are strict: a Speed of exactly 0.5 switches neither way.
    base.states = {
        {"Idle", idle, 1.0f, "", {{"Attack", {{"Attack", ConditionMode::If, 0}}, {}}, {"Run", {{"Speed", ConditionMode::Greater, 0.5f}}, {}}}},
        {"Attack", attack, 1.0f, "AttackSpeed", {{"Idle", {}, 1.0f}}},
        {"Run", run, 1.0f, "", {{"Idle", {{"Speed", ConditionMode::Less, 0.5f}}, {}}}},
    };
    AnimatorLayer face;
    face.name = "Face";
    // Blink reuses the run clip, which loops without events, so the second layer adds no event to
    // the log.
    face.states = {{"Blink", run, 1.0f, "", {}}};
    c->layers = {base, face};
    return c;
}

class AnimatorFixture : public ::testing::Test {
protected:
    // The handlers are connected after the controller is set, so anything raised while setting it
    // stays out of the log.
    AnimatorFixture() {
        animator.SetController(MakeController());
        animator.onAnimationEvent.Connect([this](const AnimationEvent& e) { log.push_back("event " + e.functionName); });
        animator.onStateChanged.Connect(
            [this](int layer, const std::string& from, const std::string& to) {
                log.push_back(std::to_string(layer) + ":" + from + "->" + to);
            });
    }
    // The order of these members matters: world holds the clock by reference, object lives in
    // world, and animator lives on object.
    ManualClock clock;
    World world{clock};
    GameObject& object = world.CreateObject("hero");
    Animator& animator = object.AddComponent<Animator>();
    std::vector<std::string> log;
};

TEST_F(AnimatorFixture, ParametersAreAddressedByHashAndTyped) {
    EXPECT_EQ(Animator::StringToHash("Attack"), Animator::StringToHash(std::string("Att") + "ack"));
    EXPECT_NE(Animator::StringToHash("Attack"), Animator::StringToHash("attack"));
    EXPECT_EQ(animator.GetInteger(Animator::StringToHash("Level")), 3);
    EXPECT_EQ(animator.GetFloat(Animator::StringToHash("AttackSpeed")), 1.0f);
    animator.SetFloat("Speed", 0.25f);
    EXPECT_EQ(animator.GetFloat(Animator::StringToHash("Speed")), 0.25f);

    testcommon::LogCapture capture;
    animator.SetInteger("Speed", 7);  // wrong type: warned, not set
    // An unknown name also warns rather than throws, which makes the second of the two captured
    // entries.
    animator.SetBool("Missing", true);
    EXPECT_EQ(animator.GetFloat(Animator::StringToHash("Speed")), 0.25f);
    EXPECT_EQ(capture.Entries().size(), 2u);
}

TEST_F(AnimatorFixture, TriggerRunsAttackWithEventsInTimeOrderThenReturns) {
    animator.Step(0.1f);
    animator.SetTrigger("Attack");
    animator.Step(0.0f);  // transitions are checked on the step
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Attack"));
    EXPECT_FALSE(animator.GetBool(Animator::StringToHash("Attack")));  // consumed
    // Six steps cover 0.6 s, past the end of the 0.5 s clip with one step to spare. The time then
    // spent in Idle stays short of its Step event at 0.5.
    for (int i = 0; i < 6; ++i) animator.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"0:Idle->Attack", "event Swing", "event Hit", "0:Attack->Idle"}));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("Blink"));
}

TEST_F(AnimatorFixture, SpeedParameterFitsTheClipToAWantedDuration) {
    // 0.5 s clip played in 0.25 s: speed parameter = length / wanted time.
    animator.SetFloat("AttackSpeed", 0.5f / 0.25f);
    animator.Play("Attack");
    // Drops anything Play logged, so the list below holds only what the two steps cause.
    log.clear();
    // At speed 2 this step plays 0.25 s of the 0.5 s clip, a normalized time of 0.5. It passes
    // Swing at 0.1 but not Hit at 0.4, which falls in the second step. The reported length stays
    // the clip's own 0.5.
    animator.Step(0.125f);
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.normalizedTime, 0.5f);
    EXPECT_EQ(info.length, 0.5f);
    EXPECT_EQ(info.speed, 2.0f);
    animator.Step(0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{"event Swing", "event Hit", "0:Attack->Idle"}));
}

TEST_F(AnimatorFixture, LoopingClipFiresItsEventEveryLoopAndConditionsOnFloats) {
    animator.Step(2.6f);  // crosses 0.5, 1.5 and 2.5
    EXPECT_EQ(log, (std::vector<std::string>{"event Step", "event Step", "event Step"}));
    // Normalized time counts the finished loops as well: 2.6 s of a 1 s clip reads 2.6 and does
    // not wrap to 0.6.
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.6f);
    log.clear();
    animator.SetFloat("Speed", 1.0f);
    animator.Step(0.01f);
    animator.SetFloat("Speed", 0.0f);
    animator.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"0:Idle->Run", "0:Run->Idle"}));
}

TEST_F(AnimatorFixture, UpdateUsesScaledTimeAndAnimatorSpeed) {
    animator.speed = 0.5f;
    world.SetTimeScale(2.0f);
    clock.Advance(0.1);
    // This frame already advances the animator: each frame gives 0.1 * 2 * 0.5 = 0.1 s of a 1 s
    // clip, and both are needed for 0.2.
    world.RunFrame();  // Start
    clock.Advance(0.1);
    world.RunFrame();
    // Two updates of 0.2 s scaled, at half speed.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
}

TEST_F(AnimatorFixture, SwappingTheControllerResetsStateAndParameters) {
    animator.SetFloat("Speed", 1.0f);
    // Moves the state and the parameter away from their defaults, so that the reset is visible.
    animator.Play("Run", 0, 0.5f);
    animator.SetController(MakeController());
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(animator.GetFloat(Animator::StringToHash("Speed")), 0.0f);
    ASSERT_EQ(animator.GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(animator.GetCurrentAnimatorClipInfo(0)[0].clip->name, "idle");
}

TEST(AnimatorController, BadControllersAreRejectedWithTheFault) {
    auto c = MakeController();
    c->layers[0].states[0].transitions[0].toState = "Fly";
    ManualClock clock;
    World world{clock};
    Animator& a = world.CreateObject("x").AddComponent<Animator>();
    try {
        a.SetController(c);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Fly"), std::string::npos);
    }
    // Starts from a fresh controller, since c still has its bad target and would be refused for
    // that instead of the unknown parameter.
    auto d = MakeController();
    d->layers[0].states[1].transitions[0].conditions = {{"Nope", ConditionMode::If, 0}};
    EXPECT_THROW(a.SetController(d), std::invalid_argument);
}

}  // namespace
}  // namespace engine
