#pragma once
// The popups still opening, posed as they stand once open (full alpha, scale 1) for as long as
// an OpenedPopups lives, and put back as they were when it goes. The screen album draws its
// pictures and the screen check measures its findings in this pose: a popup's opening zoom
// overshoots its size for a moment, which no person reads as the screen's layout.

#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class CanvasGroup;
class Transform;
class World;
}  // namespace engine

namespace app {

class OpenedPopups {
public:
    explicit OpenedPopups(engine::World& world);
    ~OpenedPopups();
    OpenedPopups(const OpenedPopups&) = delete;
    OpenedPopups& operator=(const OpenedPopups&) = delete;

private:
    struct Pose {
        engine::CanvasGroup* group;
        float alpha;
        engine::Transform* transform;
        engine::Vector3 scale;
    };
    std::vector<Pose> poses_;
};

}  // namespace app
