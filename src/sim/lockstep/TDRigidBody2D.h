#pragma once
// The component through which game code sets mass, the kinematic flag and velocity of the
// object's physics body. Before the body exists the values are kept here and the collider reads
// them when it makes the body.

#include "platform/engine/Component.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/physics/Collider2D.h"

namespace sim {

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
    // Game code steers bodies with it every tick: no call before the body's own.
    void SetVelocity(const TDVector2& v) {
        if (Body* b = BodyOrNull()) b->SetLinearVelocity(v);
    }
    [[nodiscard]] TDVector2 velocity();

    [[nodiscard]] RigidBody2DSettings Settings() const;
    // The object's collider, looked up once.
    TDCollider2D* tdCollider() { return colliderLookedUp_ ? collider_.Get() : FindCollider(); }

private:
    TDCollider2D* FindCollider();
    // The collider's physics part: made once per collider component and owned by it, so the
    // pointer is good while collider_ reads the component (the tick then reads no component
    // but this one on its way to the body).
    Collider2D* ColliderPhysics() {
        TDCollider2D* c = tdCollider();
        if (!c) return nullptr;
        if (!physics_) physics_ = c->PhysicsIfMade();
        return physics_;
    }
    Body* BodyOrNull() {
        Collider2D* p = ColliderPhysics();
        return p ? p->BodyIfCreated() : nullptr;
    }
    bool colliderLookedUp_ = false;
    engine::LinkedRef<TDCollider2D> collider_;
    Collider2D* physics_ = nullptr;
};

}  // namespace sim
