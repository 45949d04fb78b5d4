#pragma once
// What skills and holders need from the world around them. The character, health and
// skill-controller parts live in libraries above or beside this one; they fill these seams.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/combat/SkillWarningState.h"
#include "core/utils/UtilsMath.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::skills {

class SkillCastDamage;
enum class CastShape : int;
struct SkillWorld;

using CastDamageFactory = std::function<std::unique_ptr<SkillCastDamage>(SkillWorld&, CastShape)>;
// A ray from `from` to `to` on the layers of mask; the answer is the hit point or nothing.
using SkillRaycast = std::function<void(const sim::TDVector2& from, const sim::TDVector2& to, int layerMask,
                                        std::function<void(std::optional<sim::TDVector2>)> answer)>;

// The characters as skills see them, by holder index (0: none).
class ISkillCharacters {
public:
    virtual ~ISkillCharacters() = default;
    [[nodiscard]] virtual bool Exists(int holderIndex) const = 0;
    // The character's current living target, 0 when it has none or the target is dead.
    [[nodiscard]] virtual int LivingTarget(int holderIndex) const = 0;
    // Puts a timed warning state on the character; the handle, or -1 when the character or its
    // state manager is missing.
    virtual int SetWarningState(int holderIndex, config::WarningState state, sim::FP lastTime) = 0;
    virtual void RemoveWarningState(int holderIndex, int handle) = 0;
};

// Floors of the character stat caps that skills apply; the base settings may override them.
struct SkillLimits {
    sim::FP attackIntervalLimit = core::Utils::ToMilliFP(50);
    float attackIntervalLimitF = 0.05f;
    int reduceReloadTimePercentLimit = 80;
    sim::FP coolingTimeReducePercentLimit = sim::FP::Half;
};

// Per-battle services of the skills: the simulation clock and timers, the characters, sounds
// and events.
struct SkillWorld {
    sim::SyncTimer* timer = nullptr;
    ISkillCharacters* characters = nullptr;
    std::function<void(const std::string&)> playEffectSound;
    std::function<sim::FP()> now;
    SkillLimits limits;
    // Sound stretched over a length; returns its record number.
    std::function<int(const std::string&, float)> playEffectSoundInTime;
    std::function<void(int)> pauseSound;
    // Game events with one parameter (a condition, a skill).
    std::function<void(const std::string&, const void*)> raiseEvent;
    // Container events: the name, the charge flag and the chain index of a use.
    std::function<void(const std::string&, bool, int)> raiseUseEvent;
    // The same container events for the presentation (its animations), on every world; empty
    // on a peer without presentation. They never reach simulated listeners.
    static inline std::function<void(const std::string&, bool, int)> viewUseEvent;
    static inline std::function<void(const std::string&)> viewContainerEvent;
    // A skill's ground warning for the presentation: its owner, the template of a warning
    // effect type, centred at a spot, of a logical size, turned by an angle (degrees), for a
    // time; the owner's stop takes its warnings down early. Empty on a peer without
    // presentation; the simulation keeps no part of them.
    static inline std::function<void(const void* owner, int effectType, const sim::TDVector2& at, const sim::TDVector2& size,
                                      sim::FP angle, sim::FP time)>
        viewGroundWarning;
    // The marker over a character for a time (its owner's stop takes it down too).
    static inline std::function<void(const void* owner, int holderIndex, sim::FP time)> viewMarkerWarning;
    static inline std::function<void(const void* owner)> viewHideGroundWarning;
    // The character's reload triggers (buffs that act after a reload).
    std::function<void(int)> runReloadTriggers;
    // The battle's running number of trigger controllers; without one a counter of its own.
    std::function<int()> nextIndex;
    int fallbackIndex = 0;
    // The area casts of hit and move skills; skills built without one hit nothing.
    CastDamageFactory castDamageFactory;
    // The dash's wall ray; without one nothing is in the way.
    SkillRaycast raycast;
    // The path-grid area of a position (0: an illegal cell); without one every position is area 1.
    std::function<int(const sim::TDVector2&)> areaOf;
    // The lockstep's tick count (pick-ups compare it); without one 0.
    std::function<int()> ticks;
    // The lockstep's fixed tick length.
    sim::FP lockedTimeStep = sim::FP(1) / sim::FP(50);
};

// What a skill asks of the container that owns it.
class ISkillContainerInfo {
public:
    virtual ~ISkillContainerInfo() = default;
    // The configured attack interval of the container's attack-interval condition, when it has one.
    [[nodiscard]] virtual std::optional<sim::FP> AttackDeltaTime() const = 0;
};

// Milliseconds from a config cell as simulation seconds.
// The same rule as every other config thousandth (`core::Utils::ToMilliFP`: times the raw of
// 0.001), so a skill's and a buff's 7000 ms are the same raw value.
[[nodiscard]] inline sim::FP MsToSeconds(int ms) { return core::Utils::ToMilliFP(ms); }

}  // namespace battle::skills
