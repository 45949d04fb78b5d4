#pragma once
// The axis-aligned box of a simulated collider, and a box tested against it: what the drop-spot
// and spot searches use to keep items off obstacles. Simulation code: FP only.
//
// Box: centred on the collider's simulated transform, its size scaled by the lossy scale.
// Circle: centred likewise, 2 * radius on each side. Neither the collider's centre offset nor
// the transform's rotation is applied (the boxes are the rules' coarse ones, not the shapes').

#include <vector>

#include "sim/physics/AABB.h"

namespace sim {

class TDCollider2D;

// Throws std::invalid_argument("IsCollide col is <class>") for null or another collider class.
AABB GetTDCollider2DAABB(const TDCollider2D* col);

// The box overlaps the collider's box (touching counts), or, when a list is given, one of its
// boxes.
bool IsCollide(const AABB& box, const TDCollider2D* col, const std::vector<AABB>* list);

}  // namespace sim
