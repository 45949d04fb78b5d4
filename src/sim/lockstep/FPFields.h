#pragma once
// Fixed-point values in template and scene files. A file number is taken in whole thousandths
// of a unit (2.5 and -0.125 are exact, 0.3333 becomes 0.333), so that every peer reads the same
// raw value from the same file whatever its float arithmetic. A value is written back as its
// nearest thousandths.

#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/engine/Fields.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {

// n thousandths as n / 1000 units plus n % 1000 thousandths (whole units stay exact).
[[nodiscard]] FP FPFromThousandths(long thousandths);
// A file number rounded to the nearest thousandth.
[[nodiscard]] FP FPFromFileNumber(double value);

}  // namespace sim

namespace engine {

template <>
struct FieldTraits<sim::FP> {
    static constexpr std::string_view Name = "FP";
    static void Read(sim::FP& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const sim::FP& v, const FieldContext*);
};

template <>
struct FieldTraits<sim::TDVector2> {
    static constexpr std::string_view Name = "TDVector2";
    // [x, y]
    static void Read(sim::TDVector2& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const sim::TDVector2& v, const FieldContext*);
};

}  // namespace engine
