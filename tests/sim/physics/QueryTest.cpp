#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sim/physics/Distance.h"
#include "sim/physics/PhysicsTestScene.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/PolygonTools.h"
#include "sim/physics/Settings.h"
#include "sim/physics/World.h"

namespace sim {
namespace {

using test::P;
using test::Pq;
using test::Q;
using test::Scene;

constexpr int AllLayers = -1;

Collider2D* Ray(Scene& s, TDVector2 a, TDVector2 b, int mask = AllLayers) {
  Collider2D* got = reinterpret_cast<Collider2D*>(1);
  s.Queries().Raycast(a, b, [&](Collider2D* c) { got = c; }, mask);
  return got;
}

std::optional<TDRaycastHitInfo2D> Detail(Scene& s, TDVector2 a, TDVector2 b, int mask = AllLayers,
                                         ColliderFilter filter = {}) {
  std::optional<TDRaycastHitInfo2D> got;
  bool called = false;
  s.Queries().DetailRaycast(
      a, b,
      [&](const std::optional<TDRaycastHitInfo2D>& h) {
        got = h;
        called = true;
      },
      mask, std::move(filter));
  EXPECT_TRUE(called);
  return got;
}

std::optional<TDRaycastHitInfo2D> Arc(Scene& s, TDVector2 center, TDVector2 start, FP angle, int mask = AllLayers,
                                      ColliderFilter filter = {}) {
  std::optional<TDRaycastHitInfo2D> got;
  s.Queries().ArcRayCastDetail(
      center, start, angle, [&](const std::optional<TDRaycastHitInfo2D>& h) { got = h; }, mask, std::move(filter));
  return got;
}

// Boxes along the x axis at 2, 4, ..., 16, created nearest first: the tree then reports the
// farthest first along the ray.
struct RowScene : ::testing::Test {
  Scene s;
  std::vector<Collider2D*> row;  // nearest first
  void SetUp() override {
    row.resize(8);
    for (int i = 0; i < 8; ++i) row[static_cast<std::size_t>(i)] = &s.AddBox(P(2 + 2 * i, 0), P(1, 1));
  }
  // The fixtures in the order the world reports them along the ray.
  std::vector<Collider2D*> ReportOrder(TDVector2 a, TDVector2 b) {
    std::vector<Collider2D*> order;
    s.GetWorld().RayCast(
        a, b, [](const Fixture&) { return false; },
        [&](const Fixture& f, const TDVector2&, const TDVector2&, FP) {
          order.push_back(f.GetBody()->GetCollider());
          return FP::One;
        });
    return order;
  }
};

TEST_F(RowScene, RaycastTakesTheFirstReportedDetailRaycastTheNearest) {
  TDVector2 a = P(0, 0), b = P(20, 0);
  auto order = ReportOrder(a, b);
  ASSERT_EQ(order.size(), 8u);
  ASSERT_NE(order.front(), row[0]) << "the scene must make the world report a farther box first";
  EXPECT_EQ(Ray(s, a, b), order.front());

  auto hit = Detail(s, a, b);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->col, row[0]);
  EXPECT_LT(FP::Abs(hit->point.x - Q(3, 2)), FP::EN8) << "the near face, up to the rounding of the fraction";
  EXPECT_EQ(hit->normal, P(-1, 0));
}

TEST_F(RowScene, MasksAndFiltersDropColliders) {
  row[0]->BodyIfCreated()->SetLayer(5);
  auto hit = Detail(s, P(0, 0), P(20, 0), ~(1 << 5));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->col, row[1]) << "layer 5 is off the mask";
  EXPECT_EQ(Ray(s, P(0, 0), P(20, 0), 1 << 5), row[0]) << "only layer 5 on the mask";
  EXPECT_EQ(Ray(s, P(0, 0), P(20, 0), 1 << 6), nullptr);

  hit = Detail(s, P(0, 0), P(20, 0), AllLayers, [&](Collider2D* c) { return c != row[0] && c != row[1]; });
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->col, row[2]);
  EXPECT_FALSE(Detail(s, P(0, 0), P(20, 0), AllLayers, [](Collider2D*) { return false; }));
  EXPECT_FALSE(Detail(s, P(0, 5), P(20, 5)));
}

// A dense field of boxes (some turned, some stacked on one spot so that hits tie) and circles,
// cast through by long, short, zero-length and inside-starting rays, with and without a filter:
// every nearest hit (collider, point, normal) in raw bits, pinned.
TEST(DetailRaycastTest, NearestHitsOfADenseFieldArePinned) {
  Scene s;
  std::mt19937 rng(4242);
  auto h = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // One draw a statement, y before x: the order of a call's arguments is the compiler's own,
  // and the hash was pinned with y drawn first.
  const auto drawVector = [&](int lo, int hi) {
    const FP y = Q(h(lo, hi), 100);
    return TDVector2(Q(h(lo, hi), 100), y);
  };
  for (int i = 0; i < 300; ++i) {
    const TDVector2 at = drawVector(-3000, 3000);
    BoxCollider2D& box = s.AddBox(at, drawVector(20, 300));
    if (i % 4 == 0) box.GetBody()->SetTransform(at, Q(h(-314, 314), 100));
    if (i % 25 == 0) s.AddBox(at, drawVector(20, 300));
  }
  for (int i = 0; i < 150; ++i) {
    const TDVector2 at = drawVector(-3000, 3000);
    s.AddCircle(at, Q(h(10, 150), 100));
    if (i % 30 == 0) s.AddCircle(at, Q(h(10, 150), 100));
  }
  std::uint64_t hash = 1469598103934665603ULL;
  auto mix = [&hash](std::int64_t v) {
    hash ^= static_cast<std::uint64_t>(v);
    hash *= 1099511628211ULL;
  };
  const auto indexOf = [&s](const Collider2D* c) {
    for (std::size_t i = 0; i < s.colliders.size(); ++i) {
      if (s.colliders[i].get() == c) return static_cast<std::int64_t>(i);
    }
    return std::int64_t{-1};
  };
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const TDVector2 a = drawVector(-3200, 3200);
    const int reach = i % 5 == 0 ? 0 : (i % 3 == 0 ? 200 : 4000);
    const TDVector2 b = a + drawVector(-reach, reach);
    ColliderFilter filter;
    if (i % 2 == 0) filter = [&](Collider2D* c) { return indexOf(c) % 3 != 0; };
    const auto hit = Detail(s, a, b, AllLayers, filter);
    mix(hit ? indexOf(hit->col) : -2);
    if (!hit) continue;
    ++hits;
    mix(hit->point.x.RawValue());
    mix(hit->point.y.RawValue());
    mix(hit->normal.x.RawValue());
    mix(hit->normal.y.RawValue());
  }
  EXPECT_GT(hits, 1000);
  EXPECT_EQ(hash, 0x1dc67e58a2c24faeULL) << std::hex << hash;
}

TEST(ArcRayTest, EdgeCases) {
  Scene s;
  // A wall around (3, 0) and a post at 90 degrees on the circle of radius 3 about the origin.
  Collider2D& wall = s.AddBox(P(3, 0), P(2, 2));
  Collider2D& post = s.AddBox(P(0, 3), Pq(1, 1, 2));
  Collider2D& round = s.AddCircle(P(-3, 0), FP(1));
  (void)round;

  struct Case {
    const char* name;
    TDVector2 start;
    FP angle;
    Collider2D* col;  // nullptr: no hit
    TDVector2 point;
    int degrees;  // swept angle carried in normal.x, rounded
  };
  const TDVector2 outside = P(0, -3);  // on the circle, clear of the wall
  const Case cases[] = {
      {"angle 0 with start inside a wall", P(3, 0), FP(0), &wall, P(3, 0), 0},
      {"angle 0 with start outside", outside, FP(0), nullptr, P(0, 0), 0},
      {"start inside a wall wins over a nearer sweep hit", P(3, 0), FP(120), &wall, P(3, 0), 0},
      {"counter-clockwise sweep from below meets the wall", outside, FP(80), &wall, P(0, 0), 71},
  };
  for (const Case& c : cases) {
    auto hit = Arc(s, P(0, 0), c.start, c.angle);
    ASSERT_EQ(hit.has_value(), c.col != nullptr) << c.name;
    if (!hit) continue;
    EXPECT_EQ(hit->col, c.col) << c.name;
    if (c.point != P(0, 0)) {
      EXPECT_EQ(hit->point, c.point) << c.name;
    }
    EXPECT_EQ(FP::Round(hit->normal.x).AsInt(), c.degrees) << c.name;
    EXPECT_EQ(hit->normal.y, FP(0)) << c.name;
  }

  // From (-3,... ) sweeping clockwise meets the post's far side first (the circle collider is skipped).
  auto cw = Arc(s, P(0, 0), P(-3, 0), FP(-170));
  ASSERT_TRUE(cw);
  EXPECT_EQ(cw->col, &post);
  EXPECT_LT(cw->normal.x, FP(0));
  EXPECT_LT(FP::Abs(cw->normal.x + FP(85)), FP(1));
  EXPECT_LT(FP::Abs(TDVector2::Distance(cw->point, P(0, 0)) - FP(3)), FP::EN3) << "on the circle";
}

TEST(ArcRayTest, SweepsBeyondHalfATurnKeepOnlyPointsWithinTheAngle) {
  Scene s;
  // A small box at 200 degrees and one at 300 degrees on the circle of radius 4.
  Collider2D& at200 = s.AddBox(TDVector2::RotateByOrigin(P(4, 0), FP(200)), Pq(1, 1, 2));
  s.AddBox(TDVector2::RotateByOrigin(P(4, 0), FP(300)), Pq(1, 1, 2));

  auto hit = Arc(s, P(0, 0), P(4, 0), FP(270));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->col, &at200);
  EXPECT_GT(hit->normal.x, FP(195));
  EXPECT_LT(hit->normal.x, FP(200));

  // With the first box out of the mask, the one at 300 degrees is beyond the sweep.
  at200.BodyIfCreated()->SetLayer(3);
  EXPECT_FALSE(Arc(s, P(0, 0), P(4, 0), FP(270), ~(1 << 3)));
  // The same sweep clockwise meets the 300-degree box at about -60 degrees.
  auto back = Arc(s, P(0, 0), P(4, 0), FP(-270), ~(1 << 3));
  ASSERT_TRUE(back);
  EXPECT_LT(back->normal.x, FP(-55));
  EXPECT_GT(back->normal.x, FP(-60));
}

TEST(OverlapTest, BoxOverlapsAreCollectedOrNone) {
  Scene s;
  Collider2D& a = s.AddBox(P(0, 0), P(2, 2));
  Collider2D& b = s.AddCircle(P(3, 0), FP(1), test::Opt().Trigger());
  Collider2D& c = s.AddBox(P(0, 5), P(2, 2), test::Opt().Layer(4));

  auto overlap = [&](TDVector2 point, TDVector2 size, FP angle, int mask) {
    std::optional<std::vector<Collider2D*>> got;
    bool called = false;
    s.Queries().OverlapBoxAll(
        point, size, angle,
        [&](const std::vector<Collider2D*>* cols) {
          called = true;
          if (cols != nullptr) got = *cols;
        },
        mask);
    EXPECT_TRUE(called);
    return got;
  };

  EXPECT_FALSE(overlap(P(10, 10), P(1, 1), FP(0), AllLayers)) << "none, not an empty array";
  auto both = overlap(Pq(3, 0, 2), P(1, 1), FP(0), AllLayers);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->size(), 2u);
  EXPECT_NE(std::find(both->begin(), both->end(), &a), both->end());
  EXPECT_NE(std::find(both->begin(), both->end(), &b), both->end()) << "triggers count";
  // A box exactly touching the first box's top edge overlaps it.
  auto touching = overlap(P(0, 2), P(2, 2), FP(0), 1);
  ASSERT_TRUE(touching);
  EXPECT_EQ(*touching, std::vector<Collider2D*>{&a});
  EXPECT_FALSE(overlap(P(0, 5), P(1, 1), FP(0), ~(1 << 4))) << "layer off the mask";
  auto onMask = overlap(P(0, 5), P(1, 1), FP(0), 1 << 4);
  ASSERT_TRUE(onMask);
  EXPECT_EQ(*onMask, std::vector<Collider2D*>{&c});
  // A thin box turned by 45 degrees reaches a corner that the unturned one misses.
  EXPECT_FALSE(overlap(P(2, 3), TDVector2(FP(3), Q(1, 10)), FP(0), 1 << 4));
  EXPECT_TRUE(overlap(P(2, 3), TDVector2(FP(3), Q(1, 10)), FP(45), 1 << 4)) << "turned clockwise";
  EXPECT_FALSE(overlap(P(2, 3), TDVector2(FP(3), Q(1, 10)), FP(-45), 1 << 4));
}

// Box queries pass on exactly what the exact shape test says of every collider, also for shapes
// that touch or miss by a hair (the query skips the exact test for clearly distant candidates).
TEST(OverlapTest, BoxQueriesAgreeWithTheExactTestOfEveryCollider) {
  Scene s;
  std::vector<Collider2D*> all;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const TDVector2 at = P(4 * i, 4 * j);
      all.push_back((i + j) % 2 == 0 ? static_cast<Collider2D*>(&s.AddBox(at, P(2, 2)))
                                     : static_cast<Collider2D*>(&s.AddCircle(at, FP(1))));
    }
  }
  std::vector<FP> gaps = {FP::Zero, Settings::OverlapTolerance() / FP(2), Settings::OverlapTolerance(),
                          Settings::OverlapTolerance() * FP(2), FP::EN3, FP::EN2, FP::EN1};
  for (const FP g : std::vector<FP>(gaps)) gaps.push_back(-g);
  std::mt19937 rng(5);
  int found = 0;
  int queries = 0;
  for (int i = 0; i < 6; ++i) {
    for (const FP gap : gaps) {
      for (const int angle : {0, 0, 15, 45, 90, -30}) {
        // A unit query box whose left edge sits `gap` right of the collider's right edge (or
        // its circle's rightmost point), with its centre wandering up and down.
        const TDVector2 at = P(4 * i, 4 * static_cast<int>(rng() % 6));
        const FP dy = FP(static_cast<int>(rng() % 7) - 3) * FP::Half;
        const TDVector2 center(at.x + FP(1) + gap + FP::Half, at.y + dy);
        const TDVector2 size = P(1, 1);
        std::optional<std::vector<Collider2D*>> got;
        s.Queries().OverlapBoxAll(
            center, size, FP(angle), [&](const std::vector<Collider2D*>* cols) { if (cols) got = *cols; }, AllLayers);
        PolygonShape box = PolygonShape::ForQuery(
            PolygonTools::CreateRectangle(size.x * FP::Half, size.y * FP::Half, center, -(FP(angle) * FP::Deg2Rad)),
            FP::One);
        const pm::Transform xf = pm::Transform::Make(center, FP::Zero);
        std::vector<Collider2D*> expected;
        for (Collider2D* c : all) {
          if (TestOverlap(box, xf, *c->GetShape(), c->GetBody()->GetTransform())) expected.push_back(c);
        }
        std::vector<Collider2D*> answer = got.value_or(std::vector<Collider2D*>{});
        std::sort(answer.begin(), answer.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(answer, expected) << "gap raw " << gap.RawValue() << " angle " << angle;
        found += static_cast<int>(expected.size());
        ++queries;
      }
    }
  }
  EXPECT_GT(found, queries / 3) << "the cases reach the boundary";
}

TEST(QueueTest, QueriesQueueWhileAsyncAndAnswerInRequestOrder) {
  Scene s(/*async=*/true);
  Collider2D& box = s.AddBox(P(5, 0), P(2, 2));
  std::vector<std::string> log;
  s.Queries().Raycast(P(0, 0), P(10, 0), [&](Collider2D* c) { log.push_back(c == &box ? "ray:box" : "ray:none"); },
                      AllLayers);
  s.Queries().DetailRaycast(P(0, 0), P(10, 0), [&](const std::optional<TDRaycastHitInfo2D>& h) {
    log.push_back(h ? "detail:hit" : "detail:none");
  }, AllLayers);
  s.Queries().OverlapBoxAll(P(20, 0), P(1, 1), FP(0), [&](const std::vector<Collider2D*>* c) {
    log.push_back(c ? "overlap:some" : "overlap:none");
  }, AllLayers);
  s.Queries().ArcRayCastDetail(P(0, 0), P(5, 0), FP(10), [&](const std::optional<TDRaycastHitInfo2D>& h) {
    log.push_back(h ? "arc:hit" : "arc:none");
  }, AllLayers);
  EXPECT_TRUE(log.empty()) << "nothing answers before the physics task";
  EXPECT_EQ(s.Queries().PendingInThread(), 4u);

  s.manager->ExecuteQueriesInThread();
  EXPECT_TRUE(log.empty()) << "answers wait for the main thread";
  s.manager->UpdateStep();
  s.manager->ExecuteQueriesInMainThread();
  EXPECT_EQ(log, (std::vector<std::string>{"ray:box", "detail:hit", "overlap:none", "arc:hit"}));

  // With the query switch off, the same call answers at once.
  TDPhysics2D::IsTandemAsync = false;
  bool answered = false;
  s.Queries().Raycast(P(0, 0), P(10, 0), [&](Collider2D*) { answered = true; }, AllLayers);
  TDPhysics2D::IsTandemAsync = true;
  EXPECT_TRUE(answered);
}

// A job of another system on the same queues.
struct CountingJob final : TandemBaseExecuteData, TandemMainThreadResult {
  std::vector<std::string>* log;
  std::vector<Collider2D*> found;
  explicit CountingJob(std::vector<std::string>* l) : log(l) {}
  void Execute(TDPhysics2D& physics2D) override {
    PolygonShape box(PolygonTools::CreateRectangle(FP(1), FP(1)), FP(1));
    physics2D.OverlapGeneric(box, P(5, 0), BodySpecialSensor::ActiveAll, -1, found);
    physics2D.AddMainThreadResult(this);
  }
  void ExecuteInMainThread() override { log->push_back("job:" + std::to_string(found.size())); }
};

TEST(QueueTest, JobsShareTheQueuesInOrder) {
  Scene s(true);
  s.AddBox(P(5, 0), P(2, 2));
  std::vector<std::string> log;
  CountingJob job(&log);
  s.Queries().Raycast(P(0, 0), P(10, 0), [&](Collider2D*) { log.push_back("ray"); }, AllLayers);
  s.Queries().AddExecuteInThread(&job);
  s.Queries().Raycast(P(0, 0), P(10, 0), [&](Collider2D*) { log.push_back("ray"); }, AllLayers);
  s.Tick();
  EXPECT_EQ(log, (std::vector<std::string>{"ray", "job:1", "ray"}));
}

TEST(QueueTest, QueryFromAQueuedContactReportAnswersAtOnce) {
  Scene s(true);
  std::vector<std::string> log;
  test::RecordingListener listener("mover", &log);
  bool answeredBeforeReturn = false;
  listener.onEvent = [&] {
    bool answered = false;
    s.Queries().Raycast(P(-10, 0), P(10, 0), [&](Collider2D*) { answered = true; }, AllLayers);
    answeredBeforeReturn = answeredBeforeReturn || answered;
  };
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger());
  s.AddCircle(P(0, 0), FP(1), test::Opt().Rb(test::Kinematic()).Listen(std::vector<ITandemCollideProcess*>{&listener}));
  s.Tick();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(answeredBeforeReturn);
  EXPECT_TRUE(s.lockstep.async) << "the flag is back after delivery";
}

}  // namespace
}  // namespace sim
