// The physics world against Box2D 2.4 on one scene: 2,000 static boxes and 200 moving circles.
// Ray casts and box overlaps per second on both, in the same run, and the step time with 200
// dynamic bodies; and the step of the battle's crowd (100 chasers pressing on 4 heroes). The
// summary at the end gives each of ours as a ratio of Box2D's time.
// Our step also reports its heap allocations per step (this program replaces the global
// operator new to count them; Box2D allocates through malloc): the solver keeps its scratch, so
// what is left is the contact pool growing to a new highest count of contacts.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/CountingNew.h"
#include "common/RatioRuns.h"
#include "sim/physics/Collider2D.h"
#include "sim/physics/Physics2DWorldManager.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/PolygonTools.h"


namespace {

using namespace sim;

// Each measure is a pair of benchmarks named BM_..._Ours and BM_..._Box2D, and both halves read
// one scene that is built on first use. Scene values are made as FP and converted to float for
// Box2D, so both worlds start from the same geometry up to float rounding. The queries and the
// plain step share one scene and the crowd step has another. Steps move the bodies for good, so
// what runs later sees the scene as earlier steps left it. RatioReporter gathers the times by name
// as the runs finish and divides them at the end.
FP Q(int a, int b) { return FP(a) / FP(b); }

struct Owner final : IColliderOwner {
  std::uint64_t handle = 0;
  TDVector2 position;
  std::optional<RigidBody2DSettings> rb;
  std::uint64_t GetObjectHandle() const override { return handle; }
  std::string GetObjectName() const override { return "bench"; }
  int GetObjectLayer() const override { return 0; }
  TDVector2 GetTransformPosition() const override { return position; }
  std::optional<RigidBody2DSettings> GetRigidBody() const override { return rb; }
  Collider2D* FindAncestorCollider() const override { return nullptr; }
  void GetCollideProcesses(std::vector<ITandemCollideProcess*>&) const override {}
  void LogError(const std::string&) const override {}
};

float F(FP v) { return static_cast<float>(v.AsDouble()); }

struct Ray {
  TDVector2 a, b;
  // The same segment as a and b, converted while the scene is built so that no conversion falls
  // inside a timed loop.
  b2Vec2 p1, p2;
};

struct QueryBox {
  TDVector2 center, size;
  FP angle;
  // Half sizes, because SetAsBox takes half extents while size is the full one: a size.x of 3
  // gives an hx of 1.5.
  float hx, hy;
  b2Transform xf;
};

// Both worlds, built once from whole hundredths.
struct SceneBoth {
  std::unique_ptr<Physics2DWorldManager> manager;
  std::vector<std::unique_ptr<Owner>> owners;
  std::vector<std::unique_ptr<Collider2D>> colliders;
  b2World box2d{b2Vec2(0.0f, 0.0f)};
  std::vector<Ray> rays;
  std::vector<QueryBox> boxes;

  SceneBoth() {
    Physics2DConfig config;
    config.gravity2D = TDVector2(FP::Zero, FP::Zero);
    manager = std::make_unique<Physics2DWorldManager>(config, nullptr, nullptr);
    manager->SetLockedTimeStep(Q(1, 50));
    manager->Init({});
    std::mt19937 rng(12345);
    // Both ends of the range can be drawn. The seed is fixed and all draws share one generator, so
    // adding or moving a draw changes every value after it.
    auto h = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    for (int i = 0; i < 2000; ++i) {
      // Whole hundredths spread the centres over -100 to 100 on each axis: a draw of 2550 becomes
      // 25.5.
      TDVector2 at(Q(h(-10000, 10000), 100), Q(h(-10000, 10000), 100));
      TDVector2 size(Q(h(50, 200), 100), Q(h(50, 200), 100));
      AddBox(at, size, std::nullopt);
      // A default b2BodyDef is a static body, the counterpart of the std::nullopt passed to
      // AddBox.
      b2BodyDef def;
      def.position.Set(F(at.x), F(at.y));
      b2PolygonShape shape;
      shape.SetAsBox(F(size.x) / 2, F(size.y) / 2);
      box2d.CreateBody(&def)->CreateFixture(&shape, 1.0f);
    }
    for (int i = 0; i < 200; ++i) {
      // The circles start within 95 units of the centre on each axis, 5 units inside the range of
      // the box centres.
      TDVector2 at(Q(h(-9500, 9500), 100), Q(h(-9500, 9500), 100));
      FP radius = Q(h(30, 60), 100);
      TDVector2 v(Q(h(-500, 500), 100), Q(h(-500, 500), 100));
      RigidBody2DSettings rb;
      rb.freezeZAxis = true;
      auto owner = NewOwner(at, rb);
      auto c = std::make_unique<CircleCollider2D>(owner, radius);
      manager->AddBody(*c);
      // The body is fetched only after AddBody, and before c is moved into colliders, which leaves
      // c null.
      c->GetBody()->SetLinearVelocity(v);
      colliders.push_back(std::move(c));
      b2BodyDef def;
      def.type = b2_dynamicBody;
      // Matches freezeZAxis above, so that neither side spends time on turning circles.
      def.fixedRotation = true;
      def.position.Set(F(at.x), F(at.y));
      def.linearVelocity.Set(F(v.x), F(v.y));
      b2CircleShape shape;
      shape.m_radius = F(radius);
      box2d.CreateBody(&def)->CreateFixture(&shape, 1.0f);
    }
    // The timed loops pick an entry with i++ & 1023, which wraps 1024 back to 0. That works only
    // for a power of two, so this count and the masks must change together.
    for (int i = 0; i < 1024; ++i) {
      TDVector2 a(Q(h(-10000, 10000), 100), Q(h(-10000, 10000), 100));
      // A ray reaches at most 15 units along each axis, so it is never longer than about 21.2.
      TDVector2 d(Q(h(-1500, 1500), 100), Q(h(-1500, 1500), 100));
      TDVector2 b = a + d;
      rays.push_back(Ray{a, b, b2Vec2(F(a.x), F(a.y)), b2Vec2(F(b.x), F(b.y))});
      QueryBox q;
      q.center = a;
      q.size = TDVector2(Q(h(50, 400), 100), Q(h(50, 400), 100));
      q.angle = FP(h(-180, 180));
      q.hx = F(q.size.x) / 2;
      q.hy = F(q.size.y) / 2;
      // b2Rot takes radians, and the sign is flipped for Box2D: 90 degrees becomes about -1.571.
      q.xf = b2Transform(b2Vec2(F(a.x), F(a.y)), b2Rot(-F(q.angle * FP::Deg2Rad)));
      boxes.push_back(q);
    }
  }

  Owner* NewOwner(const TDVector2& at, std::optional<RigidBody2DSettings> rb) {
    auto owner = std::make_unique<Owner>();
    // Handles count up from 1, so no two owners in this scene share one and none is 0.
    owner->handle = owners.size() + 1;
    owner->position = at;
    owner->rb = rb;
    owners.push_back(std::move(owner));
    // The owner lives on the heap, so this pointer stays good when the vector grows and moves its
    // unique_ptrs.
    return owners.back().get();
  }

  void AddBox(const TDVector2& at, const TDVector2& size, std::optional<RigidBody2DSettings> rb) {
    auto c = std::make_unique<BoxCollider2D>(NewOwner(at, rb), size);
    manager->AddBody(*c);
    // Only the unique_ptr moves. The collider keeps the address that the manager was given a line
    // earlier.
    colliders.push_back(std::move(c));
  }

  // Members are destroyed in reverse order, which would end the colliders and owners before the
  // manager, declared first. Resetting it here lets it go while they still exist.
  ~SceneBoth() { manager.reset(); }
};

// The static is built on the first call, which each benchmark makes before its timed loop, so the
// set-up is not measured. Google Benchmark may call a benchmark function several times, and every
// call gets this same scene.
SceneBoth& Shared() {
  static SceneBoth scene;
  return scene;
}

void BM_DetailRaycast_Ours(benchmark::State& state) {
  SceneBoth& s = Shared();
  TDPhysics2D& q = s.manager->Physics2D();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 1023];
    q.DetailRaycast(r.a, r.b, [&hits](const std::optional<TDRaycastHitInfo2D>& hit) { hits += hit ? 1 : 0; }, -1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  // The average number of hits per ray. Set beside the Box2D counter of the same name, it shows
  // whether both sides find about the same.
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Returning fraction clips the ray at this hit, so Box2D goes on to report only nearer ones and
// the last one stored is the closest. With hits at 0.6 and then 0.3, the second replaces the
// first; in the other order the one at 0.6 is not reported.
struct ClosestHit final : b2RayCastCallback {
  b2Fixture* fixture = nullptr;
  b2Vec2 point, normal;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
    fixture = f;
    point = p;
    normal = n;
    return fraction;
  }
};

void BM_DetailRaycast_Box2D(benchmark::State& state) {
  SceneBoth& s = Shared();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 1023];
    // Made anew for each ray, since a fixture left from the last ray would count as a hit on a
    // miss.
    ClosestHit cb;
    s.box2d.RayCast(&cb, r.p1, r.p2);
    hits += cb.fixture != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(cb.fixture);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_Raycast_Ours(benchmark::State& state) {
  SceneBoth& s = Shared();
  TDPhysics2D& q = s.manager->Physics2D();
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 1023];
    benchmark::DoNotOptimize(q.RaycastNow(r.a, r.b, -1));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Returning 0 ends the cast at the first fixture reported, which need not be the nearest. It
// answers only whether something is hit.
struct FirstHit final : b2RayCastCallback {
  b2Fixture* fixture = nullptr;
  float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
    fixture = f;
    return 0.0f;
  }
};

void BM_Raycast_Box2D(benchmark::State& state) {
  SceneBoth& s = Shared();
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 1023];
    FirstHit cb;
    s.box2d.RayCast(&cb, r.p1, r.p2);
    benchmark::DoNotOptimize(cb.fixture);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_OverlapBox_Ours(benchmark::State& state) {
  SceneBoth& s = Shared();
  TDPhysics2D& q = s.manager->Physics2D();
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const QueryBox& b = s.boxes[i++ & 1023];
    q.OverlapBoxAll(b.center, b.size, b.angle, [&found](const std::vector<Collider2D*>* cols) {
      // A null list counts as nothing found.
      found += cols != nullptr ? cols->size() : 0;
    }, -1);
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// Box2D's way to the same answer: the box's bounds through the tree, then the exact test.
struct OverlapQuery final : b2QueryCallback {
  const b2PolygonShape* shape;
  const b2Transform* xf;
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    // The tree reports fixtures whose bounds meet the query's bounds, so a turned box also gets
    // candidates near its empty corners; this test drops them.
    if (b2TestOverlap(shape, 0, f->GetShape(), 0, *xf, f->GetBody()->GetTransform())) out->push_back(f);
    // True keeps the query going; false would stop it after the first candidate.
    return true;
  }
};

void BM_OverlapBox_Box2D(benchmark::State& state) {
  SceneBoth& s = Shared();
  std::vector<b2Fixture*> out;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const QueryBox& b = s.boxes[i++ & 1023];
    // Clearing keeps the capacity, so the vector stops allocating once it has held the largest
    // result.
    out.clear();
    // The query box is made for every query on both sides.
    b2PolygonShape shape;
    // The shape is centred and unturned because b.xf carries the place and angle, both for the
    // bounds and for the exact test. Setting them here too would apply them twice.
    shape.SetAsBox(b.hx, b.hy, b2Vec2(0.0f, 0.0f), 0.0f);
    b2AABB aabb;
    shape.ComputeAABB(&aabb, b.xf, 0);
    OverlapQuery cb;
    cb.shape = &shape;
    cb.xf = &b.xf;
    cb.out = &out;
    s.box2d.QueryAABB(&cb, aabb);
    benchmark::DoNotOptimize(out.data());
    found += out.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_Step_Ours(benchmark::State& state) {
  SceneBoth& s = Shared();
  // Read after Shared() returns, so that building the scene is not counted.
  const std::uint64_t before = bench::g_allocations.load();
  for (auto _ : state) s.manager->UpdateStep();
  const double steps = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["allocs_per_step"] = static_cast<double>(bench::g_allocations.load() - before) / steps;
  // The count after the last step, so it depends on how many steps have run on the shared scene by
  // then.
  state.counters["contacts"] = s.manager->GetWorld()->GetContactCount();
}

void BM_Step_Box2D(benchmark::State& state) {
  SceneBoth& s = Shared();
  // The time step equals the Q(1, 50) set on our manager, with 8 velocity and 3 position
  // iterations.
  for (auto _ : state) s.box2d.Step(1.0f / 50.0f, 8, 3);
  state.counters["contacts"] = s.box2d.GetContactCount();
}

// The battle's crowd: 100 chasers (circles) pressing on 4 heroes in the middle, every step each
// chaser's velocity set towards its nearest hero and the heroes held still, so that most of
// the step is the contact solver on a packed crowd. Both worlds start alike and are warmed up
// by the same number of steps before they are timed.
struct CrowdBoth {
  static constexpr int kHeroes = 4;
  static constexpr int kChasers = 100;
  std::unique_ptr<Physics2DWorldManager> manager;
  std::vector<std::unique_ptr<Owner>> owners;
  std::vector<std::unique_ptr<Collider2D>> colliders;  // heroes first
  b2World box2d{b2Vec2(0.0f, 0.0f)};
  std::vector<b2Body*> bodies;  // heroes first

  CrowdBoth() {
    Physics2DConfig config;
    config.gravity2D = TDVector2(FP::Zero, FP::Zero);
    manager = std::make_unique<Physics2DWorldManager>(config, nullptr, nullptr);
    manager->SetLockedTimeStep(Q(1, 50));
    manager->Init({});
    std::mt19937 rng(777);
    auto h = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The heroes stand at the corners of a 3 by 3 square around the origin.
    const TDVector2 heroAt[kHeroes] = {TDVector2(Q(-150, 100), Q(-150, 100)), TDVector2(Q(150, 100), Q(-150, 100)),
                                       TDVector2(Q(-150, 100), Q(150, 100)), TDVector2(Q(150, 100), Q(150, 100))};
    for (int i = 0; i < kHeroes + kChasers; ++i) {
      const bool hero = i < kHeroes;
      const TDVector2 at = hero ? heroAt[i] : TDVector2(Q(h(-1000, 1000), 100), Q(h(-1000, 1000), 100));
      // Heroes have a radius of 0.5 and chasers one of 0.35 to 0.5. A hero draws nothing from the
      // generator.
      const FP radius = hero ? Q(50, 100) : Q(h(35, 50), 100);
      RigidBody2DSettings rb;
      rb.freezeZAxis = true;
      auto owner = std::make_unique<Owner>();
      owner->handle = owners.size() + 1;
      owner->position = at;
      owner->rb = rb;
      owners.push_back(std::move(owner));
      auto c = std::make_unique<CircleCollider2D>(owners.back().get(), radius);
      manager->AddBody(*c);
      colliders.push_back(std::move(c));
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.fixedRotation = true;
      def.position.Set(F(at.x), F(at.y));
      b2CircleShape shape;
      shape.m_radius = F(radius);
      // Pushed in the same order as colliders, so one index names the same circle in both worlds.
      bodies.push_back(box2d.CreateBody(&def));
      bodies.back()->CreateFixture(&shape, 1.0f);
    }
    // 150 steps of 1/50 s are 3 simulated seconds, in which a chaser at speed 3 can cover up to 9
    // units.
    for (int i = 0; i < 150; ++i) {
      StepOurs();
      StepBox2D();
    }
  }

  // Steers every body from the positions left by the last step, then steps once. StepBox2D does
  // the same in float, so a change to the steering here belongs there too. The steering is part of
  // the timed work on both sides.
  void StepOurs() {
    const FP speed = FP(3);
    for (int i = 0; i < kHeroes + kChasers; ++i) {
      Body* body = colliders[static_cast<std::size_t>(i)]->GetBody();
      if (i < kHeroes) {
        // Heroes are dynamic bodies like the chasers, so their velocity is cleared again before
        // every step.
        body->SetLinearVelocity(TDVector2());
        continue;
      }
      const TDVector2 at = body->GetPosition();
      TDVector2 to = colliders[0]->GetBody()->GetPosition() - at;
      for (int k = 1; k < kHeroes; ++k) {
        const TDVector2 d = colliders[static_cast<std::size_t>(k)]->GetBody()->GetPosition() - at;
        // Squared lengths order the same as lengths and need no square root. On a tie the hero
        // with the lower index stays.
        if (d.LengthSquared() < to.LengthSquared()) to = d;
      }
      body->SetLinearVelocity(TDVector2::Normalize(to) * speed);
    }
    manager->UpdateStep();
  }

  void StepBox2D() {
    for (int i = 0; i < kHeroes + kChasers; ++i) {
      b2Body* body = bodies[static_cast<std::size_t>(i)];
      if (i < kHeroes) {
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        continue;
      }
      const b2Vec2 at = body->GetPosition();
      b2Vec2 to = bodies[0]->GetPosition() - at;
      for (int k = 1; k < kHeroes; ++k) {
        const b2Vec2 d = bodies[static_cast<std::size_t>(k)]->GetPosition() - at;
        if (d.LengthSquared() < to.LengthSquared()) to = d;
      }
      // Box2D leaves a vector of almost no length as it is, so a chaser right on a hero's centre
      // causes no division by zero.
      to.Normalize();
      body->SetLinearVelocity(3.0f * to);
    }
    box2d.Step(1.0f / 50.0f, 8, 3);
  }

  // As in SceneBoth, the manager has to go before the colliders and owners.
  ~CrowdBoth() { manager.reset(); }
};

// The first call also runs the warm-up steps, before any timing starts.
CrowdBoth& Crowd() {
  static CrowdBoth crowd;
  return crowd;
}

void BM_CrowdStep_Ours(benchmark::State& state) {
  CrowdBoth& c = Crowd();
  // Taken after the crowd is built and warmed up, so those allocations stay out of the figure.
  const std::uint64_t before = bench::g_allocations.load();
  for (auto _ : state) c.StepOurs();
  const double steps = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["allocs_per_step"] = static_cast<double>(bench::g_allocations.load() - before) / steps;
  state.counters["contacts"] = c.manager->GetWorld()->GetContactCount();
}

void BM_CrowdStep_Box2D(benchmark::State& state) {
  CrowdBoth& c = Crowd();
  for (auto _ : state) c.StepBox2D();
  state.counters["contacts"] = c.box2d.GetContactCount();
}

// Benchmarks run in the order they are registered unless told otherwise, so the queries come first
// and see the circles where they were placed, before BM_Step moves them.
BENCHMARK(BM_DetailRaycast_Ours);
BENCHMARK(BM_DetailRaycast_Box2D);
BENCHMARK(BM_Raycast_Ours);
BENCHMARK(BM_Raycast_Box2D);
BENCHMARK(BM_OverlapBox_Ours);
BENCHMARK(BM_OverlapBox_Box2D);
// Both halves of a pair need the same unit, because the reporter divides times already scaled to
// it.
BENCHMARK(BM_Step_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_Box2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdStep_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdStep_Box2D)->Unit(benchmark::kMicrosecond);

// Prints the ratios of our time to Box2D's after the runs.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Runs for which RatioName gives no name are left out, and a later run with the same name
      // replaces the earlier one.
      if (const auto name = bench::RatioName(run)) perItem_[*name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\ntime ours / Box2D (lower is better; target: every query <= 1; step < 1000 us; crowd step <= 1)\n");
    // Each name must match the middle part of a registered pair, or its line is missing from the
    // summary.
    for (const char* name : {"DetailRaycast", "Raycast", "OverlapBox", "Step", "CrowdStep"}) {
      auto ours = perItem_.find(std::string("BM_") + name + "_Ours");
      auto theirs = perItem_.find(std::string("BM_") + name + "_Box2D");
      // A filter on the command line can leave out one half of a pair; that pair is then skipped.
      if (ours == perItem_.end() || theirs == perItem_.end()) continue;
      // Times of 1.5 and 3.0 print as 0.50, meaning ours took half as long.
      std::printf("  %-14s %.2f\n", name, ours->second / theirs->second);
    }
  }

 private:
  std::map<std::string, double> perItem_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // Calls ReportRuns as results come in and Finalize once at the end, which prints the ratios.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
