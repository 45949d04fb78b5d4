/*
 * Builds a world body with its fixtures from a collider's settings and keeps the two in step
 * afterwards. CreateBody reads the owner's rigid body and position, then asks the derived class
 * for its shape through CreateShape. The setters store the new value first, so it is used when the
 * body is made later, and also change the live shape if there is one. The collider holds plain
 * pointers to the body and shape, which are cleared through OnBodyDestroyed.
 */
#include "sim/physics/Collider2D.h"

#include "sim/physics/CircleShape.h"
#include "sim/physics/Physics2DWorldManager.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/PolygonTools.h"
#include "sim/physics/Settings.h"
#include "sim/physics/World.h"

namespace sim {

using namespace pm;

Collider2D::Collider2D(IColliderOwner* owner) : lossyScale(One(), One(), One()), owner_(owner) {}

Collider2D::~Collider2D() {
  // The body holds a pointer back to this collider, which must not outlive it; the body itself is
  // not destroyed here.
  if (body_ != nullptr) body_->SetCollider(nullptr);
}

Body* Collider2D::GetBody() {
  if (body_ == nullptr) {
    if (owner_ != nullptr) owner_->LogError(ToString());
    if (Physics2DWorldManager::instance != nullptr) Physics2DWorldManager::instance->AddBody(*this);
  }
  return body_;
}

bool Collider2D::isTrigger() const {
  // Once a fixture exists its sensor flag is the answer; the stored flag serves only until then.
  if (Fixture* f = FirstFixture()) return f->IsSensor();
  return isTrigger_;
}

void Collider2D::SetIsTrigger(bool value) {
  isTrigger_ = value;
  if (body_ != nullptr) body_->SetSensor(value);
}

std::string Collider2D::ToString() const { return owner_ != nullptr ? owner_->GetObjectName() : std::string(); }

void Collider2D::PoolStart() {
  if (body_ != nullptr) body_->SetEnabled(true);
  isDestroy = false;
}

void Collider2D::OnBodyDestroyed() {
  body_ = nullptr;
  // The shape belongs to a fixture of the body, so both pointers have to be dropped together.
  shape_ = nullptr;
}

void Collider2D::CreateBody(World& world) {
  BodyDef def;
  std::optional<RigidBody2DSettings> rb = owner_ != nullptr ? owner_->GetRigidBody() : std::nullopt;
  if (rb) {
    def.type = rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    def.ignoreGravity = !rb->useGravity;
  }
  TDVector2 position = owner_ != nullptr ? owner_->GetTransformPosition() : VZero();
  // The body sits at the scaled centre of the collider rather than at the object's origin, so the
  // shapes themselves carry no offset from here.
  def.position = Add(position, ScaledCenter());
  def.userHandle = owner_ != nullptr ? owner_->GetObjectHandle() : 0;
  Body* body = world.CreateBody(def);
  body->SetCollider(this);
  body_ = body;

  FP friction = tdMaterial ? tdMaterial->friction : Settings::DefaultFriction();
  FP restitution = tdMaterial ? tdMaterial->restitution : Zero();
  std::unique_ptr<Shape> shape = CreateShape();
  if (shape != nullptr) {
    shape_ = &body->CreateFixture(std::move(shape), friction, restitution, isTrigger_)->GetShape();
  } else {
    // A null from CreateShape means the collider is made of several shapes. They share one
    // material and sensor flag, and shape_ then refers only to that of the body's first fixture.
    for (auto& s : CreateShapes()) body->CreateFixture(std::move(s), friction, restitution, isTrigger_);
    shape_ = body->GetFirstFixture() != nullptr ? &body->GetFirstFixture()->GetShape() : nullptr;
  }

  if (rb && body->GetType() == BodyType::Dynamic) {
    // A zero or negative mass is replaced by one, and only dynamic bodies are given a mass.
    FP mass = rb->mass > Zero() ? rb->mass : One();
    body->SetFixedRotation(rb->freezeZAxis);
    body->SetMass(mass);
  } else if (rb) {
    body->SetFixedRotation(rb->freezeZAxis);
  }
  if (rb) {
    body->SetLinearDamping(rb->linearDrag);
    body->SetAngularDamping(rb->angularDrag);
  }
}

BoxCollider2D::BoxCollider2D(IColliderOwner* owner, const TDVector2& size) : Collider2D(owner), size_(size) {}

TDVector2 BoxCollider2D::size() const {
  const Shape* shape = GetShape();
  if (shape == nullptr || shape->GetType() != ShapeType::Polygon) return size_;
  const TDVector2& v0 = static_cast<const PolygonShape*>(shape)->Vertices()[0];
  FP two = Int(2);
  // Relies on vertex 0 being the corner with both coordinates negative. A size of 2 at scale 3
  // puts it at -3, and -3 * 2 / -3 gives 2 again.
  return V((v0.x * two) / -lossyScale.x, (v0.y * two) / -lossyScale.y);
}

void BoxCollider2D::SetSize(const TDVector2& value) {
  size_ = value;
  Shape* shape = MutableShape();
  if (shape == nullptr || shape->GetType() != ShapeType::Polygon) return;
  TDVector2 s = V(value.x * lossyScale.x, value.y * lossyScale.y);
  static_cast<PolygonShape*>(shape)->Set(PolygonTools::CreateRectangle(s.x * Half(), s.y * Half()));
  // The fixture has to be told after its shape was changed in place.
  FirstFixture()->Refresh();
}

TDVector2 BoxCollider2D::trueSize() const { return V(size_.x * lossyScale.x, size_.y * lossyScale.y); }

std::unique_ptr<Shape> BoxCollider2D::CreateShape() const {
  TDVector2 s = V(size_.x * lossyScale.x, size_.y * lossyScale.y);
  return std::make_unique<PolygonShape>(PolygonTools::CreateRectangle(s.x * Half(), s.y * Half()), One());
}

CircleCollider2D::CircleCollider2D(IColliderOwner* owner, FP radius) : Collider2D(owner), radius_(radius) {}

FP CircleCollider2D::radius() const {
  const Shape* shape = GetShape();
  return shape != nullptr ? shape->Radius() : radius_;
}

void CircleCollider2D::SetRadius(FP value) {
  radius_ = value;
  Shape* shape = MutableShape();
  if (shape == nullptr || shape->GetType() != ShapeType::Circle || shape->Radius() == value) return;
  static_cast<CircleShape*>(shape)->SetRadius(value);
  FirstFixture()->Refresh();
}

// The radius goes in as stored; unlike the box, lossyScale plays no part in it.
std::unique_ptr<Shape> CircleCollider2D::CreateShape() const { return std::make_unique<CircleShape>(radius_, One()); }

}  // namespace sim
