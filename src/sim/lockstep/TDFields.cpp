#include "sim/lockstep/TDFields.h"

#include <cmath>

namespace sim {

FP FileThousandths(double value) {
    const long long n = std::llround(value * 1000.0);
    return FP(static_cast<int>(n / 1000)) + FP(static_cast<int>(n % 1000)) / FP(1000);
}

}  // namespace sim

namespace engine {

void FieldTraits<sim::TDVector2>::Read(sim::TDVector2& v, const nlohmann::json& in, const FieldContext*) {
    if (!in.is_array() || in.size() != 2 || !in[0].is_number() || !in[1].is_number()) {
        throw FieldError("expected [x, y] (two numbers), got " + in.dump());
    }
    // Beyond a million units is no size or offset of a scene object, and would overflow the cast.
    for (const auto& n : in) {
        if (std::fabs(n.get<double>()) > 1.0e6) throw FieldError("expected [x, y] within a million units, got " + in.dump());
    }
    v = sim::TDVector2(sim::FileThousandths(in[0].get<double>()), sim::FileThousandths(in[1].get<double>()));
}

nlohmann::json FieldTraits<sim::TDVector2>::Write(const sim::TDVector2& v, const FieldContext*) {
    return {v.x.AsDouble(), v.y.AsDouble()};
}

}  // namespace engine
