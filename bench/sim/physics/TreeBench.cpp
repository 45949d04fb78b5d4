// The broadphase alone at the sizes of the lockstep bench: N circles on a grid 3 units apart,
// each moving a little every tick (about a tenth leave their fat boxes), then one pair update.
// One iteration is one tick: the proxy moves with their re-insertions, then the pair search.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sim/physics/BroadPhase.h"

namespace {

using namespace sim;

constexpr std::int64_t One = FP::ONE;

struct Rng {
  std::uint64_t s;
  std::uint64_t Next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::int64_t In(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
};

struct Mover {
  int id;
  std::int64_t x, y, vx, vy, r;
  AABB Box() const { return AABB(pm::V(FP::FromRaw(x - r), FP::FromRaw(y - r)), pm::V(FP::FromRaw(x + r), FP::FromRaw(y + r))); }
};

struct Field {
  BroadPhase bp;
  std::vector<Mover> movers;
  Rng rng{7};
  std::int64_t half = 0;

  explicit Field(int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    half = static_cast<std::int64_t>(side) * 3 * One / 2;
    for (int i = 0; i < count; ++i) {
      Mover m{};
      m.x = (i % side) * 3 * One - half + One;
      m.y = (i / side) * 3 * One - half + One;
      m.r = One / 2;
      Steer(m);
      m.id = bp.CreateProxy(m.Box(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(i + 1) * 16));
      movers.push_back(m);
    }
    bp.UpdatePairs([](void*, void*) {});
  }
  void Steer(Mover& m) {
    m.vx = rng.In(-40, 40) * (One / 512);
    m.vy = rng.In(-40, 40) * (One / 512);
  }
  std::int64_t Tick() {
    for (Mover& m : movers) {
      if (rng.In(0, 15) == 0) Steer(m);
      if (m.x + m.vx > half || m.x + m.vx < -half) m.vx = -m.vx;
      if (m.y + m.vy > half || m.y + m.vy < -half) m.vy = -m.vy;
      m.x += m.vx;
      m.y += m.vy;
      bp.MoveProxy(m.id, m.Box(), pm::V(FP::FromRaw(m.vx), FP::FromRaw(m.vy)));
    }
    std::int64_t pairs = 0;
    bp.UpdatePairs([&](void*, void*) { ++pairs; });
    return pairs;
  }
};

void BM_TreeSteady(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  std::int64_t pairs = 0;
  for (auto _ : state) pairs += field.Tick();
  benchmark::DoNotOptimize(pairs);
  state.counters["pairs_per_tick"] = static_cast<double>(pairs) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_TreeSteady)->Unit(benchmark::kMicrosecond)->Arg(200)->Arg(800)->Arg(3200);
BENCHMARK_MAIN();
