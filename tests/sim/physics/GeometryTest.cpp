/*
 * Pins the collision geometry with small cases worked out by hand and with comparisons between two
 * ways of reaching one answer. The first tests fix which boundaries count as inside for boxes,
 * circles, polygons and rays, and in which order intersection points are reported. The later ones
 * take the overlap test, which avoids the full distance computation, and hold it to the distance
 * result, first raw unit by raw unit across the touching distance and then over random shapes and
 * placements. Results are compared exactly where the arithmetic is exact, and within a small
 * epsilon where a root or trigonometry rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "sim/physics/AABB.h"
#include "sim/physics/CircleShape.h"
#include "sim/physics/CollideUtil.h"
#include "sim/physics/Distance.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/PolygonTools.h"
#include "sim/physics/Settings.h"
#include "sim/physics/PhysicsTestScene.h"

namespace sim {
namespace {

using test::P;
using test::Pq;
using test::Q;

TEST(AABBTest, OverlapTable) {
  struct Case {
    const char* name;
    AABB a, b;
    bool overlap;
  };
  // Touching edges and corners count as overlap, with no tolerance beyond that: the gap in x is a
  // single raw unit past 1 and already separates the boxes.
  const Case cases[] = {
      {"shared edge", AABB(P(0, 0), P(1, 1)), AABB(P(1, 0), P(2, 1)), true},
      {"shared corner", AABB(P(0, 0), P(1, 1)), AABB(P(1, 1), P(2, 2)), true},
      {"inside", AABB(P(0, 0), P(4, 4)), AABB(P(1, 1), P(2, 2)), true},
      {"gap in x", AABB(P(0, 0), P(1, 1)), AABB(TDVector2(FP::FromRaw(FP::ONE + 1), FP(0)), P(2, 1)), false},
      {"gap in y", AABB(P(0, 0), P(1, 1)), AABB(P(0, 2), P(1, 3)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AABB::TestOverlap(c.a, c.b), c.overlap) << c.name;
    EXPECT_EQ(AABB::TestOverlap(c.b, c.a), c.overlap) << c.name;
  }
}

TEST(AABBTest, ContainsAndMeasures) {
  // Built from a centre, a full width and a full height: 4 by 2 about the origin reaches from (-2,
  // -1) to (2, 1).
  AABB box(P(0, 0), FP(4), FP(2));
  EXPECT_EQ(box.LowerBound, P(-2, -1));
  EXPECT_EQ(box.UpperBound, P(2, 1));
  EXPECT_EQ(box.Center(), P(0, 0));
  EXPECT_EQ(box.Size(), P(4, 2));
  EXPECT_EQ(box.Width(), FP(4));
  EXPECT_EQ(box.Height(), FP(2));
  EXPECT_TRUE(box.Contains(P(0, 0)));
  EXPECT_FALSE(box.Contains(P(2, 0))) << "a point on the boundary is outside";
  // 256 raw units inside the edge still counts as outside. A point has to clear the boundary by
  // more than an epsilon, whereas a contained box may share it.
  EXPECT_FALSE(box.Contains(TDVector2(FP::FromRaw(2 * FP::ONE - 0x100), FP(0)))) << "within the epsilon";
  EXPECT_TRUE(box.Contains(AABB(P(-2, -1), P(2, 1)))) << "boundaries included";
  EXPECT_FALSE(box.Contains(AABB(P(-2, -1), P(3, 1))));
  // Odd widths use FP division by two.
  AABB odd(P(0, 0), Q(1, 3), FP(1));
  EXPECT_EQ(odd.UpperBound.x, Q(1, 3) / FP(2));
}

TEST(PolygonToolsTest, RectangleCornersAndTurn) {
  auto v = PolygonTools::CreateRectangle(FP(2), FP(1));
  ASSERT_EQ(v.size(), 4u);
  // Corners run counter-clockwise from the lower left. Polygon code that derives normals from
  // edges depends on this order.
  EXPECT_EQ(v[0], P(-2, -1));
  EXPECT_EQ(v[1], P(2, -1));
  EXPECT_EQ(v[2], P(2, 1));
  EXPECT_EQ(v[3], P(-2, 1));
  // Turned about the origin; the centre argument does not move the corners.
  auto turned = PolygonTools::CreateRectangle(FP(2), FP(1), P(100, 100), FP::Pi);
  pm::Rot q = pm::Rot::FromAngle(FP::Pi);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(turned[i], pm::Mul(q, v[i])) << i;
  // A half turn takes (-2, -1) to about (2, 1). It is compared within a tolerance because
  // fixed-point trigonometry need not be exact.
  EXPECT_LT(FP::Abs(turned[0].x - FP(2)), FP::EN3);
}

TEST(CollideUtilTest, CircleCircleIntersections) {
  std::vector<TDVector2> points;
  // Tangent circles: one point, exactly between the centres.
  EXPECT_EQ(CollideUtil::FindCircleCircleIntersections(P(0, 0), FP(1), P(2, 0), FP(1), points), 1);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0], P(1, 0));

  points.clear();
  // The centres are 1.5 apart and both radii are 1, so the points lie at x = 0.75 with y = -0.66
  // and 0.66, from the square root of 1 - 0.5625.
  EXPECT_EQ(CollideUtil::FindCircleCircleIntersections(P(0, 0), FP(1), Pq(3, 0, 2), FP(1), points), 2);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, points[1].x);
  EXPECT_EQ(points[0].y, -points[1].y) << "symmetric about the line of centres";
  EXPECT_EQ(points[0].x, Q(3, 4));
  EXPECT_LT(points[0].y, FP(0)) << "the first point lies clockwise of the centre line";

  struct NoPoint {
    const char* name;
    TDVector2 c0;
    FP r0;
    TDVector2 c1;
    FP r1;
  };
  // Identical circles share infinitely many points, yet must report none, just like circles too
  // far apart or one well inside the other (3 exceeds 0.5 + 1).
  const NoPoint none[] = {
      {"same circle", P(1, 1), FP(1), P(1, 1), FP(1)},
      {"apart", P(0, 0), FP(1), P(3, 0), FP(1)},
      {"one inside the other", P(0, 0), FP(3), Pq(1, 0, 2), FP(1)},
  };
  for (const NoPoint& c : none) {
    points.clear();
    EXPECT_EQ(CollideUtil::FindCircleCircleIntersections(c.c0, c.r0, c.c1, c.r1, points), 0) << c.name;
    EXPECT_TRUE(points.empty()) << c.name;
  }
}

TEST(CollideUtilTest, InnerTangentCirclesWhoseSquareRoundsBelowZeroGiveTheTouchingPoint) {
  // These used to throw: r0^2 - a^2 came out a few raw units below zero.
  struct Case {
    std::int64_t cx, cy, r0, r1;
  };
  // Values are raw units. In the first row the centres are about 511473125 apart, which is also r0
  // - r1 = 2045892500 - 1534419375: the smaller circle touches the larger from within, and
  // rounding decides the sign of the square.
  const Case cases[] = {
      {330382100, 390451572, 2045892500, 1534419375},
      {330382100, 390451572, 4091785000, 3580311875},
      {660764199, 390451572, 3070014340, 2302510755},
  };
  for (const Case& c : cases) {
    std::vector<TDVector2> points;
    const TDVector2 c1(FP::FromRaw(c.cx), FP::FromRaw(c.cy));
    // Starts at a count no call returns, so that a throw also fails the check on n.
    int n = -1;
    EXPECT_NO_THROW(n = CollideUtil::FindCircleCircleIntersections(P(0, 0), FP::FromRaw(c.r0), c1, FP::FromRaw(c.r1),
                                                                    points))
        << c.cx;
    ASSERT_EQ(n, 2) << c.cx;
    EXPECT_EQ(points[0], points[1]) << "one touching point, twice";
  }
}

TEST(CollideUtilTest, StartPointSearchTable) {
  // Points on the unit circle about the origin; start at (1, 0).
  const TDVector2 cw45 = TDVector2(FP(1), FP(-1));
  const TDVector2 ccw45 = TDVector2(FP(1), FP(1));
  const TDVector2 cw135 = TDVector2(FP(-1), FP(-1));
  // Seen from the origin these directions lie at +45, -135 and -45 degrees from the start. The
  // list is deliberately not sorted by angle, so picking by list position would fail.
  const std::vector<TDVector2> pts = {ccw45, cw135, cw45};
  struct Case {
    const char* name;
    FP angle;
    bool nearest;
    bool found;
    TDVector2 point;
    int degrees;  // expected swept angle, rounded
  };
  // The sign of the angle gives the direction and its size the limit. At +180 the furthest point
  // is the one at 45, because the one at -135 would take 225 degrees counter-clockwise.
  const Case cases[] = {
      {"-90 picks clockwise points", FP(-90), true, true, cw45, -45},
      {"+90 picks counter-clockwise points", FP(90), true, true, ccw45, 45},
      {"-180 furthest", FP(-180), false, true, cw135, -135},
      {"+180 furthest", FP(180), false, true, ccw45, 45},
      {"-30 finds nothing", FP(-30), true, false, P(0, 0), 0},
      {"0 finds nothing", FP(0), true, false, P(0, 0), 0},
  };
  for (const Case& c : cases) {
    // Both outputs are preset to 7 so that a search that finds nothing is seen to reset them to
    // zero.
    TDVector2 point = P(7, 7);
    FP delta = FP(7);
    bool found = c.nearest ? CollideUtil::FindCircleNearestStartPoint(P(0, 0), P(1, 0), c.angle, pts, point, delta)
                           : CollideUtil::FindCircleFurthestStartPoint(P(0, 0), P(1, 0), c.angle, pts, point, delta);
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(point, c.point) << c.name;
    EXPECT_EQ(FP::Round(delta).AsInt(), c.degrees) << c.name;
  }
  // A point exactly at start counts as zero degrees, in either direction.
  TDVector2 point;
  FP delta;
  std::vector<TDVector2> atStart = {P(1, 0)};
  EXPECT_TRUE(CollideUtil::FindCircleNearestStartPoint(P(0, 0), P(1, 0), FP(-90), atStart, point, delta));
  EXPECT_EQ(point, P(1, 0));
  EXPECT_EQ(delta, FP(0));
}

TEST(CollideUtilTest, CircleLineIntersections) {
  std::vector<TDVector2> pts;
  EXPECT_EQ(CollideUtil::CircleLineIntersectionPoint(P(-2, 0), P(2, 0), P(0, 0), FP(1), pts), 2);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], P(-1, 0)) << "nearer to the first point first";
  EXPECT_EQ(pts[1], P(1, 0));
  pts.clear();
  EXPECT_EQ(CollideUtil::CircleLineIntersectionPoint(P(-2, 1), P(2, 1), P(0, 0), FP(1), pts), 1) << "tangent";
  EXPECT_EQ(pts[0], P(0, 1));
  pts.clear();
  // Only hits between the two given points count: from the centre towards (2, 0) the circle is met
  // at (1, 0), and the hit at (-1, 0) behind the start is left out.
  EXPECT_EQ(CollideUtil::CircleLineIntersectionPoint(P(0, 0), P(2, 0), P(0, 0), FP(1), pts), 1) << "from inside";
  EXPECT_EQ(pts[0], P(1, 0));
  pts.clear();
  EXPECT_EQ(CollideUtil::CircleLineIntersectionPoint(P(-2, 2), P(2, 2), P(0, 0), FP(1), pts), 0);
  // Two equal points give no direction, so the answer is zero points rather than a division by
  // zero.
  EXPECT_EQ(CollideUtil::CircleLineIntersectionPoint(P(1, 1), P(1, 1), P(0, 0), FP(1), pts), 0) << "degenerate";
}

TEST(ShapeTest, PolygonNormalsMassAndPointTest) {
  PolygonShape box(PolygonTools::CreateRectangle(FP(1), FP(2)), FP(1));
  EXPECT_EQ(box.Radius(), FP::FromRaw(0x28F5C28));
  // Normal i belongs to the edge from corner i to corner i + 1 and points outward, so the bottom
  // edge comes first with (0, -1).
  EXPECT_EQ(box.Normals()[0], P(0, -1));
  EXPECT_EQ(box.Normals()[1], P(1, 0));
  MassData md = box.ComputeMass();
  // Half extents 1 and 2 make a 2 by 4 box, whose area 8 at density 1 is the mass.
  EXPECT_EQ(md.mass, FP(8));
  EXPECT_LT(FP::Abs(md.center.x), FP::EN8);
  EXPECT_LT(FP::Abs(md.center.y), FP::EN8);
  // I = m (w^2 + h^2) / 12 = 8 * (4 + 16) / 12.
  EXPECT_LT(FP::Abs(md.I - Q(160, 12)), FP::EN6);
  pm::Transform xf = pm::Transform::Make(P(10, 0), FP(0));
  EXPECT_TRUE(box.TestPoint(xf, P(10, 0)));
  EXPECT_TRUE(box.TestPoint(xf, P(11, 2))) << "corner";
  EXPECT_FALSE(box.TestPoint(xf, P(12, 0)));
}

TEST(ShapeTest, RaysFromInsideDoNotHit) {
  PolygonShape box(PolygonTools::CreateRectangle(FP(1), FP(1)), FP(1));
  CircleShape circle(FP(1), FP(1));
  pm::Transform xf = pm::Transform::Identity();
  RayCastOutput out;
  EXPECT_FALSE(box.RayCast(out, RayCastInput{P(0, 0), P(5, 0), FP(1)}, xf));
  EXPECT_FALSE(circle.RayCast(out, RayCastInput{P(0, 0), P(5, 0), FP(1)}, xf));
  ASSERT_TRUE(box.RayCast(out, RayCastInput{P(-5, 0), P(5, 0), FP(1)}, xf));
  // The ray covers 10 units and meets the face at x = -1 after 4 of them. The exact 0.4 also shows
  // that the skin radius does not bring the hit forward.
  EXPECT_EQ(out.fraction, Q(4, 10));
  EXPECT_EQ(out.normal, P(-1, 0));
  ASSERT_TRUE(circle.RayCast(out, RayCastInput{P(0, -5), P(0, 5), FP(1)}, xf));
  // The circle's hit goes through a square root, so the fraction is compared within an epsilon.
  EXPECT_LT(FP::Abs(out.fraction - Q(4, 10)), FP::EN8);
  EXPECT_EQ(out.normal, P(0, -1));
}

TEST(DistanceTest, OverlapIncludesTheSkinRadius) {
  PolygonShape a(PolygonTools::CreateRectangle(FP(1), FP(1)), FP(1));
  PolygonShape b(PolygonTools::CreateRectangle(FP(1), FP(1)), FP(1));
  CircleShape c(FP(1), FP(1));
  // Takes hundredths of a unit. The boxes touch at 200 and each skin adds just under 0.01, so 201
  // still overlaps and 203 does not.
  auto at = [](int x100) { return pm::Transform::Make(TDVector2(Q(x100, 100), FP(0)), FP(0)); };
  EXPECT_TRUE(TestOverlap(a, at(0), b, at(200))) << "touching";
  EXPECT_TRUE(TestOverlap(a, at(0), b, at(201))) << "a gap inside both skins";
  EXPECT_FALSE(TestOverlap(a, at(0), b, at(203))) << "a gap beyond the skins";
  EXPECT_TRUE(TestOverlap(a, at(0), c, at(150)));
  EXPECT_FALSE(TestOverlap(a, at(0), c, at(205)));
  EXPECT_TRUE(TestOverlap(c, at(0), c, at(199)));
}

// The overlap test skips the root of the distance; it must agree with the distance it stands for
// at every raw step across the touching distance.
TEST(DistanceTest, OverlapAgreesWithTheDistanceAtTheBoundary) {
  PolygonShape a(PolygonTools::CreateRectangle(FP(1), FP(1)), FP(1));
  CircleShape c(Q(1, 2), FP(1));
  // For the circle the boundary lies at the box's half width plus both radii plus the tolerance,
  // since its centre at y = 1/3 faces the flat side and the gap is purely along x.
  const FP skins = a.Radius() + c.Radius() + Settings::OverlapTolerance();
  const std::int64_t touch = (FP(1) + skins).RawValue();
  int flips = 0;
  bool last = true;
  for (std::int64_t raw = touch - 40; raw <= touch + 40; ++raw) {
    for (const Shape* other : {static_cast<const Shape*>(&a), static_cast<const Shape*>(&c)}) {
      pm::Transform xfA = pm::Transform::Identity();
      std::int64_t offset = other == &a ? raw + (FP(1) - c.Radius()).RawValue() : raw;
      pm::Transform xfB = pm::Transform::Make(TDVector2(FP::FromRaw(offset), Q(1, 3)), FP(0));
      DistanceInput in;
      in.proxyA.Set(a);
      in.proxyB.Set(*other);
      in.transformA = xfA;
      in.transformB = xfB;
      in.useRadii = true;
      // A fresh cache for each call, so that no result is warm-started from the previous position.
      SimplexCache cache;
      DistanceOutput out;
      Distance(out, cache, in);
      bool expected = out.distance < Settings::OverlapTolerance();
      bool got = TestOverlap(a, xfA, *other, xfB);
      EXPECT_EQ(got, expected) << raw;
      if (other == &c) {
        // Flips are counted for the circle only. The sweep starts overlapping, hence last = true,
        // and exactly one change means the answer goes from true to false without wavering at the
        // boundary.
        if (got != last) ++flips;
        last = got;
      }
    }
  }
  EXPECT_EQ(flips, 1) << "the sweep crosses the boundary once";
}


// Clear cases are answered by separating axes instead of GJK: across random triangles, boxes,
// clockwise and bow-tie quadrilaterals and circles, at random places and in fine sweeps through
// the touching distance (where the margin hands the answer back to GJK), both must agree.
TEST(DistanceTest, QuickAnswersAgreeWithGjk) {
  // The seed is fixed, but the standard leaves the distribution's algorithm to the library, so the
  // shapes may differ between platforms. The test therefore relies on agreement alone and not on
  // recorded values.
  std::mt19937 rng(20261227);
  auto raw = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
  // Takes bounds in whole units and draws any raw value between them, so arbitrary fractions
  // occur, not just round numbers.
  auto unit = [&](int lo, int hi) { return FP::FromRaw(raw(std::int64_t{lo} << 32, std::int64_t{hi} << 32)); };
  std::vector<std::unique_ptr<Shape>> shapes;
  for (int i = 0; i < 12; ++i) {
    // The added 1/20 keeps a draw of zero from producing a flat shape.
    const FP hx = unit(0, 2) + Q(1, 20);
    const FP hy = unit(0, 2) + Q(1, 20);
    shapes.push_back(std::make_unique<PolygonShape>(PolygonTools::CreateRectangle(hx, hy), FP(1)));
    std::array<TDVector2, 3> tri{TDVector2(-hx, -hy), TDVector2(hx, -hy), TDVector2(unit(-1, 1), hy)};
    shapes.push_back(std::make_unique<PolygonShape>(tri, FP(1)));
    std::reverse(tri.begin(), tri.end());
    shapes.push_back(std::make_unique<PolygonShape>(tri, FP(1)));  // clockwise
    std::array<TDVector2, 4> quad{TDVector2(-hx, hy), TDVector2(hx, hy), TDVector2(hx, -hy), TDVector2(-hx, -hy)};
    shapes.push_back(std::make_unique<PolygonShape>(quad, FP(1)));  // clockwise
    // Exchanging the two right-hand corners turns both horizontal edges into diagonals that cross,
    // so the outline intersects itself.
    std::swap(quad[1], quad[2]);
    shapes.push_back(std::make_unique<PolygonShape>(quad, FP(1)));  // bow tie
    shapes.push_back(std::make_unique<CircleShape>(unit(0, 1) + Q(1, 20), FP(1)));
  }
  // A third of the shapes unturned: there the bound on an edge's length is exact.
  auto place = [&](TDVector2 at) { return pm::Transform::Make(at, raw(0, 2) == 0 ? FP::Zero : unit(-4, 4)); };
  int checked = 0;
  // A failed ASSERT returns from this lambda only, so the loops go on and checked counts just the
  // comparisons that agreed.
  auto check = [&](const Shape& a, const pm::Transform& xfA, const Shape& b, const pm::Transform& xfB) {
    ASSERT_EQ(TestOverlap(a, xfA, b, xfB), TestOverlapByDistance(a, xfA, b, xfB))
        << checked << ": " << xfB.p.x.RawValue() << ", " << xfB.p.y.RawValue();
    ++checked;
  };
  for (int n = 0; n < 6000; ++n) {
    const Shape& a = *shapes[static_cast<std::size_t>(raw(0, static_cast<std::int64_t>(shapes.size()) - 1))];
    const Shape& b = *shapes[static_cast<std::size_t>(raw(0, static_cast<std::int64_t>(shapes.size()) - 1))];
    const TDVector2 origin(unit(-50, 50), unit(-50, 50));
    const pm::Transform xfA = place(origin);
    check(a, xfA, b, place(origin + TDVector2(unit(-4, 4), unit(-4, 4))));
    if (n % 6 != 0) continue;
    // Along a random direction: find the first step clear of GJK's overlap, then sweep finely
    // around it.
    const pm::Transform turned = place(origin);
    // The x axis of a random rotation serves as a direction of unit length; about one time in
    // three it is the world x axis itself.
    const TDVector2 dir = place(TDVector2()).q.XAxis();
    FP d = FP::Zero;
    while (TestOverlapByDistance(a, xfA, b, pm::Transform{origin + dir * d, turned.q}) && d < FP(8)) d += Q(1, 50);
    auto at = [&](FP t) { return pm::Transform{origin + dir * t, turned.q}; };
    // Once the walk has taken a step, lo is its last overlapping position and hi its first clear
    // one. Halving the 1/50 between them about 27 times leaves them one raw unit apart at GJK's
    // own boundary.
    FP lo = d - Q(1, 50);
    FP hi = d;
    while ((hi - lo).RawValue() > 1) {
      const FP mid = FP::FromRaw(lo.RawValue() + (hi - lo).RawValue() / 2);
      (TestOverlapByDistance(a, xfA, b, at(mid)) ? lo : hi) = mid;
    }
    // Three widths of sweep: 64 raw units either side of the boundary, then about 0.001 of a unit,
    // then 1/32 of a unit around the coarse step d. The wider ones reach the places where the
    // quick answer takes over from GJK.
    for (std::int64_t step = -64; step <= 64; ++step) {
      check(a, xfA, b, at(hi + FP::FromRaw(step)));
      check(a, xfA, b, at(hi + FP::FromRaw(step << 16)));
      check(a, xfA, b, at(d + FP::FromRaw(step << 21)));
    }
  }
  // Far out the answer is GJK's alone.
  const pm::Transform far = pm::Transform::Make(TDVector2(FP(70000), FP(0)), FP(0));
  check(*shapes[0], far, *shapes[0], pm::Transform::Make(TDVector2(FP(70000) + Q(1, 100), FP(0)), FP(0)));
}

}  // namespace
}  // namespace sim
