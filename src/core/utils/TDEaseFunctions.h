#pragma once
// Easing curves in fixed point, for movement inside the simulation (a pet's eased step toward its
// goal each tick, say). Every operation is FP arithmetic in the order written, so all peers get
// the same raw values.

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace core {

class TDEaseFunctions {
public:
    // The back curve's overshoot, about 1.70158.
    static constexpr sim::FP EasingValue = sim::FP::FromRaw(7308230656LL);

    // ((-(end - start)) * value) * (value - 2) + start
    static sim::FP EaseOutQuad(sim::FP start, sim::FP end, sim::FP value);
    // The same with vector operations.
    static sim::TDVector2 EaseOutQuad(sim::TDVector2 start, sim::TDVector2 end, sim::FP value);
    // The same on x and y separately, into result (the by-reference form).
    static void EaseOutQuad(const sim::TDVector2& start, const sim::TDVector2& end, sim::FP value,
                            sim::TDVector2& result);

    // v = value - 1; c = end - start; c * ((v * v) * ((EasingValue + 1) * v + EasingValue) + 1) + start
    static sim::FP EaseOutBack(sim::FP start, sim::FP end, sim::FP value);
    static sim::TDVector2 EaseOutBack(sim::TDVector2 start, sim::TDVector2 end, sim::FP value);
};

}  // namespace core
