#pragma once
// The broadphase's seams to the libraries above it.
//
// The simulated transform, the follow transform and the lockstep live above the broadphase (the
// simulated transform refreshes static items, the lockstep drives the jobs), so the broadphase
// names what it needs of them here and they implement it:
//   ISimulatedPose2D            a scene object's simulated position and rotation, read by items
//                               and triggers (the simulated transform and the follow transform)
//   IFastPhysicsSyncedComponent the synced callbacks of items and triggers, which the lockstep
//                               calls as it does those of its own simulated components
//   IFastPhysicsStepJobs        what the lockstep drives every step (FastPhysicsManager::StepJobs)
// The asynchronous-update flag is the lockstep's IPhysicsLockstep, the one the physics world
// reads too (FastPhysicsManager::SetLockstep).

#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace sim {

class ISimulatedPose2D {
public:
    virtual ~ISimulatedPose2D() = default;
    [[nodiscard]] virtual TDVector2 SimulatedPosition() const = 0;
    // Degrees.
    [[nodiscard]] virtual FP SimulatedRotation() const = 0;
};

// Registered by the lockstep like its own components (ownerless, ticked once per pass):
// OnSyncedStart when the object enters the simulation, OnSyncedUpdate in the tick's synced
// update, OnSyncedLateUpdate in its late update.
class IFastPhysicsSyncedComponent {
public:
    virtual ~IFastPhysicsSyncedComponent() = default;
    virtual void OnSyncedStart() {}
    virtual void OnSyncedUpdate() {}
    virtual void OnSyncedLateUpdate() {}
};

// Per step, with the lockstep stepping asynchronously: after the tick's synced callbacks,
// RunJob() beside the physics task; once IsJobComplete() (and the physics task) say so, and at the
// latest when the next step joins the task, UpdateAfterThread() on the main thread, first of the
// after-physics work and before the next tick's synced callbacks. SyncedDestroy of an object
// calls DestroyObjectItems(object) before it queues the object for destruction.
class IFastPhysicsStepJobs {
public:
    virtual ~IFastPhysicsStepJobs() = default;
    virtual void RunJob() = 0;
    [[nodiscard]] virtual bool IsJobComplete() const = 0;
    virtual void UpdateAfterThread() = 0;
    // Destroy() of every item and trigger on the object and its children, inactive ones included,
    // in hierarchy order.
    virtual void DestroyObjectItems(engine::GameObject& object) = 0;
};

}  // namespace sim
