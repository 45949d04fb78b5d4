#pragma once
// Where a line segment enters and leaves an axis-aligned rectangle, in the segment's own
// parameter (0 at its start, 1 at its end). Screen-plane floats for the HUD's edge markers;
// never used by the simulation.
//
// The nine regions around and in the rectangle are numbered row by row from the top (y grows
// upwards): 0 above-left, 1 above, 2 above-right, 3 left, 4 inside, 5 right, 6 below-left,
// 7 below, 8 below-right. Points on an edge are inside. RaycastLookup says, for the regions of the
// start and the end point, through which edges the segment can enter and leave, so most pairs
// need one or two edge tests and pairs on the same side need none.

#include <array>
#include <limits>
#include <string>

#include "platform/engine/Math.h"

namespace core::Raycast2DUtils {

// x and y are the minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
};

struct LineRectResult {
    float t_entry = std::numeric_limits<float>::infinity();
    float t_exit = std::numeric_limits<float>::infinity();
    bool HaveHit() const { return t_entry != std::numeric_limits<float>::infinity(); }
    // "t_entry={0}, t_exit={1}"
    std::string ToString() const;
};

class Raycast2DLineRect {
public:
    // None (the game's "__": a double underscore is reserved in C++) is no crossing; S0 to S8
    // the edges of the crossing from or to region 0 to 8.
    enum class Sector : int { None = 0, S0 = 1, S1, S2, S3, S4, S5, S6, S7, S8 };

    // [start region][end region] = {entry sector, exit sector}.
    static const std::array<std::array<std::array<Sector, 2>, 9>, 9> RaycastLookup;

    static void RaycastLineRect(const engine::Vector2& begin, const engine::Vector2& end, const Rect& rect,
                                LineRectResult& res);
    static int GetRectPointSector(const Rect& rect, const engine::Vector2& point);
    static float GetRayToRectSide(const engine::Vector2& begin, const engine::Vector2& dir, Sector side, const Rect& rect,
                                  float r4val);
    static float RayToHoriz(const engine::Vector2& fromPoint, const engine::Vector2& fromDir, float x, float y,
                            float width);
    static float RayToVert(const engine::Vector2& fromPoint, const engine::Vector2& fromDir, float x, float y,
                           float height);
    static float RayToRay(const engine::Vector2& fromPoint, const engine::Vector2& fromDir, const engine::Vector2& toPoint,
                          const engine::Vector2& toDir);
};

}  // namespace core::Raycast2DUtils
