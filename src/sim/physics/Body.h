#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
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

// A body's fixtures in creation order. Its elements read like the owning pointers a vector of
// them would hold: f->..., *f, f.get().
class FixtureRange {
 public:
  class Handle {
   public:
    Fixture* get() const { return fixture_; }
    Fixture* operator->() const { return fixture_; }
    Fixture& operator*() const { return *fixture_; }
    explicit operator bool() const { return fixture_ != nullptr; }

   private:
    friend class FixtureRange;
    Fixture* fixture_ = nullptr;
  };
  class Iterator {
   public:
    using value_type = Handle;
    using difference_type = std::ptrdiff_t;
    using reference = const Handle&;
    using pointer = const Handle*;
    using iterator_category = std::forward_iterator_tag;
    Iterator() = default;
    reference operator*() const { return handle_; }
    pointer operator->() const { return &handle_; }
    Iterator& operator++() {
      handle_.fixture_ = handle_.fixture_->GetNext();
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const Iterator& other) const { return handle_.fixture_ == other.handle_.fixture_; }

   private:
    friend class FixtureRange;
    Handle handle_;
  };

  FixtureRange(Fixture* first, std::size_t count) : first_(first), count_(count) {}
  Iterator begin() const {
    Iterator it;
    it.handle_.fixture_ = first_;
    return it;
  }
  Iterator end() const { return Iterator(); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  Fixture* first_;
  std::size_t count_;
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
  // The last step's motion: its start (c0, a0) and end (c, a) and the centre of mass in the
  // body's frame.
  const pm::Sweep& GetSweep() const { return sweep_; }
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
  FixtureRange GetFixtures() const { return FixtureRange(fixtureList_, fixtureCount_); }
  Fixture* GetFirstFixture() const { return fixtureList_; }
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

  void SynchronizeTransform() {
    if (sweep_.a != xfAngle_) {
      xf_.q = pm::Rot::FromAngle(sweep_.a);
      xfAngle_ = sweep_.a;
    }
    // A centre of mass at the origin (every circle collider) offsets by nothing.
    xf_.p = IsCentred() ? sweep_.c : pm::Sub(sweep_.c, pm::Mul(xf_.q, sweep_.localCenter));
  }
  bool IsCentred() const { return sweep_.localCenter.x == pm::Zero() && sweep_.localCenter.y == pm::Zero(); }
  // Moves the fixtures' proxies over the step's sweep, from (sweep_.c0, sweep_.a0) to xf_.
  void SynchronizeFixtures(BroadPhase& broadPhase) {
    if (!enabled_) return;
    // The common body, a single circle centred at its centre of mass, inline: its box reads the
    // start and end positions only.
    Fixture* f = fixtureList_;
    if (f != nullptr && f->next_ == nullptr && f->proxyId_ != NullNode && IsCentred()) {
      const CircleShape* circle = f->InlineCircle();
      if (circle != nullptr && circle->IsCentred()) {
        f->SynchronizeCentredCircle(broadPhase, sweep_.c0, xf_.p, circle->Radius());
        return;
      }
    }
    SynchronizeEachFixture(broadPhase);
  }
  void SynchronizeEachFixture(BroadPhase& broadPhase);
  void SetTransformIgnoreContacts(const TDVector2& position, FP angle);
  void FlagContactsForFiltering();
  void DestroyContacts();
  void ApplyEnabled(bool enabled);
  void ApplyType(BodyType type);

  // What every step reads and writes (the solver's walks, the transform and the fixture sync)
  // comes first, in the body's first three cache lines; the rest is read per contact or on
  // changes only.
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
  Fixture* fixtureList_ = nullptr;  // in the world's fixture blocks, linked in creation order
  pm::Sweep sweep_;
  TDVector2 linearVelocity_;
  FP angularVelocity_;
  FP mass_, invMass_;
  FP linearDamping_, angularDamping_;
  FP I_, invI_;
  World* world_;
  ContactEdge* contactList_ = nullptr;
  std::uint32_t fixtureCount_ = 0;
  std::vector<ConstraintHierarchy2D> constraints_;
  std::uint32_t id_;
  int layer_;
  FP massOverride_;
  Collider2D* collider_ = nullptr;
  std::uint64_t userHandle_;
};

}  // namespace sim
