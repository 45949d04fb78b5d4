#pragma once
// Keeps the world's contacts: makes them for new broadphase pairs that pass the pairing rules,
// updates them once per step and ends them when their boxes part. Contacts live in one list in
// creation order, and every step visits them in that order, so the order of contact events is
// the order in which the pairs were found.

#include <cstddef>
#include <memory>
#include <vector>

#include "sim/collections/BlockFreeList.h"
#include "sim/physics/BroadPhase.h"
#include "sim/physics/Contact.h"

namespace sim {

class Body;
class Fixture;

// The layer part of the pairing rules, asked of the owner of the world.
class IContactFilter2D {
 public:
  virtual ~IContactFilter2D() = default;
  virtual bool IsCollisionEnabled(const Body& bodyA, const Body& bodyB) const = 0;
};

class ContactManager {
 public:
  // Contacts for a crowd made at the start: a new peak mid-battle took a block.
  ContactManager() { free_.Reserve(1024); }
  ~ContactManager();
  ContactManager(const ContactManager&) = delete;
  ContactManager& operator=(const ContactManager&) = delete;

  void FindNewContacts();
  void Collide();
  // Ends a touching contact with an end event unless silent.
  void Destroy(Contact* contact, bool silent = false);
  bool ShouldCollide(const Fixture& fixtureA, const Fixture& fixtureB) const;

  BroadPhase& GetBroadPhase() { return broadPhase_; }
  const BroadPhase& GetBroadPhase() const { return broadPhase_; }
  Contact* GetContactList() const { return head_; }
  int GetContactCount() const { return count_; }
  void SetListener(IContactListener2D* listener) { listener_ = listener; }
  IContactListener2D* GetListener() const { return listener_; }
  void SetFilter(const IContactFilter2D* filter) { filter_ = filter; }

 private:
  void AddPair(void* proxyUserDataA, void* proxyUserDataB);
  Contact* Allocate();

  BroadPhase broadPhase_;
  Contact* head_ = nullptr;
  Contact* tail_ = nullptr;
  int count_ = 0;
  IContactListener2D* listener_ = nullptr;
  const IContactFilter2D* filter_ = nullptr;
  // A world whose contact count creeps upwards allocates a few times, not once per new peak.
  BlockFreeList<Contact> free_;
};

}  // namespace sim
