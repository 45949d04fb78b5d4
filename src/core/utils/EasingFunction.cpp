/*
 * Computes eased values between start and end for a progress value that normally runs from 0 to 1,
 * and the slope of each curve. The curves scale a unit shape by end - start and add start, so a
 * falling range works like a rising one. Each function ending in D is the derivative by value, and
 * the table at the end pairs it with its curve for lookup by Ease. Nothing here keeps state. Only
 * Spring clamps its input; the others extend their formula beyond the range, so clamping is up to
 * the caller.
 */
#include "core/utils/EasingFunction.h"

#include <algorithm>
#include <cmath>

namespace core {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kLn2 = 0.693147181f;
constexpr float kBack = 1.70158f;
// In the in-out curve each half has half the height. The larger factor makes up for it: a half
// overshoots by about 20% of its own span, which is again about 10% of the whole change.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
// Measured in the doubled value that EaseInOutElastic works with, not in the caller's value.
constexpr float kElasticPeriodInOut = 0.3f * 1.5f;

float Pow2(float e) { return std::pow(2.0f, e); }

// The bounce's four parabolas; the derivative uses the same pieces.
float BounceShape(float v) {
    // 7.5625 is 2.75 squared, so this piece reaches exactly 1 at v = 1/2.75. The offsets below
    // make the later pieces start from 1 again, with low points at 0.75, 0.9375 and 0.984375. For
    // v = 0.5 the second piece gives 7.5625 * 0.04545^2 + 0.75, about 0.7656.
    if (v < 1 / 2.75f) return 7.5625f * v * v;
    if (v < 2 / 2.75f) {
        v -= 1.5f / 2.75f;
        return 7.5625f * v * v + 0.75f;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return 7.5625f * v * v + 0.9375f;
    }
    v -= 2.625f / 2.75f;
    return 7.5625f * v * v + 0.984375f;
}
// The limits must match those of BounceShape. The slope jumps at each join: at v = 1/2.75 it goes
// from 5.5 to -2.75, as the curve hits 1 and turns back.
float BounceShapeD(float v) {
    if (v < 1 / 2.75f) return 2 * 7.5625f * v;
    if (v < 2 / 2.75f) return 2 * 7.5625f * (v - 1.5f / 2.75f);
    if (v < 2.5f / 2.75f) return 2 * 7.5625f * (v - 2.25f / 2.75f);
    return 2 * 7.5625f * (v - 2.625f / 2.75f);
}

// Elastic pieces with amplitude a = |change| (so s = p / 4): the rising half 2^(10(v-1))
// sin((v-1-s) 2pi/p) and the settling half 2^(-10v) sin((v-s) 2pi/p).
float ElasticIn(float v, float p) { return -(Pow2(10 * (v - 1)) * std::sin((v - 1 - p / 4) * (2 * kPi) / p)); }
// Product rule on ElasticIn: the power contributes the factor 10 ln 2, the sine the factor 2 pi /
// p.
float ElasticInD(float v, float p) {
    const float theta = (v - 1 - p / 4) * (2 * kPi) / p;
    return -Pow2(10 * (v - 1)) * (10 * kLn2 * std::sin(theta) + (2 * kPi / p) * std::cos(theta));
}
// At v = 0 the sine is -1, so the sum is 0. At v = 1 with p = 0.3 the sine is 0.5 and the result 1
// + 0.5/1024, slightly off 1; the public elastic curves return the exact ends themselves for this
// reason.
float ElasticOut(float v, float p) { return Pow2(-10 * v) * std::sin((v - p / 4) * (2 * kPi) / p) + 1; }
float ElasticOutD(float v, float p) {
    const float theta = (v - p / 4) * (2 * kPi) / p;
    return Pow2(-10 * v) * (-10 * kLn2 * std::sin(theta) + (2 * kPi / p) * std::cos(theta));
}
}  // namespace

using E = EasingFunction;

float E::Linear(float start, float end, float value) { return start + (end - start) * value; }

float E::Spring(float start, float end, float value) {
    // Above 1 the power below would get a negative base with a fractional exponent, which is NaN.
    value = std::clamp(value, 0.0f, 1.0f);
    // The sine swings faster as value grows while the power fades it out. The last factor falls
    // from 2.2 to 1 and pushes the curve past the end: value 0.5 gives about 1.05, value 1 gives
    // 1.
    value = (std::sin(value * kPi * (0.2f + 2.5f * value * value * value)) * std::pow(1 - value, 2.2f) + value) *
            (1 + (1.2f * (1 - value)));
    return start + (end - start) * value;
}

float E::EaseInQuad(float start, float end, float value) { return (end - start) * value * value + start; }
// From 0 to 10 at value 0.5 this is 0 - 5 * (-1.5) = 7.5.
float E::EaseOutQuad(float start, float end, float value) { return start - ((end - start) * value) * (value - 2); }
float E::EaseInOutQuad(float start, float end, float value) {
    // The in-out curves built this way double value to 0..2: below 1 they run the ease-in at half
    // height, from 1 on the ease-out on top of it. From here end holds the change, not the target.
    // From 0 to 10 at 0.75, value becomes 1.5, then 0.5, and the result is -5 * (0.5 * -1.5 - 1) =
    // 8.75.
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value + start;
    value--;
    return -end * 0.5f * (value * (value - 2) - 1) + start;
}

float E::EaseInCubic(float start, float end, float value) { return (end - start) * value * value * value + start; }
float E::EaseOutCubic(float start, float end, float value) {
    // Shifts value to -1..0, where the cube rises from -1 to 0; adding 1 lifts it to 0..1. Value
    // 0.5 gives 1 - 0.125 = 0.875.
    value--;
    return (end - start) * (value * value * value + 1) + start;
}
float E::EaseInOutCubic(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value * value + start;
    // The second half, 1..2, becomes -1..0, and the + 2 below makes it start at half the change.
    // Value 0.75 gives 0.5 * (-0.125 + 2) = 0.9375.
    value -= 2;
    return end * 0.5f * (value * value * value + 2) + start;
}

float E::EaseInQuart(float start, float end, float value) { return (end - start) * value * value * value * value + start; }
float E::EaseOutQuart(float start, float end, float value) {
    value--;
    // An even power stays positive for the shifted value, so unlike the cubic the whole term is
    // negated: value 0.5 gives -(0.0625 - 1) = 0.9375.
    return -(end - start) * (value * value * value * value - 1) + start;
}
float E::EaseInOutQuart(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value * value * value + start;
    value -= 2;
    return -end * 0.5f * (value * value * value * value - 2) + start;
}

float E::EaseInQuint(float start, float end, float value) {
    return (end - start) * value * value * value * value * value + start;
}
float E::EaseOutQuint(float start, float end, float value) {
    value--;
    // An odd power again, so the sign works as in the cubic: value 0.5 gives 1 - 0.03125 =
    // 0.96875.
    return (end - start) * (value * value * value * value * value + 1) + start;
}
float E::EaseInOutQuint(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * value * value * value * value * value + start;
    value -= 2;
    return end * 0.5f * (value * value * value * value * value + 2) + start;
}

float E::EaseInSine(float start, float end, float value) {
    end -= start;
    // The cosine falls from 1 to 0 over the range, so the change is cancelled at value 0 and fully
    // there at value 1.
    return -end * std::cos(value * (kPi * 0.5f)) + end + start;
}
float E::EaseOutSine(float start, float end, float value) { return (end - start) * std::sin(value * (kPi * 0.5f)) + start; }
float E::EaseInOutSine(float start, float end, float value) {
    // Half a cosine wave is already symmetric about the middle, so no split into halves is needed.
    return -(end - start) * 0.5f * (std::cos(kPi * value) - 1) + start;
}

// The power is 1/1024 at value 0, not 0: a change of 1024 begins one unit above start and ends
// exactly on end. EaseOutExpo is the mirror image, exact at the start and 1/1024 of the change
// short at value 1.
float E::EaseInExpo(float start, float end, float value) { return (end - start) * Pow2(10 * (value - 1)) + start; }
float E::EaseOutExpo(float start, float end, float value) { return (end - start) * (-Pow2(-10 * value) + 1) + start; }
float E::EaseInOutExpo(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return end * 0.5f * Pow2(10 * (value - 1)) + start;
    value--;
    return end * 0.5f * (-Pow2(-10 * value) + 2) + start;
}

float E::EaseInCirc(float start, float end, float value) {
    // A quarter circle: value 0.6 gives 1 - 0.8 = 0.2. Beyond 1 the root's argument is negative
    // and the result NaN.
    return -(end - start) * (std::sqrt(1 - value * value) - 1) + start;
}
float E::EaseOutCirc(float start, float end, float value) {
    value--;
    return (end - start) * std::sqrt(1 - value * value) + start;
}
float E::EaseInOutCirc(float start, float end, float value) {
    value /= 0.5f;
    end -= start;
    if (value < 1) return -end * 0.5f * (std::sqrt(1 - value * value) - 1) + start;
    value -= 2;
    return end * 0.5f * (std::sqrt(1 - value * value) + 1) + start;
}

float E::EaseOutBounce(float start, float end, float value) { return (end - start) * BounceShape(value) + start; }
float E::EaseInBounce(float start, float end, float value) {
    end -= start;
    // Plays the ease-out backwards and upside down. It is called with start 0 so that start is
    // added only once, here.
    return end - EaseOutBounce(0, end, 1 - value) + start;
}
float E::EaseInOutBounce(float start, float end, float value) {
    end -= start;
    // Each half bounces over the whole change and is then halved. Value 0.25 runs the ease-in at
    // 0.5, 1 - 0.7656 = 0.2344 of the change, and gives 0.1172.
    if (value < 0.5f) return EaseInBounce(0, end, value * 2) * 0.5f + start;
    return EaseOutBounce(0, end, value * 2 - 1) * 0.5f + end * 0.5f + start;
}

float E::EaseInBack(float start, float end, float value) {
    // The bracket is negative until value reaches kBack / (kBack + 1), about 0.63, so the curve
    // first dips below start, by about 10% of the change near value 0.42. Callers must accept
    // results outside start..end.
    return (end - start) * value * value * ((kBack + 1) * value - kBack) + start;
}
float E::EaseOutBack(float start, float end, float value) {
    value -= 1;
    // The mirror image of EaseInBack: it passes end by about 10% of the change near value 0.58,
    // then comes back.
    return (end - start) * (value * value * ((kBack + 1) * value + kBack) + 1) + start;
}
float E::EaseInOutBack(float start, float end, float value) {
    end -= start;
    value /= 0.5f;
    if (value < 1) return end * 0.5f * (value * value * ((kBackInOut + 1) * value - kBackInOut)) + start;
    value -= 2;
    return end * 0.5f * (value * value * ((kBackInOut + 1) * value + kBackInOut) + 2) + start;
}

float E::EaseInElastic(float start, float end, float value) {
    // The raw formula misses start by a fraction of a thousandth of the change here, so both ends
    // are returned exactly.
    if (value == 0) return start;
    if (value == 1) return end;
    return (end - start) * ElasticIn(value, kElasticPeriod) + start;
}
float E::EaseOutElastic(float start, float end, float value) {
    if (value == 0) return start;
    if (value == 1) return end;
    return (end - start) * ElasticOut(value, kElasticPeriod) + start;
}
float E::EaseInOutElastic(float start, float end, float value) {
    if (value == 0) return start;
    value *= 2;
    // Tested after the doubling, so 2 stands for the caller's value 1.
    if (value == 2) return end;
    const float c = end - start;
    if (value < 1) return c * 0.5f * ElasticIn(value, kElasticPeriodInOut) + start;
    // ElasticOut starts at 0 where ElasticIn has reached 1, so the halves meet at half the change.
    return c * 0.5f * (ElasticOut(value - 1, kElasticPeriodInOut) + 1) + start;
}

// ---- derivatives --------------------------------------------------------------------------

float E::LinearD(float start, float end, float) { return end - start; }

float E::SpringD(float start, float end, float value) {
    if (value < 0 || value > 1) return 0;  // the curve is clamped there
    const float v = value;
    const float phi = kPi * v * (0.2f + 2.5f * v * v * v);
    // phi is pi * (0.2 v + 2.5 v^4), which gives the 10 v^3 here.
    const float dphi = kPi * (0.2f + 10 * v * v * v);
    const float q = std::pow(1 - v, 2.2f);
    const float dq = v < 1 ? -2.2f * std::pow(1 - v, 1.2f) : 0.0f;
    const float inner = std::sin(phi) * q + v;
    const float dinner = std::cos(phi) * dphi * q + std::sin(phi) * dq + 1;
    const float outer = 1 + 1.2f * (1 - v);
    // Product rule on inner * outer, where outer has the constant slope -1.2. At value 1 this
    // leaves 1 - 1.2 = -0.2 of the change: the curve comes down onto end from above.
    return (end - start) * (dinner * outer - 1.2f * inner);
}

float E::EaseInQuadD(float start, float end, float value) { return 2 * (end - start) * value; }
float E::EaseOutQuadD(float start, float end, float value) { return -2 * (end - start) * (value - 1); }
float E::EaseInOutQuadD(float start, float end, float value) {
    // In the in-out derivatives the half height and the doubled value cancel, so each half has the
    // plain curve's slope at w. At value 0.25, w is 0.5 and the slope equals the change; at 0.75
    // it is the same by symmetry.
    const float w = value * 2;
    if (w < 1) return 2 * (end - start) * w;
    return 2 * (end - start) * (2 - w);
}

float E::EaseInCubicD(float start, float end, float value) { return 3 * (end - start) * value * value; }
float E::EaseOutCubicD(float start, float end, float value) {
    value--;
    return 3 * (end - start) * value * value;
}
float E::EaseInOutCubicD(float start, float end, float value) {
    float w = value * 2;
    // The slope is an even power of w, so one formula serves both halves once the second is
    // shifted to -1..0.
    if (w >= 1) w -= 2;
    return 3 * (end - start) * w * w;
}

float E::EaseInQuartD(float start, float end, float value) { return 4 * (end - start) * value * value * value; }
float E::EaseOutQuartD(float start, float end, float value) {
    value--;
    // The cube of the shifted value is negative, so the minus keeps the slope in the direction of
    // the change.
    return -4 * (end - start) * value * value * value;
}
float E::EaseInOutQuartD(float start, float end, float value) {
    float w = value * 2;
    if (w < 1) return 4 * (end - start) * w * w * w;
    w -= 2;
    return -4 * (end - start) * w * w * w;
}

float E::EaseInQuintD(float start, float end, float value) { return 5 * (end - start) * value * value * value * value; }
float E::EaseOutQuintD(float start, float end, float value) {
    value--;
    return 5 * (end - start) * value * value * value * value;
}
float E::EaseInOutQuintD(float start, float end, float value) {
    float w = value * 2;
    if (w >= 1) w -= 2;
    return 5 * (end - start) * w * w * w * w;
}

float E::EaseInSineD(float start, float end, float value) {
    return (end - start) * 0.5f * kPi * std::sin(0.5f * kPi * value);
}
float E::EaseOutSineD(float start, float end, float value) {
    return (end - start) * 0.5f * kPi * std::cos(0.5f * kPi * value);
}
float E::EaseInOutSineD(float start, float end, float value) { return (end - start) * 0.5f * kPi * std::sin(kPi * value); }

// The slope grows with the curve and reaches 10 ln 2, about 6.93 times the change, at value 1.
float E::EaseInExpoD(float start, float end, float value) { return (end - start) * 10 * kLn2 * Pow2(10 * (value - 1)); }
float E::EaseOutExpoD(float start, float end, float value) { return (end - start) * 10 * kLn2 * Pow2(-10 * value); }
float E::EaseInOutExpoD(float start, float end, float value) {
    const float w = value * 2;
    if (w < 1) return (end - start) * 10 * kLn2 * Pow2(10 * (w - 1));
    return (end - start) * 10 * kLn2 * Pow2(-10 * (w - 1));
}

float E::EaseInCircD(float start, float end, float value) {
    // The circle is vertical at value 1: the divisor becomes 0 and a nonzero change gives an
    // infinite slope. EaseOutCircD has this at value 0 and EaseInOutCircD at 0.5, so callers that
    // sample those points must handle infinity.
    return (end - start) * value / std::sqrt(1 - value * value);
}
float E::EaseOutCircD(float start, float end, float value) {
    value--;
    return -(end - start) * value / std::sqrt(1 - value * value);
}
float E::EaseInOutCircD(float start, float end, float value) {
    float w = value * 2;
    if (w < 1) return (end - start) * w / std::sqrt(1 - w * w);
    w -= 2;
    return -(end - start) * w / std::sqrt(1 - w * w);
}

float E::EaseOutBounceD(float start, float end, float value) { return (end - start) * BounceShapeD(value); }
// Mirroring value and mirroring the result each change the sign, so the two cancel.
float E::EaseInBounceD(float start, float end, float value) { return (end - start) * BounceShapeD(1 - value); }
float E::EaseInOutBounceD(float start, float end, float value) {
    if (value < 0.5f) return EaseInBounceD(start, end, value * 2);
    return EaseOutBounceD(start, end, value * 2 - 1);
}

float E::EaseInBackD(float start, float end, float value) {
    // Negative until value is about 0.42, the curve's lowest point, and positive after it.
    return (end - start) * (3 * (kBack + 1) * value * value - 2 * kBack * value);
}
float E::EaseOutBackD(float start, float end, float value) {
    value -= 1;
    return (end - start) * (3 * (kBack + 1) * value * value + 2 * kBack * value);
}
float E::EaseInOutBackD(float start, float end, float value) {
    float w = value * 2;
    if (w < 1) return (end - start) * (3 * (kBackInOut + 1) * w * w - 2 * kBackInOut * w);
    w -= 2;
    return (end - start) * (3 * (kBackInOut + 1) * w * w + 2 * kBackInOut * w);
}

// The elastic derivatives have no special case at 0 and 1; they give the slope of the raw formula
// there, not of the exact end values.
float E::EaseInElasticD(float start, float end, float value) { return (end - start) * ElasticInD(value, kElasticPeriod); }
float E::EaseOutElasticD(float start, float end, float value) {
    return (end - start) * ElasticOutD(value, kElasticPeriod);
}
float E::EaseInOutElasticD(float start, float end, float value) {
    const float w = value * 2;
    if (w < 1) return (end - start) * ElasticInD(w, kElasticPeriodInOut);
    return (end - start) * ElasticOutD(w - 1, kElasticPeriodInOut);
}

// ---- lookup by name -------------------------------------------------------------------------

namespace {
// A curve with its derivative. The rows of kTable are found by position alone, so a new Ease value
// needs its row at the same place; a row left out at the end would hold null pointers.
struct Pair {
    E::Function f;
    E::Function d;
};
// In the order of Ease.
constexpr Pair kTable[E::kEaseCount] = {
    {E::EaseInQuad, E::EaseInQuadD},         {E::EaseOutQuad, E::EaseOutQuadD},
    {E::EaseInOutQuad, E::EaseInOutQuadD},   {E::EaseInCubic, E::EaseInCubicD},
    {E::EaseOutCubic, E::EaseOutCubicD},     {E::EaseInOutCubic, E::EaseInOutCubicD},
    {E::EaseInQuart, E::EaseInQuartD},       {E::EaseOutQuart, E::EaseOutQuartD},
    {E::EaseInOutQuart, E::EaseInOutQuartD}, {E::EaseInQuint, E::EaseInQuintD},
    {E::EaseOutQuint, E::EaseOutQuintD},     {E::EaseInOutQuint, E::EaseInOutQuintD},
    {E::EaseInSine, E::EaseInSineD},         {E::EaseOutSine, E::EaseOutSineD},
    {E::EaseInOutSine, E::EaseInOutSineD},   {E::EaseInExpo, E::EaseInExpoD},
    {E::EaseOutExpo, E::EaseOutExpoD},       {E::EaseInOutExpo, E::EaseInOutExpoD},
    {E::EaseInCirc, E::EaseInCircD},         {E::EaseOutCirc, E::EaseOutCircD},
    {E::EaseInOutCirc, E::EaseInOutCircD},   {E::Linear, E::LinearD},
    {E::Spring, E::SpringD},                 {E::EaseInBounce, E::EaseInBounceD},
    {E::EaseOutBounce, E::EaseOutBounceD},   {E::EaseInOutBounce, E::EaseInOutBounceD},
    {E::EaseInBack, E::EaseInBackD},         {E::EaseOutBack, E::EaseOutBackD},
    {E::EaseInOutBack, E::EaseInOutBackD},   {E::EaseInElastic, E::EaseInElasticD},
    {E::EaseOutElastic, E::EaseOutElasticD}, {E::EaseInOutElastic, E::EaseInOutElasticD},
};
const Pair* Find(E::Ease ease) {
    const int i = static_cast<int>(ease);
    // An Ease cast from a number outside the table gives null instead of a read past its ends.
    return i >= 0 && i < E::kEaseCount ? &kTable[i] : nullptr;
}
}  // namespace

E::Function E::GetEasingFunction(Ease ease) {
    const Pair* p = Find(ease);
    // An unknown Ease gives a null function pointer, as in the derivative lookup, so callers must
    // test it before the call.
    return p ? p->f : nullptr;
}

E::Function E::GetEasingFunctionDerivative(Ease ease) {
    const Pair* p = Find(ease);
    return p ? p->d : nullptr;
}

}  // namespace core
