#pragma once
// The one path seeker of a scene that the AI movement tasks share (following a target, going
// back to a base): made on first use on the scene's singleton holder, gone with the scene.

#include "platform/engine/Component.h"
#include "sim/pathfinding/Seeker.h"

namespace battle::weapons {

class NormalGraphSeek final : public engine::Behaviour, public sim::Seeker {
public:
    [[nodiscard]] static NormalGraphSeek& Instance();
};

}  // namespace battle::weapons
