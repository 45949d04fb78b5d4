// The window resized while the client runs: the screens opened at its size follow it, screens
// opened later at its first size too, a canvas drawn into a picture keeps its own size; the
// master canvas is fitted again for the new shape (the width up to 3:2, else the height), the
// screens take the game canvas's rule (the height from 3:2 up, else the width).

#include <gtest/gtest.h>

#include "app/view/WindowFit.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/UIRoot.h"

namespace app {
namespace {

engine::Canvas& PinnedCanvas(engine::World& world, const char* name, int width, int height) {
    engine::GameObject& o = world.CreateObject(name);
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.pixelWidth = width;
    canvas.pixelHeight = height;
    ui::UseDesignSize(o);
    return canvas;
}

TEST(WindowFit, TheScreensAndTheMasterCanvasFollowTheWindowAsItIsResized) {
    const std::pair<int, int> saved{engine::Camera::ScreenWidth(), engine::Camera::ScreenHeight()};
    engine::ManualClock clock;
    engine::World world(clock);
    engine::Camera::SetScreenSize(960, 540);
    engine::Canvas& master = *ui::UIRoot::Get().GetGameObject().GetComponent<engine::Canvas>();
    engine::Canvas& login = PinnedCanvas(world, "LoginCanvas", 960, 540);
    engine::Canvas& picture = PinnedCanvas(world, "PictureCanvas", 256, 256);
    WindowFit fit(960, 540);
    EXPECT_FALSE(fit.Follow(world, 960, 540));

    const struct {
        int width, height;
        float masterWidth, masterHeight;  // the master canvas in design units
        float screenWidth, screenHeight;  // a screen's canvas
    } steps[] = {{2048, 1536, 1280, 960, 1280, 960},
                 {2340, 1080, 1560, 720, 1560, 720},
                 {1500, 1000, 1280, 853.3f, 1080, 720},
                 {960, 540, 1280, 720, 1280, 720}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        // A screen opened now at the window's first size, as the session opens its screens.
        engine::Canvas& late = PinnedCanvas(world, "StripCanvas", 960, 540);
        EXPECT_TRUE(fit.Follow(world, s.width, s.height));
        EXPECT_EQ(engine::Camera::ScreenWidth(), s.width);
        EXPECT_EQ(engine::Camera::ScreenHeight(), s.height);
        for (const engine::Canvas* c : {&login, &late}) {
            EXPECT_EQ(std::pair(c->pixelWidth, c->pixelHeight), std::pair(s.width, s.height)) << c->GetGameObject().Name();
            EXPECT_NEAR(c->RootRect().width, s.screenWidth, 0.5f) << c->GetGameObject().Name();
            EXPECT_NEAR(c->RootRect().height, s.screenHeight, 0.5f) << c->GetGameObject().Name();
        }
        EXPECT_EQ(std::pair(picture.pixelWidth, picture.pixelHeight), std::pair(256, 256));
        EXPECT_NEAR(master.RootRect().width, s.masterWidth, 0.5f);
        EXPECT_NEAR(master.RootRect().height, s.masterHeight, 0.5f);
        EXPECT_FALSE(fit.Follow(world, s.width, s.height)) << "the same size again is no change";
        world.Destroy(late.GetGameObject());
    }
    engine::Camera::SetScreenSize(saved.first, saved.second);
}

}  // namespace
}  // namespace app
