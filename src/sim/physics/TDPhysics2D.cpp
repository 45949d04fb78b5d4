/*
 * Answers ray, arc and box overlap queries on the physics world, either at once in the caller or
 * deferred. A deferred query waits in a pooled Request until ExecuteInThread computes its result;
 * ExecuteInMainThread then runs the callback and returns the record to the pool. Both ways share
 * the functions ending in Now, so they differ in timing and not in how a result is found. Box and
 * arc queries both gather their bodies through CollectOverlaps, and the arc query then looks for
 * exact crossings on those bodies.
 */
#include "sim/physics/TDPhysics2D.h"

#include "sim/physics/CircleShape.h"
#include "sim/physics/CollideUtil.h"
#include "sim/physics/Collider2D.h"
#include "sim/physics/Distance.h"
#include "sim/physics/Physics2DWorldManager.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/PolygonTools.h"
#include "sim/physics/Settings.h"
#include "sim/physics/World.h"

namespace sim {

using namespace pm;

namespace {

// Layers outside 0 to 31 match no mask, which also keeps the shift within the 32-bit width. A mask
// of 5 accepts layers 0 and 2.
bool InMask(int layer, int layerMask) {
  if (layer < 0 || layer > 31) return false;
  return (static_cast<std::uint32_t>(layerMask) & (std::uint32_t{1} << layer)) != 0;
}

}  // namespace

// One record serves all four kinds, so a and b change meaning: start and end for rays, centre and
// start for arcs, position and full size for overlaps. It derives from both queue interfaces, so
// the same pointer moves from the job list to the result list.
struct TDPhysics2D::Request final : TandemBaseExecuteData, TandemMainThreadResult {
  enum Kind { Ray, Detail, Arc, Overlap };
  Kind kind = Ray;
  TDPhysics2D* owner = nullptr;
  TDVector2 a = VZero();
  TDVector2 b = VZero();
  FP angle = Zero();
  int layerMask = 0;
  ColliderFilter filter;
  RaycastCallback rayCallback;
  DetailRaycastCallback detailCallback;
  OverlapCallback overlapCallback;
  Collider2D* rayResult = nullptr;
  std::optional<TDRaycastHitInfo2D> detailResult;
  std::vector<Collider2D*> overlapResult;
  bool overlapFound = false;
  // Scratch of this record alone, so a deferred arc query does not touch the immediateLists_ of
  // direct calls.
  ArcRayWorkLists lists;

  void Execute(TDPhysics2D& physics2D) override {
    switch (kind) {
      case Ray:
        rayResult = physics2D.RaycastNow(a, b, layerMask);
        break;
      case Detail:
        detailResult = physics2D.DetailRaycastNow(a, b, layerMask, filter);
        break;
      case Arc:
        detailResult = physics2D.ArcRayCastDetailNow(a, b, angle, layerMask, filter, lists);
        break;
      case Overlap:
        overlapFound = physics2D.OverlapBoxAllNow(a, b, angle, layerMask, overlapResult);
        break;
    }
    physics2D.AddMainThreadResult(this);
  }

  void ExecuteInMainThread() override {
    switch (kind) {
      case Ray:
        if (rayCallback) rayCallback(rayResult);
        break;
      case Detail:
      case Arc:
        if (detailCallback) detailCallback(detailResult);
        break;
      case Overlap:
        // The callback gets null when nothing was found. The vector is valid only during the call,
        // since GiveBack clears it.
        if (overlapCallback) overlapCallback(overlapFound ? &overlapResult : nullptr);
        break;
    }
    // This must come last: until then the record is not in the free list, so a query started by
    // the callback takes another one.
    owner->GiveBack(this);
  }
};

TDPhysics2D::TDPhysics2D(Physics2DWorldManager& manager) : manager_(manager) {
  // Made with the battle's physics, before its first step: the first queries take no block.
  constexpr std::size_t kStockedRequests = 32;
  // Room for 64 entries, twice the stock, lets the lists grow for a while without reallocating.
  // requests_ owns the records; the free list only points at them.
  requests_.reserve(2 * kStockedRequests);
  freeRequests_.reserve(2 * kStockedRequests);
  executeInThread_.reserve(2 * kStockedRequests);
  executeInMainThread_.reserve(2 * kStockedRequests);
  usedAABBPosList.reserve(2 * kStockedRequests);
  while (requests_.size() < kStockedRequests) {
    requests_.push_back(std::make_unique<Request>());
    freeRequests_.push_back(requests_.back().get());
  }
}
TDPhysics2D::~TDPhysics2D() = default;

TDPhysics2D* TDPhysics2D::Instance() {
  return Physics2DWorldManager::instance != nullptr ? &Physics2DWorldManager::instance->Physics2D() : nullptr;
}

const World& TDPhysics2D::GetWorld() const { return *manager_.GetWorld(); }

bool TDPhysics2D::ShouldQueue() const {
  const IPhysicsLockstep* lockstep = manager_.Lockstep();
  // Without a lockstep, or with either async switch off, queries run in the caller.
  return lockstep != nullptr && lockstep->IsAsyncUpdate() && IsTandemAsync.load();
}

TDPhysics2D::Request* TDPhysics2D::TakeRequest() {
  Request* r;
  if (freeRequests_.empty()) {
    requests_.push_back(std::make_unique<Request>());
    r = requests_.back().get();
  } else {
    r = freeRequests_.back();
    freeRequests_.pop_back();
  }
  r->owner = this;
  return r;
}

void TDPhysics2D::GiveBack(Request* r) {
  // Emptying the functions releases whatever they captured while the record sits in the pool. The
  // remaining fields may stay stale, because each query kind writes the ones it reads.
  r->filter = nullptr;
  r->rayCallback = nullptr;
  r->detailCallback = nullptr;
  r->overlapCallback = nullptr;
  r->detailResult.reset();
  r->overlapResult.clear();
  r->rayResult = nullptr;
  freeRequests_.push_back(r);
}

void TDPhysics2D::Raycast(const TDVector2& start, const TDVector2& end, RaycastCallback callBack, int layerMask) {
  if (!ShouldQueue()) {
    Collider2D* result = RaycastNow(start, end, layerMask);
    if (callBack) callBack(result);
    return;
  }
  Request* r = TakeRequest();
  r->kind = Request::Ray;
  r->a = start;
  r->b = end;
  r->layerMask = layerMask;
  r->rayCallback = std::move(callBack);
  AddExecuteInThread(r);
}

void TDPhysics2D::DetailRaycast(const TDVector2& start, const TDVector2& end, DetailRaycastCallback callBack,
                                int layerMask, ColliderFilter customFilter) {
  if (!ShouldQueue()) {
    auto result = DetailRaycastNow(start, end, layerMask, customFilter);
    if (callBack) callBack(result);
    return;
  }
  Request* r = TakeRequest();
  r->kind = Request::Detail;
  r->a = start;
  r->b = end;
  r->layerMask = layerMask;
  r->filter = std::move(customFilter);
  r->detailCallback = std::move(callBack);
  AddExecuteInThread(r);
}

void TDPhysics2D::ArcRayCastDetail(const TDVector2& center, const TDVector2& start, FP angle,
                                   DetailRaycastCallback callBack, int layerMask, ColliderFilter customFilter) {
  if (!ShouldQueue()) {
    // The result comes back by value, so the shared lists are no longer needed when the callback
    // runs, and it may start another arc query.
    auto result = ArcRayCastDetailNow(center, start, angle, layerMask, customFilter, immediateLists_);
    if (callBack) callBack(result);
    return;
  }
  Request* r = TakeRequest();
  r->kind = Request::Arc;
  r->a = center;
  r->b = start;
  r->angle = angle;
  r->layerMask = layerMask;
  r->filter = std::move(customFilter);
  r->detailCallback = std::move(callBack);
  AddExecuteInThread(r);
}

void TDPhysics2D::OverlapBoxAll(const TDVector2& point, const TDVector2& size, FP angle, OverlapCallback callBack,
                                int layerMask) {
  // A record is taken even for an immediate run, because the result vector handed to the callback
  // lives in it.
  Request* r = TakeRequest();
  r->kind = Request::Overlap;
  r->a = point;
  r->b = size;
  r->angle = angle;
  r->layerMask = layerMask;
  r->overlapCallback = std::move(callBack);
  if (!ShouldQueue()) {
    // Runs the same code at once; the record goes straight back to the pool.
    r->Execute(*this);
    // Execute has just appended the record to this list. Removing it keeps the next
    // ExecuteInMainThread from running a record that is already back in the pool.
    executeInMainThread_.pop_back();
    r->ExecuteInMainThread();
    return;
  }
  AddExecuteInThread(r);
}

bool TDPhysics2D::OverlapBoxAllNow(const TDVector2& point, const TDVector2& size, FP angle, int layerMask,
                                   std::vector<Collider2D*>& out) const {
  // The size is halved into half extents, and the angle, in degrees, is negated, so positive
  // values turn the box clockwise: size (4, 2) at 90 degrees moves corner (2, 1) to (1, -2). The
  // corners stay around the origin; OverlapGeneric adds the position.
  PolygonShape box = PolygonShape::ForQuery(
      PolygonTools::CreateRectangle(size.x * Half(), size.y * Half(), point, -(angle * Deg2Rad())), One());
  return OverlapGeneric(box, point, BodySpecialSensor::ActiveAll, layerMask, out);
}

Collider2D* TDPhysics2D::RaycastNow(const TDVector2& start, const TDVector2& end, int layerMask) const {
  Collider2D* found = nullptr;
  GetWorld().RayCast(
      start, end, [layerMask](const Fixture& f) { return !InMask(f.GetBody()->GetLayer(), layerMask); },
      [&found](const Fixture& f, const TDVector2&, const TDVector2&, FP) {
        found = f.GetBody()->GetCollider();
        // Zero clips the ray to nothing, so the first reported hit is taken without comparing
        // distances.
        return Zero();
      });
  return found;
}

std::optional<TDRaycastHitInfo2D> TDPhysics2D::DetailRaycastNow(const TDVector2& start, const TDVector2& end,
                                                                int layerMask,
                                                                const ColliderFilter& customFilter) const {
  std::optional<TDRaycastHitInfo2D> best;
  FP bestDistance = Zero();
  FP bestFraction = One();
  GetWorld().RayCast(
      start, end, [layerMask](const Fixture& f) { return !InMask(f.GetBody()->GetLayer(), layerMask); },
      [&](const Fixture& f, const TDVector2& point, const TDVector2& normal, FP fraction) {
        Collider2D* col = f.GetBody()->GetCollider();
        // A rejected collider leaves the clip where it was, which is the whole segment as long as
        // no hit has been accepted.
        if (customFilter && !customFilter(col)) return bestFraction;
        FP d = DistanceSquared(point, start);
        if (!best || d < bestDistance) {
          best = TDRaycastHitInfo2D{col, point, normal};
          bestDistance = d;
          bestFraction = fraction;
        }
        // The nearest hit by distance, the first of equals in report order. The distance of a
        // point start + fraction * (end - start) never falls as the fraction grows, so no hit
        // beyond the best one's fraction can be nearer: clipping there skips only hits that
        // would lose (the shapes are still cast over the whole segment, so the bits of every hit
        // are those of an unclipped cast). A best hit at the start ends the cast: none is nearer.
        return bestFraction;
      });
  return best;
}

void TDPhysics2D::CollectOverlaps(const Shape& shape, const Transform& xf, BodySpecialSensor sensorType, int layerMask,
                                  std::vector<Body*>& out) const {
  out.clear();
  AABB aabb = shape.ComputeAABB(xf);
  // The tree's boxes are fattened; a candidate whose exact box (skin included) lies farther off
  // than the overlap tolerance cannot overlap, so the exact test is skipped for it. The margin
  // keeps the rounding of the exact test far below the gap.
  const FP reach = Settings::OverlapTolerance() + FromRaw(std::int64_t{1} << 22);
  // aabb already contains the shape's skin, so only the reach is added here.
  const AABB near(Sub(aabb.LowerBound, V(reach, reach)), Add(aabb.UpperBound, V(reach, reach)));
  OverlapTester tester(shape, xf);
  GetWorld().QueryAABB(aabb, [&](const Fixture& f) {
    Body* body = f.GetBody();
    if (!InMask(body->GetLayer(), layerMask)) return true;
    if (!tester.Test(f.GetShape(), body->GetTransform(), &near)) return true;
    // Added per overlapping fixture, with no check for a body that is already listed.
    out.push_back(body);
    // A query body in this mode is disabled after its first find.
    return sensorType != BodySpecialSensor::ActiveOnce;
  });
}

bool TDPhysics2D::OverlapGeneric(const Shape& shape, const TDVector2& position, BodySpecialSensor sensorType,
                                 int layerMask, std::vector<Collider2D*>& out) const {
  out.clear();
  // Per thread: the physics task and the main thread may both ask, never at the same time for one
  // world, but the scratch must not be shared across worlds either.
  thread_local std::vector<Body*> bodies;
  // The angle is zero because the caller has already turned the shape's vertices.
  CollectOverlaps(shape, Transform::Make(position, Zero()), sensorType, layerMask, bodies);
  for (Body* body : bodies) out.push_back(body->GetCollider());
  bodies.clear();
  return !out.empty();
}

// Finds the first polygon edge that a point meets when it swings from start around center by angle
// degrees. An overlap query narrows the bodies, each remaining polygon's edges are cut with the
// full circle, and the crossing with the smallest swept angle wins. With a zero angle the limit is
// zero too, so only a polygon containing start can be hit.
std::optional<TDRaycastHitInfo2D> TDPhysics2D::ArcRayCastDetailNow(const TDVector2& center, const TDVector2& start,
                                                                   FP angle, int layerMask,
                                                                   const ColliderFilter& customFilter,
                                                                   ArcRayWorkLists& lists) const {
  int sign = angle < Zero() ? -1 : (angle > Zero() ? 1 : 0);
  FP s = Int(sign);
  TDVector2 dir = Sub(start, center);
  FP r = Sqrt(DistanceSquared(center, start));

  // The query shape: a circle for sweeps beyond half a turn, else the bounding rectangle of the
  // swept arc in the frame whose x axis points from center to start.
  std::unique_ptr<Shape> query;
  Transform xf;
  if (angle > Int(180) || angle < Int(-180)) {
    query = std::make_unique<CircleShape>(r, One());
    xf = Transform::Make(center, Zero());
  } else {
    TDVector2 e = TDVector2::RotateByOrigin(V(r, Zero()), angle);
    // Below a quarter turn the arc's end is its highest point; from there on the height is the
    // full radius. For r = 2 and 120 degrees, e.x is -1, so the rectangle spans x from -1 to 2 and
    // is 2 high.
    FP h = Abs(angle) < Int(90) ? e.y : s * r;
    TDVector2 vertices[4] = {V(r, Zero()), V(r, h), V(e.x, h), V(e.x, Zero())};
    query = std::make_unique<PolygonShape>(PolygonShape::ForQuery(vertices, One()));
    xf = Transform::Make(center, TDMath::Atan2(dir.y, dir.x));
  }
  CollectOverlaps(*query, xf, BodySpecialSensor::ActiveAll, layerMask, lists.bodies);

  lists.points.clear();
  lists.colliders.clear();
  for (Body* body : lists.bodies) {
    const Fixture* fixture = body->GetFirstFixture();
    if (fixture == nullptr || fixture->GetType() != ShapeType::Polygon) continue;
    Collider2D* col = body->GetCollider();
    if (customFilter && !customFilter(col)) continue;
    const auto& polygon = static_cast<const PolygonShape&>(fixture->GetShape());
    // A polygon around start ends the search at once, with a zero normal, even if crossings were
    // already collected.
    if (polygon.TestPoint(body->GetTransform(), start)) {
      return TDRaycastHitInfo2D{col, start, VZero()};
    }
    lists.worldVertices.clear();
    for (const TDVector2& v : polygon.Vertices()) lists.worldVertices.push_back(Mul(body->GetTransform(), v));
    const auto& wv = lists.worldVertices;
    std::size_t n = wv.size();
    // The closing edge from last to first vertex is done here, as the loop covers only
    // neighbouring pairs.
    int added = CollideUtil::CircleLineIntersectionPoint(wv[0], wv[n - 1], center, r, lists.points);
    for (std::size_t j = 1; j < n; ++j) {
      added += CollideUtil::CircleLineIntersectionPoint(wv[j - 1], wv[j], center, r, lists.points);
    }
    // One entry per crossing keeps colliders and points parallel, so the winning index fits both.
    for (int k = 0; k < added; ++k) lists.colliders.push_back(col);
  }

  FP limit = Abs(angle * Deg2Rad());
  FP best = MaxValue();
  int candidate = -1;
  for (std::size_t i = 0; i < lists.points.size(); ++i) {
    FP a = Abs(CollideUtil::SweptRadian(dir, Sub(lists.points[i], center), sign));
    // Both comparisons are strict: a crossing exactly at the end of the sweep does not count, and
    // the earliest of equals wins.
    if (a < limit && a < best) {
      best = a;
      candidate = static_cast<int>(i);
    }
  }
  if (candidate < 0) return std::nullopt;
  // The normal field carries the signed swept angle in degrees in x, not a surface direction: a
  // best of 0.5236 radians on a negative sweep gives (-30, 0).
  return TDRaycastHitInfo2D{lists.colliders[static_cast<std::size_t>(candidate)],
                            lists.points[static_cast<std::size_t>(candidate)], V((best * s) * Rad2Deg(), Zero())};
}

void TDPhysics2D::ExecuteInThread() {
  usedAABBPosList.clear();
  std::vector<TandemBaseExecuteData*> jobs;
  // Swapping the list out first means a job added while these run lands in the member list and
  // waits for the next call, instead of growing the vector being iterated.
  jobs.swap(executeInThread_);
  for (TandemBaseExecuteData* job : jobs) job->Execute(*this);
  jobs.clear();
  // Hands the emptied buffer back to reuse its capacity, but only if nothing was queued meanwhile,
  // as the swap would drop those jobs.
  if (executeInThread_.empty()) executeInThread_.swap(jobs);
}

void TDPhysics2D::ExecuteInMainThread() {
  std::vector<TandemMainThreadResult*> results;
  // Callbacks may start new queries. An immediate OverlapBoxAll pushes and pops on the member
  // list, so the batch being iterated must be a separate vector.
  results.swap(executeInMainThread_);
  for (TandemMainThreadResult* result : results) result->ExecuteInMainThread();
  results.clear();
  if (executeInMainThread_.empty()) executeInMainThread_.swap(results);
}

}  // namespace sim
