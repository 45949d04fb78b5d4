/*
 * Links a scene object's component to its physics collider, which Physics makes once through the
 * subclass's Make and then keeps returning. The owner methods look up the game object and its
 * sibling components at each call instead of caching them. OnDestroy takes the body out of its
 * world before the component goes.
 */
#include "sim/lockstep/TDCollider2D.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/physics/Body.h"
#include "sim/physics/World.h"

namespace sim {

TDCollider2D::~TDCollider2D() = default;

Collider2D& TDCollider2D::Physics() {
    if (!collider_) {
        collider_ = Make();
        // The fields are copied only here: a center or isTrigger changed after the first use does
        // not reach the collider by this path.
        collider_->center = center;
        collider_->SetIsTrigger(isTrigger);
    }
    return *collider_;
}

void TDCollider2D::MarkDestroyed() {
    if (collider_) collider_->Destroy();
}

std::uint64_t TDCollider2D::GetObjectHandle() const { return GetGameObject().InstanceId(); }
std::string TDCollider2D::GetObjectName() const { return GetGameObject().Name(); }
const std::string* TDCollider2D::ObjectNameInPlace() const { return &GetGameObject().Name(); }
int TDCollider2D::GetObjectLayer() const { return GetGameObject().Layer(); }

TDVector2 TDCollider2D::GetTransformPosition() const {
    const auto* t = GetComponent<TDTransform2D>();
    return t ? t->StoredPosition() : TDVector2::zero;
}

std::optional<RigidBody2DSettings> TDCollider2D::GetRigidBody() const {
    const auto* rb = GetComponent<TDRigidBody2D>();
    if (!rb) return std::nullopt;
    return rb->Settings();
}

TDRigidBody2D* TDCollider2D::GetRigidBodyComponent() const { return GetComponent<TDRigidBody2D>(); }
TDTransform2D* TDCollider2D::GetSimulatedTransform() const { return GetComponent<TDTransform2D>(); }

Collider2D* TDCollider2D::FindAncestorCollider() const {
    // Starts at the parent, so the object's own collider is not a match; the nearest ancestor's is
    // returned, and made now if it was not yet.
    for (engine::GameObject* p = GetGameObject().Parent(); p; p = p->Parent()) {
        if (auto* c = p->GetComponent<TDCollider2D>()) return &c->Physics();
    }
    return nullptr;
}

void TDCollider2D::GetCollideProcesses(std::vector<ITandemCollideProcess*>& out) const {
    for (auto* p : GetGameObject().GetComponents<ITandemCollideProcess>()) out.push_back(p);
}

void TDCollider2D::LogError(const std::string& message) const { engine::Logger::Error(message); }

void TDCollider2D::RemoveBody() {
    Body* body = BodyIfCreated();
    if (!body) return;
    // The physics step may be running on another thread, so it has to finish before the world's
    // bodies change. Without a body the early return above skips this wait.
    MyDefaultLockstep::WaitAllPhysics();
    if (World* world = body->GetWorld()) world->DestroyBody(body);
}

void TDCollider2D::OnDestroy() { RemoveBody(); }

std::unique_ptr<Collider2D> TDBoxCollider2D::Make() { return std::make_unique<BoxCollider2D>(this, size); }

std::unique_ptr<Collider2D> TDCircleCollider2D::Make() { return std::make_unique<CircleCollider2D>(this, radius); }

}  // namespace sim
