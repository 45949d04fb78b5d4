#pragma once
// Wire shapes that scene components ask for each frame, for a scene view to draw over the game
// (the window backend; headless tests read the list). Nothing here is simulated or hashed.
// Components add their shapes while drawing is on; whoever draws takes the list each frame.

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

inline constexpr Color kWireGreen{0.0f, 1.0f, 0.0f, 1.0f};

struct WireShape {
    enum class Kind { Cube, Sphere };
    Kind kind = Kind::Cube;
    Color color;
    Vector3 center;
    Quaternion rotation;  // cubes
    Vector3 size;         // cubes: edge lengths after the object's scale
    float radius = 0.0f;  // spheres
};

class DebugDraw {
public:
    // Off by default: a scene view turns it on while it shows.
    static inline bool enabled = false;
    static void WireCube(const Vector3& center, const Quaternion& rotation, const Vector3& size, Color color);
    static void WireSphere(const Vector3& center, float radius, Color color);
    [[nodiscard]] static const std::vector<WireShape>& Shapes() { return shapes_; }
    // The shapes asked for since the last take.
    static std::vector<WireShape> Take();

private:
    static inline std::vector<WireShape> shapes_;
};

}  // namespace engine
