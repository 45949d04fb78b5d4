/*
 * Turns pairs of overlapping fixtures into contacts and retires them again. The broad phase
 * reports pairs to AddPair, which drops known or disallowed ones and links a new contact into the
 * world list and into an edge list on both bodies. Collide then walks the world list, rechecks
 * flagged contacts, and destroys a contact or updates it with the listener. Destroy undoes the
 * links that AddPair made and hands the contact back to the free list, so the three lists and
 * count_ must change together.
 */
#include "sim/physics/ContactManager.h"

#include "sim/physics/Body.h"
#include "sim/physics/Fixture.h"

namespace sim {

ContactManager::~ContactManager() = default;

Contact* ContactManager::Allocate() { return free_.Take(); }

bool ContactManager::ShouldCollide(const Fixture& fixtureA, const Fixture& fixtureB) const {
  const Body& bodyA = *fixtureA.GetBody();
  const Body& bodyB = *fixtureB.GetBody();
  if (&bodyA == &bodyB) return false;
  if (!bodyA.IsEnabled() || !bodyB.IsEnabled()) return false;
  if (filter_ != nullptr && !filter_->IsCollisionEnabled(bodyA, bodyB)) return false;
  BodyType ta = bodyA.GetType();
  BodyType tb = bodyB.GetType();
  if (ta == BodyType::Static && tb == BodyType::Static) return false;
  // A sensor on either side lifts the need for a dynamic body: a sensor pair with one static and
  // one non-dynamic, non-static body passes, while two solid fixtures on the same bodies do not.
  if (!fixtureA.IsSensor() && !fixtureB.IsSensor()) {
    if (ta != BodyType::Dynamic && tb != BodyType::Dynamic) return false;
  }
  return true;
}

void ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB) {
  Fixture* fixtureA = static_cast<Fixture*>(proxyUserDataA);
  Fixture* fixtureB = static_cast<Fixture*>(proxyUserDataB);
  Body* bodyA = fixtureA->GetBody();
  Body* bodyB = fixtureB->GetBody();
  if (bodyA == bodyB) return;

  // Both bodies' lists hold an edge for each contact between them, so walking one is enough. The
  // fixtures are compared in both orders because the swap below may have stored them reversed.
  for (ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next) {
    if (edge->other != bodyA) continue;
    Fixture* fA = edge->contact->GetFixtureA();
    Fixture* fB = edge->contact->GetFixtureB();
    if ((fA == fixtureA && fB == fixtureB) || (fA == fixtureB && fB == fixtureA)) return;
  }
  if (!ShouldCollide(*fixtureA, *fixtureB)) return;

  // A polygon always comes first in a polygon-circle pair.
  if (fixtureA->GetType() == ShapeType::Circle && fixtureB->GetType() == ShapeType::Polygon) {
    std::swap(fixtureA, fixtureB);
    // The bodies must follow their fixtures: Destroy finds each edge's list through the fixture,
    // so nodeA_ has to sit on the body of fixtureA.
    std::swap(bodyA, bodyB);
  }

  Contact* c = Allocate();
  c->Reset(fixtureA, fixtureB);

  c->prev_ = tail_;
  c->next_ = nullptr;
  if (tail_ != nullptr) tail_->next_ = c;
  else head_ = c;
  tail_ = c;

  c->nodeA_.contact = c;
  c->nodeA_.other = bodyB;
  c->nodeA_.prev = nullptr;
  c->nodeA_.next = bodyA->contactList_;
  if (bodyA->contactList_ != nullptr) bodyA->contactList_->prev = &c->nodeA_;
  bodyA->contactList_ = &c->nodeA_;

  c->nodeB_.contact = c;
  c->nodeB_.other = bodyA;
  c->nodeB_.prev = nullptr;
  c->nodeB_.next = bodyB->contactList_;
  if (bodyB->contactList_ != nullptr) bodyB->contactList_->prev = &c->nodeB_;
  bodyB->contactList_ = &c->nodeB_;

  ++count_;
}

void ContactManager::FindNewContacts() {
  broadPhase_.UpdatePairs([this](void* a, void* b) { AddPair(a, b); });
}

void ContactManager::Destroy(Contact* c, bool silent) {
  // The event goes out before unlinking, while the contact still has its fixtures and both edges.
  if (!silent && listener_ != nullptr && c->IsTouching()) listener_->EndContact(*c);

  if (c->prev_ != nullptr) c->prev_->next_ = c->next_;
  else head_ = c->next_;
  if (c->next_ != nullptr) c->next_->prev_ = c->prev_;
  else tail_ = c->prev_;

  Body* bodyA = c->fixtureA_->GetBody();
  Body* bodyB = c->fixtureB_->GetBody();
  if (c->nodeA_.prev != nullptr) c->nodeA_.prev->next = c->nodeA_.next;
  if (c->nodeA_.next != nullptr) c->nodeA_.next->prev = c->nodeA_.prev;
  if (&c->nodeA_ == bodyA->contactList_) bodyA->contactList_ = c->nodeA_.next;
  if (c->nodeB_.prev != nullptr) c->nodeB_.prev->next = c->nodeB_.next;
  if (c->nodeB_.next != nullptr) c->nodeB_.next->prev = c->nodeB_.prev;
  if (&c->nodeB_ == bodyB->contactList_) bodyB->contactList_ = c->nodeB_.next;

  c->fixtureA_ = nullptr;
  c->fixtureB_ = nullptr;
  free_.GiveBack(c);
  --count_;
}

// Listeners run inside this loop; the world defers anything that would change the contact graph
// (disabling, retyping or destroying bodies) until the step ends, so the next contact stays valid.
void ContactManager::Collide() {
  Contact* c = head_;
  while (c != nullptr) {
    Fixture* fixtureA = c->fixtureA_;
    Fixture* fixtureB = c->fixtureB_;
    Body* bodyA = fixtureA->GetBody();
    Body* bodyB = fixtureB->GetBody();

    if ((c->flags_ & Contact::FilterFlag) != 0) {
      if (!ShouldCollide(*fixtureA, *fixtureB)) {
        // The pair no longer passes the pairing rules: it goes away without an event.
        Contact* nuke = c;
        // Step on before Destroy, which gives the contact back to the free list; its next_ must
        // not be read afterwards.
        c = c->next_;
        Destroy(nuke, true);
        continue;
      }
      c->flags_ &= ~static_cast<std::uint32_t>(Contact::FilterFlag);
    }

    bool activeA = bodyA->GetType() != BodyType::Static;
    bool activeB = bodyB->GetType() != BodyType::Static;
    // A contact between two static bodies stays in the list but is neither tested for overlap nor
    // updated.
    if (!activeA && !activeB) {
      c = c->next_;
      continue;
    }

    if (!broadPhase_.TestOverlap(fixtureA->ProxyId(), fixtureB->ProxyId())) {
      Contact* nuke = c;
      c = c->next_;
      Destroy(nuke);
      continue;
    }

    c->Update(listener_);
    c = c->next_;
  }
}

}  // namespace sim
