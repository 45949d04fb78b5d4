// A golden hash of many path results: any change to what the searches return shows up here, in
// debug and optimised builds alike.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "sim/pathfinding/PathTestWorld.h"
#include "sim/pathfinding/Seeker.h"

namespace sim {
namespace {

// Running FNV-1a hash. Each value is fed as eight bytes from the low end, so the order of the Add
// calls matters but the machine's byte order doesn't.
struct Fnv {
    std::uint64_t h = 14695981039346656037ULL;
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
    }
};

class Golden : public test::PathWorld {};

TEST_F(Golden, MixedRequestsOnARandomGrid) {
    std::mt19937 rng(4242);
    std::vector<std::string> rows(64, std::string(64, '.'));
    for (auto& row : rows) {
        for (char& c : row) c = rng() % 100 < 22 ? '#' : '.';
    }
    Load(test::MakeGrid(rows));
    Fnv fnv;
    int found = 0;
    for (int i = 0; i < 400; ++i) {
        const TDVector2 s(FP::FromRaw(static_cast<std::int64_t>(rng() % (64ULL << 32))),
                          FP::FromRaw(static_cast<std::int64_t>(rng() % (64ULL << 32))));
        const TDVector2 e(FP::FromRaw(static_cast<std::int64_t>(rng() % (64ULL << 32))),
                          FP::FromRaw(static_cast<std::int64_t>(rng() % (64ULL << 32))));
        // Request kinds repeat every 4 rounds and the funnel modifier every 5, so within 20 rounds
        // each kind runs once with it and four times without.
        const int modifier = i % 5 == 0 ? PathModifier::FunnelModifier : 0;
        // The answer lives for one round and is read straight after the call, so the request has
        // to deliver its result before it returns.
        test::Answer a;
        switch (i % 4) {
            case 0: JobPathFindManager::StartPath(s, e, 1, true, Into(a), modifier); break;
            case 1: JobPathFindManager::StartABRandomPath(s, e, 1, true, Into(a), modifier); break;
            case 2: JobPathFindManager::StartRandomPath(s, e, 1, true, Into(a), modifier); break;
            default: JobPathFindManager::FleePath(s, e, 3000 + i * 10, 1, true, Into(a), modifier); break;
        }
        // The length goes in before the points, so the same points split differently between paths
        // give another hash. A missing path gets its own marker, distinct from an empty one.
        fnv.Add(a.path ? a.path->size() : 0xFFFFFFFFULL);
        if (a.path) {
            ++found;
            for (const TDVector2& p : *a.path) {
                fnv.Add(static_cast<std::uint64_t>(p.x.RawValue()));
                fnv.Add(static_cast<std::uint64_t>(p.y.RawValue()));
            }
        }
    }
    // Compared before the hash: a changed count shows that requests began or ceased to succeed,
    // not just that points moved.
    EXPECT_EQ(found, 200);
    // Prints the current hash when the variable is set, which gives the new value to enter after
    // an intended change.
    if (std::getenv("PRINT_GOLDEN") != nullptr) std::printf("golden %016llx\n", static_cast<unsigned long long>(fnv.h));
    EXPECT_EQ(fnv.h, 0x0adc27b4a68ee7efULL);
}

}  // namespace
}  // namespace sim
