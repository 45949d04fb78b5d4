#include "sim/physics/World.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "sim/physics/Collider2D.h"
#include "sim/physics/ContactSolver.h"
#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

World::World(const TDVector2& gravity) : gravity_(gravity), inv_dt0_(Zero()) {
  // Room for a crowd's touching contacts: a new peak mid-battle took a block.
  constexpr std::size_t kSolverContacts = 1024;
  solverContacts_.reserve(kSolverContacts);
}

World::~World() {
  for (Body* body : bodies_) {
    if (body->collider_ != nullptr) body->collider_->OnBodyDestroyed();
    body->~Body();
  }
}

Fixture* World::CreateFixture(Body* body, std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor) {
  return new (fixtureSlots_.Take()) Fixture(body, std::move(shape), friction, restitution, isSensor);
}

void World::FreeFixture(Fixture* fixture) noexcept {
  fixture->~Fixture();
  fixtureSlots_.Give(fixture);
}

Body* World::CreateBody(const BodyDef& def) {
  // Room first, so that nothing throws once the body is built in its slot.
  if (bodies_.size() == bodies_.capacity()) bodies_.reserve(bodies_.empty() ? 16 : 2 * bodies_.size());
  void* slot = bodySlots_.Take();
  Body* body = new (slot) Body(this, def, nextBodyId_++);
  bodies_.push_back(body);
  return body;
}

Body* World::FindBody(std::uint32_t id) const {
  // Ids grow with creation and bodies_ keeps creation order.
  const auto it =
      std::lower_bound(bodies_.begin(), bodies_.end(), id, [](const Body* b, std::uint32_t v) { return b->id_ < v; });
  return it != bodies_.end() && (*it)->id_ == id ? *it : nullptr;
}

void World::DestroyBody(Body* body) {
  // A body already gone is not read: its slot may be free.
  if (body == nullptr || std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) return;
  if (body->pendingDestroy_) return;
  if (locked_) {
    body->pendingDestroy_ = true;
    Defer(DeferredOp{DeferredOp::Destroy, body, body->type_, false});
    return;
  }
  DestroyBodyNow(body);
}

void World::DestroyBodyNow(Body* body) {
  // Freeing a slot twice would give two later bodies the same memory.
  if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) return;
  // A handler or an end event destroying it again is a no-op.
  body->pendingDestroy_ = true;
  for (DeferredOp& op : deferred_) {
    if (op.body == body && op.kind != DeferredOp::Destroy) op.body = nullptr;
  }
  body->DestroyContacts();
  BroadPhase& broadPhase = contactManager_.GetBroadPhase();
  for (Fixture* f = body->fixtureList_; f != nullptr; f = f->next_) f->DestroyProxy(broadPhase);
  // Children of this body keep their place from now on.
  if (hierarchyConstraints_ != 0) {
    for (Body* other : bodies_) {
      auto& cs = other->constraints_;
      const auto kept =
          std::remove_if(cs.begin(), cs.end(), [body](const ConstraintHierarchy2D& c) { return c.parent == body; });
      hierarchyConstraints_ -= static_cast<std::size_t>(cs.end() - kept);
      cs.erase(kept, cs.end());
    }
    hierarchyConstraints_ -= body->constraints_.size();
  }
  for (auto& handler : bodyRemoved_) handler(*body);
  if (body->collider_ != nullptr) body->collider_->OnBodyDestroyed();
  // The handlers and end events above may have made or destroyed other bodies.
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), body));
  body->~Body();
  bodySlots_.Give(body);
}

void World::ApplyDeferred() {
  // Ops queued by the ops themselves (end events of a destroyed body) run in the same pass.
  for (std::size_t i = 0; i < deferred_.size(); ++i) {
    DeferredOp op = deferred_[i];
    if (op.body == nullptr) continue;
    if (op.kind == DeferredOp::Destroy) deferred_[i].body = nullptr;
    switch (op.kind) {
      case DeferredOp::Destroy:
        DestroyBodyNow(op.body);
        break;
      case DeferredOp::Enable:
        if (!op.body->pendingDestroy_) op.body->ApplyEnabled(op.enabled);
        break;
      case DeferredOp::Type:
        if (!op.body->pendingDestroy_) op.body->ApplyType(op.type);
        break;
    }
  }
  deferred_.clear();
}

void World::Step(FP dt) {
  TimeStep step;
  step.dt = dt;
  step.inv_dt = dt > Zero() ? One() / dt : Zero();
  step.dtRatio = inv_dt0_ * dt;

  if (contactManager_.GetBroadPhase().HasMoves()) contactManager_.FindNewContacts();

  locked_ = true;
  contactManager_.Collide();
  if (dt > Zero()) {
    Solve(step);
    inv_dt0_ = step.inv_dt;
  }
  RunHierarchyConstraints();
  locked_ = false;
  ApplyDeferred();
}

void World::Solve(const TimeStep& step) {
  // Bodies never sleep, so every touching solid contact is solved in one group: islands would
  // change nothing but the order of the constraints. Only the bodies of those contacts go through
  // the solver's arrays; every other moving body is started, moved and written back in one visit
  // of the walk at the end, where it reads nothing but itself.
  solverContacts_.clear();
  // A body is solved at most once: room for all of them up front, so that the walks below write
  // by index instead of growing three vectors body by body.
  if (solverBodies_.size() < bodies_.size()) {
    solverBodies_.resize(bodies_.size());
    solverPositions_.resize(bodies_.size());
    solverVelocities_.resize(bodies_.size());
  }
  Body** const solved = solverBodies_.data();
  SolverPosition* const positions = solverPositions_.data();
  SolverVelocity* const velocities = solverVelocities_.data();
  const FP h = step.dt;

  // The body's start of step: the sweep starts where the body is, gravity and damping act on
  // its velocity.
  const auto begin = [&](Body* b, SolverPosition& position, SolverVelocity& velocity) __attribute__((always_inline)) {
    TDVector2 c = b->sweep_.c;
    FP a = b->sweep_.a;
    TDVector2 v = b->linearVelocity_;
    FP w = b->angularVelocity_;
    b->sweep_.c0 = c;
    b->sweep_.a0 = a;
    if (b->type_ == BodyType::Dynamic) {
      if (!b->ignoreGravity_) {
        TDVector2 f = Scale(b->mass_, gravity_);
        v = Add(v, Scale(h * b->invMass_, f));
      }
      // 1 / (1 + h * damping): exact One when there is no damping.
      if (b->linearDamping_ != Zero()) v = Scale(One() / (One() + h * b->linearDamping_), v);
      if (b->angularDamping_ != Zero()) w = w * (One() / (One() + h * b->angularDamping_));
    }
    position = SolverPosition{c, a};
    velocity = SolverVelocity{v, w};
  };
  // The solved velocity moves the body, no more than the settings allow per step.
  const FP maxTranslation = Int(Settings::MaxTranslation);
  const FP maxTranslationSquared = Int(Settings::MaxTranslationSquared);
  const FP maxRotation = Settings::MaxRotation();
  const FP maxRotationSquared = Settings::MaxRotationSquared();
  const auto integrate = [&](SolverPosition& position, SolverVelocity& velocity) __attribute__((always_inline)) {
    TDVector2 c = position.c;
    FP a = position.a;
    TDVector2 v = velocity.v;
    FP w = velocity.w;
    TDVector2 translation = Scale(h, v);
    if (Dot(translation, translation) > maxTranslationSquared) {
      FP ratio = maxTranslation / Length(translation);
      v = Scale(ratio, v);
    }
    FP rotation = h * w;
    if (rotation * rotation > maxRotationSquared) {
      FP ratio = maxRotation / Abs(rotation);
      w = w * ratio;
    }
    position.c = Add(c, Scale(h, v));
    position.a = a + h * w;
    velocity.v = v;
    velocity.w = w;
  };
  const auto moves = [](const Body* b) { return b->enabled_ && b->type_ != BodyType::Static; };

  std::size_t count = 0;
  for (Contact* c = contactManager_.GetContactList(); c != nullptr; c = c->GetNext()) {
    if (!c->IsTouching() || c->IsSensorPair()) continue;
    Body* bodies[2] = {c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()};
    for (Body* b : bodies) {
      if (b->islandIndex_ >= 0) continue;
      assert(count < bodies_.size());
      b->islandIndex_ = static_cast<int>(count);
      solved[count] = b;
      begin(b, positions[count], velocities[count]);
      ++count;
    }
    solverContacts_.push_back(c);
  }

  ContactSolver& solver = solver_;
  solver.Initialize(step.dtRatio, solverContacts_, solverPositions_, solverVelocities_);
  if (Settings::EnableWarmstarting) solver.WarmStart();
  for (int i = 0; i < Settings::VelocityIterations; ++i) solver.SolveVelocityConstraints();
  solver.StoreImpulses();
  // Static bodies of the contacts stay where they are.
  for (std::size_t i = 0; i < count; ++i) {
    if (moves(solved[i])) integrate(positions[i], velocities[i]);
  }
  for (int i = 0; i < Settings::PositionIterations; ++i) {
    if (solver.SolvePositionConstraints()) break;
  }

  // One walk in world order writes each moving body back and moves its proxies: a body's
  // fixtures read only its own state, so the tree sees the same moves in the same order as in
  // separate walks.
  BroadPhase& broadPhase = contactManager_.GetBroadPhase();
  for (Body* b : bodies_) {
    if (!moves(b)) continue;
    SolverPosition position;
    SolverVelocity velocity;
    if (b->islandIndex_ >= 0) {
      position = positions[b->islandIndex_];
      velocity = velocities[b->islandIndex_];
    } else {
      begin(b, position, velocity);
      integrate(position, velocity);
    }
    b->sweep_.c = position.c;
    b->sweep_.a = position.a;
    b->linearVelocity_ = velocity.v;
    b->angularVelocity_ = velocity.w;
    b->SynchronizeTransform();
    b->SynchronizeFixtures(broadPhase);
  }
  for (std::size_t i = 0; i < count; ++i) solved[i]->islandIndex_ = -1;
  contactManager_.FindNewContacts();
}

void World::RunHierarchyConstraints() {
  if (hierarchyConstraints_ == 0) return;  // no walk over every body for nothing
  for (Body* b : bodies_) {
    for (const ConstraintHierarchy2D& c : b->constraints_) {
      if (c.parent == nullptr || c.child == nullptr) continue;
      c.child->SetTransformIgnoreContacts(Add(c.parent->GetPosition(), c.childOffset), c.child->GetAngle());
    }
  }
}

}  // namespace sim
