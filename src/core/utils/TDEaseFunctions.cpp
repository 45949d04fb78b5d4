/*
 * Evaluates two ease-out curves in FP, for single numbers and for TDVector2, with value as the
 * progress from 0 at start to 1 at end; value is not clamped.
 */
#include "core/utils/TDEaseFunctions.h"

namespace core {
using sim::FP;
using sim::TDVector2;

namespace {
// At value 0.5, v is -0.5 and the result about 1.088, some 8.8 percent past the goal; at value 1
// it is exactly 1.
FP BackFactor(FP value) {
    const FP v = value - 1;
    return (v * v) * ((TDEaseFunctions::EasingValue + 1) * v + TDEaseFunctions::EasingValue) + 1;
}
}  // namespace

FP TDEaseFunctions::EaseOutQuad(FP start, FP end, FP value) { return ((-(end - start)) * value) * (value - 2) + start; }

TDVector2 TDEaseFunctions::EaseOutQuad(TDVector2 start, TDVector2 end, FP value) {
    return ((-(end - start)) * value) * (value - 2) + start;
}

void TDEaseFunctions::EaseOutQuad(const TDVector2& start, const TDVector2& end, FP value, TDVector2& result) {
    result = TDVector2(EaseOutQuad(start.x, end.x, value), EaseOutQuad(start.y, end.y, value));
}

FP TDEaseFunctions::EaseOutBack(FP start, FP end, FP value) { return (end - start) * BackFactor(value) + start; }

TDVector2 TDEaseFunctions::EaseOutBack(TDVector2 start, TDVector2 end, FP value) {
    return (end - start) * BackFactor(value) + start;
}

}  // namespace core
