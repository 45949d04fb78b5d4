/*
 * Builds two parallel lists of left and right portal points from the path, then walks a narrowing
 * funnel along them and keeps only the turning points. Apply maps each pair of consecutive points
 * to cells and asks GetPortal for the edge between them. The start and end enter as zero-width
 * portals, so both survive in the result. Corners are held as signed indices into the two lists
 * until points is rewritten.
 */
#include "sim/pathfinding/JobFunnel.h"

#include <cstddef>

namespace sim {

namespace {
// The diagonal portal half-width factor, converted once from its single-precision constant.
const FP DiagonalScale = FP::FromFloat(1.4142f);

bool IsNeighbourInDirection(const GridView& grid, int a, int b, int dir) {
    return grid.nodes[a].HasConnectionInDirection(dir) && a + grid.neighbourOffsets[static_cast<std::size_t>(dir)] == b;
}
}  // namespace

bool JobFunnel::GetPortal(const GridView& grid, int a, int b, TDVector2& left, TDVector2& right) {
    int dir = -1;
    for (int d = 0; d < GridDirections::Count; ++d) {
        if (IsNeighbourInDirection(grid, a, b, d)) {
            dir = d;
            break;
        }
    }
    if (dir < 0) return false;

    const GridNodeStruct& na = grid.nodes[a];
    const TDVector2 pa = na.tandemWorldPosition();
    const TDVector2 pb = grid.nodes[b].tandemWorldPosition();
    const TDVector2 m = (pa + pb) * FP::Half;
    const TDVector2 step = pb - pa;
    // v points to the walker's right: "left" portal points then lie on the left, where the walk's
    // orientation tests and the diagonal clearance checks expect them.
    const TDVector2 v = TDVector2(step.y, -step.x).normalized();
    // With node size 1, walking from (0.5, 0.5) to (1.5, 0.5) gives m = (1, 0.5) and v = (0, -1),
    // hence left (1, 1) and right (1, 0).
    if (dir < 4) {
        const TDVector2 half = v * (grid.nodeSize * FP::Half);
        left = m - half;
        right = m + half;
        return true;
    }
    const TDVector2 w = v * (grid.nodeSize * DiagonalScale);
    // For dir 4, a step of (1, -1), the right side cell lies in direction 0 and the left one in
    // direction 1; the modulo wraps dir 7 to sides 3 and 0.
    const int sideRight = dir - 4;
    const int sideLeft = (dir - 3) % 4;
    // A side is open only when the two straight steps around it also lead to b; a closed side ends
    // the portal at the midpoint m.
    const auto clear = [&](int firstDir, int secondDir) {
        if (!na.HasConnectionInDirection(firstDir)) return false;
        const GridNodeStruct& side = grid.nodes[a + grid.neighbourOffsets[static_cast<std::size_t>(firstDir)]];
        return side.Walkable() && side.HasConnectionInDirection(secondDir);
    };
    const bool rightClear = clear(sideRight, sideLeft);
    const bool leftClear = clear(sideLeft, sideRight);
    left = leftClear ? m - w : m;
    right = rightClear ? m + w : m;
    return true;
}

void JobFunnel::Apply(std::vector<TDVector2>& points, const GridView& grid) {
    if (points.empty()) return;
    std::vector<TDVector2> left;
    std::vector<TDVector2> right;
    left.reserve(points.size() + 2);
    right.reserve(points.size() + 2);
    left.push_back(points.front());
    right.push_back(points.front());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const int a = grid.GetNodeIndex(points[i]);
        const int b = grid.GetNodeIndex(points[i + 1]);
        TDVector2 l;
        TDVector2 r;
        if (a >= 0 && b >= 0 && GetPortal(grid, a, b, l, r)) {
            left.push_back(l);
            right.push_back(r);
        } else {
            const TDVector2 ca = a >= 0 ? grid.nodes[a].tandemWorldPosition() : points[i];
            const TDVector2 cb = b >= 0 ? grid.nodes[b].tandemWorldPosition() : points[i + 1];
            // Without a portal, two zero-width entries force the path through both centres, or
            // through the raw point where it lies outside the grid.
            left.push_back(ca);
            right.push_back(ca);
            left.push_back(cb);
            right.push_back(cb);
        }
    }
    left.push_back(points.back());
    right.push_back(points.back());

    const int count = static_cast<int>(left.size());
    const auto at = [](std::vector<TDVector2>& v, int i) -> TDVector2& { return v[static_cast<std::size_t>(i)]; };

    // Leading portals that repeat do not bound anything.
    int s = 0;
    while (count - s >= 3 && at(left, s + 1) == at(left, s + 2) && at(right, s + 1) == at(right, s + 2)) {
        at(left, s + 1) = at(left, s);
        at(right, s + 1) = at(right, s);
        ++s;
    }
    // No portal is left between start and end. A single input point also lands here and comes out
    // twice.
    if (count - s < 3) {
        const TDVector2 first = left.front();
        const TDVector2 last = left.back();
        points.assign({first, last});
        return;
    }

    std::vector<int> corners;
    corners.push_back(s);
    TDVector2 apex = at(left, s);
    TDVector2 leftEdge = at(left, s + 1);
    TDVector2 rightEdge = at(right, s + 1);
    int apexIndex = s;
    int leftIndex = s + 1;
    int rightIndex = s + 1;
    for (int i = s + 2; i < count; ++i) {
        if (static_cast<int>(corners.size()) > MaxCorners) break;
        const TDVector2 pl = at(left, i);
        const TDVector2 pr = at(right, i);
        if (LeftOrColinear(rightEdge - apex, pr - apex)) {
            // An edge equal to the apex has no direction yet, so the new portal point is taken
            // without a crossing test.
            if (apex == rightEdge || RightOrColinear(leftEdge - apex, pr - apex)) {
                rightEdge = pr;
                rightIndex = i;
            } else {
                // The right side crossed the left edge, so that left point becomes a corner. The
                // scan resumes just after its portal, since later ones were judged from the old
                // apex.
                apex = rightEdge = leftEdge;
                i = apexIndex = rightIndex = leftIndex;
                corners.push_back(apexIndex);
                continue;
            }
        }
        if (RightOrColinear(leftEdge - apex, pl - apex)) {
            if (apex == leftEdge || LeftOrColinear(rightEdge - apex, pl - apex)) {
                leftEdge = pl;
                leftIndex = i;
            } else {
                apex = leftEdge = rightEdge;
                i = apexIndex = leftIndex = rightIndex;
                // Negative marks a corner from the right list; it can't be zero, because edge
                // indices start at s + 1.
                corners.push_back(-apexIndex);
                continue;
            }
        }
    }
    corners.push_back(count - 1);

    points.clear();
    for (int c : corners) points.push_back(c >= 0 ? at(left, c) : at(right, -c));
}

}  // namespace sim
