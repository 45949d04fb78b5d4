#pragma once
// Where a tick's time goes, for the benchmarks: while a profile is installed the lockstep adds
// the steady-clock time of each section of every step to it (the physics section from the step's
// own thread). Nothing is measured with none installed: one load and test per section.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sim {

enum class StepSection : std::uint8_t {
    kPreUpdate,    // the components' pre-update pass
    kUpdate,       // their update pass
    kLateUpdate,   // their late-update pass
    kTimers,       // the simulation timers
    kPhysics,      // the physics step (its queries and the contact solver)
    kAfterPhysics, // the callbacks after the physics step
    kCount
};

inline constexpr const char* StepSectionName(StepSection s) {
    constexpr const char* kNames[] = {"pre_update", "update", "late_update", "timers", "physics", "after_physics"};
    return kNames[static_cast<std::size_t>(s)];
}

struct StepProfile {
    std::array<std::atomic<std::int64_t>, static_cast<std::size_t>(StepSection::kCount)> nanoseconds{};

    // The installed profile, if any; installed and removed while no step runs.
    static inline std::atomic<StepProfile*> installed{nullptr};
};

// Adds its lifetime to the installed profile's section.
class StepSectionTimer {
public:
    explicit StepSectionTimer(StepSection section)
        : profile_(StepProfile::installed.load(std::memory_order_relaxed)), section_(section) {
        if (profile_) start_ = std::chrono::steady_clock::now();
    }
    ~StepSectionTimer() {
        if (!profile_) return;
        const auto spent = std::chrono::steady_clock::now() - start_;
        profile_->nanoseconds[static_cast<std::size_t>(section_)].fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(), std::memory_order_relaxed);
    }
    StepSectionTimer(const StepSectionTimer&) = delete;
    StepSectionTimer& operator=(const StepSectionTimer&) = delete;

private:
    StepProfile* profile_;
    StepSection section_;
    std::chrono::steady_clock::time_point start_{};
};

}  // namespace sim
