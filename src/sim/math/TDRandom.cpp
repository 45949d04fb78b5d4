/*
 * Keeps one generator per stream type and turns its 32-bit outputs into bounded integers. Init
 * seeds the shared array and must run before Stream or Range, which throw otherwise. A draw goes
 * from Range through Stream to genrand_int32, which renews the whole state block once it is used
 * up and tempers one word per call.
 */
#include "sim/math/TDRandom.h"

#include <stdexcept>

#include "sim/collections/StateTracker.h"

namespace sim {

namespace {

std::array<TDRandom, kRandomSeedTypeCount> g_streams;
bool g_initialized = false;

}  // namespace

void TDRandom::Init() {
    // Equal seeds make all streams begin with the same sequence; they differ only by how often
    // each is drawn. Calling Init again restarts them all.
    for (int i = 0; i < kRandomSeedTypeCount; ++i) g_streams[static_cast<std::size_t>(i)] = New(RandomSeed);
    g_initialized = true;
}

TDRandom TDRandom::New(int seed) {
    TDRandom g(static_cast<std::uint32_t>(seed));
    StateTracker::AddTracking(&g, "mt");
    StateTracker::AddTracking(&g, "mti");
    return g;
}

TDRandom& TDRandom::Stream(RandomSeedType type) {
    // As unsigned, a negative type becomes a huge index, so one comparison rejects both ends.
    const auto index = static_cast<unsigned>(type);
    if (!g_initialized) throw std::logic_error("TDRandom.Init must run before the first draw");
    if (index >= g_streams.size()) throw std::out_of_range("unknown RandomSeedType");
    return g_streams[index];
}

int TDRandom::Range(int minValue, int maxValue, RandomSeedType type) {
    TDRandom& g = Stream(type);
    const int lo = minValue < maxValue ? minValue : maxValue;
    const int hi = minValue < maxValue ? maxValue : minValue;
    // Subtracting as unsigned wraps where a signed difference could overflow, which is undefined.
    const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo));
    // Dropping the lowest bit leaves 0 to 2^31 - 1, so the remainder below is never negative.
    // Range(7, 3) has lo 3 and span 4; r = 10 gives 3 + 2 = 5.
    const auto r = static_cast<std::int32_t>(g.genrand_int32() >> 1);
    // Equal bounds still consume the draw; they give the bound itself.
    if (span == 0) return lo;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) + static_cast<std::uint32_t>(r % span));
}

void TDRandom::init_genrand(std::uint32_t s) noexcept {
    mt[0] = s;
    for (int i = 1; i < N; ++i) {
        const std::uint32_t prev = mt[static_cast<std::size_t>(i - 1)];
        mt[static_cast<std::size_t>(i)] = 1812433253U * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
    }
    // Marks the block as used up, so the next draw mixes the seeded words before returning any.
    mti = N;
}

std::uint32_t TDRandom::genrand_int32() noexcept {
    if (mti >= N) {
        // N + 1 means never seeded, while N means seeded but used up.
        if (mti == N + 1) init_genrand(5489U);
        int k = 0;
        for (; k < N - M; ++k) {
            const std::uint32_t y = (mt[k] & UPPER_MASK) | (mt[k + 1] & LOWER_MASK);
            mt[k] = mt[k + M] ^ (y >> 1) ^ mag01[y & 1U];
        }
        // From k = 227 the partner index wraps to words already renewed in this pass, starting at
        // mt[0], so the loops must run in ascending order.
        for (; k < N - 1; ++k) {
            const std::uint32_t y = (mt[k] & UPPER_MASK) | (mt[k + 1] & LOWER_MASK);
            mt[k] = mt[k + (M - N)] ^ (y >> 1) ^ mag01[y & 1U];
        }
        const std::uint32_t y = (mt[N - 1] & UPPER_MASK) | (mt[0] & LOWER_MASK);
        mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ mag01[y & 1U];
        mti = 0;
    }
    return Temper(mt[static_cast<std::size_t>(mti++)]);
}

std::uint32_t TDRandom::Temper(std::uint32_t y) noexcept {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680U;
    y ^= (y << 15) & 0xEFC60000U;
    y ^= y >> 18;
    return y;
}

std::uint32_t TDRandom::PeekNext() const noexcept {
    if (mti < N) return Temper(mt[static_cast<std::size_t>(mti)]);
    if (mti == N) {
        // The first word of the next block depends only on words 0, 1 and M of this one.
        const std::uint32_t y = (mt[0] & UPPER_MASK) | (mt[1] & LOWER_MASK);
        // Same step as k = 0 in genrand_int32, so the two must change together.
        return Temper(mt[M] ^ (y >> 1) ^ mag01[y & 1U]);
    }
    TDRandom unseeded(*this);  // never drawn from: seeds first
    return unseeded.genrand_int32();
}

}  // namespace sim
