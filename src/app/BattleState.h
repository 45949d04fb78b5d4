#pragma once
// The simulated state of a battle at the start of one tick, as plain values:
// what the per-tick hash covers and what a desync report writes out. Every number is the raw
// fixed-point value (and its readable form in the text), so two peers' texts differ exactly
// where their states do.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/math/TDRandom.h"

namespace app {

struct BodyState {
    std::string name;
    int type = 0;  // 0 static, 1 kinematic, 2 dynamic
    bool enabled = true;
    std::int64_t x = 0, y = 0, angle = 0, vx = 0, vy = 0;
};

// One player's character.
struct HeroState {
    int id = 0;
    bool active = false;
    int hp = 0;
    int kills = 0;          // the level's kills so far
    bool throughGate = false;
};

struct BattleState {
    int tick = -1;  // the lockstep tick about to run
    std::int64_t time = 0;
    int managerTicks = 0;
    // Next draw and position of each random stream (read from copies: the streams are untouched).
    std::array<std::uint32_t, sim::kRandomSeedTypeCount> randomNext{};
    std::array<int, sim::kRandomSeedTypeCount> randomIndex{};
    int timerNext = 0;
    int timersLive = 0;
    int cratesSpawned = 0;
    int cratesAlive = 0;
    std::vector<BodyState> bodies;
    std::vector<HeroState> heroes;

    // FNV-1a over every field, in order.
    [[nodiscard]] std::uint64_t Hash() const;
    // One line per field, "name value" with raw numbers; for diffing two peers' dumps.
    [[nodiscard]] std::string Text() const;
};

// "0123456789abcdef" form of a hash.
std::string HashHex(std::uint64_t hash);

}  // namespace app
