#pragma once
// The simulation's random streams: ten MT19937 generators, one per kind of decision, so that how
// often one kind is drawn never shifts the numbers of another. All start from the room's seed.
// Every simulated draw goes through Range, one generator output per call.

#include <array>
#include <cstdint>

namespace sim {

// The value is the index of the stream.
enum class RandomSeedType : int {
    Normal = 0,
    TreasureFall = 1,
    Treasure = 2,
    GoldFall = 3,
    GoldFallNum = 4,
    MaterialFall = 5,
    MaterialNum = 6,
    Skill = 7,
    BottleRandomCard = 8,
    RandomTile = 9,
};
inline constexpr int kRandomSeedTypeCount = 10;

class TDRandom {
public:
    static constexpr int N = 624;
    static constexpr int M = 397;
    static constexpr std::uint32_t MATRIX_A = 0x9908B0DFU;
    static constexpr std::uint32_t UPPER_MASK = 0x80000000U;
    static constexpr std::uint32_t LOWER_MASK = 0x7FFFFFFFU;
    static constexpr int MAX_RAND_INT = 0x7FFFFFFF;

    // The seed of all streams, set from the room before Init.
    static inline int RandomSeed = 0;

    // Replaces all ten streams with generators seeded from RandomSeed, in stream order.
    static void Init();
    // A generator seeded with seed (as unsigned 32-bit), registered with the state tracker.
    [[nodiscard]] static TDRandom New(int seed);
    // One draw from the stream of type, in [min, max) of the two bounds in either order.
    // Throws std::logic_error before the first Init.
    static int Range(int minValue, int maxValue, RandomSeedType type);
    // The stream of type (the Normal stream is the class-wide instance).
    [[nodiscard]] static TDRandom& Stream(RandomSeedType type);
    [[nodiscard]] static TDRandom& instance() { return Stream(RandomSeedType::Normal); }

    // Unseeded: the first draw seeds with 5489.
    TDRandom() noexcept = default;
    explicit TDRandom(std::uint32_t seed) noexcept { init_genrand(seed); }

    void init_genrand(std::uint32_t s) noexcept;
    std::uint32_t genrand_int32() noexcept;

    [[nodiscard]] int StateIndex() const noexcept { return mti; }
    // What genrand_int32() returns next, without drawing it (nor copying the state: at the end
    // of a block only the next block's first word is worked out).
    [[nodiscard]] std::uint32_t PeekNext() const noexcept;

private:
    static std::uint32_t Temper(std::uint32_t y) noexcept;
    static constexpr std::array<std::uint32_t, 2> mag01{0U, MATRIX_A};
    std::array<std::uint32_t, N> mt{};
    int mti = N + 1;
};

}  // namespace sim
