#pragma once
// What contact listeners and ray queries receive.

#include <cstdint>
#include <vector>

#include "sim/physics/PhysicsMath.h"

namespace sim {

class Collider2D;
class TDRigidBody2D;
class TDTransform2D;

struct TDContactPoint2D {
  TDVector2 point;
  TDVector2 normal;
};

// A report about the other object of a contact. The object part (object, collider, rigid body,
// transform) is set once per cached record; the contact part on every report. The pointers are
// valid during the listener's call.
struct TDCollision2D {
  std::vector<TDContactPoint2D> contacts;  // one point: the first of the world manifold
  Collider2D* collider = nullptr;
  TDRigidBody2D* rigidbody = nullptr;  // the other object's, or null
  TDTransform2D* transform = nullptr;  // the other collider's simulated transform, or null
  std::uint64_t gameObject = 0;
  bool hasObject = false;
  TDVector2 relativeVelocity = pm::VZero();

  // Copies the object part of another record.
  void Set(const TDCollision2D& other) {
    collider = other.collider;
    rigidbody = other.rigidbody;
    transform = other.transform;
    gameObject = other.gameObject;
    hasObject = other.hasObject;
  }
  void Clear() {
    contacts.clear();
    collider = nullptr;
    rigidbody = nullptr;
    transform = nullptr;
    gameObject = 0;
    hasObject = false;
    relativeVelocity = pm::VZero();
  }
};

// Contact listener of a scene object's component, in slot order.
class ITandemCollideProcess {
 public:
  virtual ~ITandemCollideProcess() = default;
  virtual void OnSyncedCollisionEnter(const TDCollision2D& other) = 0;
  virtual void OnSyncedCollisionStay(const TDCollision2D& other) = 0;
  virtual void OnSyncedCollisionExit(const TDCollision2D& other) = 0;
  virtual void OnSyncedTriggerEnter(const TDCollision2D& other) = 0;
  virtual void OnSyncedTriggerStay(const TDCollision2D& other) = 0;
  virtual void OnSyncedTriggerExit(const TDCollision2D& other) = 0;
};

struct TDRaycastHitInfo2D {
  Collider2D* col = nullptr;
  TDVector2 point = pm::VZero();
  TDVector2 normal = pm::VZero();
};

}  // namespace sim
