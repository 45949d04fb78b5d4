/*
 * Steps a four-word xorshift state; every draw goes through Next, so the number and order of calls
 * decide all later results.
 */
#include "platform/engine/Random.h"

namespace engine {

Random& Random::Engine() {
    static Random random;
    return random;
}

void Random::InitState(std::int32_t seed) {
    constexpr std::uint32_t k = 1812433253u;
    state_[0] = static_cast<std::uint32_t>(seed);
    // The added 1 keeps the state from being all zero, where xorshift would stick: seed 0 gives 0,
    // 1, 1812433254 and so on.
    state_[1] = state_[0] * k + 1u;
    state_[2] = state_[1] * k + 1u;
    state_[3] = state_[2] * k + 1u;
}

std::uint32_t Random::Next() {
    const std::uint32_t t = state_[0] ^ (state_[0] << 11);
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
    return state_[3];
}

int Random::Range(int min, int max) {
    const std::uint32_t r = Next();
    if (max <= min) return min;
    // Unsigned arithmetic holds spans that overflow int: from -2147483648 to 2147483647 is
    // 4294967295.
    const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    return static_cast<int>(static_cast<std::uint32_t>(min) + r % span);
}

float Random::Value() { return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float min, float max) {
    const float t = Value();
    return min + (max - min) * t;
}

RandomPoint Random::InsideUnitCircle() {
    for (;;) {
        // x is drawn before y, and a rejected pair still uses up two draws.
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

}  // namespace engine
