/*
 * Builds ImGui frames with no window or renderer behind them and lets the caller ask which windows
 * were begun and where they lie. The constructor supplies what NewFrame needs (display size, time
 * step, built font atlas), and Frame and Click then run the draw callback inside whole frames. The
 * window queries read what the last frame left in the current context.
 */
#include "platform/gui/HeadlessContext.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <stdexcept>
#include <string>

namespace gui {

HeadlessContext::HeadlessContext(float width, float height) {
    // CreateContext leaves an earlier context current, so only past this check does GetIO below
    // mean the new one.
    if (ImGui::GetCurrentContext()) throw std::logic_error("an ImGui context is already current");
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;  // no imgui.ini written by tests
    io.LogFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas; nothing uploads it
}

HeadlessContext::~HeadlessContext() { ImGui::DestroyContext(context_); }

void HeadlessContext::Frame(const std::function<void()>& draw, float deltaTime) {
    // ImGui asserts on a step that is not positive, so zero or less becomes 1/60 s.
    ImGui::GetIO().DeltaTime = deltaTime > 0 ? deltaTime : 1.0f / 60.0f;
    ImGui::NewFrame();
    if (draw) draw();
    ImGui::Render();
}

void HeadlessContext::SetMouse(float x, float y, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = down;
}

// A button reports its click on release over the item that was pressed, hence one frame for each
// state; draw must submit the same widget in both.
void HeadlessContext::Click(float x, float y, const std::function<void()>& draw) {
    SetMouse(x, y, true);
    Frame(draw);
    SetMouse(x, y, false);
    Frame(draw);
}

bool HeadlessContext::WindowDrawn(std::string_view name) {
    ImGuiWindow* w = ImGui::FindWindowByName(std::string(name).c_str());
    return w && w->Active;  // begun in the frame just built
}

std::optional<ScreenRect> HeadlessContext::WindowRect(std::string_view name) {
    ImGuiWindow* w = ImGui::FindWindowByName(std::string(name).c_str());
    // ImGui keeps the record of a window no longer drawn, so its last rectangle is still returned;
    // null means it was never begun.
    if (!w) return std::nullopt;
    return ScreenRect{w->Pos.x, w->Pos.y, w->Size.x, w->Size.y};
}

}  // namespace gui
