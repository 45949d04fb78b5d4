#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/physics/Fixture.h"
#include "sim/physics/PhysicsMath.h"

namespace sim {

class World;
class Collider2D;
struct ContactEdge;

enum class BodyType { Static = 0, Kinematic = 1, Dynamic = 2 };

// Query bodies collect what they overlap instead of making contacts.
enum class BodySpecialSensor { None = 0, ActiveOnce = 1, ActiveAll = 2 };

struct BodyDef {
  BodyType type = BodyType::Static;
  TDVector2 position = pm::VZero();
  FP angle = pm::Zero();
  TDVector2 linearVelocity = pm::VZero();
  FP angularVelocity = pm::Zero();
  FP linearDamping = pm::Zero();
  FP angularDamping = pm::Zero();
  bool fixedRotation = false;
  bool ignoreGravity = false;
  bool enabled = true;
  int layer = 0;
  std::uint64_t userHandle = 0;
};

// Keeps a child body at a fixed offset from its parent body after every step.
struct ConstraintHierarchy2D {
  Body* parent = nullptr;
  Body* child = nullptr;
  TDVector2 childOffset;
};

// Cache-line aligned: a body's hot part never straddles more lines than it needs.
class alignas(64) Body {
 public:
  std::uint32_t Id() const { return id_; }
  BodyType GetType() const { return type_; }
  // Changing the type ends the body's contacts; new ones are found at the next step.
  void SetType(BodyType type);

  const TDVector2& GetPosition() const { return xf_.p; }
  FP GetAngle() const { return sweep_.a; }
  const pm::Transform& GetTransform() const { return xf_; }
  const TDVector2& GetWorldCenter() const { return sweep_.c; }
  // Moves the body at once; contacts follow at the next step.
  void SetTransform(const TDVector2& position, FP angle);
  void SetPosition(const TDVector2& position) { SetTransform(position, sweep_.a); }
  void SetAngle(FP angle) { SetTransform(xf_.p, angle); }

  const TDVector2& GetLinearVelocity() const { return linearVelocity_; }
  void SetLinearVelocity(const TDVector2& v);
  FP GetAngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(FP w);

  FP GetMass() const { return mass_; }
  FP GetInverseMass() const { return invMass_; }
  FP GetInertia() const { return I_; }
  // Dynamic bodies only: a value not above zero becomes One. Inertia stays as the fixtures give it.
  void SetMass(FP mass);
  bool IsFixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);
  FP GetLinearDamping() const { return linearDamping_; }
  void SetLinearDamping(FP d) { linearDamping_ = d; }
  FP GetAngularDamping() const { return angularDamping_; }
  void SetAngularDamping(FP d) { angularDamping_ = d; }
  bool IgnoresGravity() const { return ignoreGravity_; }
  void SetIgnoreGravity(bool ignore) { ignoreGravity_ = ignore; }

  bool IsEnabled() const { return enabled_; }
  // A disabled body leaves the broadphase and ends its contacts.
  void SetEnabled(bool enabled);

  int GetLayer() const { return layer_; }
  // The pairing rules read the layer, so the body's contacts are checked again.
  void SetLayer(int layer);
  // Sensor flag of every fixture.
  bool IsSensor() const;
  void SetSensor(bool sensor);

  Fixture* CreateFixture(std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor);
  const std::vector<std::unique_ptr<Fixture>>& GetFixtures() const { return fixtures_; }
  Fixture* GetFirstFixture() const { return fixtures_.empty() ? nullptr : fixtures_.front().get(); }
  void ResetMassData();

  // Hierarchy constraint with this body as child.
  void AddHierarchyConstraint(Body* parent, const TDVector2& childOffset);
  const std::vector<ConstraintHierarchy2D>& GetHierarchyConstraints() const { return constraints_; }

  ContactEdge* GetContactList() const { return contactList_; }
  World* GetWorld() const { return world_; }

  // The collider that made this body, if any, and an opaque handle of its owner.
  Collider2D* GetCollider() const { return collider_; }
  void SetCollider(Collider2D* collider) { collider_ = collider; }
  std::uint64_t GetUserHandle() const { return userHandle_; }
  void SetUserHandle(std::uint64_t handle) { userHandle_ = handle; }

  // Set by the physics manager while the body is registered with it.
  bool IsRegistered() const { return registered_; }
  void SetRegistered(bool registered);

  Body(World* world, const BodyDef& def, std::uint32_t id);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

 private:
  friend class World;
  friend class ContactManager;
  friend class ContactSolver;
  friend class Fixture;

  void SynchronizeTransform();
  void SynchronizeFixtures();
  void SetTransformIgnoreContacts(const TDVector2& position, FP angle);
  void FlagContactsForFiltering();
  void DestroyContacts();
  void ApplyEnabled(bool enabled);
  void ApplyType(BodyType type);

  // What every step reads and writes (the solver, the fixture sync, the transforms' reads and
  // writes) comes first, in the body's first four cache lines; the rest is read on changes only.
  World* world_;
  BodyType type_;
  int islandIndex_ = -1;
  pm::Transform xf_;
  FP xfAngle_;  // the angle xf_.q was made from: an unchanged angle skips the table lookups
  bool enabled_;
  bool fixedRotation_;
  bool ignoreGravity_;
  bool registered_ = false;
  bool pendingDestroy_ = false;
  bool hasMassOverride_ = false;
  pm::Sweep sweep_;
  TDVector2 linearVelocity_;
  FP angularVelocity_;
  FP mass_, invMass_, I_, invI_;
  FP linearDamping_, angularDamping_;
  std::vector<std::unique_ptr<Fixture>> fixtures_;
  ContactEdge* contactList_ = nullptr;
  std::vector<ConstraintHierarchy2D> constraints_;
  std::uint32_t id_;
  int layer_;
  FP massOverride_;
  Collider2D* collider_ = nullptr;
  std::uint64_t userHandle_;
};

}  // namespace sim
