#pragma once
// What contact listeners and ray queries receive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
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

// A report's contact points, inside the report: a pooled or copied report never allocates. It
// holds one point, the first of the world manifold.
class TDContactPoints {
 public:
  static constexpr std::size_t kRoom = 1;

  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  TDContactPoint2D& operator[](std::size_t i) { return points_[i]; }
  const TDContactPoint2D& operator[](std::size_t i) const { return points_[i]; }
  const TDContactPoint2D& front() const { return points_[0]; }
  const TDContactPoint2D* begin() const noexcept { return points_.data(); }
  const TDContactPoint2D* end() const noexcept { return points_.data() + size_; }
  void clear() noexcept { size_ = 0; }
  // Throws std::length_error past the room.
  void resize(std::size_t n) {
    if (n > kRoom) throw std::length_error("a report holds one contact point");
    for (std::size_t i = size_; i < n; ++i) points_[i] = TDContactPoint2D{};
    size_ = n;
  }
  void push_back(const TDContactPoint2D& point) {
    resize(size_ + 1);
    points_[size_ - 1] = point;
  }

 private:
  std::array<TDContactPoint2D, kRoom> points_{};
  std::size_t size_ = 0;
};

// A report about the other object of a contact. The object part (object, collider, rigid body,
// transform) is set once per cached record; the contact part on every report. The pointers are
// valid during the listener's call.
struct TDCollision2D {
  TDContactPoints contacts;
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
