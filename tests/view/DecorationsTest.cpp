/*
 * Touches decorations through their contact callbacks and checks the result on a real Animator or
 * ParticleSystem. A contact fires the "play" trigger, and the animator acts on it at its next
 * Step, so each test alternates contacts with steps and then reads the recorded state names. The
 * particle test calls Play and Stop directly instead.
 */
#include "view/effects/Decorations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"

namespace view {
namespace {

// Still until "play", then a sway that goes back to still.
std::shared_ptr<engine::AnimatorController> SwayController() {
    auto still = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"still", 1.0f, true, {}});
    auto sway = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"sway", 0.5f, false, {}});
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "grass";
    c->parameters = {{"play", engine::AnimatorParameterType::Trigger}};
    engine::AnimatorLayer base;
    // Still leaves on the trigger, while Sway leaves without a condition once its half-second clip
    // has run. Sway has no transition on "play", so a contact during the sway cannot restart it at
    // once.
    base.states = {
        {"Still", still, 1.0f, "", {{"Sway", {{"play", engine::ConditionMode::If, 0}}, {}}}},
        {"Sway", sway, 1.0f, "", {{"Still", {}, 1.0f}}},
    };
    c->layers = {base};
    return c;
}

class DecorationsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    engine::Animator& Plant(const std::string& name) {
        engine::GameObject& o = world.CreateObject(name);
        auto& animator = o.AddComponent<engine::Animator>();
        animator.SetController(SwayController());
        // Records the name of each state entered, so a test can compare the whole sequence and not
        // just the last state.
        animator.onStateChanged.Connect([this](int, const std::string&, const std::string& to) { entered.push_back(to); });
        return animator;
    }
    engine::ManualClock clock;
    engine::World world{clock};
    std::vector<std::string> entered;
};

TEST_F(DecorationsTest, GrassSwaysAtEveryContact) {
    engine::Animator& animator = Plant("Grass");
    auto& grass = animator.GetGameObject().AddComponent<BaseDecorateController>();
    grass.OnTriggerEnter2D();
    animator.Step(0.1f);
    // Arrives in the middle of the sway, and the trigger stays set until Still can use it. The 0.6
    // s step finishes the 0.5 s clip and enters Still, and the step after it enters Sway again
    // without a further contact.
    grass.OnCollisionEnter2D();
    animator.Step(0.6f);
    animator.Step(0.1f);
    EXPECT_EQ(entered, (std::vector<std::string>{"Sway", "Still", "Sway"}));
}

TEST_F(DecorationsTest, BranchWakesAtFirstContactAndSwaysFromTheSecond) {
    engine::Animator& animator = Plant("Branch");
    auto& branch = animator.GetGameObject().AddComponent<BranchDecorateController>();
    EXPECT_FALSE(animator.Enabled());  // its authored pose
    branch.OnTriggerEnter2D();
    EXPECT_TRUE(animator.Enabled());
    EXPECT_FALSE(branch.isFirst());
    animator.Step(0.1f);
    EXPECT_TRUE(entered.empty());  // the first contact only woke it
    branch.OnTriggerEnter2D();
    animator.Step(0.1f);
    EXPECT_EQ(entered, (std::vector<std::string>{"Sway"}));
}

TEST_F(DecorationsTest, ParticlesStartOnceAndStopOnce) {
    engine::GameObject& o = world.CreateObject("Fireflies");
    auto& particles = o.AddComponent<engine::ParticleSystem>();
    particles.playOnAwake = false;
    // Nothing may be running before the controller acts, or the first Stop and Play would prove
    // nothing.
    particles.Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
    auto& effect = o.AddComponent<BaseEffectController>();
    effect.Stop();  // not started here: nothing
    EXPECT_FALSE(effect.isPlaying());
    effect.Play();
    EXPECT_TRUE(particles.IsPlaying());
    particles.Simulate(0.5f);
    // The half second simulated before this makes a restart visible, because restarting would
    // change the time.
    const float t = particles.Time();
    effect.Play();  // running: not restarted
    EXPECT_EQ(particles.Time(), t);
    effect.Stop();
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_FALSE(particles.IsEmitting());
}

}  // namespace
}  // namespace view
