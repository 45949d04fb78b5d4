/*
 * Runs ImGui frames through a HeadlessContext and checks the windows and clicks that result, then
 * checks which components RunGuiPass calls and in what order. The first frame also records where
 * the button lies, which the later click needs.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/gui/GuiPass.h"
#include "platform/gui/HeadlessContext.h"

namespace gui {
namespace {

TEST(HeadlessContext, DrawsWindowsAndPressesButtons) {
    HeadlessContext gui(800, 600);
    int pressed = 0;
    ImVec2 buttonCenter;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(10, 20));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        // ImGui forms the window's id from the part starting at ###, so the visible title does not
        // affect it.
        ImGui::Begin("Tools###42");
        if (ImGui::Button("Press")) ++pressed;
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        buttonCenter = ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2);
        ImGui::End();
    };
    gui.Frame(draw);
    EXPECT_TRUE(HeadlessContext::WindowDrawn("Tools###42"));
    const auto rect = HeadlessContext::WindowRect("Tools###42");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->x, 10);
    EXPECT_EQ(rect->y, 20);
    EXPECT_EQ(rect->width, 300);
    EXPECT_FALSE(HeadlessContext::WindowRect("Other"));

    // Click gets the draw function because ImGui notices a press only while the button is being
    // drawn; the press must count once.
    gui.Click(buttonCenter.x, buttonCenter.y, draw);
    EXPECT_EQ(pressed, 1);
    gui.Frame([] {});  // a frame without the window
    gui.Frame([] {});
    EXPECT_FALSE(HeadlessContext::WindowDrawn("Tools###42"));
    // The first context is still alive here, and a second one beside it is refused.
    EXPECT_THROW(HeadlessContext second, std::logic_error);
}

struct Drawer : engine::Behaviour, IOnGUI {
    // Static because AddComponent creates the drawers without arguments; it must be set before the
    // pass runs.
    static inline std::vector<std::string>* calls = nullptr;
    void OnGUI() override { calls->push_back(GetGameObject().Name()); }
};

TEST(GuiPass, CallsActiveEnabledDrawersInHierarchyOrder) {
    engine::Logger::SetConsoleOutput(false);
    engine::ManualClock clock;
    engine::World world(clock);
    std::vector<std::string> calls;
    Drawer::calls = &calls;
    auto& a = world.CreateObject("A");
    auto& b = world.CreateObject("B");
    auto& child = world.CreateObject("A.child");
    // Created after B but placed under A, so it must come before B: the hierarchy decides, not the
    // order of creation or of adding components.
    child.SetParent(&a);
    auto& off = world.CreateObject("Off");
    b.AddComponent<Drawer>();
    a.AddComponent<Drawer>();
    child.AddComponent<Drawer>();
    off.AddComponent<Drawer>();
    // An inactive object and, below, a disabled component on an active object are separate reasons
    // to be skipped.
    off.SetActive(false);
    auto& disabled = world.CreateObject("Disabled").AddComponent<Drawer>();
    disabled.SetEnabled(false);
    RunGuiPass(world);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A.child", "B"}));
}

}  // namespace
}  // namespace gui
