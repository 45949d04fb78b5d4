/*
 * Keeps a body's transform, sweep, mass and fixture list consistent as they change, and passes
 * each change on to the world's broadphase and contacts. The sweep tracks the centre of mass while
 * xf_ tracks the body origin, so code that changes one has to derive the other. Type and enable
 * changes are queued while the world is locked and otherwise applied at once. Moving proxies and
 * ending contacts are separate steps: a transform change moves proxies only, while a type change
 * or disabling also ends the contacts.
 */
#include "sim/physics/Body.h"

#include "sim/physics/Collider2D.h"
#include "sim/physics/Contact.h"
#include "sim/physics/World.h"

namespace sim {

using namespace pm;

Body::Body(World* world, const BodyDef& def, std::uint32_t id)
    : type_(def.type),
      xf_(Transform::Make(def.position, def.angle)),
      xfAngle_(def.angle),
      enabled_(def.enabled),
      fixedRotation_(def.fixedRotation),
      ignoreGravity_(def.ignoreGravity),
      linearVelocity_(def.linearVelocity),
      angularVelocity_(def.angularVelocity),
      mass_(Zero()),
      invMass_(Zero()),
      linearDamping_(def.linearDamping),
      angularDamping_(def.angularDamping),
      I_(Zero()),
      invI_(Zero()),
      world_(world),
      id_(id),
      layer_(def.layer),
      massOverride_(Zero()),
      userHandle_(def.userHandle) {
  // Start and end of the sweep coincide, so a new body has no motion to cover. The local centre
  // stays at the origin until a fixture with density triggers ResetMassData.
  sweep_.localCenter = VZero();
  sweep_.c0 = xf_.p;
  sweep_.c = xf_.p;
  sweep_.a0 = def.angle;
  sweep_.a = def.angle;
  sweep_.alpha0 = Zero();
  if (type_ == BodyType::Dynamic) {
    mass_ = One();
    invMass_ = One();
  }
  if (type_ == BodyType::Static) {
    linearVelocity_ = VZero();
    angularVelocity_ = Zero();
  }
}

Body::~Body() {
  Fixture* f = fixtureList_;
  while (f != nullptr) {
    // The link is read first because the fixture is given back on the next line.
    Fixture* next = f->next_;
    world_->FreeFixture(f);
    f = next;
  }
}

void Body::SetTransform(const TDVector2& position, FP angle) {
  SetTransformIgnoreContacts(position, angle);
}

void Body::SetTransformIgnoreContacts(const TDVector2& position, FP angle) {
  xf_.q = Rot::FromAngle(angle);
  xfAngle_ = angle;
  xf_.p = position;
  sweep_.c = Mul(xf_, sweep_.localCenter);
  sweep_.a = angle;
  // Collapsing the sweep makes this a jump: no swept box is built between the old and new places.
  sweep_.c0 = sweep_.c;
  sweep_.a0 = angle;
  // A disabled body has no proxies to move; ApplyEnabled later creates them from the xf_ stored
  // here.
  if (!enabled_) return;
  BroadPhase& broadPhase = world_->contactManager_.GetBroadPhase();
  for (Fixture* f = fixtureList_; f != nullptr; f = f->next_) f->Synchronize(broadPhase, xf_, xf_);
}

void Body::SetLinearVelocity(const TDVector2& v) {
  if (type_ == BodyType::Static) return;
  linearVelocity_ = v;
}

void Body::SetAngularVelocity(FP w) {
  if (type_ == BodyType::Static) return;
  angularVelocity_ = w;
}

void Body::SetMass(FP mass) {
  if (type_ != BodyType::Dynamic) return;
  if (!(mass > Zero())) mass = One();
  // The flag makes the value outlive later ResetMassData calls, which otherwise sum the fixtures'
  // masses again.
  hasMassOverride_ = true;
  massOverride_ = mass;
  mass_ = mass;
  invMass_ = One() / mass;
}

void Body::SetFixedRotation(bool fixed) {
  if (fixedRotation_ == fixed) return;
  fixedRotation_ = fixed;
  angularVelocity_ = Zero();
  // Recomputes the inertia, since a fixed rotation is expressed as an inverse inertia of zero.
  ResetMassData();
}

void Body::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  FlagContactsForFiltering();
}

void Body::SetRegistered(bool registered) {
  if (registered_ == registered) return;
  registered_ = registered;
  FlagContactsForFiltering();
}

bool Body::IsSensor() const { return fixtureList_ != nullptr && fixtureList_->IsSensor(); }

void Body::SetSensor(bool sensor) {
  for (Fixture* f = fixtureList_; f != nullptr; f = f->next_) f->SetSensor(sensor);
}

void Body::FlagContactsForFiltering() {
  for (ContactEdge* edge = contactList_; edge != nullptr; edge = edge->next) {
    edge->contact->flags_ |= Contact::FilterFlag;
  }
}

Fixture* Body::CreateFixture(std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor) {
  Fixture* f = world_->CreateFixture(this, std::move(shape), friction, restitution, isSensor);
  if (enabled_) f->CreateProxy(world_->contactManager_.GetBroadPhase(), xf_);
  // Walking the address of each link treats an empty list and a tail append alike, and keeps
  // creation order.
  Fixture** link = &fixtureList_;
  while (*link != nullptr) link = &(*link)->next_;
  *link = f;
  ++fixtureCount_;
  // A fixture without density adds nothing to the sums, so the mass data still holds.
  if (f->GetShape().Density() > Zero()) ResetMassData();
  return f;
}

void Body::ResetMassData() {
  mass_ = Zero();
  invMass_ = Zero();
  I_ = Zero();
  invI_ = Zero();
  sweep_.localCenter = VZero();
  if (type_ != BodyType::Dynamic) {
    sweep_.c0 = xf_.p;
    sweep_.c = xf_.p;
    sweep_.a0 = sweep_.a;
    return;
  }
  TDVector2 localCenter = VZero();
  for (Fixture* f = fixtureList_; f != nullptr; f = f->next_) {
    if (f->GetShape().Density() == Zero()) continue;
    MassData md = f->GetShape().ComputeMass();
    mass_ = mass_ + md.mass;
    // Centres are weighted by mass and divided by the total below. Masses 1 at (0, 0) and 3 at (4,
    // 0) sum to (12, 0), giving a centre of (3, 0).
    localCenter = Add(localCenter, Scale(md.mass, md.center));
    I_ = I_ + md.I;
  }
  if (mass_ > Zero()) {
    invMass_ = One() / mass_;
    localCenter = Scale(invMass_, localCenter);
  } else {
    mass_ = One();
    invMass_ = One();
  }
  if (I_ > Zero() && !fixedRotation_) {
    // Shifts the inertia from the body origin to the centre of mass. In the example above, the
    // offsets contribute 3 * 16 = 48, less 4 * 9 = 36, which leaves 12. This needs the summed
    // mass, so the override is applied only afterwards.
    I_ = I_ - mass_ * Dot(localCenter, localCenter);
    invI_ = One() / I_;
  } else {
    I_ = Zero();
    invI_ = Zero();
  }
  // The mass given by the rigid body stays; the fixtures give the centre and the inertia.
  if (hasMassOverride_) {
    mass_ = massOverride_;
    invMass_ = One() / mass_;
  }
  TDVector2 oldCenter = sweep_.c;
  sweep_.localCenter = localCenter;
  sweep_.c = Mul(xf_, sweep_.localCenter);
  sweep_.c0 = sweep_.c;
  // Moving the centre on a spinning body changes the velocity measured there; the added term keeps
  // the body's motion as a whole unchanged.
  linearVelocity_ = Add(linearVelocity_, Cross(angularVelocity_, Sub(sweep_.c, oldCenter)));
}

void Body::SetType(BodyType type) {
  // Until the queued change is applied, GetType still returns the old type.
  if (world_->IsLocked()) {
    world_->Defer(World::DeferredOp{World::DeferredOp::Type, this, type, false});
    return;
  }
  ApplyType(type);
}

void Body::ApplyType(BodyType type) {
  if (type_ == type) return;
  type_ = type;
  // Runs after type_ is set, because it gives mass only to dynamic bodies.
  ResetMassData();
  if (type_ == BodyType::Static) {
    linearVelocity_ = VZero();
    angularVelocity_ = Zero();
    sweep_.a0 = sweep_.a;
    sweep_.c0 = sweep_.c;
    SynchronizeFixtures(world_->contactManager_.GetBroadPhase());
  }
  DestroyContacts();
  BroadPhase& broadPhase = world_->contactManager_.GetBroadPhase();
  for (Fixture* f = fixtureList_; f != nullptr; f = f->next_) {
    // An unmoved proxy would not query for pairs, so it is buffered by hand to find its contacts
    // again.
    if (f->proxyId_ != NullNode) broadPhase.TouchProxy(f->proxyId_);
  }
}

void Body::SetEnabled(bool enabled) {
  if (world_->IsLocked()) {
    world_->Defer(World::DeferredOp{World::DeferredOp::Enable, this, type_, enabled});
    return;
  }
  ApplyEnabled(enabled);
}

void Body::ApplyEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  BroadPhase& broadPhase = world_->contactManager_.GetBroadPhase();
  if (enabled) {
    for (Fixture* f = fixtureList_; f != nullptr; f = f->next_) f->CreateProxy(broadPhase, xf_);
  } else {
    for (Fixture* f = fixtureList_; f != nullptr; f = f->next_) f->DestroyProxy(broadPhase);
    DestroyContacts();
  }
}

void Body::DestroyContacts() {
  ContactEdge* edge = contactList_;
  while (edge != nullptr) {
    // Read before Destroy, as the edge belongs to the contact being ended.
    ContactEdge* next = edge->next;
    world_->contactManager_.Destroy(edge->contact);
    edge = next;
  }
  contactList_ = nullptr;
}

void Body::SynchronizeEachFixture(BroadPhase& broadPhase) {
  // The transform at the start of the step. Its rotation is the end's when the angle did not
  // change; otherwise it takes two table lookups, made only for a fixture that needs them.
  Transform xf1;
  bool haveRotation = sweep_.a0 == sweep_.a;
  if (haveRotation) xf1.q = xf_.q;
  const auto startRotation = [&] {
    if (!haveRotation) {
      xf1.q = Rot::FromAngle(sweep_.a0);
      haveRotation = true;
    }
  };
  if (IsCentred()) {
    xf1.p = sweep_.c0;
  } else {
    startRotation();
    // Origin from centre: with c0 (5, 0), local centre (3, 0) and no rotation, the body started at
    // (2, 0).
    xf1.p = Sub(sweep_.c0, Mul(xf1.q, sweep_.localCenter));
  }
  for (Fixture* f = fixtureList_; f != nullptr; f = f->next_) {
    if (f->proxyId_ == NullNode) continue;
    const CircleShape* circle = f->InlineCircle();
    if (circle != nullptr && circle->IsCentred()) {
      // Passes positions only, as xf1.q may not have been computed yet.
      f->SynchronizeCentredCircle(broadPhase, xf1.p, xf_.p, circle->Radius());
      continue;
    }
    startRotation();
    // A body that ends where it started has one box per fixture, not two to combine.
    if (xf1.p == xf_.p && xf1.q.s == xf_.q.s && xf1.q.c == xf_.q.c) {
      f->Synchronize(broadPhase, xf_);
    } else {
      f->Synchronize(broadPhase, xf1, xf_);
    }
  }
}

void Body::AddHierarchyConstraint(Body* parent, const TDVector2& childOffset) {
  // The constraint is stored on the child; the world keeps just a count.
  constraints_.push_back(ConstraintHierarchy2D{parent, this, childOffset});
  ++world_->hierarchyConstraints_;
}

}  // namespace sim
