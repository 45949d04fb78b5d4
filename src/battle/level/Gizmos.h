#pragma once
// The level editor's scene-view markers. The editor is not part of the client: it installs its
// drawer and calls the DrawGizmos of the components it shows; the game never draws them, and
// without a drawer nothing is drawn.

#include "platform/engine/Math.h"
#include "sim/lockstep/Drawing.h"

namespace battle::level {

class IGizmoDraw {
public:
    virtual ~IGizmoDraw() = default;
    virtual void DrawWireSphere(const engine::Vector3& centre, float radius, const sim::DrawColor& color) = 0;
    virtual void DrawWireCube(const engine::Vector3& centre, const engine::Vector3& size, const sim::DrawColor& color) = 0;
};

class Gizmos {
public:
    static inline IGizmoDraw* drawer = nullptr;
    static constexpr sim::DrawColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr sim::DrawColor kPurple{0.5f, 0.0f, 0.5f, 1.0f};
    static void DrawWireSphere(const engine::Vector3& centre, float radius, const sim::DrawColor& color) {
        if (drawer) drawer->DrawWireSphere(centre, radius, color);
    }
    static void DrawWireCube(const engine::Vector3& centre, const engine::Vector3& size, const sim::DrawColor& color) {
        if (drawer) drawer->DrawWireCube(centre, size, color);
    }
};

}  // namespace battle::level
