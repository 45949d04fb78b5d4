#pragma once
// The one size the UI is laid out for. Every canvas of the client (the popup root, the HUD, the
// loading screen, the lobby and the other full screens) carries a CanvasScaler of this reference,
// so a template keeps its layout whatever the window's size. The client's window opens at
// kWindowWidth x kWindowHeight unless told otherwise; the UI tests open at that size too.

namespace engine {
class CanvasScaler;
class GameObject;
}  // namespace engine

namespace ui {

inline constexpr int kDesignWidth = 1280;
inline constexpr int kDesignHeight = 720;
inline constexpr int kWindowWidth = 960;
inline constexpr int kWindowHeight = 540;

// The canvas object's scaler, added when it has none, scaling the design size to the screen;
// a canvas on the object takes its factor at once.
engine::CanvasScaler& UseDesignSize(engine::GameObject& canvasObject);

}  // namespace ui
