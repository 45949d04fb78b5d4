#pragma once
// The component through which game code sets mass, the kinematic flag and velocity of the
// object's physics body. Before the body exists the values are kept here and the collider reads
// them when it makes the body.

#include "platform/engine/Component.h"
#include "sim/physics/Collider2D.h"

namespace sim {

class TDCollider2D;

class TDRigidBody2D final : public engine::Behaviour {
public:
    FP _mass = FP::One;
    bool _useGravity = false;
    bool _isKinematic = false;
    FP _linearDrag;
    FP _angularDrag;
    bool freezeZAxis = false;

    [[nodiscard]] FP mass();
    // A dynamic body takes the value, or One when it is not positive.
    void SetMass(FP value);
    [[nodiscard]] bool isKinematic();
    void SetIsKinematic(bool value);
    void SetVelocity(const TDVector2& v);
    [[nodiscard]] TDVector2 velocity();

    [[nodiscard]] RigidBody2DSettings Settings() const;
    TDCollider2D* tdCollider();

private:
    Body* BodyOrNull();
    engine::LinkedRef<TDCollider2D> collider_;
    bool colliderLookedUp_ = false;
};

}  // namespace sim
