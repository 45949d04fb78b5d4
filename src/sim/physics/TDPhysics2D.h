#pragma once
// Ray, arc and overlap queries on the physics world. While the lockstep updates asynchronously
// (and IsTandemAsync is on) a query is queued: it runs on the physics task before the world step
// and its callback runs on the main thread after the step, in request order. Otherwise the query
// runs at once and calls back before returning. Game code never relies on either.
//
// Jobs of other systems (spot searches, drop spots) join the same queues through
// TandemBaseExecuteData and TandemMainThreadResult.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/collections/InlineFunction.h"
#include "sim/physics/AABB.h"
#include "sim/physics/Body.h"
#include "sim/physics/TDCollision2D.h"

namespace sim {

class Physics2DWorldManager;
class TDPhysics2D;
class World;

// Work queued for the physics task.
class TandemBaseExecuteData {
 public:
  virtual ~TandemBaseExecuteData() = default;
  // Runs on the physics task before the world step; results go to AddMainThreadResult.
  virtual void Execute(TDPhysics2D& physics2D) = 0;
};

// A result waiting for the main thread.
class TandemMainThreadResult {
 public:
  virtual ~TandemMainThreadResult() = default;
  // Calls the callback; the item may give itself back to its pool here.
  virtual void ExecuteInMainThread() = 0;
};

using RaycastCallback = std::function<void(Collider2D*)>;
// Kept in the reused request: a bullet's wall ray captures a weak link, an index and its two
// continuations (up to 96 bytes) for every bullet.
using DetailRaycastCallback = InlineFunction<void(const std::optional<TDRaycastHitInfo2D>&), 96>;
// Receives none (nullptr) when nothing overlaps, never an empty array.
using OverlapCallback = std::function<void(const std::vector<Collider2D*>*)>;
// True keeps the collider.
using ColliderFilter = std::function<bool(Collider2D*)>;

// Working lists of an arc query, reusable between calls.
struct ArcRayWorkLists {
  std::vector<Body*> bodies;
  std::vector<TDVector2> points;
  std::vector<Collider2D*> colliders;
  std::vector<TDVector2> worldVertices;
};

class TDPhysics2D {
 public:
  // Queries queue only while this is on as well as the lockstep's asynchronous update.
  static inline std::atomic<bool> IsTandemAsync{true};
  // The queries of the current world manager, or none.
  static TDPhysics2D* Instance();

  explicit TDPhysics2D(Physics2DWorldManager& manager);
  ~TDPhysics2D();
  TDPhysics2D(const TDPhysics2D&) = delete;
  TDPhysics2D& operator=(const TDPhysics2D&) = delete;

  // The first collider on the mask that the world reports along the segment; not necessarily
  // the nearest.
  void Raycast(const TDVector2& start, const TDVector2& end, RaycastCallback callBack, int layerMask);
  // The hit nearest to start among all hits on the mask that the filter keeps.
  void DetailRaycast(const TDVector2& start, const TDVector2& end, DetailRaycastCallback callBack, int layerMask,
                     ColliderFilter customFilter = {});
  // A ray that sweeps along the circle about center through start by angle degrees
  // (counter-clockwise when positive). The hit's normal carries the swept angle in degrees in x.
  void ArcRayCastDetail(const TDVector2& center, const TDVector2& start, FP angle, DetailRaycastCallback callBack,
                        int layerMask, ColliderFilter customFilter = {});
  // Colliders overlapping a box turned clockwise by angle degrees about point.
  void OverlapBoxAll(const TDVector2& point, const TDVector2& size, FP angle, OverlapCallback callBack,
                     int layerMask);

  // The immediate forms, which the queued ones run on the physics task.
  Collider2D* RaycastNow(const TDVector2& start, const TDVector2& end, int layerMask) const;
  std::optional<TDRaycastHitInfo2D> DetailRaycastNow(const TDVector2& start, const TDVector2& end, int layerMask,
                                                     const ColliderFilter& customFilter = {}) const;
  std::optional<TDRaycastHitInfo2D> ArcRayCastDetailNow(const TDVector2& center, const TDVector2& start, FP angle,
                                                        int layerMask, const ColliderFilter& customFilter,
                                                        ArcRayWorkLists& lists) const;
  // OverlapBoxAll's answer at once: false, with out empty, when nothing overlaps.
  bool OverlapBoxAllNow(const TDVector2& point, const TDVector2& size, FP angle, int layerMask,
                        std::vector<Collider2D*>& out) const;
  // Colliders of the bodies overlapping the shape placed at position, in collection order (the
  // first alone in ActiveOnce mode); false, with out empty, when none.
  bool OverlapGeneric(const Shape& shape, const TDVector2& position, BodySpecialSensor sensorType, int layerMask,
                      std::vector<Collider2D*>& out) const;
  // The bodies a query body of this shape and transform would collect: every body with a layer
  // on the mask whose first-found fixtures overlap it, in broadphase order.
  void CollectOverlaps(const Shape& shape, const pm::Transform& xf, BodySpecialSensor sensorType, int layerMask,
                       std::vector<Body*>& out) const;

  bool ShouldQueue() const;
  // Boxes handed out by the spot searches of the current step; emptied before the queued jobs
  // of each step run, touched only by the physics task in between.
  std::vector<AABB> usedAABBPosList;
  void AddExecuteInThread(TandemBaseExecuteData* job) { executeInThread_.push_back(job); }
  void AddMainThreadResult(TandemMainThreadResult* result) { executeInMainThread_.push_back(result); }
  // Physics task, before the step.
  void ExecuteInThread();
  // Main thread, after the step.
  void ExecuteInMainThread();
  std::size_t PendingInThread() const { return executeInThread_.size(); }
  std::size_t PendingInMainThread() const { return executeInMainThread_.size(); }

 private:
  struct Request;
  Request* TakeRequest();
  void GiveBack(Request* request);
  const World& GetWorld() const;

  Physics2DWorldManager& manager_;
  std::vector<TandemBaseExecuteData*> executeInThread_;
  std::vector<TandemMainThreadResult*> executeInMainThread_;
  std::vector<std::unique_ptr<Request>> requests_;
  std::vector<Request*> freeRequests_;
  mutable ArcRayWorkLists immediateLists_;
};

}  // namespace sim
