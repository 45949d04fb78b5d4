/*
 * Reads and writes body properties through the collider's physics part, falling back to the stored
 * fields while no body exists. Setters update the field as well as the body, so Settings reports
 * the requested values.
 */
#include "sim/lockstep/TDRigidBody2D.h"

#include "platform/engine/GameObject.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/physics/Body.h"

namespace sim {

// The flag is set whatever the result, so a miss is remembered too and a collider added afterwards
// is not picked up.
TDCollider2D* TDRigidBody2D::FindCollider() {
    colliderLookedUp_ = true;
    collider_ = GetComponent<TDCollider2D>();
    return collider_.Get();
}

FP TDRigidBody2D::mass() {
    Body* b = BodyOrNull();
    return b ? b->GetMass() : _mass;
}

// The field keeps the raw value: after setting -2 on a dynamic body, _mass is -2 while the body
// receives One.
void TDRigidBody2D::SetMass(FP value) {
    _mass = value;
    Body* b = BodyOrNull();
    if (b && b->GetType() == BodyType::Dynamic) b->SetMass(value > FP::Zero ? value : FP::One);
}

bool TDRigidBody2D::isKinematic() {
    Body* b = BodyOrNull();
    return b ? b->GetType() == BodyType::Kinematic : _isKinematic;
}

void TDRigidBody2D::SetIsKinematic(bool value) {
    _isKinematic = value;
    if (Body* b = BodyOrNull()) b->SetType(value ? BodyType::Kinematic : BodyType::Dynamic);
}

TDVector2 TDRigidBody2D::velocity() {
    Body* b = BodyOrNull();
    return b ? b->GetLinearVelocity() : TDVector2::zero;
}

RigidBody2DSettings TDRigidBody2D::Settings() const {
    RigidBody2DSettings s;
    s.mass = _mass;
    s.useGravity = _useGravity;
    s.isKinematic = _isKinematic;
    s.linearDrag = _linearDrag;
    s.angularDrag = _angularDrag;
    s.freezeZAxis = freezeZAxis;
    return s;
}

}  // namespace sim
