#pragma once
// How the lockstep and the scene see the physics world. The lockstep owns the manager made by
// PhysicsManager::New and, once per locked tick, does in this order:
//   main thread:   ExecuteRemovedBody(); remove the bodies it scheduled for this tick (RemoveBody);
//                  the tick's synced callbacks (which may queue queries);
//   physics task:  ExecuteQueriesInThread(); UpdateStep();
//   main thread:   ExecuteQueriesInMainThread(); LateUpdateInMainThread();
// Without asynchronous update the physics task part runs on the main thread and queries never
// queue. GetChecksumText() gives the text the lockstep digests for its checksum messages.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/math/TDVector.h"
#include "sim/physics/PhysicsMath.h"

namespace sim {

class Body;
class Collider2D;
class World;

// The 2D ignore matrix of the lockstep configuration.
class ILayerCollisionMatrix {
 public:
  virtual ~ILayerCollisionMatrix() = default;
  virtual bool GetIgnoreLayerCollision(int layerA, int layerB) const = 0;
};

// The lockstep's process-wide asynchronous-update flag.
class IPhysicsLockstep {
 public:
  virtual ~IPhysicsLockstep() = default;
  virtual bool IsAsyncUpdate() const = 0;
  virtual void SetAsyncUpdate(bool value) = 0;
};

// The scene the world's bodies belong to.
class IPhysicsSceneHost {
 public:
  virtual ~IPhysicsSceneHost() = default;
  virtual bool IsObjectAlive(std::uint64_t object) const = 0;
  // Tells the state tracker that the object goes away, then destroys it.
  virtual void DestroyObject(std::uint64_t object) = 0;
  // Every collider of the scene, in scene order.
  virtual void CollectSceneColliders(std::vector<Collider2D*>& out) = 0;
  virtual void LogError(const std::string& message) = 0;
};

// The physics part of the lockstep configuration.
struct Physics2DConfig {
  bool physics2DEnabled = true;
  bool physics3DEnabled = true;
  TDVector2 gravity2D = pm::V(pm::Zero(), pm::Int(-10));
  bool speculativeContacts2D = false;
  const ILayerCollisionMatrix* ignoreMatrix = nullptr;
};

class IPhysicsManagerBase {
 public:
  virtual ~IPhysicsManagerBase() = default;
  // onRemoveBody hears every body the world removes, before the manager does.
  virtual void Init(std::function<void(Body&)> onRemoveBody) = 0;
  virtual void UpdateStep() = 0;
  virtual World* GetWorld() = 0;
  virtual void RemoveBody(Body* body) = 0;

  virtual void ExecuteRemovedBody() = 0;
  virtual void ExecuteQueriesInThread() = 0;
  virtual void ExecuteQueriesInMainThread() = 0;
  virtual void LateUpdateInMainThread() = 0;
  virtual std::string GetChecksumText() const = 0;
  // The same text added to the end of `into`, whose storage a caller keeps from checksum to checksum.
  virtual void AppendChecksumText(std::string& into) const { into += GetChecksumText(); }
};

class IPhysicsManager : public IPhysicsManagerBase {
 public:
  virtual TDVector Gravity() const = 0;
  virtual void SetGravity(const TDVector& gravity) = 0;
  virtual bool SpeculativeContacts() const = 0;
  virtual void SetSpeculativeContacts(bool value) = 0;
  virtual FP LockedTimeStep() const = 0;
  virtual void SetLockedTimeStep(FP value) = 0;
  virtual std::uint64_t GetObject(const Body* body) const = 0;
  virtual int GetBodyLayer(const Body* body) const = 0;
  virtual bool IsCollisionEnabled(const Body* body1, const Body* body2) const = 0;
  virtual void AddBody(Collider2D& collider) = 0;
};

struct PhysicsManager {
  // The current manager; dropped when the lockstep manager that made it goes away.
  static inline std::shared_ptr<IPhysicsManager> instance;
  // With 2D physics enabled a new world manager becomes the current one; otherwise the current
  // one is returned unchanged (there is no 3D world).
  static std::shared_ptr<IPhysicsManager> New(const Physics2DConfig& config, IPhysicsSceneHost* host,
                                              IPhysicsLockstep* lockstep);
  static void Drop() { instance.reset(); }
};

}  // namespace sim
