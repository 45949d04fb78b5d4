/*
 * Reduces a battle snapshot to one 64-bit number and also writes it out as readable lines. Hash()
 * and Text() walk the same fields in the same order, so when two peers' hashes differ, their texts
 * can be compared line by line to find the field. Both only read the snapshot. A field added to
 * one belongs in the other too, and peers must run the same field order for their hashes to be
 * comparable.
 */
#include "app/BattleState.h"

#include <cstdio>

#include "sim/math/FP.h"

namespace app {
namespace {

class Fnv {
public:
    // Takes the bytes lowest first by shifting, so the result doesn't depend on the machine's byte
    // order.
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xFFU;
            h_ *= 1099511628211ULL;
        }
    }
    // The length goes in first, so that neighbouring strings can't run together: "ab" then "c"
    // hashes differently from "a" then "bc".
    void Add(const std::string& s) {
        Add(static_cast<std::uint64_t>(s.size()));
        for (unsigned char c : s) {
            h_ ^= c;
            h_ *= 1099511628211ULL;
        }
    }
    [[nodiscard]] std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ULL;
};

// Negative values wrap modulo 2^64, the same on every platform: the initial tick -1 becomes
// 0xFFFFFFFFFFFFFFFF.
std::uint64_t U(std::int64_t v) { return static_cast<std::uint64_t>(v); }

std::string Raw(std::int64_t raw) {
    return std::to_string(raw) + " (" + sim::FP::FromRaw(raw).ToString() + ")";
}

const char* TypeName(int type) {
    switch (type) {
        case 0: return "static";
        case 1: return "kinematic";
        default: return "dynamic";
    }
}

}  // namespace

std::uint64_t BattleState::Hash() const {
    Fnv f;
    f.Add(U(tick));
    f.Add(U(time));
    f.Add(U(managerTicks));
    for (std::size_t i = 0; i < randomNext.size(); ++i) {
        f.Add(randomNext[i]);
        f.Add(U(randomIndex[i]));
    }
    f.Add(U(timerNext));
    f.Add(U(timersLive));
    f.Add(U(cratesSpawned));
    f.Add(U(cratesAlive));
    // The count marks where the list ends, as the string length does for a name.
    f.Add(U(static_cast<std::int64_t>(bodies.size())));
    for (const BodyState& b : bodies) {
        f.Add(b.name);
        f.Add(U(b.type));
        f.Add(b.enabled ? 1U : 0U);
        for (std::int64_t v : {b.x, b.y, b.angle, b.vx, b.vy}) f.Add(U(v));
    }
    f.Add(U(static_cast<std::int64_t>(heroes.size())));
    for (const HeroState& p : heroes) {
        for (int v : {p.id, p.active ? 1 : 0, p.hp, p.kills, p.throughGate ? 1 : 0}) f.Add(U(v));
    }
    return f.Value();
}

std::string BattleState::Text() const {
    std::string out;
    const auto line = [&out](const std::string& name, const std::string& value) {
        out += name;
        out += ' ';
        out += value;
        out += '\n';
    };
    line("tick", std::to_string(tick));
    line("time", Raw(time));
    line("managerTicks", std::to_string(managerTicks));
    for (std::size_t i = 0; i < randomNext.size(); ++i) {
        line("random." + std::to_string(i),
             "index " + std::to_string(randomIndex[i]) + " next " + std::to_string(randomNext[i]));
    }
    line("timers.next", std::to_string(timerNext));
    line("timers.live", std::to_string(timersLive));
    line("crates.spawned", std::to_string(cratesSpawned));
    line("crates.alive", std::to_string(cratesAlive));
    line("bodies", std::to_string(bodies.size()));
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const BodyState& b = bodies[i];
        // Keyed by position in the list, so one extra body on a peer shifts the keys of all bodies
        // after it. Heroes below are keyed by id instead.
        const std::string key = "body." + std::to_string(i) + ".";
        line(key + "name", b.name);
        line(key + "type", std::string(TypeName(b.type)) + (b.enabled ? "" : " disabled"));
        line(key + "x", Raw(b.x));
        line(key + "y", Raw(b.y));
        line(key + "angle", Raw(b.angle));
        line(key + "vx", Raw(b.vx));
        line(key + "vy", Raw(b.vy));
    }
    for (const HeroState& p : heroes) {
        const std::string key = "hero." + std::to_string(p.id) + ".";
        line(key + "active", p.active ? "1" : "0");
        line(key + "hp", std::to_string(p.hp));
        line(key + "kills", std::to_string(p.kills));
        line(key + "throughGate", p.throughGate ? "1" : "0");
    }
    return out;
}

std::string HashHex(std::uint64_t hash) {
    // Sixteen digits and the terminating null. Zero padding keeps the width fixed: 255 gives
    // "00000000000000ff".
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace app
