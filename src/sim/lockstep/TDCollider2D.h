#pragma once
// The engine side of a simulated collider: a component that owns the physics collider and
// answers its questions about the scene object (IColliderOwner). Box and circle kinds.
//
// The physics collider is made on first use from the component's fields. The body is made by
// the physics manager (at match start for the scene's colliders, through InitializeObject2D for
// instantiated objects). When the component goes away with its body still in the world, the
// body is removed first (after the lockstep's physics task has finished), so the world never
// keeps a collider that is gone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "sim/physics/Collider2D.h"

namespace sim {

class TDCollider2D : public engine::Behaviour, public IColliderOwner {
public:
    ~TDCollider2D() override;

    TDVector2 center;
    bool isTrigger = false;

    // The physics collider (made on first use).
    Collider2D& Physics();
    [[nodiscard]] Collider2D* PhysicsIfMade() const { return collider_.get(); }
    // The body, or null before it exists.
    [[nodiscard]] Body* BodyIfCreated() const { return collider_ ? collider_->BodyIfCreated() : nullptr; }
    [[nodiscard]] TDVector2 ScaledCenter() { return Physics().ScaledCenter(); }
    // SyncedDestroy: marks the collider destroyed (its body is handed to the lockstep).
    void MarkDestroyed();

    // IColliderOwner
    std::uint64_t GetObjectHandle() const override;
    std::string GetObjectName() const override;
    const std::string* ObjectNameInPlace() const override;
    int GetObjectLayer() const override;
    TDVector2 GetTransformPosition() const override;
    std::optional<RigidBody2DSettings> GetRigidBody() const override;
    TDRigidBody2D* GetRigidBodyComponent() const override;
    TDTransform2D* GetSimulatedTransform() const override;
    Collider2D* FindAncestorCollider() const override;
    void GetCollideProcesses(std::vector<ITandemCollideProcess*>& out) const override;
    void LogError(const std::string& message) const override;

protected:
    virtual std::unique_ptr<Collider2D> Make() = 0;
    void OnDestroy() override;
    void RemoveBody();

    std::unique_ptr<Collider2D> collider_;
};

class TDBoxCollider2D final : public TDCollider2D {
public:
    TDVector2 size{FP::One, FP::One};

protected:
    std::unique_ptr<Collider2D> Make() override;
};

class TDCircleCollider2D final : public TDCollider2D {
public:
    FP radius = FP::Half;

protected:
    std::unique_ptr<Collider2D> Make() override;
};

}  // namespace sim
