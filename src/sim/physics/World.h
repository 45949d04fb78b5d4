#pragma once
// The fixed-point rigid-body world. One Step per locked tick:
//   1. pairs found since the last step become contacts (pairing rules of ContactManager);
//   2. every contact is updated in list order, raising begin, stay and end events;
//   3. velocities are integrated and the contact constraints solved (warm-started sequential
//      impulses, 8 velocity and 3 position iterations; bodies never sleep, so all moving bodies
//      are solved together);
//   4. moved proxies are re-inserted and their new pairs made into contacts;
//   5. hierarchy constraints put child bodies back at their offsets from their parents.
// Bodies are kept in creation order, which is also the order of the world checksum.
// Listeners run during step 2. Disabling, retyping or destroying a body while the world steps is
// carried out when the step ends, in call order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sim/physics/Body.h"
#include "sim/physics/ContactManager.h"
#include "sim/physics/ContactSolver.h"

namespace sim {

class World {
 public:
  explicit World(const TDVector2& gravity);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Body* CreateBody(const BodyDef& def);
  // Ends the body's contacts (with end events), raises the body-removed event and frees it.
  // A body no longer in the world is left alone.
  void DestroyBody(Body* body);
  // The body with this id, or null once it is destroyed. Ids are never given twice, so an id
  // stays safe to keep past its body where a pointer may come to name a newer body.
  Body* FindBody(std::uint32_t id) const;
  void Step(FP dt);

  const std::vector<Body*>& GetBodies() const { return bodies_; }
  Contact* GetContactList() const { return contactManager_.GetContactList(); }
  int GetContactCount() const { return contactManager_.GetContactCount(); }
  const TDVector2& GetGravity() const { return gravity_; }
  void SetGravity(const TDVector2& gravity) { gravity_ = gravity; }
  bool IsLocked() const { return locked_; }

  void SetContactListener(IContactListener2D* listener) { contactManager_.SetListener(listener); }
  void SetContactFilter(const IContactFilter2D* filter) { contactManager_.SetFilter(filter); }
  // Handlers run in subscription order while the body still exists.
  void AddBodyRemovedHandler(std::function<void(Body&)> handler) { bodyRemoved_.push_back(std::move(handler)); }

  const BroadPhase& GetBroadPhase() const { return contactManager_.GetBroadPhase(); }

  // Every fixture the segment p1-p2 hits. skip(fixture) -> bool drops a fixture before its shape
  // is tested; report(fixture, point, normal, fraction) -> FP returns 0 to stop, the fraction to
  // clip to, 1 to go on, or -1 to ignore the fixture. Each shape is cast over the whole segment
  // and a hit beyond the clip is dropped, so a clip changes which hits are reported, never the
  // bits of one.
  template <typename Skip, typename Report>
  void RayCast(const TDVector2& p1, const TDVector2& p2, Skip&& skip, Report&& report) const;

  // callback(fixture) -> bool for every fixture whose fat box overlaps aabb, in tree order.
  template <typename F>
  void QueryAABB(const AABB& aabb, F&& callback) const;

  struct DeferredOp {
    enum Kind { Enable, Type, Destroy } kind;
    Body* body;
    BodyType type;
    bool enabled;
  };

 private:
  friend class Body;
  friend class Fixture;

  struct TimeStep {
    FP dt;
    FP inv_dt;
    FP dtRatio;
  };

  void Solve(const TimeStep& step);
  void RunHierarchyConstraints();
  void Defer(const DeferredOp& op) { deferred_.push_back(op); }
  void ApplyDeferred();
  void DestroyBodyNow(Body* body);
  Fixture* CreateFixture(Body* body, std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor);
  void FreeFixture(Fixture* fixture) noexcept;

  // Room for objects of one kind in blocks filled in creation order, so that the step's walks
  // read memory mostly in order; a freed slot is taken again before a new one. The free list has
  // room for every slot, so that giving one back never allocates.
  template <class T>
  class SlotBlocks {
   public:
    void* Take() {
      if (!free_.empty()) {
        void* slot = free_.back();
        free_.pop_back();
        return slot;
      }
      if (blocks_.empty() || usedInLast_ == kPerBlock) {
        free_.reserve((blocks_.size() + 1) * kPerBlock);
        blocks_.push_back(std::make_unique<Slot[]>(kPerBlock));
        usedInLast_ = 0;
      }
      return &blocks_.back()[usedInLast_++];
    }
    void Give(void* slot) noexcept { free_.push_back(slot); }

   private:
    static constexpr std::size_t kPerBlock = 64;
    struct Slot {
      alignas(T) unsigned char bytes[sizeof(T)];
    };
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    std::size_t usedInLast_ = 0;
    std::vector<void*> free_;
  };

  ContactManager contactManager_;
  SlotBlocks<Body> bodySlots_;
  // Fixtures the same way, so that the step's walk from body to fixture to circle reads memory
  // in creation order too instead of three heap objects per body.
  SlotBlocks<Fixture> fixtureSlots_;
  std::vector<Body*> bodies_;
  // Hierarchy constraints of all bodies together: none, and the step skips their walk.
  std::size_t hierarchyConstraints_ = 0;
  std::vector<DeferredOp> deferred_;
  std::vector<std::function<void(Body&)>> bodyRemoved_;
  TDVector2 gravity_;
  FP inv_dt0_;
  bool locked_ = false;
  std::uint32_t nextBodyId_ = 1;

  // Scratch of the solver, kept between steps so that a step in steady state allocates nothing.
  std::vector<Body*> solverBodies_;
  std::vector<Contact*> solverContacts_;
  std::vector<SolverPosition> solverPositions_;
  std::vector<SolverVelocity> solverVelocities_;
  ContactSolver solver_;
};

template <typename Skip, typename Report>
void World::RayCast(const TDVector2& p1, const TDVector2& p2, Skip&& skip, Report&& report) const {
  using namespace pm;
  RayCastInput input{p1, p2, One()};
  const DynamicTree& tree = contactManager_.GetBroadPhase().Tree();
  tree.RayCast(input, [&](const RayCastInput& sub, int proxyId) -> FP {
    Fixture* fixture = static_cast<Fixture*>(tree.GetUserData(proxyId));
    if (skip(*fixture)) return -One();
    RayCastOutput output;
    if (!fixture->GetShape().RayCast(output, input, fixture->GetBody()->GetTransform())) return -One();
    if (output.fraction > sub.maxFraction) return -One();
    TDVector2 point = Add(sub.p1, Scale(output.fraction, Sub(sub.p2, sub.p1)));
    return report(*fixture, point, output.normal, output.fraction);
  });
}

template <typename F>
void World::QueryAABB(const AABB& aabb, F&& callback) const {
  const DynamicTree& tree = contactManager_.GetBroadPhase().Tree();
  tree.Query(aabb, [&](int proxyId) { return callback(*static_cast<Fixture*>(tree.GetUserData(proxyId))); });
}

}  // namespace sim
