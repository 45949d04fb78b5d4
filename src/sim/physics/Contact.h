#pragma once

#include <cstdint>

#include "sim/physics/Collision.h"

namespace sim {

class Body;
class Contact;
class Fixture;

// Links a body to a contact and the other body of it.
struct ContactEdge {
  Body* other = nullptr;
  Contact* contact = nullptr;
  ContactEdge* prev = nullptr;
  ContactEdge* next = nullptr;
};

// Receives the world's contact events: begin when a pair starts touching in a step, stay in every
// later step in which it still touches, end when it stops touching or the contact goes away while
// touching.
class IContactListener2D {
 public:
  virtual ~IContactListener2D() = default;
  virtual void BeginContact(Contact& contact) = 0;
  virtual void StayContact(Contact& contact) = 0;
  virtual void EndContact(Contact& contact) = 0;
};

// A pair of fixtures whose fat boxes overlap. A sensor pair touches when the shapes overlap; any
// other pair touches when its manifold has points.
class Contact {
 public:
  Fixture* GetFixtureA() const { return fixtureA_; }
  Fixture* GetFixtureB() const { return fixtureB_; }
  const Manifold& GetManifold() const { return manifold_; }
  void GetWorldManifold(WorldManifold& worldManifold) const;
  bool IsTouching() const { return (flags_ & TouchingFlag) != 0; }
  bool IsSensorPair() const;
  FP Friction() const { return friction_; }
  FP Restitution() const { return restitution_; }
  Contact* GetNext() const { return next_; }

 private:
  friend class ContactManager;
  friend class ContactSolver;
  friend class Body;
  friend class World;

  enum : std::uint32_t { TouchingFlag = 1, FilterFlag = 2 };

  void Reset(Fixture* fixtureA, Fixture* fixtureB);
  void Update(IContactListener2D* listener);
  void Evaluate(Manifold& manifold, const pm::Transform& xfA, const pm::Transform& xfB) const;

  std::uint32_t flags_ = 0;
  Contact* prev_ = nullptr;
  Contact* next_ = nullptr;
  ContactEdge nodeA_;
  ContactEdge nodeB_;
  Fixture* fixtureA_ = nullptr;
  Fixture* fixtureB_ = nullptr;
  Manifold manifold_;
  FP friction_;
  FP restitution_;
};

}  // namespace sim
