/*
 * Turns JSON numbers into fixed-point values and back, with scalars and [x, y] pairs both going
 * through ReadNumber and WriteNumber. JSON integers convert directly, while fractional numbers
 * pass through an integer count of thousandths, so no raw float result reaches the simulation.
 * Input of the wrong kind or range goes to detail::ThrowExpected.
 */
#include "sim/lockstep/FPFields.h"

#include <cmath>
#include <limits>

namespace sim {

// Quotient and remainder carry the same sign in C++, so negatives add up: -2500 gives -2 +
// -500/1000 = -2.5.
FP FPFromThousandths(long thousandths) {
    return FP(static_cast<int>(thousandths / 1000)) + FP(static_cast<int>(thousandths % 1000)) / FP(1000);
}

FP FPFromFileNumber(double value) { return FPFromThousandths(std::lround(value * 1000.0)); }

}  // namespace sim

namespace engine {

namespace {

// Beyond this a number does not fit the fixed-point range.
constexpr double kLargest = 2147483647.0;

sim::FP ReadNumber(const nlohmann::json& in) {
    if (in.is_number_integer()) {
        const auto n = in.get<long long>();
        // The bounds are symmetric: -2147483648 would fit an int but is refused.
        if (n > static_cast<long long>(kLargest) || n < -static_cast<long long>(kLargest)) {
            detail::ThrowExpected("a number within the fixed-point range", in);
        }
        return sim::FP(static_cast<int>(n));
    }
    if (!in.is_number()) detail::ThrowExpected("a number", in);
    const double d = in.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > kLargest) detail::ThrowExpected("a number within the fixed-point range", in);
    return sim::FPFromFileNumber(d);
}

nlohmann::json WriteNumber(sim::FP v) {
    const double thousandths = std::round(static_cast<double>(v.RawValue()) / static_cast<double>(sim::FP::One.RawValue()) * 1000.0);
    // Whole values go out as JSON integers, so 2.0 is written as 2 and is read back by the integer
    // branch of ReadNumber.
    if (std::fmod(thousandths, 1000.0) == 0.0) return static_cast<long long>(thousandths / 1000.0);
    return thousandths / 1000.0;
}

}  // namespace

void FieldTraits<sim::FP>::Read(sim::FP& v, const nlohmann::json& in, const FieldContext*) { v = ReadNumber(in); }

nlohmann::json FieldTraits<sim::FP>::Write(const sim::FP& v, const FieldContext*) { return WriteNumber(v); }

void FieldTraits<sim::TDVector2>::Read(sim::TDVector2& v, const nlohmann::json& in, const FieldContext*) {
    if (!in.is_array() || in.size() != 2) detail::ThrowExpected("[x, y]", in);
    // Both items are parsed before v is assigned, so a bad second item leaves v as it was.
    sim::FP xy[2];
    for (std::size_t i = 0; i < 2; ++i) {
        try {
            xy[i] = ReadNumber(in[i]);
        } catch (const FieldError& e) {
            throw FieldError("item " + std::to_string(i) + ": " + e.what());
        }
    }
    v = sim::TDVector2(xy[0], xy[1]);
}

nlohmann::json FieldTraits<sim::TDVector2>::Write(const sim::TDVector2& v, const FieldContext*) {
    return nlohmann::json::array({WriteNumber(v.x), WriteNumber(v.y)});
}

}  // namespace engine
