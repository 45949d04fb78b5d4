// The fade over the battle: the watched rectangle's screen area becomes the main camera's world
// box the battle is asked about, and the group's alpha follows the answer each frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/common/AutoSetAlpha.h"

namespace ui::test {
namespace {

// One recorded overlapBox call, so the test can check the world box and mask the fade asked about.
struct Asked {
    engine::Vector2 center, size;
    int mask = 0;
};

TEST(AutoSetAlpha, TheWatchedAreaIsAskedAboutInWorldUnitsAndTheGroupFadesWhileSomethingIsBehind) {
    sim::test::TestWorld world;
    world.AddScene("Hud");
    engine::Camera::SetScreenSize(960, 540);
    engine::GameObject& cameraGo = world.World().CreateObject("Main Camera");
    cameraGo.SetTag("MainCamera");
    // One pixel is 10/540 world units, so the 108 by 54 box below must be asked about as 2 by 1
    // units.
    cameraGo.AddComponent<engine::Camera>().orthographicSize = 5.0f;  // 10 units over 540 pixels
    engine::GameObject& canvasGo = world.World().CreateObject("Canvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.pixelWidth = 960;
    canvas.pixelHeight = 540;
    engine::GameObject& box = world.World().CreateObject("Box");
    box.SetParent(&canvasGo, false);
    auto& rect = box.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {108, 54};
    canvas.RebuildLayout();

    std::vector<Asked> asked;
    bool behind = false;
    // overlapBox is a static hook shared by the whole class, and this lambda captures locals by
    // reference, so it has to be cleared before they go out of scope.
    AutoSetAlphaByPhysics2D::overlapBox = [&](engine::Vector2 c, engine::Vector2 s, int mask) {
        asked.push_back({c, s, mask});
        return behind;
    };
    engine::GameObject& hint = world.World().CreateObject("Hint");
    hint.SetParent(&canvasGo, false);
    hint.AddComponent<engine::RectTransform>();
    auto& fade = hint.AddComponent<AutoSetAlphaByPhysics2D>();
    fade.isStatic = false;
    fade.colliderMask = 253184;
    fade.referenceRectTransform = rect;
    // The size is refreshed once the watched rectangle has been assigned, since it is taken from
    // that rectangle.
    fade.RefreshSize();
    world.Frame(0.02f);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().center.x, 0.0f);
    EXPECT_EQ(asked.back().center.y, 0.0f);
    EXPECT_FLOAT_EQ(asked.back().size.x, 2.0f);
    EXPECT_FLOAT_EQ(asked.back().size.y, 1.0f);
    EXPECT_EQ(asked.back().mask, 253184);
    ASSERT_NE(fade.canvasGroup.Get(), nullptr) << "its own group when none is authored";
    EXPECT_EQ(fade.canvasGroup->alpha, 1.0f);

    behind = true;
    // 54 pixels to the right is 54 * 10/540 = 1 world unit, which is the centre expected after the
    // layout is rebuilt and a frame has run.
    rect.anchoredPosition = {54, 0};
    canvas.RebuildLayout();
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(asked.back().center.x, 1.0f) << "a moving hint follows its rectangle";
    EXPECT_EQ(fade.canvasGroup->alpha, 0.5f);
    behind = false;
    world.Frame(0.02f);
    EXPECT_EQ(fade.canvasGroup->alpha, 1.0f);
    AutoSetAlphaByPhysics2D::overlapBox = nullptr;
    // The screen size is static camera state that outlives this test's world, so it is set again
    // for the tests that follow.
    engine::Camera::SetScreenSize(1280, 720);
}

}  // namespace
}  // namespace ui::test
