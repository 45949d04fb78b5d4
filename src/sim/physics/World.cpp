#include "sim/physics/World.h"

#include <algorithm>

#include "sim/physics/Collider2D.h"
#include "sim/physics/ContactSolver.h"
#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

World::World(const TDVector2& gravity) : gravity_(gravity), inv_dt0_(Zero()) {}

World::~World() {
  for (Body* body : bodies_) {
    if (body->collider_ != nullptr) body->collider_->OnBodyDestroyed();
    delete body;
  }
}

Body* World::CreateBody(const BodyDef& def) {
  Body* body = new Body(this, def, nextBodyId_++);
  bodies_.push_back(body);
  return body;
}

void World::DestroyBody(Body* body) {
  if (body == nullptr || body->pendingDestroy_) return;
  if (locked_) {
    body->pendingDestroy_ = true;
    Defer(DeferredOp{DeferredOp::Destroy, body, body->type_, false});
    return;
  }
  DestroyBodyNow(body);
}

void World::DestroyBodyNow(Body* body) {
  for (DeferredOp& op : deferred_) {
    if (op.body == body && op.kind != DeferredOp::Destroy) op.body = nullptr;
  }
  body->DestroyContacts();
  BroadPhase& broadPhase = contactManager_.GetBroadPhase();
  for (auto& f : body->fixtures_) f->DestroyProxy(broadPhase);
  // Children of this body keep their place from now on.
  for (Body* other : bodies_) {
    auto& cs = other->constraints_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [body](const ConstraintHierarchy2D& c) { return c.parent == body; }),
             cs.end());
  }
  for (auto& handler : bodyRemoved_) handler(*body);
  if (body->collider_ != nullptr) body->collider_->OnBodyDestroyed();
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), body));
  delete body;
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
  // Bodies never sleep, so every moving body and every touching solid contact is solved as one
  // group: islands would change nothing but the order of the constraints.
  solverBodies_.clear();
  solverContacts_.clear();
  for (Body* b : bodies_) {
    if (b->enabled_ && b->type_ != BodyType::Static) {
      b->islandIndex_ = static_cast<int>(solverBodies_.size());
      solverBodies_.push_back(b);
    }
  }
  std::size_t movingCount = solverBodies_.size();
  for (Contact* c = contactManager_.GetContactList(); c != nullptr; c = c->GetNext()) {
    if (!c->IsTouching() || c->IsSensorPair()) continue;
    Body* bodies[2] = {c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()};
    for (Body* b : bodies) {
      if (b->islandIndex_ < 0) {
        b->islandIndex_ = static_cast<int>(solverBodies_.size());
        solverBodies_.push_back(b);
      }
    }
    solverContacts_.push_back(c);
  }

  const FP h = step.dt;
  // Cleared then resized: every slot starts value-initialised, as in a fresh vector, without
  // an allocation once the capacity is there.
  std::vector<SolverPosition>& positions = solverPositions_;
  std::vector<SolverVelocity>& velocities = solverVelocities_;
  positions.clear();
  velocities.clear();
  positions.resize(solverBodies_.size());
  velocities.resize(solverBodies_.size());
  for (std::size_t i = 0; i < solverBodies_.size(); ++i) {
    Body* b = solverBodies_[i];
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
    positions[i] = SolverPosition{c, a};
    velocities[i] = SolverVelocity{v, w};
  }

  ContactSolver& solver = solver_;
  solver.Initialize(step.dtRatio, solverContacts_, positions, velocities);
  solver.InitializeVelocityConstraints();
  if (Settings::EnableWarmstarting) solver.WarmStart();
  for (int i = 0; i < Settings::VelocityIterations; ++i) solver.SolveVelocityConstraints();
  solver.StoreImpulses();

  const FP maxTranslation = Int(Settings::MaxTranslation);
  const FP maxTranslationSquared = Int(Settings::MaxTranslationSquared);
  const FP maxRotation = Settings::MaxRotation();
  const FP maxRotationSquared = Settings::MaxRotationSquared();
  for (std::size_t i = 0; i < movingCount; ++i) {
    TDVector2 c = positions[i].c;
    FP a = positions[i].a;
    TDVector2 v = velocities[i].v;
    FP w = velocities[i].w;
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
    positions[i].c = Add(c, Scale(h, v));
    positions[i].a = a + h * w;
    velocities[i].v = v;
    velocities[i].w = w;
  }

  for (int i = 0; i < Settings::PositionIterations; ++i) {
    if (solver.SolvePositionConstraints()) break;
  }

  for (std::size_t i = 0; i < movingCount; ++i) {
    Body* b = solverBodies_[i];
    b->sweep_.c = positions[i].c;
    b->sweep_.a = positions[i].a;
    b->linearVelocity_ = velocities[i].v;
    b->angularVelocity_ = velocities[i].w;
    b->SynchronizeTransform();
  }
  for (Body* b : solverBodies_) b->islandIndex_ = -1;

  for (std::size_t i = 0; i < movingCount; ++i) solverBodies_[i]->SynchronizeFixtures();
  contactManager_.FindNewContacts();
}

void World::RunHierarchyConstraints() {
  for (Body* b : bodies_) {
    for (const ConstraintHierarchy2D& c : b->constraints_) {
      if (c.parent == nullptr || c.child == nullptr) continue;
      c.child->SetTransformIgnoreContacts(Add(c.parent->GetPosition(), c.childOffset), c.child->GetAngle());
    }
  }
}

}  // namespace sim
