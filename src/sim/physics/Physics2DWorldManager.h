#pragma once
// Owns the physics world of one match: registers every collider's body with its scene object and
// contact listeners, steps the world once per tick, turns contact events into the listeners'
// callbacks, and destroys the objects of removed bodies one tick later.
//
// Contact reports. In asynchronous mode the world steps on the physics task, where no scene
// object may be touched: each event appends its two bodies, two pooled reports and the listener
// method to the queues, and LateUpdateInMainThread delivers them on the main thread in event
// order, the first body's listeners before the second's. Otherwise the listeners run at once
// from inside the step with cached reports. Events come in the order of the world's contact list
// (the order in which the pairs were found).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/collections/BlockFreeList.h"
#include "sim/physics/ContactManager.h"
#include "sim/physics/IPhysicsManager.h"
#include "sim/physics/TDPhysics2D.h"
#include "sim/physics/World.h"

namespace sim {

class Physics2DWorldManager final : public IPhysicsManager, private IContactListener2D, private IContactFilter2D {
 public:
  // The current manager; the queries reach the world through it.
  static inline Physics2DWorldManager* instance = nullptr;

  Physics2DWorldManager(const Physics2DConfig& config, IPhysicsSceneHost* host, IPhysicsLockstep* lockstep);
  ~Physics2DWorldManager() override;

  void Init(std::function<void(Body&)> onRemoveBody) override;
  void UpdateStep() override;
  World* GetWorld() override { return world_.get(); }
  const World* GetWorld() const { return world_.get(); }
  void RemoveBody(Body* body) override;
  void ExecuteRemovedBody() override;
  void ExecuteQueriesInThread() override { physics2D_.ExecuteInThread(); }
  void ExecuteQueriesInMainThread() override { physics2D_.ExecuteInMainThread(); }
  void LateUpdateInMainThread() override;
  // For every body in world order: "<position>|<angle>\n", by the vector and number text forms.
  std::string GetChecksumText() const override;
  void AppendChecksumText(std::string& into) const override;

  TDVector Gravity() const override { return gravity_; }
  void SetGravity(const TDVector& gravity) override;
  bool SpeculativeContacts() const override { return speculativeContacts_; }
  void SetSpeculativeContacts(bool value) override { speculativeContacts_ = value; }
  FP LockedTimeStep() const override { return lockedTimeStep_; }
  void SetLockedTimeStep(FP value) override { lockedTimeStep_ = value; }
  std::uint64_t GetObject(const Body* body) const override;
  int GetBodyLayer(const Body* body) const override { return body->GetLayer(); }
  bool IsCollisionEnabled(const Body* body1, const Body* body2) const override;
  void AddBody(Collider2D& collider) override;

  void AddRigidBodies();
  TDPhysics2D& Physics2D() { return physics2D_; }
  const IPhysicsLockstep* Lockstep() const { return lockstep_; }
  std::size_t PendingReports() const { return callActionList_.size(); }
  std::size_t PendingRemovedBodies() const { return removedBody_.size(); }

 private:
  enum class Method { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

  // gameObjectMap and gameobjectProcessDic of one body, and the body's cached report (its object
  // part) for the queued deliveries, which goes with the registration.
  struct Registration {
    std::uint64_t object = 0;
    Collider2D* collider = nullptr;
    std::vector<ITandemCollideProcess*> processes;
    TDCollision2D report;
  };

  void BeginContact(Contact& contact) override;
  void StayContact(Contact& contact) override;
  void EndContact(Contact& contact) override;
  bool IsCollisionEnabled(const Body& bodyA, const Body& bodyB) const override;

  void OnRemovedRigidBody(Body& body);
  void CollisionDetected(Body& body1, Body& body2, Contact& contact, Method method);
  bool IsAsync() const { return lockstep_ != nullptr && lockstep_->IsAsyncUpdate(); }
  void FillObjectPart(TDCollision2D& report, std::uint32_t otherBodyId) const;
  static void FillContactPart(TDCollision2D& report, const Contact& contact);
  static void Call(ITandemCollideProcess* listener, Method method, const TDCollision2D& report);
  TDCollision2D* TakeReport();
  void GiveBack(TDCollision2D* report) { collisionPool_.GiveBack(report); }
  // The body's cached report; an unregistered body's is empty.
  const TDCollision2D& CachedReport(std::uint32_t bodyId);

  // The copies one delivery of an event works on: a listener may register or remove bodies
  // while it runs, so it never iterates the registration's own list. Kept between ticks so that
  // delivering allocates nothing once the lists are at their size; a listener that ends a
  // contact (and so delivers again) gets the next level's copies.
  struct Delivery {
    std::vector<ITandemCollideProcess*> first;
    std::vector<ITandemCollideProcess*> second;
    TDCollision2D report;
  };
  class DeliveryScope {
   public:
    explicit DeliveryScope(Physics2DWorldManager& manager);
    ~DeliveryScope() { --manager_.deliveryDepth_; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    Delivery& operator*() const { return delivery_; }
    Delivery* operator->() const { return &delivery_; }

   private:
    Physics2DWorldManager& manager_;
    Delivery& delivery_;
  };

  Physics2DConfig config_;
  IPhysicsSceneHost* host_;
  IPhysicsLockstep* lockstep_;
  std::unique_ptr<World> world_;
  TDPhysics2D physics2D_;
  TDVector gravity_;
  bool speculativeContacts_ = false;
  FP lockedTimeStep_;

  // Looked up only, never iterated: keyed by body id.
  std::unordered_map<std::uint32_t, Registration> registered_;
  std::unordered_map<std::uint32_t, std::unordered_map<std::uint32_t, TDCollision2D>> collisionInfo_;
  TDCollision2D unregisteredReport_;
  std::vector<std::uint32_t> removedBody_;
  std::vector<std::uint32_t> bodySendMessageList_;
  std::vector<TDCollision2D*> collisionInfoList_;
  std::vector<Method> callActionList_;
  // Queued reports, made in blocks as the world's contacts are.
  BlockFreeList<TDCollision2D> collisionPool_;
  // One per nesting level of deliveries; boxed so that a deeper level never moves a shallower one.
  std::vector<std::unique_ptr<Delivery>> deliveries_;
  std::size_t deliveryDepth_ = 0;
};

}  // namespace sim
