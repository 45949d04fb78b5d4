/*
 * Finds where a segment enters and leaves a rectangle by classifying both end points into regions,
 * looking up which edges the pair can cross, and intersecting the segment with just those edges.
 * Infinity stands for no crossing throughout, from the edge tests through to the result. Entry and
 * exit are computed separately from the same table row and column.
 */
#include "core/utils/Raycast2DLineRect.h"

#include <charconv>
#include <cmath>

namespace core::Raycast2DUtils {
namespace {
// The same value LineRectResult starts with and HaveHit compares against, so a miss needs no
// separate flag.
constexpr float kNone = std::numeric_limits<float>::infinity();
using S = Raycast2DLineRect::Sector;

std::string FloatText(float v) {
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (std::isnan(v)) return "NaN";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end pointer it returns marks the length.
    return std::string(buf, r.ptr);
}
}  // namespace

std::string LineRectResult::ToString() const { return "t_entry=" + FloatText(t_entry) + ", t_exit=" + FloatText(t_exit); }

// clang-format off
const std::array<std::array<std::array<S, 2>, 9>, 9> Raycast2DLineRect::RaycastLookup = {{
    {{{S::None, S::None}, {S::None, S::None}, {S::None, S::None}, {S::None, S::None}, {S::S0, S::S4}, {S::S0, S::S5}, {S::None, S::None}, {S::S0, S::S7}, {S::S0, S::S8}}},
    {{{S::None, S::None}, {S::None, S::None}, {S::None, S::None}, {S::S1, S::S3}, {S::S1, S::S4}, {S::S1, S::S5}, {S::S1, S::S6}, {S::S1, S::S7}, {S::S1, S::S8}}},
    {{{S::None, S::None}, {S::None, S::None}, {S::None, S::None}, {S::S2, S::S3}, {S::S2, S::S4}, {S::None, S::None}, {S::S2, S::S6}, {S::S2, S::S7}, {S::None, S::None}}},
    {{{S::None, S::None}, {S::S3, S::S1}, {S::S3, S::S2}, {S::None, S::None}, {S::S3, S::S4}, {S::S3, S::S5}, {S::None, S::None}, {S::S3, S::S7}, {S::S3, S::S8}}},
    {{{S::S4, S::S0}, {S::S4, S::S1}, {S::S4, S::S2}, {S::S4, S::S3}, {S::S4, S::S4}, {S::S4, S::S5}, {S::S4, S::S6}, {S::S4, S::S7}, {S::S4, S::S8}}},
    {{{S::S5, S::S0}, {S::S5, S::S1}, {S::None, S::None}, {S::S5, S::S3}, {S::S5, S::S4}, {S::None, S::None}, {S::S5, S::S6}, {S::S5, S::S7}, {S::None, S::None}}},
    {{{S::None, S::None}, {S::S6, S::S1}, {S::S6, S::S2}, {S::None, S::None}, {S::S6, S::S4}, {S::S6, S::S5}, {S::None, S::None}, {S::None, S::None}, {S::None, S::None}}},
    {{{S::S7, S::S0}, {S::S7, S::S1}, {S::S7, S::S2}, {S::S7, S::S3}, {S::S7, S::S4}, {S::S7, S::S5}, {S::None, S::None}, {S::None, S::None}, {S::None, S::None}}},
    {{{S::S8, S::S0}, {S::S8, S::S1}, {S::None, S::None}, {S::S8, S::S3}, {S::S8, S::S4}, {S::None, S::None}, {S::None, S::None}, {S::None, S::None}, {S::None, S::None}}},
}};
// clang-format on

void Raycast2DLineRect::RaycastLineRect(const engine::Vector2& begin, const engine::Vector2& end, const Rect& rect,
                                        LineRectResult& res) {
    // Left unnormalised, so that t runs from 0 at begin to 1 at end. For a 10 by 10 rectangle at
    // the origin, (-5, 5) to (15, 5) goes from region 3 to region 5 and gives t_entry = 5 / 20 =
    // 0.25 and t_exit = 15 / 20 = 0.75.
    const engine::Vector2 dir{end.x - begin.x, end.y - begin.y};
    const auto a = static_cast<std::size_t>(GetRectPointSector(rect, begin));
    const auto b = static_cast<std::size_t>(GetRectPointSector(rect, end));
    // The last argument is the answer for an end point inside the rectangle: a segment that begins
    // inside enters at 0, and one that ends inside leaves at 1.
    res.t_entry = GetRayToRectSide(begin, dir, RaycastLookup[a][b][0], rect, 0);
    res.t_exit = GetRayToRectSide(begin, dir, RaycastLookup[a][b][1], rect, 1);
}

// Returns the zero-based region used as a table index, not a Sector value: region 0 corresponds to
// S0, whose value is 1.
int Raycast2DLineRect::GetRectPointSector(const Rect& rect, const engine::Vector2& point) {
    if (point.y > rect.yMax()) {
        if (point.x < rect.xMin()) return 0;
        if (point.x > rect.xMax()) return 2;
        return 1;
    }
    if (point.x < rect.xMin()) return point.y < rect.yMin() ? 6 : 3;
    // Starts from the centre, 4, and adds 3 for the row below and 1 for the column to the right,
    // so below-right is 4 + 3 + 1 = 8.
    return 4 + (point.y < rect.yMin() ? 3 : 0) + (point.x > rect.xMax() ? 1 : 0);
}

float Raycast2DLineRect::GetRayToRectSide(const engine::Vector2& begin, const engine::Vector2& dir, Sector side,
                                          const Rect& rect, float r4val) {
    auto top = [&] { return RayToHoriz(begin, dir, rect.xMin(), rect.yMax(), rect.width); };
    auto bottom = [&] { return RayToHoriz(begin, dir, rect.xMin(), rect.yMin(), rect.width); };
    auto left = [&] { return RayToVert(begin, dir, rect.xMin(), rect.yMin(), rect.height); };
    auto right = [&] { return RayToVert(begin, dir, rect.xMax(), rect.yMin(), rect.height); };
    // A corner region borders two edges, and the second is tested only if the first misses. With
    // the same 10 by 10 rectangle, (-4, 12) to (6, 2) meets the top line at x = -2, a miss, then
    // the left edge at y = 8, giving t = 0.4.
    auto either = [](float first, auto second) { return first != kNone ? first : second(); };
    switch (side) {
        case Sector::S0: return either(top(), left);
        case Sector::S1: return top();
        case Sector::S2: return either(top(), right);
        case Sector::S3: return left();
        case Sector::S4: return r4val;
        case Sector::S5: return right();
        case Sector::S6: return either(left(), bottom);
        case Sector::S7: return bottom();
        case Sector::S8: return either(right(), bottom);
        case Sector::None: break;
    }
    return kNone;
}

float Raycast2DLineRect::RayToHoriz(const engine::Vector2& p, const engine::Vector2& d, float x, float y, float width) {
    // The table selects an edge only when the two end points lie in different rows, or for
    // vertical edges different columns, so calls from RaycastLineRect do not divide by a zero d.y
    // here or d.x in RayToVert.
    const float t = (y - p.y) / d.y;
    if (t < 0 || t > 1) return kNone;
    // The hit's position along the edge as a fraction of its width; outside 0 to 1 the segment
    // crosses the edge's line but not the edge.
    const float u = (p.x + d.x * t - x) / width;
    if (u < 0 || u > 1) return kNone;
    return t;
}

float Raycast2DLineRect::RayToVert(const engine::Vector2& p, const engine::Vector2& d, float x, float y, float height) {
    const float t = (x - p.x) / d.x;
    if (t < 0 || t > 1) return kNone;
    const float u = (p.y + d.y * t - y) / height;
    if (u < 0 || u > 1) return kNone;
    return t;
}

float Raycast2DLineRect::RayToRay(const engine::Vector2& p, const engine::Vector2& d, const engine::Vector2& q,
                                  const engine::Vector2& e) {
    const float t = (e.x * (p.y - q.y) + e.y * (q.x - p.x)) / (d.x * e.y - d.y * e.x);
    if (t < 0 || t > 1) return kNone;
    const float s = (d.x * (q.y - p.y) + d.y * (p.x - q.x)) / (d.y * e.x - d.x * e.y);
    if (s < 0 || s > 1) return kNone;
    return t;
}

}  // namespace core::Raycast2DUtils
