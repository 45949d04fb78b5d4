/*
 * Declares 32 easing curves and a derivative for each as static functions with one shared
 * signature, so either kind can be held in the same plain function pointer. A caller names a curve
 * directly, or picks one at run time by its Ease value through two lookups, one for the curve and
 * one for its derivative. Passing the same Ease value, start and end to both keeps a position and
 * its speed in step. The class declares no instance data, so there is nothing to construct before
 * a call.
 */
#pragma once
// Robert Penner's easing equations in single precision, for view code only (never a simulated
// value). Every curve takes (start, end, value) with value the progress from 0 to 1; the D forms
// are the derivatives with respect to value (for speeds), matched to their curves by tests.

namespace core {

class EasingFunction {
public:
    // Only the first value is written out and the rest count up from it, so inserting or moving a
    // name renumbers all that follow. Up to EaseInOutCirc the families come in threes, in, out,
    // in-out: EaseOutCubic is 3 + 1 = 4.
    enum class Ease {
        EaseInQuad = 0, EaseOutQuad, EaseInOutQuad,
        EaseInCubic, EaseOutCubic, EaseInOutCubic,
        EaseInQuart, EaseOutQuart, EaseInOutQuart,
        EaseInQuint, EaseOutQuint, EaseInOutQuint,
        EaseInSine, EaseOutSine, EaseInOutSine,
        EaseInExpo, EaseOutExpo, EaseInOutExpo,
        EaseInCirc, EaseOutCirc, EaseInOutCirc,
        // These two have no in, out and in-out forms, so they break the run of threes: Linear is
        // 21, Spring 22, and the bounce family starts at 23, which is not a multiple of three.
        Linear, Spring,
        EaseInBounce, EaseOutBounce, EaseInOutBounce,
        EaseInBack, EaseOutBack, EaseInOutBack,
        EaseInElastic, EaseOutElastic, EaseInOutElastic,
    };
    // One more than the last value, EaseInOutElastic = 31. Nothing ties it to the enumeration, so
    // it must be changed by hand with it.
    static constexpr int kEaseCount = 32;

    using Function = float (*)(float start, float end, float value);

    static Function GetEasingFunction(Ease ease);
    // Returns the same pointer type as GetEasingFunction, so the compiler cannot tell a curve from
    // a derivative if the two are swapped.
    static Function GetEasingFunctionDerivative(Ease ease);

    static float Linear(float start, float end, float value);
    static float Spring(float start, float end, float value);
    // The in form starts slowly, the out form mirrors it and ends slowly, and the in-out form
    // joins half of each. From 10 to 20 at value 0.5, the quadratic in form gives 10 + 10 * 0.25 =
    // 12.5 and the out form 17.5.
    static float EaseInQuad(float start, float end, float value);
    static float EaseOutQuad(float start, float end, float value);
    static float EaseInOutQuad(float start, float end, float value);
    static float EaseInCubic(float start, float end, float value);
    static float EaseOutCubic(float start, float end, float value);
    static float EaseInOutCubic(float start, float end, float value);
    static float EaseInQuart(float start, float end, float value);
    static float EaseOutQuart(float start, float end, float value);
    static float EaseInOutQuart(float start, float end, float value);
    static float EaseInQuint(float start, float end, float value);
    static float EaseOutQuint(float start, float end, float value);
    static float EaseInOutQuint(float start, float end, float value);
    static float EaseInSine(float start, float end, float value);
    static float EaseOutSine(float start, float end, float value);
    static float EaseInOutSine(float start, float end, float value);
    static float EaseInExpo(float start, float end, float value);
    static float EaseOutExpo(float start, float end, float value);
    static float EaseInOutExpo(float start, float end, float value);
    static float EaseInCirc(float start, float end, float value);
    static float EaseOutCirc(float start, float end, float value);
    static float EaseInOutCirc(float start, float end, float value);
    static float EaseInBounce(float start, float end, float value);
    static float EaseOutBounce(float start, float end, float value);
    static float EaseInOutBounce(float start, float end, float value);
    // Back and elastic curves pass outside the range from start to end on their way, so a result
    // used as a size, alpha or index may need its own limit.
    static float EaseInBack(float start, float end, float value);
    static float EaseOutBack(float start, float end, float value);
    static float EaseInOutBack(float start, float end, float value);
    static float EaseInElastic(float start, float end, float value);
    static float EaseOutElastic(float start, float end, float value);
    static float EaseInOutElastic(float start, float end, float value);

    // The slope is per unit of value, not per second. When value is time / duration, divide by the
    // duration: a linear move from 10 to 20 has slope 10, which over 2 seconds is a speed of 5 per
    // second.
    static float LinearD(float start, float end, float value);
    static float SpringD(float start, float end, float value);
    static float EaseInQuadD(float start, float end, float value);
    static float EaseOutQuadD(float start, float end, float value);
    static float EaseInOutQuadD(float start, float end, float value);
    static float EaseInCubicD(float start, float end, float value);
    static float EaseOutCubicD(float start, float end, float value);
    static float EaseInOutCubicD(float start, float end, float value);
    static float EaseInQuartD(float start, float end, float value);
    static float EaseOutQuartD(float start, float end, float value);
    static float EaseInOutQuartD(float start, float end, float value);
    static float EaseInQuintD(float start, float end, float value);
    static float EaseOutQuintD(float start, float end, float value);
    static float EaseInOutQuintD(float start, float end, float value);
    static float EaseInSineD(float start, float end, float value);
    static float EaseOutSineD(float start, float end, float value);
    static float EaseInOutSineD(float start, float end, float value);
    static float EaseInExpoD(float start, float end, float value);
    static float EaseOutExpoD(float start, float end, float value);
    static float EaseInOutExpoD(float start, float end, float value);
    // Mathematically the slope of a circular ease-in grows without bound as value nears 1, and
    // that of the ease-out as value nears 0.
    static float EaseInCircD(float start, float end, float value);
    static float EaseOutCircD(float start, float end, float value);
    static float EaseInOutCircD(float start, float end, float value);
    static float EaseInBounceD(float start, float end, float value);
    static float EaseOutBounceD(float start, float end, float value);
    static float EaseInOutBounceD(float start, float end, float value);
    static float EaseInBackD(float start, float end, float value);
    static float EaseOutBackD(float start, float end, float value);
    static float EaseInOutBackD(float start, float end, float value);
    static float EaseInElasticD(float start, float end, float value);
    static float EaseOutElasticD(float start, float end, float value);
    static float EaseInOutElasticD(float start, float end, float value);
};

}  // namespace core
