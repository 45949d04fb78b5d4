#pragma once
// Immediate-mode debug lines (the lockstep statistics overlay). The simulation side says what to
// draw; the client renders it through the drawer it installs (a window backend, a GUI layer, a
// recorder in tests). Without a drawer nothing is drawn. Presentation only: never reads or writes
// simulated state.

#include "platform/engine/Math.h"

namespace sim {

struct DrawColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const DrawColor&, const DrawColor&) = default;
};

// A rectangle in GUI coordinates: its line runs from (x, y) to (x + width, y + height).
struct DrawRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// What the client fills.
class IDebugDraw {
public:
    virtual ~IDebugDraw() = default;
    // A line of the given width (GUI units) from a to b.
    virtual void DrawSegment(const engine::Vector2& a, const engine::Vector2& b, const DrawColor& color,
                             float width) = 0;
};

class Drawing {
public:
    // Main thread. Null: lines are dropped.
    static inline IDebugDraw* drawer = nullptr;
    // The GUI's content colour: lines drawn without a colour take it.
    static inline DrawColor contentColor;

    static void DrawLine(const engine::Vector2& pointA, const engine::Vector2& pointB) {
        DrawLine(pointA, pointB, contentColor, 1.0f);
    }
    static void DrawLine(const engine::Vector2& pointA, const engine::Vector2& pointB, const DrawColor& color) {
        DrawLine(pointA, pointB, color, 1.0f);
    }
    static void DrawLine(const engine::Vector2& pointA, const engine::Vector2& pointB, float width) {
        DrawLine(pointA, pointB, contentColor, width);
    }
    static void DrawLine(const engine::Vector2& pointA, const engine::Vector2& pointB, const DrawColor& color,
                         float width) {
        if (drawer) drawer->DrawSegment(pointA, pointB, color, width);
    }
    static void DrawLine(const DrawRect& rect) { DrawLine(rect, contentColor, 1.0f); }
    static void DrawLine(const DrawRect& rect, const DrawColor& color) { DrawLine(rect, color, 1.0f); }
    static void DrawLine(const DrawRect& rect, float width) { DrawLine(rect, contentColor, width); }
    static void DrawLine(const DrawRect& rect, const DrawColor& color, float width) {
        DrawLine({rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, color, width);
    }
};

}  // namespace sim
