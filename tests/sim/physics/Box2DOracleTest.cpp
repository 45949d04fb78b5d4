// Box2D 2.4 as an oracle: the same random scenes built in both worlds must give the same ray hits
// and overlaps, within what the conversion between FP and Box2D's floats loses.

#include <gtest/gtest.h>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>
#include <random>

#include "sim/physics/PhysicsTestScene.h"
#include "sim/physics/World.h"

namespace sim {
namespace {

using test::Q;
using test::Scene;

// One bound serves for hit points, normals, ties along a ray and overlap gaps. It is a fifth of
// the 0.01 grid on which the scene's positions and sizes lie.
constexpr double Tolerance = 2e-3;

struct Shape2 {
  bool circle;
  // hx and hy are half extents in unrotated axes. A circle uses only the position and radius, a
  // box everything but the radius.
  FP x, y, hx, hy, radius, angleDeg;
};

// Values are whole hundredths so that both sides start from the same numbers.
struct RandomScene {
  std::vector<Shape2> shapes;
  explicit RandomScene(unsigned seed, int count) {
    std::mt19937 rng(seed);
    // Every field is drawn for every shape, used or not, so the kind of one shape does not shift
    // the random values of those after it.
    auto hundredths = [&](int lo, int hi) { return Q(std::uniform_int_distribution<int>(lo, hi)(rng), 100); };
    for (int i = 0; i < count; ++i) {
      Shape2 s{};
      s.circle = i % 3 == 0;
      s.x = hundredths(-4000, 4000);
      s.y = hundredths(-4000, 4000);
      s.hx = hundredths(20, 300);
      s.hy = hundredths(20, 300);
      s.radius = hundredths(20, 200);
      s.angleDeg = FP(std::uniform_int_distribution<int>(0, 359)(rng));
      shapes.push_back(s);
    }
  }
};

// Index k in ours and in theirs is the same shape; the comparisons rely on that pairing. Neither
// world is stepped, so the shapes stay where they were placed.
struct BothWorlds {
  Scene scene;
  b2World b2{b2Vec2(0.0f, 0.0f)};
  std::vector<Collider2D*> ours;
  std::vector<b2Fixture*> theirs;

  explicit BothWorlds(const RandomScene& rs) {
    for (const Shape2& s : rs.shapes) {
      TDVector2 at(s.x, s.y);
      Collider2D* c;
      if (s.circle) {
        c = &scene.AddCircle(at, s.radius);
      } else {
        // AddBox takes the full size and SetAsBox the half extents: hx = 1.5 gives a width of 3
        // here and is passed unchanged there.
        c = &scene.AddBox(at, TDVector2(s.hx * FP(2), s.hy * FP(2)));
        c->BodyIfCreated()->SetAngle(s.angleDeg * FP::Deg2Rad);
      }
      ours.push_back(c);

      b2BodyDef def;
      def.position.Set(static_cast<float>(s.x.AsDouble()), static_cast<float>(s.y.AsDouble()));
      // Turning a circle about its own centre changes nothing, so its angle is left out on both
      // sides.
      def.angle = s.circle ? 0.0f : static_cast<float>((s.angleDeg * FP::Deg2Rad).AsDouble());
      b2Body* body = b2.CreateBody(&def);
      b2Fixture* f;
      if (s.circle) {
        b2CircleShape shape;
        shape.m_radius = static_cast<float>(s.radius.AsDouble());
        // CreateFixture clones the shape, so the local one may go out of scope.
        f = body->CreateFixture(&shape, 1.0f);
      } else {
        b2PolygonShape shape;
        shape.SetAsBox(static_cast<float>(s.hx.AsDouble()), static_cast<float>(s.hy.AsDouble()));
        f = body->CreateFixture(&shape, 1.0f);
      }
      theirs.push_back(f);
    }
  }

  // A fixture that is not in the list gives theirs.size(), not -1.
  int IndexOf(const b2Fixture* f) const {
    return static_cast<int>(std::find(theirs.begin(), theirs.end(), f) - theirs.begin());
  }
  int IndexOf(const Collider2D* c) const {
    return static_cast<int>(std::find(ours.begin(), ours.end(), c) - ours.begin());
  }
};

struct ClosestHit final : b2RayCastCallback {
  // Stays null on a miss. Point and normal are then uninitialised, so test this first.
  const b2Fixture* fixture = nullptr;
  b2Vec2 point, normal;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
    fixture = f;
    point = p;
    normal = n;
    // Returning the fraction clips the ray to this hit: after one at 0.6, only nearer shapes are
    // still reported, so the last report is the nearest.
    return fraction;
  }
};

// Every hit along the ray, for telling ties apart.
struct AllHits final : b2RayCastCallback {
  // The distance comes first in the pair so that a plain sort orders hits from near to far.
  std::vector<std::pair<double, const b2Fixture*>> hits;
  b2Vec2 start;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float) override {
    hits.push_back({std::hypot(p.x - start.x, p.y - start.y), f});
    // Returning 1 leaves the ray at full length, so farther shapes are reported too, in no useful
    // order.
    return 1.0f;
  }
};

class Box2DOracleTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(Box2DOracleTest, NearestRayHitsAgree) {
  RandomScene rs(GetParam(), 120);
  BothWorlds w(rs);
  // A seed of its own keeps the rays from replaying the numbers that placed the shapes.
  std::mt19937 rng(GetParam() * 7919u);
  auto coord = [&] { return Q(std::uniform_int_distribution<int>(-4500, 4500)(rng), 100); };
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    TDVector2 a(coord(), coord()), b(coord(), coord());
    auto ours = w.scene.Queries().DetailRaycastNow(a, b, -1);
    b2Vec2 p1(static_cast<float>(a.x.AsDouble()), static_cast<float>(a.y.AsDouble()));
    b2Vec2 p2(static_cast<float>(b.x.AsDouble()), static_cast<float>(b.y.AsDouble()));
    ClosestHit theirs;
    w.b2.RayCast(&theirs, p1, p2);
    // This must stop the test on a mismatch, because the lines below read both hits.
    ASSERT_EQ(ours.has_value(), theirs.fixture != nullptr) << "ray " << i;
    if (!ours) continue;
    ++hits;
    double dx = ours->point.x.AsDouble() - theirs.point.x;
    double dy = ours->point.y.AsDouble() - theirs.point.y;
    EXPECT_LT(std::hypot(dx, dy), Tolerance) << "ray " << i;
    EXPECT_LT(std::hypot(ours->normal.x.AsDouble() - theirs.normal.x, ours->normal.y.AsDouble() - theirs.normal.y),
              Tolerance)
        << "ray " << i;
    int mine = w.IndexOf(ours->col);
    int box2d = w.IndexOf(theirs.fixture);
    if (mine != box2d) {
      // Only a tie between two shapes may pick differently.
      AllHits all;
      all.start = p1;
      w.b2.RayCast(&all, p1, p2);
      std::sort(all.hits.begin(), all.hits.end());
      ASSERT_GE(all.hits.size(), 2u) << "ray " << i;
      // With the two nearest hits at 10.000 and 10.001 either choice is right; at 10.000 and
      // 10.010 the differing pick is an error.
      EXPECT_LT(all.hits[1].first - all.hits[0].first, Tolerance) << "ray " << i;
    }
  }
  EXPECT_GT(hits, 50) << "the scene must be dense enough to test anything";
}

TEST_P(Box2DOracleTest, BoxOverlapsAgree) {
  // The offset gives scenes 101 to 104, apart from the ray test's 1 to 4.
  RandomScene rs(GetParam() + 100u, 120);
  BothWorlds w(rs);
  std::mt19937 rng(GetParam() * 104729u);
  auto coord = [&] { return Q(std::uniform_int_distribution<int>(-4000, 4000)(rng), 100); };
  auto size = [&] { return Q(std::uniform_int_distribution<int>(10, 800)(rng), 100); };
  int found = 0;
  for (int i = 0; i < 200; ++i) {
    TDVector2 at(coord(), coord());
    TDVector2 sz(size(), size());
    FP angle = FP(std::uniform_int_distribution<int>(-180, 180)(rng));
    std::vector<Collider2D*> ours;
    w.scene.Queries().OverlapBoxAll(at, sz, angle, [&](const std::vector<Collider2D*>* c) {
      // A null list leaves ours empty, which then counts as no overlaps.
      if (c) ours = *c;
    }, -1);
    std::vector<int> mine;
    for (Collider2D* c : ours) mine.push_back(w.IndexOf(c));
    // The binary search below needs sorted indices.
    std::sort(mine.begin(), mine.end());

    // The same box in Box2D, turned clockwise by the angle.
    b2PolygonShape query;
    query.SetAsBox(static_cast<float>((sz.x * FP::Half).AsDouble()), static_cast<float>((sz.y * FP::Half).AsDouble()));
    // The query takes degrees and b2Rot radians, so an angle of 90 becomes about -1.571 here.
    b2Transform xf(b2Vec2(static_cast<float>(at.x.AsDouble()), static_cast<float>(at.y.AsDouble())),
                   b2Rot(static_cast<float>(-(angle * FP::Deg2Rad).AsDouble())));
    int box2dCount = 0;
    for (std::size_t k = 0; k < w.theirs.size(); ++k) {
      const b2Fixture* f = w.theirs[k];
      bool theirs = b2TestOverlap(&query, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform());
      bool mineHas = std::binary_search(mine.begin(), mine.end(), static_cast<int>(k));
      box2dCount += theirs ? 1 : 0;
      if (theirs == mineHas) continue;
      // Shapes within the tolerance of touching may go either way: measure the gap between the
      // cores against the two skins.
      b2DistanceInput in;
      in.proxyA.Set(&query, 0);
      in.proxyB.Set(f->GetShape(), 0);
      in.transformA = xf;
      in.transformB = f->GetBody()->GetTransform();
      in.useRadii = false;
      b2SimplexCache cache;
      // A count of zero makes b2Distance start afresh instead of reading the unset cache.
      cache.count = 0;
      b2DistanceOutput out;
      b2Distance(&out, &cache, &in);
      // A circle's core is its centre and its skin the radius; a polygon's skin is 0.01. For a box
      // against a circle of radius 0.5 the skins sum to 0.51, so a core distance of 0.511 is
      // excused and 0.52 is not. Overlapping cores measure 0, which is never within tolerance of
      // the skins, so missing a deep overlap always fails.
      double skins = static_cast<double>(in.proxyA.m_radius) + static_cast<double>(in.proxyB.m_radius);
      EXPECT_LT(std::abs(static_cast<double>(out.distance) - skins), Tolerance)
          << "query " << i << " shape " << k << (theirs ? " missed" : " found in excess");
    }
    found += box2dCount;
  }
  // Counting Box2D's overlaps keeps two empty results from passing as agreement.
  EXPECT_GT(found, 50);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Box2DOracleTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace sim
