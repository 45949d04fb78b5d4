#pragma once
// A bullet body and a small simulation around MoveHelper: a clock stepped in 50 ticks per
// second, its SyncTimer, holders by index, and the wall queries of a real physics world
// (answered at once).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "battle/weapons/MoveHelper.h"
#include "sim/physics/PhysicsTestScene.h"

namespace battle::weapons::test {

using sim::FP;
using sim::TDVector2;

struct FakeBody final : IMoveBody {
    TDVector2 position;
    FP rotation;
    FP triggerSizeX = FP::Half;
    bool triggerStatic = false;
    int extrapolateType = 0;
    int followed = 0;
    TDVector2 Position() override { return position; }
    void SetPosition(const TDVector2& p) override { position = p; }
    FP Rotation() override { return rotation; }
    void SetRotation(FP r) override { rotation = r; }
    FP TriggerSizeX() override { return triggerSizeX; }
    void SetTriggerStatic(bool s) override { triggerStatic = s; }
    void SetCustomExtrapolateType(int t) override { extrapolateType = t; }
    void FollowHolderView(int holderIndex) override { followed = holderIndex; }
};

class TestMoveWorld final : public IMoveWorld {
public:
    FP now;
    FP step = FP(1) / FP(50);
    sim::SyncTimer timer{nullptr, "SyncTimer", [this] { return now; }};
    std::unique_ptr<sim::test::Scene> physics = std::make_unique<sim::test::Scene>();
    std::map<int, TDVector2> holders;
    int queries = 0;

    FP Time() override { return now; }
    FP DeltaTime() override { return step; }
    sim::SyncTimer& Timer() override { return timer; }
    void DetailRaycast(const TDVector2& start, const TDVector2& end, sim::DetailRaycastCallback callBack, int layerMask,
                       sim::ColliderFilter filter) override {
        ++queries;
        physics->Queries().DetailRaycast(start, end, std::move(callBack), layerMask, std::move(filter));
    }
    void ArcRayCastDetail(const TDVector2& center, const TDVector2& start, FP angle, sim::DetailRaycastCallback callBack,
                          int layerMask, sim::ColliderFilter filter) override {
        ++queries;
        physics->Queries().ArcRayCastDetail(center, start, angle, std::move(callBack), layerMask, std::move(filter));
    }
    std::optional<TDVector2> HolderPos(int holderIndex) override {
        const auto it = holders.find(holderIndex);
        if (it == holders.end()) return std::nullopt;
        return it->second;
    }
    // One tick: the clock moves, then the path (as the bullet's synced update), then the timers.
    template <class F>
    void Tick(F&& move) {
        now = now + step;
        move();
        timer.Update();
    }
};

// FNV-1a over raw values, for pinning a whole run.
struct RawDigest {
    std::uint64_t h = 1469598103934665603ull;
    void Add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void Add(const TDVector2& v) {
        Add(v.x.RawValue());
        Add(v.y.RawValue());
    }
};

}  // namespace battle::weapons::test
