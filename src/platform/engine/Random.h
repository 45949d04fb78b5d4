#pragma once
// The engine's random generator.
//
// It belongs to the determinism contract: the adventure map seeds it with the room's seed on every peer
// and expects the same draws everywhere, so the algorithm is pinned here and never changes.
//
//   State: four 32-bit words x, y, z, w (Marsaglia's xorshift128).
//   Seed s (InitState):   x = s, y = x * 1812433253 + 1, z = y * 1812433253 + 1,
//                         w = z * 1812433253 + 1                     (all mod 2^32)
//   Next():               t = x ^ (x << 11); x = y; y = z; z = w;
//                         w = w ^ (w >> 19) ^ t ^ (t >> 8); return w
//   Range(int min, int max):     max > min: min + Next() % (max - min)  (the span taken as an
//                                unsigned 32-bit number), so min <= r < max;
//                                max <= min: one Next() is drawn and min is returned.
//   Value():                     (Next() & 0x7FFFFF) / 8388607.0f, in [0, 1] (single precision)
//   Range(float min, float max): t = Value(); min + (max - min) * t    (single precision)
//   InsideUnitCircle():          repeat x = Range(-1f, 1f), y = Range(-1f, 1f) until
//                                x * x + y * y <= 1; returns (x, y)
//
// Only integer operations and single-precision +, -, *, / are used, so every peer gets the same
// bits. Main thread only.

#include <array>
#include <cstdint>

namespace engine {

struct RandomPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class Random {
public:
    using State = std::array<std::uint32_t, 4>;

    Random() { InitState(0); }
    explicit Random(std::int32_t seed) { InitState(seed); }

    // The generator the game shares (adventure map, view-side draws).
    static Random& Engine();

    void InitState(std::int32_t seed);
    State GetState() const { return state_; }
    void SetState(const State& state) { state_ = state; }

    std::uint32_t Next();
    int Range(int min, int max);
    float Range(float min, float max);
    float Value();
    RandomPoint InsideUnitCircle();

private:
    State state_{};
};

}  // namespace engine
