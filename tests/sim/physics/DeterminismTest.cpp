#include <gtest/gtest.h>

#include <cstdint>

#include "sim/physics/PhysicsTestScene.h"

namespace sim {
namespace {

using test::P;
using test::Q;
using test::Scene;

// Pushes the body it belongs to away from whatever it hits, so that the order and content of
// contact reports feed back into the simulation.
struct Bouncer final : ITandemCollideProcess {
  Body* self = nullptr;
  int hits = 0;
  void Push(const TDCollision2D& other) {
    ++hits;
    if (self == nullptr || other.contacts.empty()) return;
    TDVector2 v = self->GetLinearVelocity();
    self->SetLinearVelocity(v + other.contacts[0].normal * Q(1, 4) + TDVector2(FP::Zero, FP(hits % 3)));
  }
  void OnSyncedCollisionEnter(const TDCollision2D& o) override { Push(o); }
  void OnSyncedCollisionStay(const TDCollision2D&) override {}
  void OnSyncedCollisionExit(const TDCollision2D&) override { ++hits; }
  void OnSyncedTriggerEnter(const TDCollision2D& o) override { Push(o); }
  void OnSyncedTriggerStay(const TDCollision2D&) override { ++hits; }
  void OnSyncedTriggerExit(const TDCollision2D&) override { ++hits; }
};

// An arena with walls, a sensor, a kinematic sweeper and 40 dynamic circles and boxes, some of
// which rotate and fall.
struct Arena {
  Scene scene;
  std::vector<std::unique_ptr<Bouncer>> bouncers;
  Body* sweeper = nullptr;

  explicit Arena(bool async) : scene(async, TDVector2(FP::Zero, FP(-10))) {
    scene.AddBox(P(0, -20), P(42, 2));
    scene.AddBox(P(0, 20), P(42, 2));
    scene.AddBox(P(-20, 0), P(2, 42));
    scene.AddBox(P(20, 0), P(2, 42));
    scene.AddBox(P(3, 2), TDVector2(FP(6), Q(1, 2)));
    scene.AddBox(P(-6, -8), P(4, 4), test::Opt().Trigger());
    sweeper = scene.AddBox(P(0, -12), TDVector2(FP(8), Q(1, 2)), test::Opt().Rb(test::Kinematic())).GetBody();
    for (int i = 0; i < 40; ++i) {
      auto b = std::make_unique<Bouncer>();
      RigidBody2DSettings rb = test::Dynamic(Q(1 + i % 4, 2), i % 3 != 0);
      rb.useGravity = i % 2 == 0;
      rb.linearDrag = i % 5 == 0 ? Q(1, 10) : FP::Zero;
      TDVector2 at = P(-15 + (i % 8) * 4, -10 + (i / 8) * 5);
      auto opt = test::Opt().Rb(rb).Listen({b.get()});
      Collider2D& c = i % 2 == 0 ? static_cast<Collider2D&>(scene.AddCircle(at, Q(3 + i % 5, 8), opt))
                                 : static_cast<Collider2D&>(scene.AddBox(at, TDVector2(Q(4 + i % 3, 4), Q(3, 4)), opt));
      b->self = c.GetBody();
      b->self->SetLinearVelocity(TDVector2(Q((i * 37) % 23 - 11, 2), Q((i * 53) % 19 - 9, 2)));
      bouncers.push_back(std::move(b));
    }
  }

  void Tick(int t) {
    scene.Tick([&] { sweeper->SetLinearVelocity(TDVector2(t % 100 < 50 ? FP(4) : FP(-4), FP::Zero)); });
  }

  // FNV-1a over the raw bits of every body's state, in world order.
  std::uint64_t Hash() const {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](FP v) {
      std::uint64_t r = static_cast<std::uint64_t>(v.RawValue());
      for (int i = 0; i < 8; ++i) {
        h ^= (r >> (8 * i)) & 0xFF;
        h *= 1099511628211ULL;
      }
    };
    for (const Body* b : scene.manager->GetWorld()->GetBodies()) {
      mix(b->GetPosition().x);
      mix(b->GetPosition().y);
      mix(b->GetAngle());
      mix(b->GetLinearVelocity().x);
      mix(b->GetLinearVelocity().y);
      mix(b->GetAngularVelocity());
    }
    for (const auto& b : bouncers) mix(FP(b->hits));
    return h;
  }
};

std::vector<std::uint64_t> RunArena(bool async, int ticks) {
  Arena arena(async);
  std::vector<std::uint64_t> hashes;
  for (int t = 0; t < ticks; ++t) {
    arena.Tick(t);
    hashes.push_back(arena.Hash());
  }
  return hashes;
}

constexpr int Ticks = 300;

TEST(DeterminismTest, SameScenarioTwiceGivesTheSameBits) {
  auto first = RunArena(false, Ticks);
  auto second = RunArena(false, Ticks);
  EXPECT_EQ(first, second);
  // Nothing has come to rest: the states keep changing.
  EXPECT_NE(first[Ticks - 2], first[Ticks - 1]);
}

TEST(DeterminismTest, WallsKeepTheBodiesIn) {
  Arena arena(false);
  for (int t = 0; t < Ticks; ++t) arena.Tick(t);
  for (const auto& b : arena.bouncers) {
    EXPECT_LT(FP::Abs(b->self->GetPosition().x), FP(19));
    EXPECT_LT(FP::Abs(b->self->GetPosition().y), FP(19));
  }
}

TEST(DeterminismTest, TwoWorldsSideBySideStayIdentical) {
  Arena a(true);
  Arena b(true);
  for (int t = 0; t < Ticks; ++t) {
    a.Tick(t);
    b.Tick(t);
    ASSERT_EQ(a.Hash(), b.Hash()) << "tick " << t;
    ASSERT_EQ(a.scene.manager->GetChecksumText(), b.scene.manager->GetChecksumText()) << "tick " << t;
  }
}

// The same bits in every build (debug and optimised, with or without sanitizers). A change here
// means the simulation changed: every peer must run the same build of it.
TEST(DeterminismTest, GoldenHash) {
  auto hashes = RunArena(false, Ticks);
  EXPECT_EQ(hashes.back(), 0xa3794feb581f6365ULL) << std::hex << hashes.back();
  auto queued = RunArena(true, Ticks);
  EXPECT_EQ(queued.back(), 0xb1f3bb1dfb77e4c8ULL) << std::hex << queued.back();
}

// A packed crowd: 60 round chasers pressing on 4 held round bodies and a wall, two in three of
// them with a frozen rotation, the rest free to spin. Crowds of bodies that do not rotate take
// the solver's shortest paths; their neighbours that spin take the general ones.
std::uint64_t RunCrowd(int ticks) {
  Scene scene;
  scene.AddBox(P(0, -6), P(30, 1));
  std::vector<Body*> held;
  std::vector<Body*> chasers;
  for (int i = 0; i < 4; ++i) {
    held.push_back(scene.AddCircle(P(i % 2 == 0 ? -2 : 2, i < 2 ? -2 : 2), Q(1, 2), test::Opt().Rb(test::Dynamic(FP(4))))
                       .GetBody());
  }
  for (int i = 0; i < 60; ++i) {
    const TDVector2 at = P(-12 + (i % 10) * 3, -4 + (i / 10) * 2) + TDVector2(Q(i % 7, 10), Q(i % 5, 10));
    auto rb = test::Dynamic(Q(1 + i % 3, 2), i % 3 != 0);
    chasers.push_back(scene.AddCircle(at, Q(7 + i % 4, 20), test::Opt().Rb(rb)).GetBody());
  }
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](FP v) {
    h ^= static_cast<std::uint64_t>(v.RawValue());
    h *= 1099511628211ULL;
  };
  for (int t = 0; t < ticks; ++t) {
    scene.Tick([&] {
      for (Body* b : held) b->SetLinearVelocity(TDVector2());
      for (Body* b : chasers) {
        TDVector2 to = held[0]->GetPosition() - b->GetPosition();
        for (Body* target : held) {
          const TDVector2 d = target->GetPosition() - b->GetPosition();
          if (d.LengthSquared() < to.LengthSquared()) to = d;
        }
        b->SetLinearVelocity(TDVector2::Normalize(to) * FP(3));
      }
    });
    for (const Body* b : scene.GetWorld().GetBodies()) {
      mix(b->GetPosition().x);
      mix(b->GetPosition().y);
      mix(b->GetAngle());
      mix(b->GetLinearVelocity().x);
      mix(b->GetLinearVelocity().y);
      mix(b->GetAngularVelocity());
    }
  }
  return h;
}

TEST(DeterminismTest, CrowdGoldenHash) {
  const std::uint64_t hash = RunCrowd(Ticks);
  EXPECT_EQ(hash, 0x56a4d69ac4b41c05ULL) << std::hex << hash;
}

}  // namespace
}  // namespace sim
