/*
 * Holds the simulated pose, forwards it to the physics body and broadphase item, and eases the
 * displayed transform toward it. Once a body exists it is the source for position and rotation
 * reads, and the stored fields serve only until then. Sibling components are looked up on Awake or
 * on first use, and again in Initialize. Display work in LateUpdate only reads the simulated pose.
 */
#include "sim/lockstep/TDTransform2D.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include <algorithm>
#include <cmath>

#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/physics/Body.h"

namespace sim {

void TDTransform2D::Awake() { FindSiblings(); }

void TDTransform2D::FindSiblings() {
    siblingsFound_ = true;
    tdCollider_ = GetComponent<TDCollider2D>();
    // The cached pointer belonged to the previously found collider, so it is dropped with it.
    physics_ = nullptr;
    rb_ = GetComponent<TDRigidBody2D>();
    fastPhysicsItem_ = GetComponent<ITransformBroadphaseItem>();
    // The interface pointer cannot tell when its component is gone; this reference can, so both
    // are checked before the item is used.
    fastPhysicsItemRef_ = fastPhysicsItem_ ? dynamic_cast<engine::Object*>(fastPhysicsItem_) : nullptr;
    engine::GameObject* p = GetGameObject().Parent();
    tdParent_ = p ? p->GetComponent<TDTransform2D>() : nullptr;
}

Collider2D* TDTransform2D::ColliderPhysics() {
    if (!tdCollider_) return nullptr;
    // A null result is not final: the lookup repeats on later calls until the physics part has
    // been made.
    if (!physics_) physics_ = tdCollider_.Get()->PhysicsIfMade();
    return physics_;
}

Body* TDTransform2D::BodyIfCreated() {
    Collider2D* p = ColliderPhysics();
    return p ? p->BodyIfCreated() : nullptr;
}

TDVector2 TDTransform2D::scaledCenter() {
    if (!siblingsFound_) FindSiblings();
    TDCollider2D* c = tdCollider_.Get();
    return c ? c->ScaledCenter() : TDVector2::zero;
}

// The body sits at the position plus the collider's scaled centre, so reading takes the centre off
// again. With a centre of (0, 1), setting (3, 4) puts the body at (3, 5) and reads back as (3, 4).
TDVector2 TDTransform2D::position() {
    if (!siblingsFound_) FindSiblings();
    if (Collider2D* c = ColliderPhysics()) {
        if (Body* b = c->BodyIfCreated()) return b->GetPosition() - c->ScaledCenter();
    }
    return _position;
}

void TDTransform2D::SetPosition(const TDVector2& p) {
    if (!siblingsFound_) FindSiblings();
    // Without a grid the area counts as 0, which never triggers the walkability test below.
    const int area = grid ? grid->GetPosArea(p) : 0;
    bool needsRectify = false;
    if (_mapLogicPositionPower == MapLogicPositionPower::IsOnlyAtMovingAblePlace && (area == 1 || area == -1)) {
        needsRectify = grid ? !grid->GetPosCanWalk(p) : false;
    } else {
        _lastRightPosition = p;
    }
    _position = p;
    if (Collider2D* c = ColliderPhysics()) {
        if (Body* b = c->BodyIfCreated()) b->SetPosition(p + c->ScaledCenter());
    }
    if (fastPhysicsItem_ && fastPhysicsItemRef_ && fastPhysicsItem_->IsStaticItem()) fastPhysicsItem_->RefreshPosition();
    // Called last, so a SetPosition made from inside the callback is not overwritten by the rest
    // of this call.
    if (needsRectify && onPositionRectify && !RightPostion.empty()) onPositionRectify(RightPostion.front());
}

FP TDTransform2D::rotation() {
    if (!siblingsFound_) FindSiblings();
    if (Body* b = BodyIfCreated()) return b->GetAngle() * FP::Rad2Deg;
    return _rotation;
}

void TDTransform2D::SetRotation(FP degrees) {
    if (!siblingsFound_) FindSiblings();
    _rotation = degrees;
    if (Body* b = BodyIfCreated()) b->SetAngle(_rotation * FP::Deg2Rad);
}

// The stored position becomes the last right one only if it is walkable or there is no grid;
// otherwise the earlier one is kept.
void TDTransform2D::SetMapLogicPositionPower(MapLogicPositionPower m) {
    if (!grid || grid->GetPosCanWalk(_position)) _lastRightPosition = _position;
    _mapLogicPositionPower = m;
}

// Later calls do nothing, so the object is registered for tracking once. The body is placed
// directly, without the map-area rule of SetPosition.
void TDTransform2D::Initialize() {
    if (initialized) return;
    initialized = true;
    // Parts added after the object woke (objects built in code) are found now.
    FindSiblings();
    if (TDCollider2D* c = tdCollider_.Get()) {
        if (Body* b = c->BodyIfCreated()) b->SetTransform(_position + c->ScaledCenter(), _rotation * FP::Deg2Rad);
    }
    StateTracker::AddTracking(this);
}

void TDTransform2D::ForceSetPosition() {
    engine::Transform& t = GetTransform();
    const TDVector2 p = position();
    const engine::Vector3 now = t.Position();
    t.SetPosition({p.x.AsFloat(), p.y.AsFloat(), now.z});
    if (isRotateLerp) t.SetEulerAngles({0.0f, 0.0f, rotation().AsFloat()});
}

void TDTransform2D::LerpPositionAndRotation(float frameDeltaTime) {
    engine::Transform& t = GetTransform();
    const TDVector2 p = position();
    const engine::Vector3 now = t.Position();
    // Capped at 1 so that a long frame lands on the target instead of overshooting: 0.02 s covers
    // a fifth of the distance, 0.1 s or more all of it.
    const float k = std::min(1.0f, frameDeltaTime * 10.0f);
    t.SetPosition({now.x + (p.x.AsFloat() - now.x) * k, now.y + (p.y.AsFloat() - now.y) * k, now.z});
    if (isRotateLerp) {
        const float current = t.EulerAngles().z;
        float target = rotation().AsFloat();
        // Wraps the difference to turn the short way round: from 350 to 10, -340 + 540 = 200, and
        // 200 - 180 gives a turn of +20.
        float delta = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
        t.SetEulerAngles({0.0f, 0.0f, current + delta * k});
    }
}

// forceUpdate outranks every other test, even for static objects or those with a disabled body.
bool TDTransform2D::CanUpdate() {
    if (forceUpdate) return true;
    if (isStatic) return false;
    if (Body* b = BodyIfCreated(); b && !b->IsEnabled()) return false;
    if (fastPhysicsItem_ && fastPhysicsItemRef_ && fastPhysicsItem_->IsItemDisabled()) return false;
    return true;
}

void TDTransform2D::LateUpdate() {
    // A followed transform replaces the simulated pose for display, and this path does not wait
    // for physics.
    if (engine::Transform* follow = followTra.Get()) {
        GetTransform().SetPosition(follow->Position());
        return;
    }
    // Bodies move on the physics task: the display waits for a frame in which no task runs.
    if (MyDefaultLockstep::AnyPhysicsRunning()) return;
    if (CanUpdate()) LerpPositionAndRotation(GetWorld().DeltaTime());
}

}  // namespace sim
