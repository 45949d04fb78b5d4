#pragma once
// Debug components placed on scene objects by hand: they log or draw object state, or set the
// time scale, and never touch the game's rules. Developer builds only: elsewhere they do nothing.
//
//   DebugClientState    nothing
//   DebugEulerAngles    logs the object's Euler angles every frame
//   DebugLocalPosition  logs the object's local position every frame
//   DebugLocalRotation  logs the FP rotation of the object's TDFollowTransform2D every frame
//   DebugPosition       logs the object's world position every frame
//   DebugRotation       logs the object's world rotation (quaternion) every frame
//   DebugTimeScale      sets the engine's time scale to timeScale every frame
//   DebugManager        a "调试" button; while toggled on, "网络消息" shows or hides the network log
//   DebugNetParam       the label "Ping：" + the room connection's round-trip time in ms
//   DebugETCInput       logs the joystick axes "Horizontal" and "Vertical" as "{h}_{v}" every frame
//   DrawBox             a green wire cube of size 1 through the object's position, rotation and
//                       local scale, on the debug-draw list every frame (for a scene view)
//   DrawCircle          a green wire sphere of radius at the object's position, likewise

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/gui/GuiPass.h"
#include "core/DevBuild.h"

namespace sim {
class TDFollowTransform2D;
}

namespace match {

#if GAME_DEV_BUILD
inline constexpr bool kDebugComponentsOn = true;
#else
inline constexpr bool kDebugComponentsOn = false;
#endif

class DebugClientState final : public engine::Behaviour {};

class DebugEulerAngles final : public engine::Behaviour {
protected:
    void Update() override;
};

class DebugLocalPosition final : public engine::Behaviour {
protected:
    void Update() override;
};

class DebugLocalRotation final : public engine::Behaviour {
protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<sim::TDFollowTransform2D> follow_;
};

class DebugPosition final : public engine::Behaviour {
protected:
    void Update() override;
};

class DebugRotation final : public engine::Behaviour {
protected:
    void Update() override;
};

class DebugETCInput final : public engine::Behaviour {
protected:
    void Update() override;
};

class DrawBox final : public engine::Behaviour {
protected:
    void LateUpdate() override;
};

class DrawCircle final : public engine::Behaviour {
public:
    float radius = 1.0f;

protected:
    void LateUpdate() override;
};

class DebugTimeScale final : public engine::Behaviour {
public:
    float timeScale = 1.0f;

protected:
    void Update() override;
};

class DebugManager final : public engine::Behaviour, public gui::IOnGUI {
public:
    static constexpr const char* kDebugLabel = "调试";
    static constexpr const char* kNetLabel = "网络消息";
    bool isDebug = false;
    void OnGUI() override;
    // The buttons as pressed (tests, and the draw).
    void PressDebug() { isDebug = !isDebug; }
    void PressNetworkMessages();
};

class DebugNetParam final : public engine::Behaviour, public gui::IOnGUI {
public:
    // The room connection's round-trip time; the room client's by default.
    static inline std::function<int()> roundTripTime;
    [[nodiscard]] static std::string Label();
    void OnGUI() override;
};

}  // namespace match
