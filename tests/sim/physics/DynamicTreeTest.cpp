#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/physics/BroadPhase.h"
#include "sim/physics/DynamicTree.h"
#include "sim/physics/Settings.h"

// The broadphase tree decides the order of pairs and thus of contacts: these runs pin the exact
// tree (node ids, links, heights, boxes, free list) after every operation and the order of
// every pair, query and ray-cast report, against values recorded from the tree as first written.

namespace sim {
namespace {

constexpr std::int64_t One = FP::ONE;

struct Rng {
  std::uint64_t s;
  std::uint64_t Next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform enough in [lo, hi] for a test.
  std::int64_t In(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
};

struct Hash {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  void Add(std::uint64_t v) {
    h ^= v;
    h *= 0x100000001B3ULL;
    h ^= h >> 29;
  }
  void Add(std::int64_t v) { Add(static_cast<std::uint64_t>(v)); }
  void Add(int v) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
  void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  void Add(const AABB& b) {
    Add(b.LowerBound.x.RawValue());
    Add(b.LowerBound.y.RawValue());
    Add(b.UpperBound.x.RawValue());
    Add(b.UpperBound.y.RawValue());
  }
};

void AddTree(Hash& hash, const DynamicTree& tree) {
  hash.Add(tree.GetNodeCapacity());
  hash.Add(tree.GetRoot());
  hash.Add(tree.GetFreeList());
  for (int id = 0; id < tree.GetNodeCapacity(); ++id) {
    const DynamicTree::NodeView n = tree.GetNode(id);
    hash.Add(n.parent);
    hash.Add(n.height);
    if (n.height < 0) continue;
    hash.Add(n.child1);
    hash.Add(n.child2);
    hash.Add(n.aabb);
    if (n.height == 0) {
      hash.Add(n.userData);
      hash.Add(n.moved ? 1 : 0);
    }
  }
}

AABB Box(std::int64_t cx, std::int64_t cy, std::int64_t hx, std::int64_t hy) {
  return AABB(pm::V(FP::FromRaw(cx - hx), FP::FromRaw(cy - hy)), pm::V(FP::FromRaw(cx + hx), FP::FromRaw(cy + hy)));
}

void* Tag(int serial) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(serial) * 16 + 16); }

// Creates, moves and destroys proxies at random, with centres on a grid of `grid` raw units,
// `span` steps either side of the origin (grid 0: all on one point, so that every cost comparison ties), displacements that leave the fat
// box about half the time, some boxes far larger than their later size, and now and then a
// pair update, a query and a ray cast.
struct ChurnCase {
  const char* name;
  std::uint64_t seed;
  int ops;
  std::int64_t grid;
  std::int64_t span;
  int maxLive;
  std::uint64_t expected;
};

struct Live {
  int id;
  std::int64_t cx, cy, hx, hy;
};

std::uint64_t RunChurn(const ChurnCase& c, int& reinserts, int& pairs) {
  Rng rng{c.seed};
  BroadPhase bp;
  std::vector<Live> live;
  Hash hash;
  int serial = 0;
  reinserts = 0;
  pairs = 0;
  for (int op = 0; op < c.ops; ++op) {
    const std::int64_t roll = rng.In(0, 99);
    if ((roll < 22 && static_cast<int>(live.size()) < c.maxLive) || live.empty()) {
      Live l{};
      l.cx = rng.In(-c.span, c.span) * c.grid;
      l.cy = rng.In(-c.span, c.span) * c.grid;
      l.hx = rng.In(1, 8) * (One / 8);
      l.hy = rng.In(0, 8) * (One / 8);
      if (rng.In(0, 9) == 0) {
        l.hx *= 16;
        l.hy *= 16;
      }
      l.id = bp.CreateProxy(Box(l.cx, l.cy, l.hx, l.hy), Tag(++serial));
      hash.Add(l.id);
      live.push_back(l);
    } else if (roll < 34) {
      const std::size_t k = static_cast<std::size_t>(rng.In(0, static_cast<std::int64_t>(live.size()) - 1));
      bp.DestroyProxy(live[k].id);
      live[k] = live.back();
      live.pop_back();
    } else if (roll < 94) {
      Live& l = live[static_cast<std::size_t>(rng.In(0, static_cast<std::int64_t>(live.size()) - 1))];
      const AABB before = bp.GetFatAABB(l.id);
      const std::int64_t mode = rng.In(0, 9);
      std::int64_t dx = 0, dy = 0;
      if (mode < 6) {
        dx = rng.In(-32, 32) * (One / 64);
        dy = rng.In(-32, 32) * (One / 64);
      } else if (mode < 8) {
        dx = rng.In(-3, 3) * (One / 256);
      } else if (mode == 8 && l.hx > One) {
        l.hx /= 16;  // shrinks inside its old fat box: re-inserted only by the too-large rule
        l.hy /= 16;
      }
      l.cx += dx;
      l.cy += dy;
      bp.MoveProxy(l.id, Box(l.cx, l.cy, l.hx, l.hy), pm::V(FP::FromRaw(dx), FP::FromRaw(dy)));
      const AABB after = bp.GetFatAABB(l.id);
      const bool moved = !pm::VEq(before.LowerBound, after.LowerBound) || !pm::VEq(before.UpperBound, after.UpperBound);
      reinserts += moved ? 1 : 0;
      hash.Add(moved ? 1 : 0);
    } else if (roll < 98) {
      bp.UpdatePairs([&](void* a, void* b) {
        hash.Add(a);
        hash.Add(b);
        ++pairs;
      });
      hash.Add(-7);
    } else if (roll == 98) {
      // One draw a statement, the last argument first: the order of a call's arguments is the
      // compiler's own, and the digests were pinned in this one.
      const auto fourth = rng.In(1, 64) * (One / 4);
      const auto third = rng.In(1, 64) * (One / 4);
      const auto second = rng.In(-64, 64) * (One / 2);
      const AABB q = Box(rng.In(-64, 64) * (One / 2), second, third, fourth);
      int left = static_cast<int>(rng.In(1, 40));
      bp.Tree().Query(q, [&](int id) {
        hash.Add(id);
        return --left > 0;
      });
      hash.Add(-8);
    } else {
      // y before x, as above.
      const auto point = [&rng] {
        const FP y = FP::FromRaw(rng.In(-40, 40) * One);
        return pm::V(FP::FromRaw(rng.In(-40, 40) * One), y);
      };
      const auto from = point();
      RayCastInput in{from, point(), FP::One};
      int n = 0;
      bp.Tree().RayCast(in, [&](const RayCastInput& sub, int id) {
        hash.Add(id);
        hash.Add(sub.maxFraction.RawValue());
        ++n;
        // Clip now and then, so that later reports depend on the clipped segment.
        return n % 3 == 0 ? FP::FromRaw(sub.maxFraction.RawValue() / 2 + 1) : FP::FromRaw(-1);
      });
      hash.Add(-9);
    }
    const std::string problem = bp.Tree().Validate();
    EXPECT_EQ(problem, "") << c.name << " after op " << op;
    if (!problem.empty()) return 0;
    AddTree(hash, bp.Tree());
  }
  return hash.h;
}

TEST(DynamicTreeShape, ChurnLeavesTheRecordedTreeAndReportOrder) {
  const ChurnCase cases[] = {
      {"quarter grid", 1, 4000, One / 4, 128, 300, 0x70d78c0f99a7f4fcULL},
      {"coarse grid, few proxies", 2, 3000, 2 * One, 4, 24, 0x4e1155968bfb3845ULL},
      {"one point, all ties", 3, 2000, 0, 0, 80, 0x24474acc45c3f4abULL},
      {"fine grid, many proxies", 4, 5000, One / 64, 1024, 600, 0xc6d51363bd52cdfbULL},
      // Two runs where a node left unbalanced by an earlier operation is rotated above a refit
      // that changed nothing: rare, and found by searching seeds.
      {"coarse grid, late rotation", 53, 1500, 2 * One, 4, 24, 0x6f997d91290b366dULL},
      {"fine grid, late rotation", 175, 1500, One / 64, 1024, 600, 0x468de26bceeb3755ULL},
  };
  for (const ChurnCase& c : cases) {
    int reinserts = 0, pairs = 0;
    const std::uint64_t got = RunChurn(c, reinserts, pairs);
    EXPECT_EQ(got, c.expected) << c.name << ": 0x" << std::hex << got;
    // The runs must exercise what they pin.
    EXPECT_GT(reinserts, c.ops / 10) << c.name;
    EXPECT_GT(pairs, 0) << c.name;
  }
}

// Proxies moving as bodies do, in small steps that now and then leave their fat boxes, with a
// pair update after every tick: the broadphase's steady state in a match.
TEST(DynamicTreeShape, SteadyMotionLeavesTheRecordedTreeAndPairOrder) {
  constexpr int Count = 200;
  constexpr int Ticks = 300;
  Rng rng{42};
  BroadPhase bp;
  struct Mover {
    int id;
    std::int64_t x, y, vx, vy, r;
  };
  std::vector<Mover> movers;
  const std::int64_t arena = 20 * One;
  auto box = [](const Mover& m) { return Box(m.x, m.y, m.r, m.r); };
  for (int i = 0; i < Count; ++i) {
    Mover m{};
    m.x = rng.In(-19, 19) * One + rng.In(0, 255) * (One / 256);
    m.y = rng.In(-19, 19) * One + rng.In(0, 255) * (One / 256);
    m.vx = rng.In(-40, 40) * (One / 512);
    m.vy = rng.In(-40, 40) * (One / 512);
    m.r = One / 2 + rng.In(0, 3) * (One / 8);
    m.id = bp.CreateProxy(box(m), Tag(i));
    movers.push_back(m);
  }
  Hash hash;
  long pairs = 0;
  long reinserts = 0;
  for (int t = 0; t < Ticks; ++t) {
    for (Mover& m : movers) {
      if (rng.In(0, 15) == 0) {
        m.vx = rng.In(-40, 40) * (One / 512);
        m.vy = rng.In(-40, 40) * (One / 512);
      }
      if (m.x + m.vx > arena || m.x + m.vx < -arena) m.vx = -m.vx;
      if (m.y + m.vy > arena || m.y + m.vy < -arena) m.vy = -m.vy;
      const AABB oldFat = bp.GetFatAABB(m.id);
      m.x += m.vx;
      m.y += m.vy;
      bp.MoveProxy(m.id, box(m), pm::V(FP::FromRaw(m.vx), FP::FromRaw(m.vy)));
      const AABB newFat = bp.GetFatAABB(m.id);
      reinserts += pm::VEq(oldFat.LowerBound, newFat.LowerBound) && pm::VEq(oldFat.UpperBound, newFat.UpperBound) ? 0 : 1;
    }
    bp.UpdatePairs([&](void* a, void* b) {
      hash.Add(a);
      hash.Add(b);
      ++pairs;
    });
    ASSERT_EQ(bp.Tree().Validate(), "") << "tick " << t;
    AddTree(hash, bp.Tree());
  }
  EXPECT_EQ(hash.h, 0x6f08f2bbdf09b8daULL) << "0x" << std::hex << hash.h;
  // A mix like a match's: most moves stay inside the fat box, a tenth or so re-insert.
  EXPECT_GT(reinserts, Count * Ticks / 20);
  EXPECT_LT(reinserts, Count * Ticks / 3);
  EXPECT_GT(pairs, Ticks);
}

// A move stretches the fat box by the displacement times the multiplier, two, computed as a
// doubling: it must give the FP product's bits for every raw value, wrap-around included.
TEST(DynamicTreeShape, DoublingIsTheProductByTheMultiplier) {
  static_assert(Settings::AABBMultiplier == 2);
  const FP mult = pm::Int(Settings::AABBMultiplier);
  auto check = [&](std::int64_t raw) {
    const FP v = FP::FromRaw(raw);
    ASSERT_EQ((mult * v).RawValue(), (v + v).RawValue()) << "raw " << raw;
  };
  const std::int64_t edges[] = {0, 1, -1, 2, -2, One, -One, One / 2, -(One / 2), INT64_MAX, INT64_MIN, INT64_MAX - 1,
                                INT64_MIN + 1, INT64_MAX / 2, INT64_MAX / 2 + 1, INT64_MIN / 2, INT64_MIN / 2 - 1,
                                0x7FFFFFFF, 0x80000000LL, -0x80000000LL, 0xFFFFFFFFLL, 0x100000001LL};
  for (std::int64_t e : edges) check(e);
  Rng rng{99};
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t u = rng.Next();
    // Full-range values, and values of a playfield's size with any fraction.
    check(static_cast<std::int64_t>(u));
    check(static_cast<std::int64_t>(u >> 24) - (std::int64_t{1} << 39));
  }
}

// Freed ids come back last-freed first, and a tree emptied and refilled reuses them.
TEST(DynamicTreeShape, FreedNodesAreReusedLastFreedFirst) {
  DynamicTree tree;
  std::vector<int> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(tree.CreateProxy(Box(i * One, 0, One / 2, One / 2), Tag(i)));
  const int capacity = tree.GetNodeCapacity();
  tree.DestroyProxy(ids[1]);
  tree.DestroyProxy(ids[3]);
  EXPECT_EQ(tree.Validate(), "");
  // A destroy frees the parent's slot and then the leaf's: the leaf's id comes back first.
  const int a = tree.CreateProxy(Box(7 * One, 0, One / 2, One / 2), Tag(7));
  EXPECT_EQ(tree.Validate(), "");
  EXPECT_EQ(a, ids[3]);
  for (int id : ids) {
    if (id != ids[1] && id != ids[3]) tree.DestroyProxy(id);
  }
  tree.DestroyProxy(a);
  EXPECT_EQ(tree.GetRoot(), NullNode);
  EXPECT_EQ(tree.Validate(), "");
  EXPECT_EQ(tree.GetNodeCapacity(), capacity);
}

}  // namespace
}  // namespace sim
