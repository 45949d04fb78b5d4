/*
 * Wires a Physics2DWorldManager to in-memory versions of its host, lockstep and layer matrix, so a
 * test can read back what the world destroyed, reported or logged. AddBox and AddCircle turn a
 * position and a ColliderOptions into a TestOwner, build the collider on it and hand it to the
 * manager. A test then calls Queries directly or runs Tick, which takes the manager through its
 * phases in a fixed order. Scene owns the owners and colliders, while ancestors and listeners are
 * raw pointers that the test must keep valid.
 */
#pragma once
// A small scene for physics tests: colliders with owners built in code, a host that records
// destroyed objects, the lockstep's asynchronous flag, and one tick in the lockstep's order.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/physics/Collider2D.h"
#include "sim/physics/Physics2DWorldManager.h"

namespace sim::test {

// a / b as FP, built from integers.
inline FP Q(int a, int b = 1) { return FP(a) / FP(b); }
inline TDVector2 P(int x, int y) { return TDVector2(FP(x), FP(y)); }
// Both coordinates share one denominator: Pq(3, 0, 2) is (1.5, 0), reached without a
// floating-point literal.
inline TDVector2 Pq(int x, int y, int den) { return TDVector2(Q(x, den), Q(y, den)); }

struct TestOwner final : IColliderOwner {
  std::uint64_t handle = 0;
  std::string name;
  int layer = 0;
  TDVector2 position;
  std::optional<RigidBody2DSettings> rigidBody;
  // Returned as given by FindAncestorCollider; no hierarchy is searched, so a test must name the
  // right ancestor itself.
  Collider2D* ancestor = nullptr;
  std::vector<ITandemCollideProcess*> processes;
  // Mutable because the interface declares LogError const.
  mutable std::vector<std::string> errors;

  std::uint64_t GetObjectHandle() const override { return handle; }
  std::string GetObjectName() const override { return name; }
  int GetObjectLayer() const override { return layer; }
  TDVector2 GetTransformPosition() const override { return position; }
  std::optional<RigidBody2DSettings> GetRigidBody() const override { return rigidBody; }
  Collider2D* FindAncestorCollider() const override { return ancestor; }
  void GetCollideProcesses(std::vector<ITandemCollideProcess*>& out) const override {
    out.insert(out.end(), processes.begin(), processes.end());
  }
  void LogError(const std::string& message) const override { errors.push_back(message); }
};

struct TestHost final : IPhysicsSceneHost {
  std::set<std::uint64_t> alive;
  // Keeps call order and repeats: destroying the same handle twice adds two entries, though the
  // second erase from alive does nothing.
  std::vector<std::uint64_t> destroyed;
  // Scene does not fill this list; adding a box or circle leaves it unchanged, so
  // CollectSceneColliders yields only what a test put here.
  std::vector<Collider2D*> sceneColliders;
  std::vector<std::string> errors;
  bool IsObjectAlive(std::uint64_t object) const override { return alive.count(object) != 0; }
  void DestroyObject(std::uint64_t object) override {
    alive.erase(object);
    destroyed.push_back(object);
  }
  void CollectSceneColliders(std::vector<Collider2D*>& out) override {
    out.insert(out.end(), sceneColliders.begin(), sceneColliders.end());
  }
  void LogError(const std::string& message) override { errors.push_back(message); }
};

struct TestLockstep final : IPhysicsLockstep {
  bool async = false;
  bool IsAsyncUpdate() const override { return async; }
  void SetAsyncUpdate(bool value) override { async = value; }
};

struct IgnoreMatrix final : ILayerCollisionMatrix {
  // Pairs are stored with the smaller layer first, and lookups sort the same way. Ignore(5, 2)
  // stores (2, 5), which a query for either order finds.
  std::set<std::pair<int, int>> ignored;
  void Ignore(int a, int b) { ignored.insert({std::min(a, b), std::max(a, b)}); }
  bool GetIgnoreLayerCollision(int a, int b) const override { return ignored.count({std::min(a, b), std::max(a, b)}) != 0; }
};

// Logs "<listener>:<method>:<other object handle>".
struct RecordingListener final : ITandemCollideProcess {
  std::string name;
  // Not owned. Several listeners may share one log to show the order of events between them, while
  // reports holds this listener's events alone.
  std::vector<std::string>* log;
  std::vector<TDCollision2D> reports;
  // Runs after the event is in log and reports, so the callback already sees it. It may be left
  // empty.
  std::function<void()> onEvent;
  RecordingListener(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void Record(const char* method, const TDCollision2D& other) {
    log->push_back(name + ":" + method + ":" + std::to_string(other.gameObject));
    reports.push_back(other);
    if (onEvent) onEvent();
  }
  void OnSyncedCollisionEnter(const TDCollision2D& o) override { Record("CollisionEnter", o); }
  void OnSyncedCollisionStay(const TDCollision2D& o) override { Record("CollisionStay", o); }
  void OnSyncedCollisionExit(const TDCollision2D& o) override { Record("CollisionExit", o); }
  void OnSyncedTriggerEnter(const TDCollision2D& o) override { Record("TriggerEnter", o); }
  void OnSyncedTriggerStay(const TDCollision2D& o) override { Record("TriggerStay", o); }
  void OnSyncedTriggerExit(const TDCollision2D& o) override { Record("TriggerExit", o); }
};

// The setters return the object itself so that calls can be chained from Opt(). The chain ends in
// a reference to that temporary, so pass it on within the same expression or copy it into a value;
// a reference kept longer would dangle.
struct ColliderOptions {
  int layer = 0;
  bool trigger = false;
  std::optional<RigidBody2DSettings> rigidBody;
  Collider2D* ancestor = nullptr;
  std::vector<ITandemCollideProcess*> processes;

  ColliderOptions& Layer(int l) { layer = l; return *this; }
  ColliderOptions& Trigger() { trigger = true; return *this; }
  ColliderOptions& Rb(const RigidBody2DSettings& rb) { rigidBody = rb; return *this; }
  ColliderOptions& Parent(Collider2D* c) { ancestor = c; return *this; }
  ColliderOptions& Listen(std::vector<ITandemCollideProcess*> p) { processes = std::move(p); return *this; }
};
inline ColliderOptions Opt() { return ColliderOptions{}; }

inline RigidBody2DSettings Dynamic(FP mass = FP::One, bool freeze = true) {
  RigidBody2DSettings rb;
  rb.mass = mass;
  rb.freezeZAxis = freeze;
  return rb;
}

inline RigidBody2DSettings Kinematic() {
  RigidBody2DSettings rb;
  rb.isKinematic = true;
  return rb;
}

class Scene {
 public:
  // The manager is given the addresses of host, lockstep and matrix, so these are declared before
  // it and outlive it.
  TestHost host;
  TestLockstep lockstep;
  IgnoreMatrix matrix;
  std::shared_ptr<Physics2DWorldManager> manager;
  // Held through unique_ptr so that the addresses kept by colliders and returned to tests stay
  // valid when the vector grows.
  std::vector<std::unique_ptr<TestOwner>> owners;
  std::vector<std::unique_ptr<Collider2D>> colliders;

  explicit Scene(bool async = false, TDVector2 gravity = TDVector2(FP::Zero, FP::Zero)) {
    // Set before the manager is built, so the manager meets the chosen mode from its construction
    // on.
    lockstep.async = async;
    Physics2DConfig config;
    config.gravity2D = gravity;
    config.ignoreMatrix = &matrix;
    manager = std::make_shared<Physics2DWorldManager>(config, &host, &lockstep);
    manager->SetLockedTimeStep(Q(1, 50));
    manager->Init({});
  }
  // Members are destroyed in reverse order of declaration, which would take colliders and owners
  // away before the manager. The reset turns that round, provided no test still holds a copy of
  // the shared pointer.
  ~Scene() {
    // Bodies go before their colliders.
    manager.reset();
  }

  TDPhysics2D& Queries() { return manager->Physics2D(); }
  World& GetWorld() { return *manager->GetWorld(); }

  TestOwner& NewOwner(const TDVector2& position, const ColliderOptions& o) {
    auto owner = std::make_unique<TestOwner>();
    // Handles count up from 1 in order of creation, so the first owner is "obj1". Owners stay in
    // the vector after DestroyObject, so a handle is not reused within a scene.
    owner->handle = owners.size() + 1;
    owner->name = "obj" + std::to_string(owner->handle);
    owner->layer = o.layer;
    owner->position = position;
    owner->rigidBody = o.rigidBody;
    owner->ancestor = o.ancestor;
    owner->processes = o.processes;
    // Marked alive here, before AddCollider passes the collider to the manager.
    host.alive.insert(owner->handle);
    owners.push_back(std::move(owner));
    return *owners.back();
  }

  BoxCollider2D& AddBox(const TDVector2& position, const TDVector2& size, const ColliderOptions& o = ColliderOptions{}) {
    return AddCollider<BoxCollider2D>(position, o, size);
  }

  CircleCollider2D& AddCircle(const TDVector2& position, FP radius, const ColliderOptions& o = ColliderOptions{}) {
    return AddCollider<CircleCollider2D>(position, o, radius);
  }

  // A collider of type C made from `shape` on a new owner, added to the world.
  template <class C, class Shape>
  C& AddCollider(const TDVector2& position, const ColliderOptions& o, const Shape& shape) {
    TestOwner& owner = NewOwner(position, o);
    auto c = std::make_unique<C>(&owner, shape);
    // The trigger flag is set before AddBody, so it is in place when the manager receives the
    // collider.
    c->SetIsTrigger(o.trigger);
    // Taken before the move below, which leaves c null.
    C& ref = *c;
    colliders.push_back(std::move(c));
    manager->AddBody(ref);
    return ref;
  }

  // One locked tick in the lockstep's order; game code for the tick runs in `tick`.
  template <typename F>
  void Tick(F&& tick) {
    manager->ExecuteRemovedBody();
    tick();
    // Queries queued by `tick` are worked out here, against the world as it is before UpdateStep.
    // Their answers arrive after the step, in ExecuteQueriesInMainThread, so a callback may see
    // bodies that have moved since.
    manager->ExecuteQueriesInThread();
    manager->UpdateStep();
    manager->ExecuteQueriesInMainThread();
    manager->LateUpdateInMainThread();
  }
  void Tick() {
    Tick([] {});
  }
};

}  // namespace sim::test
