/*
 * Turns transform, joystick and ping state into text or shapes and passes them to the logger, to
 * ImGui windows or to the debug-draw list. The work hangs on the frame callbacks, which read the
 * state afresh on every call. Their bodies stand behind the compile-time switch
 * kDebugComponentsOn, so with it off the callbacks remain but have no effect.
 */
#include "battle/match/console/DebugComponents.h"

#include <imgui.h>

#include <cstdio>

#include "net/debug/NetGuiConsole.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/DebugDraw.h"
#include "platform/ui/JoystickAxes.h"
#include "platform/room/NuvonNetwork.h"
#include "sim/lockstep/TDFollowTransform2D.h"

namespace match {
namespace {

// Two decimals per axis: x = 1.234, y = 0, z = -5 reads "(1.23, 0.00, -5.00)". snprintf cuts a
// longer text to fit the buffer.
std::string Text(const engine::Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
    return text;
}

std::string Text(const engine::Quaternion& q) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(q.x), static_cast<double>(q.y),
                  static_cast<double>(q.z), static_cast<double>(q.w));
    return text;
}

}  // namespace

void DebugEulerAngles::Update() {
    if constexpr (kDebugComponentsOn) engine::Logger::Info(Text(GetGameObject().GetTransform().EulerAngles()));
}

void DebugLocalPosition::Update() {
    if constexpr (kDebugComponentsOn) engine::Logger::Info(Text(GetGameObject().GetTransform().LocalPosition()));
}

// The lookup happens once, here, so a follow component added to the object later is not picked up.
// Without one follow_ stays empty and Update logs nothing.
void DebugLocalRotation::Awake() {
    if (auto* follow = GetGameObject().GetComponent<sim::TDFollowTransform2D>()) follow_ = engine::Ref<sim::TDFollowTransform2D>(*follow);
}

void DebugLocalRotation::Update() {
    if constexpr (kDebugComponentsOn) {
        if (sim::TDFollowTransform2D* follow = follow_.Get()) engine::Logger::Info(follow->rotation().ToString());
    }
}

void DebugPosition::Update() {
    if constexpr (kDebugComponentsOn) engine::Logger::Info(Text(GetGameObject().GetTransform().Position()));
}

void DebugRotation::Update() {
    if constexpr (kDebugComponentsOn) engine::Logger::Info(Text(GetGameObject().GetTransform().Rotation()));
}

void DebugETCInput::Update() {
    if constexpr (kDebugComponentsOn) {
        const engine::World& world = GetWorld();
        char text[64];
        // %g drops trailing zeros, so axes of 0.5 and -1 are logged as "0.5_-1".
        std::snprintf(text, sizeof text, "%g_%g", static_cast<double>(engine::GetJoystickAxis(world, "Horizontal")),
                      static_cast<double>(engine::GetJoystickAxis(world, "Vertical")));
        engine::Logger::Info(text);
    }
}

void DrawBox::LateUpdate() {
    if constexpr (kDebugComponentsOn) {
        const engine::Transform& t = GetGameObject().GetTransform();
        engine::DebugDraw::WireCube(t.Position(), t.Rotation(), t.LocalScale(), engine::kWireGreen);
    }
}

void DrawCircle::LateUpdate() {
    if constexpr (kDebugComponentsOn) {
        engine::DebugDraw::WireSphere(GetGameObject().GetTransform().Position(), radius, engine::kWireGreen);
    }
}

// Written again on every update, so a scale set elsewhere lasts only until the next one. Negative
// values are raised to 0: a timeScale of -2 sets 0.
void DebugTimeScale::Update() {
    if constexpr (kDebugComponentsOn) GetWorld().SetTimeScale(timeScale < 0.0f ? 0.0f : timeScale);
}

void DebugManager::PressNetworkMessages() {
    net::NetGuiConsole& console = net::NetGuiConsole::Instance();
    console.show = !console.show;
}

void DebugManager::OnGUI() {
    if constexpr (!kDebugComponentsOn) return;
    if (ImGui::Begin("DebugManager", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
        if (ImGui::Button(kDebugLabel)) PressDebug();
        // isDebug is read after the first button has been handled, so a press shows or hides the
        // second button in the same pass.
        if (isDebug) {
            ImGui::SameLine();
            if (ImGui::Button(kNetLabel)) PressNetworkMessages();
        }
    }
    // ImGui wants End for every Begin, even when Begin returned false; that is why it stands
    // outside the if.
    ImGui::End();
}

std::string DebugNetParam::Label() {
    // An empty roundTripTime falls back to the room network's ping; a function set there replaces
    // it for every label, since the member is static.
    const int rtt = roundTripTime ? roundTripTime() : room::NuvonNetwork::GetPing();
    return "Ping：" + std::to_string(rtt);
}

void DebugNetParam::OnGUI() {
    if constexpr (!kDebugComponentsOn) return;
    ImGui::SetNextWindowPos(ImVec2(20, 20));
    ImGui::SetNextWindowSize(ImVec2(100, 30));
    if (ImGui::Begin("DebugNetParam", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground)) {
        ImGui::TextUnformatted(Label().c_str());
    }
    ImGui::End();
}

}  // namespace match
