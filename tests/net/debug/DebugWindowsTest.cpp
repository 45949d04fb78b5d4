// The developer windows drawn into a headless ImGui context (no display, no renderer).

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "net/core/SampleValues.h"
#include "net/debug/DebugProtocolSend.h"
#include "net/debug/NetGuiConsole.h"
#include "net/debug/ProtocolInspector.h"
#include "platform/gui/HeadlessContext.h"

namespace net {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own GUI context and
// no windows from an earlier one.
class HeadlessGui : public ::testing::Test {
 protected:
  void Frame(const std::function<void()>& draw) { gui.Frame(draw); }
  static bool WindowDrawn(const std::string& name) { return gui::HeadlessContext::WindowDrawn(name); }

  gui::HeadlessContext gui{1280, 720};
};

TEST_F(HeadlessGui, NetGuiConsoleShowsOnlyWhileShowIsSet) {
  NetGuiConsole console;
  console.HandleLog("S2C_Login arrived");
  // ImGui takes the window's identity from the part after ###, so the visible title can change
  // without making a new window.
  EXPECT_EQ(console.WindowName(), "Console###123457");
  Frame([&] { console.OnGUI(); });
  EXPECT_FALSE(WindowDrawn(console.WindowName()));
  console.show = true;
  Frame([&] { console.OnGUI(); });
  Frame([&] { console.OnGUI(); });
  EXPECT_TRUE(WindowDrawn(console.WindowName()));
  // Drawing twice neither consumes nor repeats the logged line.
  EXPECT_EQ(console.Lines().size(), 1u);
}

TEST_F(HeadlessGui, NetGuiConsoleKeepsTheNewestLines) {
  NetGuiConsole console;
  // Logs five lines more than fit, numbered from 0, so 0 to 4 drop out and "5" becomes the oldest.
  for (std::size_t i = 0; i < NetGuiConsole::kMaxLines + 5; ++i) console.HandleLog(std::to_string(i));
  EXPECT_EQ(console.Lines().size(), NetGuiConsole::kMaxLines);
  EXPECT_EQ(console.Lines().front(), "5");
  EXPECT_EQ(&NetGuiConsole::Instance(), &NetGuiConsole::Instance());
}

TEST_F(HeadlessGui, DebugProtocolSendHoldsEveryClassAndDrawsThemAll) {
  DebugProtocolSend holder;
  const auto messages = holder.Messages();
  ASSERT_FALSE(messages.empty());
  // The list points at the holder's own members, so filling a message through it changes what
  // OnGUI draws.
  EXPECT_EQ(messages.front(), &holder.m_C2S_SimpleProtocol);
  for (BaseProtocol* m : messages) FillSample(*m, SampleOptions{2, 3, true, 3});
  // Comes after the fill, so that the record is still null when the window is drawn.
  holder.m_S2C_ForMend.data.reset();  // a null record shows as such
  holder.show = true;
  for (int i = 0; i < 2; ++i) Frame([&] { holder.OnGUI(/*openAll=*/true); });
  EXPECT_TRUE(WindowDrawn(std::string(DebugProtocolSend::kWindowName)));
  holder.show = false;
  Frame([&] { holder.OnGUI(true); });
  // The window was drawn in earlier frames, so this also shows that WindowDrawn does not keep
  // reporting a window once it is hidden.
  EXPECT_FALSE(WindowDrawn(std::string(DebugProtocolSend::kWindowName)));
}

TEST_F(HeadlessGui, InspectorLeavesTheMessageAsItWasWithoutInput) {
  S2C_Login login;
  FillSample(login, SampleOptions{2, 4, false, 11});
  // The dump stands in for a field-by-field comparison, so a change to a masked field would not
  // show.
  const std::string before = login.ToString();
  Frame([&] {
    // The fields are drawn into the current window, hence the Begin and End around them.
    ImGui::Begin("inspector");
    DrawMessageFields(login, InspectorOptions{true});
    ImGui::End();
  });
  EXPECT_EQ(login.ToString(), before);
}

}  // namespace
}  // namespace net
