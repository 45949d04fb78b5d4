#pragma once
// Position / rotation / target override a skill fired on behalf of something else carries.

#include <string>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::skills {

struct SkillPosRotHookData {
    sim::TDVector2 pos{sim::FP::MaxValue, sim::FP::Zero};
    sim::FP rot = sim::FP::MaxValue;
    int targetHolderIndex = 0;

    // pos.y stays as it was: only the x marker says whether the position hooks.
    void Reset() {
        pos.x = sim::FP::MaxValue;
        rot = sim::FP::MaxValue;
        targetHolderIndex = 0;
    }
    [[nodiscard]] bool IsHookPos() const { return pos.x != sim::FP::MaxValue; }
    [[nodiscard]] bool IsHookRot() const { return rot != sim::FP::MaxValue; }
    [[nodiscard]] std::string ToString() const;
};

}  // namespace battle::skills
