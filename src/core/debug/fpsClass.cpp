/*
 * Sums a rate per frame in Update and turns the sum into text once per interval; OnGUI only draws
 * the latest text.
 */
#include "core/debug/fpsClass.h"

#include <imgui.h>

#include <cstdio>

#include "platform/engine/World.h"

namespace core {

void fpsClass::Awake() { instance_ = this; }

void fpsClass::OnDestroy() {
    // A newer counter may have taken over instance_, and destroying the older one must not clear
    // it.
    if (instance_ == this) instance_ = nullptr;
}

void fpsClass::Start() {
    timeleft = updateInterval;
    labelFontSize = 20;
}

void fpsClass::Update() {
    engine::World& world = GetGameObject().GetWorld();
    const float dt = world.DeltaTime();
    timeleft -= dt;
    // At time scale 1, frames of 0.02 s and 0.01 s add 50 and 100, so the label shows 75.00.
    accum += world.TimeScale() / dt;
    ++frames;
    if (timeleft <= 0) {
        char text[64];
        std::snprintf(text, sizeof text, "fps: %.2f", static_cast<double>(accum / static_cast<float>(frames)));
        fpsInfo = text;
        accum = 0;
        frames = 0;
        timeleft = updateInterval;
    }
}

void fpsClass::OnGUI() {
    if (!ImGui::GetCurrentContext()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImVec2 at(screen.x - 110, 200);
    draw->PushClipRect(at, ImVec2(at.x + 100, at.y + 30));
    draw->AddText(ImGui::GetFont(), static_cast<float>(labelFontSize), at, IM_COL32_WHITE, fpsInfo.c_str());
    draw->PopClipRect();
}

}  // namespace core
