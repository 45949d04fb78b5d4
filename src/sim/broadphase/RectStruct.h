#pragma once
// The rectangle of one broadphase item: a plain record in raw memory, owned by its item and
// reached by pointer from the trees and the queues, so that jobs can work on it without touching
// the item.

#include <string>

#include "sim/physics/AABB.h"
#include "sim/physics/PhysicsMath.h"

namespace sim {

enum class ColliderType : int { None = 0, Rect = 1, Circle = 2 };

// "None", "Rect", "Circle", or the number for any other value.
std::string ColliderTypeName(ColliderType type);

struct RectStruct {
    pm::Transform tra = pm::Transform::Identity();  // centre and orientation
    TDVector2 size;                                 // full width and height
    AABB aabb;
    bool isDisable = false;  // stays in its tree, never reported
    int layer = 0;
    int dataIndex = 0;  // the item's key in the manager's data-index table
    int proxyId = -1;   // leaf id in its tree; -1 when in none
    int dynamicTreeLayerMask = 0;  // key of the tree that holds it

    // Recomputes aabb from tra and size. Unrotated (q.s == 0): the box spans p - size/2 to that
    // plus size. Rotated: the four corners placed by tra, widened by the polygon radius.
    void ComputeAABB() {
        if (!IsRotated()) {
            const TDVector2 half(size.x * FP::Half, size.y * FP::Half);
            aabb.LowerBound = TDVector2(tra.p.x - half.x, tra.p.y - half.y);
            aabb.UpperBound = TDVector2(aabb.LowerBound.x + size.x, aabb.LowerBound.y + size.y);
            return;
        }
        ComputeTurnedAABB();
    }
    // The rotated case of ComputeAABB.
    void ComputeTurnedAABB();

    [[nodiscard]] bool IsRotated() const { return tra.q.s != FP::Zero; }
};

// The exact test of two rectangles of which at least one is turned: their GJK distance, polygon
// radii included, is below ten times the physics epsilon.
bool TurnedRectsOverlap(const RectStruct& a, const RectStruct& b);

// Whether two rectangles overlap, their boxes up to date. Both unrotated: the boxes overlap
// (touching counts; bounds compared directly, so nothing wraps). Otherwise the exact test.
inline bool RectsOverlap(const RectStruct& a, const RectStruct& b) {
    if (!a.IsRotated() && !b.IsRotated()) {
        return !(b.aabb.LowerBound.x > a.aabb.UpperBound.x || b.aabb.LowerBound.y > a.aabb.UpperBound.y ||
                 a.aabb.LowerBound.x > b.aabb.UpperBound.x || a.aabb.LowerBound.y > b.aabb.UpperBound.y);
    }
    return TurnedRectsOverlap(a, b);
}

}  // namespace sim
