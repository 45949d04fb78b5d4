#pragma once
// A float 2D physics world for local prediction: dynamic circle bodies (no gravity, no
// rotation) against static circles and boxes, each collider on one layer (0-31), with the
// queries prediction asks: circle overlap, line cast and circle cast under a layer mask, and
// fixed steps. Float results stay on this machine; they are never fed to the simulation.

#include <cstdint>
#include <memory>
#include <span>

namespace physics2d {

struct Vec2f {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2f&, const Vec2f&) = default;
};

// 0 is no collider.
using ColliderId = std::int32_t;

class PredictionWorld {
public:
    static constexpr float kStep = 0.035f;

    PredictionWorld();
    ~PredictionWorld();
    PredictionWorld(const PredictionWorld&) = delete;
    PredictionWorld& operator=(const PredictionWorld&) = delete;

    // userIndex: what the caller finds the collider's owner by (a holder index; 0 none).
    ColliderId AddBody(Vec2f position, float radius, float mass, int layer, int userIndex = 0);
    ColliderId AddStaticCircle(Vec2f center, float radius, int layer, int userIndex = 0);
    ColliderId AddStaticBox(Vec2f center, Vec2f halfSize, int layer, int userIndex = 0);
    void Remove(ColliderId id);

    [[nodiscard]] int UserIndex(ColliderId id) const;
    [[nodiscard]] Vec2f Position(ColliderId id) const;
    void SetPosition(ColliderId id, Vec2f position);
    [[nodiscard]] Vec2f Velocity(ColliderId id) const;
    void SetVelocity(ColliderId id, Vec2f velocity);
    [[nodiscard]] bool IsKinematic(ColliderId id) const;
    void SetKinematic(ColliderId id, bool kinematic);

    // Colliders on the mask's layers that overlap the circle, in the order they were added;
    // at most out.size() of them are written. Returns how many.
    int OverlapCircle(Vec2f center, float radius, std::uint32_t layerMask, std::span<ColliderId> out) const;
    // The first collider the segment meets (0 none); a collider around `from` is not met.
    [[nodiscard]] ColliderId Linecast(Vec2f from, Vec2f to, std::uint32_t layerMask) const;
    // The first collider a circle moving from origin along direction over distance meets
    // (0 none); direction need not be of unit length.
    [[nodiscard]] ColliderId CircleCast(Vec2f origin, float radius, Vec2f direction, float distance,
                                        std::uint32_t layerMask) const;

    void Simulate(float deltaTime);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace physics2d
