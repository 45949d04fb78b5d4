/*
 * Picks a coarse box for a collider by its runtime class, then tests a candidate box against that
 * and against an optional list of boxes. Both collider classes take their centre from the
 * simulated transform through CentreOf, which falls back to the zero vector when the object has no
 * such transform.
 */
#include "sim/lockstep/TDColliderBounds.h"

#include <stdexcept>
#include <string>

#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/physics/Collider2D.h"

namespace sim {

namespace {

TDVector2 CentreOf(const TDCollider2D& col) {
    // position() reads the body where there is one: the collider's own transform.
    TDTransform2D* t = col.GetComponent<TDTransform2D>();
    return t ? t->position() : TDVector2::zero;
}

}  // namespace

AABB GetTDCollider2DAABB(const TDCollider2D* col) {
    if (const auto* box = dynamic_cast<const TDBoxCollider2D*>(col)) {
        // The downcast relies on a TDBoxCollider2D having a BoxCollider2D as its physics part.
        auto& physics = static_cast<BoxCollider2D&>(const_cast<TDBoxCollider2D*>(box)->Physics());
        const TDVector2 size = physics.trueSize();
        return AABB(CentreOf(*box), size.x, size.y);
    }
    if (const auto* circle = dynamic_cast<const TDCircleCollider2D*>(col)) {
        const FP side = circle->radius * FP(2);
        return AABB(CentreOf(*circle), side, side);
    }
    throw std::invalid_argument(std::string("IsCollide col is ") + (col ? col->TypeName() : std::string("null")));
}

bool IsCollide(const AABB& box, const TDCollider2D* col, const std::vector<AABB>* list) {
    // The collider is tested before the list, so a null or unsupported collider throws even when a
    // list box would have overlapped.
    if (AABB::TestOverlap(box, GetTDCollider2DAABB(col))) return true;
    if (!list) return false;
    for (const AABB& used : *list) {
        if (AABB::TestOverlap(box, used)) return true;
    }
    return false;
}

}  // namespace sim
