/*
 * Feeds DayNightManager a chosen hour through its static localHour hook and checks what a switch
 * does to a world built for the test: day and night objects, camera colour, and an object outside
 * the active scene. SetDayNight reads the hour from the hook, while ForceSetNight is called with
 * no hour set. The hook outlives a test, so the fixture clears it afterwards.
 */
#include "view/effects/DayNight.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"

namespace view {
namespace {

class DayNightTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    void TearDown() override { DayNightManager::localHour = nullptr; }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(DayNightTest, SwitchesAtItsHours) {
    engine::GameObject& sun = world.CreateObject("Sun");
    sun.AddComponent<DayActiveController>();
    engine::GameObject& moon = world.CreateObject("Lamps");
    engine::GameObject& lamp = world.CreateObject("Lamp");
    lamp.GetTransform().SetParent(&moon.GetTransform());
    lamp.SetActive(false);  // found although inactive at the start
    lamp.AddComponent<NightActiveController>();
    engine::GameObject& cam = world.CreateObject("Camera");
    cam.AddComponent<engine::Camera>();
    auto& sky = cam.AddComponent<DayNightCameraBackGroundColor>();
    sky.day = {0.5f, 0.7f, 1.0f, 1.0f};
    sky.night = {0.0f, 0.0f, 0.2f, 1.0f};
    engine::GameObject& kept = world.CreateObject("Kept");
    kept.AddComponent<DayActiveController>();
    world.KeepAcrossLoads(kept);
    // Starts inactive so that a switch reaching it would show: at hour 6 its day controller would
    // turn it on.
    kept.SetActive(false);

    struct Hour {
        int hour;
        bool day;
    };
    // The hours sit on both sides of each change: 5 is still night and 6 is day, 17 is still day
    // and 18 is night. Ending on 12 after 0 shows that day comes back.
    for (const Hour h : {Hour{5, false}, Hour{6, true}, Hour{17, true}, Hour{18, false}, Hour{0, false}, Hour{12, true}}) {
        SCOPED_TRACE(h.hour);
        DayNightManager::localHour = [hour = h.hour] { return hour; };
        DayNightManager::SetDayNight(world);
        EXPECT_EQ(sun.ActiveSelf(), h.day);
        EXPECT_EQ(lamp.ActiveSelf(), !h.day);
        EXPECT_EQ(cam.GetComponent<engine::Camera>()->backgroundColor.b, h.day ? 1.0f : 0.2f);
        EXPECT_FALSE(kept.ActiveSelf());  // not in the active scene
    }
}

TEST_F(DayNightTest, UnsetCameraColoursAreTransparentBlack) {
    engine::GameObject& cam = world.CreateObject("Camera");
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<DayNightCameraBackGroundColor>();
    DayNightManager::ForceSetNight(world);
    const engine::Color c = cam.GetComponent<engine::Camera>()->backgroundColor;
    EXPECT_EQ((std::vector<float>{c.r, c.g, c.b, c.a}), (std::vector<float>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace view
