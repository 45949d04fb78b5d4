#pragma once
// The AI's path requests on the lockstep's job path finder: each request kind maps to its
// search, and the answer comes as the finder gives it (at once when isSync or while the
// lockstep does not step asynchronously, else at the start of the next step).

#include <cstdint>

#include "battle/ai/AiWorld.h"

namespace battle::ai {

class JobPathRequests {
public:
    static void Request(const AiPathRequest& request, IAiWorld::PathAnswer answer);
    // The scene's node finder: the area under pos, all ones without a node finder.
    [[nodiscard]] static std::uint32_t PosArea(sim::TDVector2 pos);
};

}  // namespace battle::ai
