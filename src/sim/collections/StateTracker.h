#pragma once
// State-tracking hooks. The tracker exists for rollback, and the lockstep runs without rollback
// (window 0), so no tracker is ever created: every hook returns at once. Game code calls them at
// the points where tracked state appears, is reused or goes away, and must not rely on an effect.

#include <string>
#include <string_view>

namespace sim {

// A tracked sub-object names the object and member that hold it. Never dereferenced here.
struct IAddTrackingObj {
    IAddTrackingObj* parent = nullptr;
    std::string inParentValueName;

protected:
    IAddTrackingObj() = default;
    IAddTrackingObj(const IAddTrackingObj&) = default;
    IAddTrackingObj& operator=(const IAddTrackingObj&) = default;
    ~IAddTrackingObj() = default;
};

class StateTracker {
public:
    static constexpr int CheckTick = 50;

    // A window of 0 does nothing. A positive window would need the rollback tracker, which this
    // client does not have: it throws std::logic_error instead of pretending to track.
    static void Init(int rollbackWindow);
    static void CleanUp() noexcept {}
    // Always null: no tracker is created.
    [[nodiscard]] static constexpr StateTracker* instance() noexcept { return nullptr; }

    static void AddTracking(const void* /*obj*/) noexcept {}
    static void AddTracking(const void* /*obj*/, std::string_view /*path*/) noexcept {}
    static void ChangeStateAttackObj(const void* /*obj*/) noexcept {}
    static void BeforeDestroyObject(const void* /*sceneObject*/) noexcept {}
};

}  // namespace sim
