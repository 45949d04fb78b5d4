/*
 * Checks fixtures against plain reference computations, comparing raw fixed-point bits wherever
 * rounding could hide a difference. One test holds HalfSum to the ordinary product. A second steps
 * a world of moving and spinning bodies, copies the fat boxes before each step and hands them to a
 * checker that rebuilds the expected boxes from the bodies' sweeps. The last creates, destroys and
 * recreates bodies, then verifies that fixtures, their copied shapes and their broadphase proxies
 * still point at one another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "sim/physics/CircleShape.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/PolygonTools.h"
#include "sim/physics/Settings.h"
#include "sim/physics/World.h"

namespace sim {
namespace {

using namespace pm;

// Both operands become FP before dividing, so Q(1, 3) is a fixed-point third, where the integer
// quotient 1 / 3 would be zero.
FP Q(int a, int b = 1) { return FP(a) / FP(b); }

// Advances the caller's state by a fixed step and scrambles a copy of it, so a fixed starting
// state replays the same values on each run. Unsigned arithmetic makes the wrap-around well
// defined.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

TEST(HalfSumTest, IsTheProductWithHalfForEveryRawValue) {
  const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
  const std::int64_t hi = std::numeric_limits<std::int64_t>::max();
  const std::int64_t edges[] = {0, 1, -1, 2, -2, 3, -3, lo, lo + 1, lo + 2, hi, hi - 1, 0x80000000LL, -0x80000000LL,
                                0x100000000LL, -0x100000000LL, 0x7FFFFFFFLL, -0x7FFFFFFFLL, 0x4000000000000000LL,
                                -0x4000000000000000LL, 0x3FFFFFFFFFFFFFFFLL, -0x3FFFFFFFFFFFFFFFLL};
  // All ordered pairs are tried, including sums beyond 64 bits such as hi + 1. There HalfSum must
  // give the same bits as the wrapped FP expression, not the true mean.
  for (std::int64_t a : edges) {
    for (std::int64_t b : edges) {
      const FP x = FP::FromRaw(a);
      const FP y = FP::FromRaw(b);
      ASSERT_EQ(HalfSum(x, y).RawValue(), ((x + y) * Half()).RawValue()) << a << " " << b;
    }
  }
  std::uint64_t state = 12345;
  for (int i = 0; i < 1000000; ++i) {
    // Full-range raws, and small ones where positions and radii live.
    const std::uint64_t r = SplitMix(state);
    // Even i keeps all 64 bits and odd i only the top 44; i % 4 then picks the sign, so both sizes
    // occur with both signs.
    const FP x = FP::FromRaw(static_cast<std::int64_t>(i % 2 == 0 ? r : r >> 20) * (i % 4 < 2 ? 1 : -1));
    // Every third y is full range. The others keep 40 bits and are never negative, which mixes
    // large with small operands in one sum.
    const FP y = FP::FromRaw(static_cast<std::int64_t>(SplitMix(state) >> (i % 3 == 0 ? 0 : 24)));
    ASSERT_EQ(HalfSum(x, y).RawValue(), ((x + y) * Half()).RawValue()) << x.RawValue() << " " << y.RawValue();
  }
}

// Every fixture's box after a step is the union of its shape's boxes at the step's start and end
// transforms, and a proxy that left its fat box is re-inserted stretched along the motion of the
// box centre; both made here the plain way, through the shape's virtual interface.
void ExpectBoxesFollowTheSweep(const World& world, const std::vector<AABB>& fatBefore, int step) {
  const BroadPhase& broadPhase = world.GetBroadPhase();
  const FP r = Settings::AABBExtension();
  const FP mult = Int(Settings::AABBMultiplier);
  for (const Body* body : world.GetBodies()) {
    if (body->GetType() == BodyType::Static) continue;
    for (const auto& f : body->GetFixtures()) {
      const Shape& shape = f->GetShape();
      const AABB a1 = shape.ComputeAABB(body->GetSweep().StartTransform());
      const AABB a2 = shape.ComputeAABB(body->GetTransform());
      AABB box;
      box.Combine(a1, a2);
      const AABB& got = f->GetAABB();
      ASSERT_EQ(got.LowerBound.x.RawValue(), box.LowerBound.x.RawValue()) << "step " << step << " body " << body->Id();
      ASSERT_EQ(got.LowerBound.y.RawValue(), box.LowerBound.y.RawValue()) << "step " << step << " body " << body->Id();
      ASSERT_EQ(got.UpperBound.x.RawValue(), box.UpperBound.x.RawValue()) << "step " << step << " body " << body->Id();
      ASSERT_EQ(got.UpperBound.y.RawValue(), box.UpperBound.y.RawValue()) << "step " << step << " body " << body->Id();

      const AABB& fat = broadPhase.GetFatAABB(f->ProxyId());
      // Indexed by proxy id, so the snapshot must come from this same world with no proxy created
      // or destroyed since.
      const AABB& old = fatBefore[static_cast<std::size_t>(f->ProxyId())];
      // An unchanged fat box is taken to mean that the proxy stayed in place, which is right only
      // if it still encloses the swept box.
      const bool same = fat.LowerBound == old.LowerBound && fat.UpperBound == old.UpperBound;
      if (same) {
        EXPECT_TRUE(fat.Contains(box)) << "step " << step << " body " << body->Id();
        continue;
      }
      // The motion is that of the box centre, not of the body's position: an off-centre circle on
      // a spinning body moves its box even when the body stays put.
      const TDVector2 d = Sub(a2.Center(), a1.Center());
      AABB want(V(box.LowerBound.x - r, box.LowerBound.y - r), V(box.UpperBound.x + r, box.UpperBound.y + r));
      const TDVector2 md = V(mult * d.x, mult * d.y);
      // Only the side facing the motion is stretched. With the multiplier of 2, d.x = 0.5 raises
      // the upper x by 1 and leaves the lower; d.x = -0.5 lowers the lower x by 1.
      if (md.x < Zero()) want.LowerBound.x = want.LowerBound.x + md.x;
      else want.UpperBound.x = want.UpperBound.x + md.x;
      if (md.y < Zero()) want.LowerBound.y = want.LowerBound.y + md.y;
      else want.UpperBound.y = want.UpperBound.y + md.y;
      ASSERT_EQ(fat.LowerBound.x.RawValue(), want.LowerBound.x.RawValue()) << "step " << step << " body " << body->Id();
      ASSERT_EQ(fat.LowerBound.y.RawValue(), want.LowerBound.y.RawValue()) << "step " << step << " body " << body->Id();
      ASSERT_EQ(fat.UpperBound.x.RawValue(), want.UpperBound.x.RawValue()) << "step " << step << " body " << body->Id();
      ASSERT_EQ(fat.UpperBound.y.RawValue(), want.UpperBound.y.RawValue()) << "step " << step << " body " << body->Id();
    }
  }
}

std::unique_ptr<Shape> Circle(FP radius, TDVector2 at = VZero()) {
  auto c = std::make_unique<CircleShape>(radius, One());
  c->SetPosition(at);
  return c;
}

// The arguments are half extents, so the box is 2 * hx wide and 2 * hy high.
std::unique_ptr<Shape> Box(FP hx, FP hy) {
  return std::make_unique<PolygonShape>(PolygonTools::CreateRectangle(hx, hy), One());
}

TEST(FixtureSyncTest, BoxesFollowTheSweepOfEveryKindOfBody) {
  World world(V(Zero(), Int(-3)));
  struct Kind {
    BodyType type;
    bool fixedRotation;
    FP spin;
    int shapes;  // 0 centred circle, 1 offset circle, 2 box, 3 circle and box, 4 two circles
  };
  const Kind kinds[] = {
      {BodyType::Dynamic, true, Zero(), 0},   {BodyType::Dynamic, false, Q(3), 0},  {BodyType::Dynamic, false, Q(-2), 1},
      {BodyType::Dynamic, true, Zero(), 1},   {BodyType::Dynamic, false, Q(5), 2},  {BodyType::Dynamic, true, Zero(), 2},
      {BodyType::Dynamic, false, Q(1), 3},    {BodyType::Dynamic, false, Q(-4), 4}, {BodyType::Kinematic, false, Q(2), 0},
      {BodyType::Kinematic, false, Q(1), 2},  {BodyType::Kinematic, true, Zero(), 1}, {BodyType::Static, true, Zero(), 2},
  };
  int i = 0;
  // i runs on across the copies, giving 48 bodies. As there are 12 kinds, i % 3 and i % 4 repeat
  // with the kind, so gravity and radius stay tied to it, while angle, damping, place and velocity
  // differ between copies.
  for (int copy = 0; copy < 4; ++copy) {
    for (const Kind& k : kinds) {
      BodyDef def;
      def.type = k.type;
      // Eight columns 3 apart, starting at x = -12, with rows 3 apart going up: i = 9 lands at
      // (-9, 3).
      def.position = V(Int(i % 8) * Int(3) - Int(12), Int(i / 8) * Int(3));
      def.angle = Q(i % 7, 5);
      def.fixedRotation = k.fixedRotation;
      def.ignoreGravity = i % 3 == 0;
      // Spreads velocities over -5.5 to 5.5 in x and -4.5 to 4.5 in y. For i = 1, 37 % 23 - 11 = 3
      // and 53 % 19 - 9 = 6 give (1.5, 3).
      def.linearVelocity = V(Q((i * 37) % 23 - 11, 2), Q((i * 53) % 19 - 9, 2));
      def.angularVelocity = k.spin;
      def.linearDamping = i % 5 == 0 ? Q(1, 10) : Zero();
      Body* b = world.CreateBody(def);
      const FP radius = Q(3 + i % 4, 8);
      switch (k.shapes) {
        case 0: b->CreateFixture(Circle(radius), Zero(), Zero(), false); break;
        case 1: b->CreateFixture(Circle(radius, V(Q(1, 3), Q(-1, 4))), Zero(), Zero(), false); break;
        case 2: b->CreateFixture(Box(radius, Q(1, 3)), Zero(), Zero(), false); break;
        case 3:
          b->CreateFixture(Circle(radius), Zero(), Zero(), false);
          b->CreateFixture(Box(Q(1, 4), radius), Zero(), Zero(), false);
          break;
        default:
          b->CreateFixture(Circle(radius, V(Q(1, 2), Zero())), Zero(), Zero(), false);
          b->CreateFixture(Circle(radius, V(Q(-1, 2), Zero())), Zero(), Zero(), false);
          break;
      }
      ++i;
    }
  }
  const FP dt = Q(1, 50);
  for (int step = 0; step < 200; ++step) {
    std::vector<AABB> fatBefore;
    for (const Body* body : world.GetBodies()) {
      for (const auto& f : body->GetFixtures()) {
        const auto id = static_cast<std::size_t>(f->ProxyId());
        // Proxy ids are tree node ids, which parent nodes use too, so they have gaps and need not
        // come in order; the vector grows to the largest seen.
        if (fatBefore.size() <= id) fatBefore.resize(id + 1);
        fatBefore[id] = world.GetBroadPhase().GetFatAABB(f->ProxyId());
      }
    }
    // Kinematic bodies turn about now and then so that both paths see changing motion.
    for (Body* body : world.GetBodies()) {
      // This has to follow the snapshot and precede the step, so that the step under test sweeps
      // with the reversed velocity. It also happens at step 0.
      if (body->GetType() == BodyType::Kinematic && step % 40 == 0) {
        body->SetLinearVelocity(V(-body->GetLinearVelocity().x, body->GetLinearVelocity().y));
      }
    }
    world.Step(dt);
    ExpectBoxesFollowTheSweep(world, fatBefore, step);
    // A failed ASSERT leaves only the helper that contains it, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
  }
}

TEST(FixtureStorageTest, FixturesKeepTheirShapesOrderAndProxiesAcrossReuse) {
  World world(VZero());
  std::vector<Body*> bodies;
  std::map<std::uint32_t, FP> radii;
  // Body n gets n % 3 + 1 fixtures, and friction records their creation order as 0.1, 0.2, 0.3.
  // For n = 5 that is a dynamic body at (10, 0) with a circle of radius 0.1, a box, and a second
  // such circle shifted by 0.5.
  const auto make = [&](int n) {
    BodyDef def;
    def.type = n % 3 == 0 ? BodyType::Static : BodyType::Dynamic;
    def.position = V(Int(n % 20) * Int(2), Int(n / 20) * Int(2));
    Body* b = world.CreateBody(def);
    radii[b->Id()] = Q(n % 5 + 1, 10);
    // 1 to 3 fixtures: a circle with an offset, a box, a circle.
    for (int k = 0; k <= n % 3; ++k) {
      if (k == 1) b->CreateFixture(Box(Q(1, 4), Q(1, 5)), Q(k + 1, 10), Zero(), false);
      else b->CreateFixture(Circle(Q(n % 5 + 1, 10), V(Q(k, 4), Zero())), Q(k + 1, 10), Zero(), false);
    }
    bodies.push_back(b);
  };
  const auto check = [&](const Body* b) {
    int k = 0;
    std::size_t n = 0;
    for (const auto& f : b->GetFixtures()) {
      ASSERT_TRUE(f);
      // The element must act as an owning pointer would: get() and dereferencing have to name the
      // same fixture.
      EXPECT_EQ(f.get(), &*f);
      EXPECT_EQ(f->GetBody(), b);
      EXPECT_EQ(f->Friction(), Q(k + 1, 10));
      EXPECT_EQ(f->GetType(), k == 1 ? ShapeType::Polygon : ShapeType::Circle);
      if (k != 1) {
        // The circle the fixture keeps is a copy of the one it was given.
        const auto& circle = static_cast<const CircleShape&>(f->GetShape());
        EXPECT_EQ(circle.Position(), V(Q(k, 4), Zero()));
        EXPECT_EQ(circle.Radius(), radii.at(b->Id()));
        EXPECT_EQ(circle.Density(), One());
      }
      // The proxy's user data is the fixture's address, so a fixture that changed place in
      // storage, or a slot reused without updating its proxy, shows up here.
      EXPECT_EQ(world.GetBroadPhase().GetUserData(f->ProxyId()), f.get());
      ++k;
      ++n;
    }
    EXPECT_EQ(n, b->GetFixtures().size());
    EXPECT_EQ(b->GetFirstFixture(), b->GetFixtures().begin()->get());
  };
  for (int n = 0; n < 150; ++n) make(n);  // several blocks of fixtures
  for (int s = 0; s < 3; ++s) world.Step(Q(1, 50));
  // Destroy every other body; the new ones take the freed fixture slots.
  std::vector<Body*> kept;
  // Bodies with one, two and three fixtures are all among those destroyed, which frees runs of
  // different lengths. The destroyed pointers are dropped from the list and not used again.
  for (std::size_t j = 0; j < bodies.size(); ++j) {
    if (j % 2 == 0) world.DestroyBody(bodies[j]);
    else kept.push_back(bodies[j]);
  }
  bodies = kept;
  for (int n = 150; n < 260; ++n) make(n);
  for (int s = 0; s < 3; ++s) world.Step(Q(1, 50));
  int proxies = 0;
  for (const Body* b : world.GetBodies()) {
    check(b);
    proxies += static_cast<int>(b->GetFixtures().size());
  }
  // The 185 surviving bodies hold 369 fixtures; a proxy left behind by a destroyed body would make
  // the broadphase count larger.
  EXPECT_EQ(world.GetBroadPhase().GetProxyCount(), proxies);
}

}  // namespace
}  // namespace sim
