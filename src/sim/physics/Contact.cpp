/*
 * Holds the touching state of a fixture pair and reports its changes. Reset prepares the object
 * for a pair, and Update then recomputes the contact from the current body transforms, using
 * Evaluate to choose the collision routine by shape type. The listener learns of a begin, stay or
 * end by comparing the old touching flag with the new one.
 */
#include "sim/physics/Contact.h"

#include "sim/physics/Body.h"
#include "sim/physics/Distance.h"
#include "sim/physics/Fixture.h"

namespace sim {

using namespace pm;

void Contact::Reset(Fixture* fixtureA, Fixture* fixtureB) {
  flags_ = 0;
  prev_ = nullptr;
  next_ = nullptr;
  fixtureA_ = fixtureA;
  fixtureB_ = fixtureB;
  manifold_ = Manifold{};
  nodeA_ = ContactEdge{};
  nodeB_ = ContactEdge{};
  // Friction is the geometric mean, so 0.2 and 0.8 give 0.4 and one frictionless fixture makes the
  // pair frictionless; the bouncier fixture decides the restitution.
  friction_ = Sqrt(fixtureA->Friction() * fixtureB->Friction());
  restitution_ = Max(fixtureA->Restitution(), fixtureB->Restitution());
}

bool Contact::IsSensorPair() const { return fixtureA_->IsSensor() || fixtureB_->IsSensor(); }

void Contact::GetWorldManifold(WorldManifold& worldManifold) const {
  const Body* bodyA = fixtureA_->GetBody();
  const Body* bodyB = fixtureB_->GetBody();
  worldManifold.Initialize(manifold_, bodyA->GetTransform(), fixtureA_->GetShape().Radius(), bodyB->GetTransform(),
                           fixtureB_->GetShape().Radius());
}

void Contact::Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) const {
  const Shape& a = fixtureA_->GetShape();
  const Shape& b = fixtureB_->GetShape();
  if (a.GetType() == ShapeType::Polygon) {
    if (b.GetType() == ShapeType::Polygon) {
      CollidePolygons(manifold, static_cast<const PolygonShape&>(a), xfA, static_cast<const PolygonShape&>(b), xfB);
    } else {
      CollidePolygonAndCircle(manifold, static_cast<const PolygonShape&>(a), xfA, static_cast<const CircleShape&>(b),
                              xfB);
    }
  } else {
    // Pairs are ordered so that a circle is first only when both are circles.
    CollideCircles(manifold, static_cast<const CircleShape&>(a), xfA, static_cast<const CircleShape&>(b), xfB);
  }
}

void Contact::Update(IContactListener2D* listener) {
  // Copied before Evaluate overwrites the manifold, since the old impulses are needed below.
  Manifold oldManifold = manifold_;
  bool wasTouching = (flags_ & TouchingFlag) != 0;
  bool touching;
  const Body* bodyA = fixtureA_->GetBody();
  const Body* bodyB = fixtureB_->GetBody();
  const Transform& xfA = bodyA->GetTransform();
  const Transform& xfB = bodyB->GetTransform();

  if (IsSensorPair()) {
    touching = TestOverlap(fixtureA_->GetShape(), xfA, fixtureB_->GetShape(), xfB);
    // A sensor pair keeps no contact points, even while it is touching.
    manifold_.pointCount = 0;
  } else {
    Evaluate(manifold_, xfA, xfB);
    touching = manifold_.pointCount > 0;
    // Carry the impulses of points made by the same features over for warm starting.
    for (int i = 0; i < manifold_.pointCount; ++i) {
      ManifoldPoint& mp2 = manifold_.points[i];
      // A point without a match in the previous step starts from zero impulses.
      mp2.normalImpulse = Zero();
      mp2.tangentImpulse = Zero();
      std::uint32_t key = mp2.id.Key();
      for (int j = 0; j < oldManifold.pointCount; ++j) {
        const ManifoldPoint& mp1 = oldManifold.points[j];
        if (mp1.id.Key() == key) {
          mp2.normalImpulse = mp1.normalImpulse;
          mp2.tangentImpulse = mp1.tangentImpulse;
          break;
        }
      }
    }
  }

  // The flag is set before the listener is called, so IsTouching already gives the new state
  // inside the callbacks; other flag bits are kept.
  if (touching) flags_ |= TouchingFlag;
  else flags_ &= ~static_cast<std::uint32_t>(TouchingFlag);

  if (listener == nullptr) return;
  if (!wasTouching && touching) listener->BeginContact(*this);
  else if (wasTouching && touching) listener->StayContact(*this);
  else if (wasTouching && !touching) listener->EndContact(*this);
}

}  // namespace sim
