/*
 * Steps camera shake, blink and dissolve through a hand-driven clock and compares the values they
 * show with exact expected ones. Each fixture builds its world on a manual clock, so time moves
 * only when a test advances it, and a frame is one advance followed by one world run. Effects are
 * started between frames, and the frame counts expected afterwards follow from duration divided by
 * frame length. The shake setting, the shared dissolve material and the global material values
 * live outside the world, so they are put back or cleared by hand.
 */
#include "view/effects/CameraEffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "platform/engine/World.h"
#include "startup/resources/GameResourceManager.h"

namespace view {
namespace {

// Frames of 1/64 s keep every time sum exact in float.
constexpr double kShakeFrame = 1.0 / 64.0;

class CameraShakeTest : public ::testing::Test {
protected:
    // The closing Frame runs the new components once before a test starts a shake. It has to come
    // after rig is set, because Frame reads the offset through it.
    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        CameraShake::IsShake = true;
        engine::GameObject& cam = world.CreateObject("FollowCamera");
        rig = &cam.AddComponent<engine::CameraRig>();
        cam.AddComponent<CameraShake>();
        Frame();
    }
    // The setting is static, so a test that turns it off would otherwise leave it off for later
    // ones.
    void TearDown() override { CameraShake::IsShake = true; }
    // Returns the vertical offset as it stands after the frame has run. It must not be called once
    // the camera is destroyed, since it reads through rig.
    float Frame() {
        clock.Advance(kShakeFrame);
        world.RunFrame();
        return rig->State().positionCorrection.y;
    }
    std::vector<float> Frames(int n) {
        std::vector<float> ys;
        for (int i = 0; i < n; ++i) ys.push_back(Frame());
        return ys;
    }
    // Must stay declared before world, which is built from it and is destroyed first.
    engine::ManualClock clock;
    engine::World world{clock};
    engine::CameraRig* rig = nullptr;
};

TEST_F(CameraShakeTest, SquareWaveStartingDownwardsUntilItsEnd) {
    CameraShake::StartShake(16 * kShakeFrame, 0.4f, 4 * kShakeFrame);
    const float d = -0.4f, u = 0.4f;
    // The shake starts at frame 0 and lasts 16 frames, so frame 16 already shows 0. That leaves 15
    // shaken frames: 4 down, 4 up, 4 down and 3 up, the last half-wave being cut short by the end.
    EXPECT_EQ(Frames(18), (std::vector<float>{d, d, d, d, u, u, u, u, d, d, d, d, u, u, u, 0, 0, 0}));
}

TEST_F(CameraShakeTest, ARestartMovesTheEndAndKeepsThePhase) {
    CameraShake::StartShake(3 * kShakeFrame, 0.4f, 4 * kShakeFrame);
    EXPECT_EQ(Frames(2), (std::vector<float>{-0.4f, -0.4f}));
    // Restarted after frame 2, the shake now ends at frame 2 + 8 = 10 instead of 3. The half-wave
    // begun in frame 1 still lasts its four frames, so two more show -0.4, then four show 0.2 and
    // one shows -0.2 before the zeros.
    CameraShake::StartShake(8 * kShakeFrame, 0.2f, 4 * kShakeFrame);
    // The held offset runs out its interval before the new range shows.
    EXPECT_EQ(Frames(9), (std::vector<float>{-0.4f, -0.4f, 0.2f, 0.2f, 0.2f, 0.2f, -0.2f, 0, 0}));
}

TEST_F(CameraShakeTest, SettingOffOrNoCameraLeavesItStill) {
    CameraShake::IsShake = false;
    CameraShake::StartShake(1.0f, 0.4f, 0.05f);
    EXPECT_EQ(Frames(3), (std::vector<float>{0, 0, 0}));
    // Turned on again so that the last StartShake meets the missing camera and not the setting.
    CameraShake::IsShake = true;
    world.Destroy(rig->GetGameObject());
    rig = nullptr;  // gone at the frame's end: the frame runs without reading it
    clock.Advance(kShakeFrame);
    world.RunFrame();
    EXPECT_EQ(CameraShake::instance, nullptr);
    CameraShake::StartShake(1.0f, 0.4f, 0.05f);  // nothing to shake: no fault
}

TEST_F(CameraShakeTest, ShakeEffectShakesOnFirstFrameAndAtEachReuse) {
    engine::GameObject& effect = world.CreateObject("HitShake");
    auto& shake = effect.AddComponent<ShakeCamera>();
    shake.shakeDuration = 4 * kShakeFrame;
    // The effect starts its shake inside the first frame, not before it, so a duration of 4 frames
    // ends at frame 5 and four full frames are shaken.
    EXPECT_EQ(Frames(5), (std::vector<float>{-0.4f, -0.4f, -0.4f, -0.4f, 0}));
    shake.shakeRange = 0.1f;
    shake.PoolStart();
    // The reuse shows the new range at once, and on the upper side: the wave goes on from the
    // earlier half-wave instead of starting downwards again.
    EXPECT_EQ(Frame(), 0.1f);
}

// Frames of 1/8 s of level time.
class BlinkEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        blink = &world.CreateObject("MainCamera").AddComponent<BlinkEffect>();
        Frame();
    }
    // At 1/8 s a frame, a phase of 1 s takes 8 frames.
    void Frame() {
        clock.Advance(0.125);
        world.RunFrame();
    }
    engine::ManualClock clock;
    engine::World world{clock};
    BlinkEffect* blink = nullptr;
};

TEST_F(BlinkEffectTest, BlinkPhasesByItsTimes) {
    struct Case {
        float delay;
        int closedFrame;    // frame raising onFadeInComplete
        int waitingFrames;  // frames spent held closed
        int openFrame;      // frame raising onComplete
    };
    // Closing for 1 s reaches its end in frame 8 and is reported in frame 9; opening takes 8 more
    // frames, giving 17. A delay of 0.5 s adds 0.5 / 0.125 = 4 held frames, giving 21. The second
    // case reuses the component the first one left idle.
    for (const Case c : {Case{0.0f, 9, 0, 17}, Case{0.5f, 9, 4, 21}}) {
        SCOPED_TRACE(c.delay);
        EXPECT_EQ(BlinkEffect::Instance, blink);
        int frame = 0, closedAt = 0, openAt = 0, waiting = 0;
        // The callback for the whole blink comes before the one for the closed eye. Both read
        // frame by reference, so they record the frame in which they are called.
        blink->Blink(1.0f, 1.0f, c.delay, [&] { openAt = frame; }, [&] { closedAt = frame; });
        EXPECT_TRUE(blink->Enabled());
        // Runs past the later end, frame 21, so a repeated callback would overwrite the recorded
        // frame and fail the check.
        for (frame = 1; frame <= 24; ++frame) {
            Frame();
            if (blink->state() == BlinkEffect::State::WaitingForFadeOut) {
                ++waiting;
                EXPECT_EQ(blink->time(), 1.0f);
            }
            // Four frames are 0.5 s, half of the 1 s closing.
            if (frame == 4) {
                EXPECT_EQ(blink->time(), BlinkEffect::FadeInCurve(0.5f));
            }
            // Frame 10 without a delay, or 14 with it: two frames, or a quarter, into the opening.
            if (frame == c.openFrame - 7) {
                EXPECT_EQ(blink->time(), BlinkEffect::FadeOutCurve(0.25f));
            }
        }
        EXPECT_EQ(closedAt, c.closedFrame);
        EXPECT_EQ(waiting, c.waitingFrames);
        EXPECT_EQ(openAt, c.openFrame);
        EXPECT_EQ(blink->time(), 0.0f);
        EXPECT_FALSE(blink->Enabled());  // idle and open: no full-screen pass
    }
}

TEST_F(BlinkEffectTest, FadeInStaysClosedUntilFadeOut) {
    bool closed = false, opened = false;
    // The fade is shorter than a single frame, so it must still end fully closed and not
    // overshoot.
    blink->FadeIn(0.01f, [&] { closed = true; });
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(closed);
    EXPECT_EQ(blink->state(), BlinkEffect::State::Idle);
    EXPECT_EQ(blink->time(), 1.0f);
    // Idle alone does not disable the component: while the eye is closed it has to keep drawing.
    EXPECT_TRUE(blink->Enabled());
    blink->FadeOut(0.5f, [&] { opened = true; });
    // Opening for 0.5 s takes 4 frames and is reported in the fifth, so it is unfinished after 3
    // frames and done after 2 more.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(opened);
    EXPECT_GT(blink->time(), 0.0f);
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_TRUE(opened);
    EXPECT_EQ(blink->time(), 0.0f);
}

TEST_F(BlinkEffectTest, ANewCallDropsTheInterruptedCallbacks) {
    int first = 0, second = 0;
    blink->Blink(1.0f, 1.0f, 0.0f, [&] { ++first; }, [&] { ++first; });
    Frame();
    blink->Blink(0.25f, 0.25f, 0.0f, [&] { ++second; }, [&] { ++second; });
    // Long enough for the dropped blink as well, whose callbacks would have been due in frames 9
    // and 17. The count of 2 is one closing and one opening callback of the second blink.
    for (int i = 0; i < 24; ++i) Frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(BlinkEffectTest, CurvatureChoosesTheMaterial) {
    blink->smoothness = 0.5f;
    blink->curvature = 0.0f;
    engine::Material& flat = blink->RenderImage();
    EXPECT_EQ(&flat, &blink->material());
    // The flat material never receives the property; only a non-zero curvature selects the
    // material that has it.
    EXPECT_FALSE(flat.HasProperty("_Curvature"));
    EXPECT_EQ(flat.GetFloat("_LocalTime"), -0.3f);
    // A smoothness of 0.5 gives 80 - 37.6 = 42.4.
    EXPECT_EQ(flat.GetFloat("_Smoothness"), 80.0f - 75.2f * 0.5f);
    blink->curvature = 1.0f;
    engine::Material& curved = blink->RenderImage();
    EXPECT_EQ(&curved, &blink->materialCurved());
    EXPECT_EQ(curved.GetFloat("_Curvature"), 0.297f);
}

class DissolveTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    // The dissolve time is a global material value and would otherwise remain for later tests.
    void TearDown() override { engine::Material::ClearGlobals(); }
    // Returns a reference to the manager's own pointer, so assigning through it changes what
    // dissolves use from then on.
    static std::shared_ptr<engine::Material>& Shared() { return resources::GameResourceManager::Instance().dissolveMaterial; }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(DissolveTest, TheGraphicTakesTheSharedMaterialAndTheTimesOfItsDissolve) {
    engine::GameObject& picture = world.CreateObject("Loading");
    auto& image = picture.AddComponent<engine::Image>();
    auto& dissolve = picture.AddComponent<DissolveHandle>();
    // The resource manager starts with the shared material; without one a dissolve does nothing.
    ASSERT_NE(Shared(), nullptr);
    EXPECT_EQ(Shared()->ShaderName(), "Sprites_Dissolve");
    // This copy keeps the material alive while the manager's pointer is null, and lets the test
    // put it back.
    const std::shared_ptr<engine::Material> shared = Shared();
    Shared() = nullptr;
    dissolve.DoDissolve(1.0f, 0.0f);
    EXPECT_EQ(image.material, nullptr);

    Shared() = shared;
    // A value other than 0, so that the check below proves DoDissolve resets it.
    Shared()->SetFloat("_BurnAmount", 0.7f);
    clock.Advance(3.0);
    world.RunFrame();
    const float now = world.RealtimeSinceStartup();
    dissolve.DoDissolve(2.0f, 0.5f);
    ASSERT_EQ(image.material, shared);
    EXPECT_EQ(image.material->GetFloat("_BurnAmount"), 0.0f);
    // The vector holds start and end: now plus the delay of 0.5, then that plus the duration of 2.
    // With now at 3 they would be 3.5 and 5.5.
    EXPECT_EQ(image.material->GetVector("_DissolveParams"), (engine::Vector4{now + 0.5f, now + 2.5f, 0, 0}));
    // "_MyTime" is global: every material reads it.
    const float t = DissolveHandle::_MyTimeV4.y;
    EXPECT_EQ(engine::Material().GetVector("_MyTime"), (engine::Vector4{t / 20.0f, t, 2 * t, 3 * t}));

    engine::GameObject& bare = world.CreateObject("Bare");
    bare.AddComponent<DissolveHandle>().DoDissolve(1.0f, 0.0f);  // no graphic: nothing
}

TEST_F(DissolveTest, OnlyTheQuadsFourCornersGetSecondCoordinates) {
    engine::GameObject& picture = world.CreateObject("Sliced");
    picture.AddComponent<engine::Image>();
    auto& dissolve = picture.AddComponent<DissolveHandle>();
    std::vector<UIVertex> nine(16);
    // The 9s mark vertices that ModifyMesh must leave alone; only the first four of the 16 are
    // given corners.
    for (UIVertex& v : nine) v.uv1 = {9, 9, 9, 9};
    dissolve.ModifyMesh(nine);
    const engine::Vector4 expected[4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(nine[i].uv1, expected[i]) << i;
    for (std::size_t i = 4; i < nine.size(); ++i) EXPECT_EQ(nine[i].uv1, (engine::Vector4{9, 9, 9, 9})) << i;
    // Once disabled, the handle must leave even a plain quad as it was.
    dissolve.SetEnabled(false);
    std::vector<UIVertex> quad(4);
    quad[0].uv1 = {5, 5, 5, 5};
    dissolve.ModifyMesh(quad);
    EXPECT_EQ(quad[0].uv1, (engine::Vector4{5, 5, 5, 5}));
}

}  // namespace
}  // namespace view
