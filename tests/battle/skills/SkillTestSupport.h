#pragma once
// Table rows, a simulation clock with its timers and recording character stubs for the skill tests.

#include <map>
#include <string>
#include <vector>

#include "battle/skills/BaseSkill.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"

namespace battle::skills::test {

// Milliseconds as simulation seconds, as the rows give them: times the raw of 0.001, the rule of
// every config thousandth (7000 ms is raw 30064769000, not the quotient's 30064771072).
inline sim::FP Ms(int ms) { return sim::FP(ms) * sim::FP::EN3; }

using Cells = std::map<std::string, std::string, std::less<>>;
struct Row {
    std::string key;
    Cells cells;
};

// The cells of `base` with those of `extra` put over them.
inline Cells With(Cells base, const Cells& extra) {
    for (const auto& [k, v] : extra) base[k] = v;
    return base;
}

// Loads the named table with the given rows.
inline void LoadTable(std::string_view table, const std::vector<Row>& rows) {
    for (const config::ConfigTableEntry& entry : config::ConfigTableRegistry()) {
        if (entry.name != table) continue;
        std::string text;
        for (const Row& row : rows) {
            if (!text.empty()) text += '\n';
            text += config::test::RowWith(entry, row.key, row.cells);
        }
        entry.loadInstance(text);
        return;
    }
    throw std::logic_error("no table " + std::string(table));
}

// Characters that exist by index; records warning states with the clock time.
class StubCharacters final : public ISkillCharacters {
public:
    std::map<int, int> targets;  // holder -> living target
    std::vector<std::string> log;
    const sim::FP* now = nullptr;
    int nextHandle = 1;

    bool Exists(int holderIndex) const override { return targets.contains(holderIndex); }
    int LivingTarget(int holderIndex) const override { return targets.at(holderIndex); }
    int SetWarningState(int holderIndex, config::WarningState state, sim::FP lastTime) override {
        log.push_back("state " + std::to_string(holderIndex) + " " + std::to_string(static_cast<int>(state)) +
                      " " + std::to_string(lastTime.RawValue()) + " @" + std::to_string(now->RawValue()));
        return nextHandle++;
    }
    void RemoveWarningState(int holderIndex, int handle) override {
        log.push_back("unstate " + std::to_string(holderIndex) + " " + std::to_string(handle) + " @" +
                      std::to_string(now->RawValue()));
    }
};

// One peer: its clock, timers and characters.
struct Peer {
    sim::FP now;
    sim::SyncTimer timer{nullptr, "SyncTimer", [this] { return now; }};
    StubCharacters characters;
    std::vector<std::string> sounds;
    SkillWorld world;

    Peer() {
        characters.now = &now;
        world.timer = &timer;
        world.characters = &characters;
        world.playEffectSound = [this](const std::string& s) { sounds.push_back(s); };
        world.now = [this] { return now; };
    }
    // Runs ticks of `step` until `until` (inclusive).
    void RunUntil(sim::FP until, sim::FP step) {
        while (now + step <= until) {
            now = now + step;
            timer.Update();
        }
    }
};

// A concrete skill that records its uses; registered as "ProbeSkill".
class ProbeSkill : public BaseSkill {
public:
    static inline std::vector<std::string>* uses = nullptr;
    static inline const sim::FP* clock = nullptr;
    void UseSkill(int holderIndex) override {
        BaseSkill::UseSkill(holderIndex);
        if (uses != nullptr) {
            uses->push_back(skillRow->Id + " by " + std::to_string(holderIndex) + " @" +
                            std::to_string(clock ? clock->RawValue() : 0));
        }
    }
};

// A probe with a damage object (delay 0.25 s) and a clone record.
class DamageProbeSkill : public ProbeSkill {
public:
    SkillCloneData clone;
    SkillCloneData* skillCloneData() override { return &clone; }
    std::optional<sim::FP> DamageDelayTime() const override { return sim::FP::Quarter; }
};

inline void RegisterProbes() {
    BaseSkill::Registry().Register<ProbeSkill>("ProbeSkill");
    BaseSkill::Registry().Register<DamageProbeSkill>("DamageProbeSkill");
}

struct FixedInterval final : public ISkillContainerInfo {
    std::optional<sim::FP> interval;
    std::optional<sim::FP> AttackDeltaTime() const override { return interval; }
};

}  // namespace battle::skills::test
