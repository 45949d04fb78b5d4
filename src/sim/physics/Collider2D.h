#pragma once
// The physics side of a collider component: the collider's own settings and the world body made
// from them. The engine-side component owns one of these and answers the questions about its
// scene object through IColliderOwner, so this library never sees the engine.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/math/TDVector.h"
#include "sim/physics/Body.h"
#include "sim/physics/TDCollision2D.h"

namespace sim {

class World;

struct TDMaterial {
  FP friction;
  FP restitution;
};

// The rigid body component's values as the collider reads them when it makes its body.
struct RigidBody2DSettings {
  FP mass = pm::One();
  bool useGravity = false;
  bool isKinematic = false;
  FP linearDrag = pm::Zero();
  FP angularDrag = pm::Zero();
  bool freezeZAxis = false;
};

class Collider2D;
// Components of the lockstep layer above: the physics side only hands their pointers on.
class TDRigidBody2D;
class TDTransform2D;

// The collider's scene object, as the physics side needs it.
class IColliderOwner {
 public:
  virtual ~IColliderOwner() = default;
  // Opaque handle of the scene object, handed back in contact reports.
  virtual std::uint64_t GetObjectHandle() const = 0;
  virtual std::string GetObjectName() const = 0;
  // The same name read in place, for callers that read it every tick; null: ask GetObjectName.
  virtual const std::string* ObjectNameInPlace() const { return nullptr; }
  virtual int GetObjectLayer() const = 0;
  // The stored position of the object's simulated transform.
  virtual TDVector2 GetTransformPosition() const = 0;
  // None when the object has no rigid body: the body is then static.
  virtual std::optional<RigidBody2DSettings> GetRigidBody() const = 0;
  // The object's rigid body and the collider's simulated transform for contact reports; null
  // when absent.
  virtual TDRigidBody2D* GetRigidBodyComponent() const { return nullptr; }
  virtual TDTransform2D* GetSimulatedTransform() const { return nullptr; }
  // The collider of the nearest ancestor object that has one, or none.
  virtual Collider2D* FindAncestorCollider() const = 0;
  // The object's contact listeners in component order.
  virtual void GetCollideProcesses(std::vector<ITandemCollideProcess*>& out) const = 0;
  virtual void LogError(const std::string& message) const = 0;
};

class Collider2D {
 public:
  virtual ~Collider2D();
  Collider2D(const Collider2D&) = delete;
  Collider2D& operator=(const Collider2D&) = delete;

  bool isDestroy = false;
  std::optional<TDMaterial> tdMaterial;
  TDVector2 center = pm::VZero();
  TDVector lossyScale;
  // When not -1 the body takes this layer instead of the object's.
  int hookLayer = -1;

  IColliderOwner* Owner() const { return owner_; }
  // The body; when it does not exist yet the object's name is logged as an error and the
  // current physics manager adds the collider at once.
  Body* GetBody();
  Body* BodyIfCreated() const { return body_; }
  bool IsBodyInitialized() const { return body_ != nullptr; }
  // The shape made for the body (owned by its fixture), or none before.
  const Shape* GetShape() const { return shape_; }

  bool isTrigger() const;
  void SetIsTrigger(bool value);
  TDVector2 ScaledCenter() const { return pm::V(center.x * lossyScale.x, center.y * lossyScale.y); }

  std::string ToString() const;
  void PoolStartImmediately() {}
  // Taken from a pool: the body is enabled again.
  void PoolStart();
  // Returned to a pool: as Destroy.
  void ResetObj() { Destroy(); }
  void Destroy() { isDestroy = true; }

  // Makes the body and its fixtures in the world (the physics manager calls this).
  void CreateBody(World& world);

 protected:
  explicit Collider2D(IColliderOwner* owner);
  virtual std::unique_ptr<Shape> CreateShape() const = 0;
  virtual std::vector<std::unique_ptr<Shape>> CreateShapes() const { return {}; }
  Shape* MutableShape() { return shape_; }
  Fixture* FirstFixture() const { return body_ != nullptr ? body_->GetFirstFixture() : nullptr; }

 private:
  friend class World;
  void OnBodyDestroyed();

  IColliderOwner* owner_;
  bool isTrigger_ = false;
  Body* body_ = nullptr;
  Shape* shape_ = nullptr;
};

class BoxCollider2D final : public Collider2D {
 public:
  explicit BoxCollider2D(IColliderOwner* owner, const TDVector2& size = pm::V(pm::One(), pm::One()));
  // Before the body: the stored size; after: read back from the shape's first vertex.
  TDVector2 size() const;
  void SetSize(const TDVector2& value);
  TDVector2 trueSize() const;

 protected:
  std::unique_ptr<Shape> CreateShape() const override;

 private:
  TDVector2 size_;
};

class CircleCollider2D final : public Collider2D {
 public:
  explicit CircleCollider2D(IColliderOwner* owner, FP radius = pm::Half());
  FP radius() const;
  void SetRadius(FP value);

 protected:
  std::unique_ptr<Shape> CreateShape() const override;

 private:
  FP radius_;
};

}  // namespace sim
