// The log console drawn into a headless ImGui context.

#include "core/debug/GuiConsole.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/gui/HeadlessContext.h"

namespace core {
namespace {
using engine::LogType;

// Overrides the window id only. ImGui identifies a window by the part of its name from ### on, so
// a different id keeps two consoles with the same title apart.
struct RecordConsole : GuiConsole {
    int windowId() const override { return 123457; }
};

class Console : public ::testing::Test {
protected:
    Console() {
        engine::Logger::SetConsoleOutput(false);
        console = &world.CreateObject("Console").AddComponent<GuiConsole>();
    }
    void Draw() { gui.Frame([&] { console->OnGUI(); }); }
    // Searches the buttons recorded by the last draw, so Draw must run first. The first match
    // wins: with several equal labels this is the topmost recorded one. The pointer leads into the
    // console's own list and should not be kept across a draw.
    const GuiConsole::DrawnButton* Button(const std::string& label) const {
        for (const auto& b : console->LastButtons()) {
            if (b.label == label) return &b;
        }
        return nullptr;
    }
    // Clicks the centre of the recorded rectangle, so the layout must not have changed since the
    // last draw. A missing label ends this helper only, not the calling test.
    void Press(const std::string& label) {
        const auto* b = Button(label);
        ASSERT_NE(b, nullptr) << label;
        const float x = b->rect.x + b->rect.width / 2;
        const float y = b->rect.y + b->rect.height / 2;
        gui.Click(x, y, [&] { console->OnGUI(); });
    }
    engine::ManualClock clock;
    engine::World world{clock};
    gui::HeadlessContext gui{1280, 720};
    GuiConsole* console = nullptr;
};

TEST_F(Console, DrawsOnlyWhileShownInItsWindowRect) {
    EXPECT_EQ(console->WindowName(), "Console###123456");
    EXPECT_EQ(RecordConsole().WindowName(), "Console###123457");
    Draw();
    EXPECT_FALSE(gui::HeadlessContext::WindowDrawn(console->WindowName()));
    console->show = true;
    Draw();
    EXPECT_TRUE(gui::HeadlessContext::WindowDrawn(console->WindowName()));
    // The window keeps a margin of 20 on each side of the 1280 by 720 display: 1280 - 40 = 1240
    // and 720 - 40 = 680.
    EXPECT_EQ(console->windowRect.x, 20);
    EXPECT_EQ(console->windowRect.y, 20);
    EXPECT_EQ(console->windowRect.width, 1240);
    EXPECT_EQ(console->windowRect.height, 680);
    console->windowRect = {100, 50, 400, 300};  // moved by code: the window follows
    Draw();
    const auto rect = gui::HeadlessContext::WindowRect(console->WindowName());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->x, 100);
    EXPECT_EQ(rect->width, 400);
}

TEST_F(Console, DetailsOpenAndCloseAndRepeatsCollapse) {
    console->show = true;
    // This entry is logs[0], the two pings are logs[1] and logs[2], and raw is logs[3]. The first
    // carries a type for each detail line, while raw gives details without types.
    console->HandleLog("S2C_Login", {"rtCode 2001", "uid 7"}, {LogType::Log, LogType::Warning}, "", LogType::Log);
    console->HandleLog("ping", "", LogType::Warning);
    console->HandleLog("ping", "", LogType::Warning);
    console->HandleLog("raw", {"no types"}, "", LogType::Error);
    Draw();
    EXPECT_NE(Button("展开"), nullptr);
    EXPECT_EQ(Button("收起"), nullptr);
    // The button opens the details of its own entry, and its label then switches to the closing
    // one. Each press is followed by a fresh draw, because the recorded buttons describe the
    // earlier state.
    Press("展开");
    EXPECT_TRUE(console->logs[0].isShowDetail);
    Draw();
    EXPECT_NE(Button("收起"), nullptr);
    Press("收起");
    EXPECT_FALSE(console->logs[0].isShowDetail);

    // Detail types are looked up by position, and a position past the end of the list counts as an
    // ordinary log line.
    EXPECT_EQ(GuiConsole::GetType(console->logs[0].detailMessagesType, 1), LogType::Warning);
    EXPECT_EQ(GuiConsole::GetType(console->logs[3].detailMessagesType, 0), LogType::Log);  // none given: white
    EXPECT_EQ(GuiConsole::ColorOf(LogType::Exception).g, 0);
    EXPECT_EQ(GuiConsole::ColorOf(LogType::Assert).g, 1);

    Draw();
    // Taken with all entries closed and repeats visible, as the number to compare with after
    // collapsing.
    const std::size_t withRepeats = console->LastButtons().size();
    Press(GuiConsole::collapseLabel);
    EXPECT_TRUE(console->collapse);
    Draw();
    EXPECT_EQ(console->LastButtons().size(), withRepeats);  // the second "ping" has no button to lose
    Press(GuiConsole::clearLabel);
    EXPECT_TRUE(console->logs.empty());
}

}  // namespace
}  // namespace core
