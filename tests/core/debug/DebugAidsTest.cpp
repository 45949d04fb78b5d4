/*
 * Covers two independent debugging aids: a component that measures the frame rate and shows it as
 * text, and helpers that format maps and log lines. The rate test steps a manual clock and runs
 * whole frames, so its numbers do not depend on the machine. The formatting tests compare exact
 * strings.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/debug/DebugUtil.h"
#include "core/debug/fpsClass.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/gui/GuiPass.h"
#include "platform/gui/HeadlessContext.h"

namespace core {
namespace {

TEST(FpsClass, SteadySixtyFramesShowSixty) {
    engine::Logger::SetConsoleOutput(false);
    engine::ManualClock clock;
    engine::World world(clock);
    auto& go = world.CreateObject("FPS");
    fpsClass& fps = go.AddComponent<fpsClass>();
    EXPECT_EQ(fpsClass::Instance(), &fps);
    EXPECT_EQ(fps.fpsInfo, "");
    for (int i = 0; i < 40; ++i) {
        clock.Advance(1.0 / 60);
        world.RunFrame();
    }
    EXPECT_EQ(fps.fpsInfo, "fps: 60.00");
    // At half scale a frame of 1/60 s counts as 1/120 s of game time. Dividing 0.5 by 1/120 gives
    // 60 again, where 1 divided by it would show 120.
    world.SetTimeScale(0.5f);
    for (int i = 0; i < 31; ++i) {
        clock.Advance(1.0 / 60);
        world.RunFrame();
    }
    EXPECT_EQ(fps.fpsInfo, "fps: 60.00");  // time scale / scaled frame time: still the real rate
    gui::HeadlessContext gui;
    gui.Frame([&] { gui::RunGuiPass(world); });  // draws the label without a window
    world.DestroyImmediate(go);
    EXPECT_EQ(fpsClass::Instance(), nullptr);
}

TEST(DebugUtil, MapDumpsAndDesktopLines) {
    const std::map<std::string, int> plain = {{"gold", 5}, {"gems", 2}};
    // Entries come in the map's key order, so gems precedes gold whatever the insertion order.
    EXPECT_EQ(DebugUtil::DebugDic(plain), "gems_2\ngold_5\n");
    const std::map<int, std::vector<std::string>> lists = {{1, {"a", "b"}}, {2, {}}};
    // List elements go on indented lines under their key; an empty list leaves the key alone.
    EXPECT_EQ(DebugUtil::DebugDic(lists), "1\n   a\n   b\n2\n");

    // std::tm counts years from 1900 and months from 0, so month 5 prints as 06. Hour 15 prints as
    // 03 because the line uses a twelve-hour clock. Each line feed becomes a carriage return and
    // line feed, and one more pair ends the entry.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 9;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(DebugUtil::DesktopLine(t, "a\nb"), "[2024:06:09 03:04:05] a\r\nb\r\n");
    DebugUtil::DebugToDesktop(1, "nothing is written outside Windows");
}

}  // namespace
}  // namespace core
