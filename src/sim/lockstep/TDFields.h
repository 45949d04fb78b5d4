#pragma once
// Simulated vectors as fields of template and scene files: written [x, y] in world units and
// read to the nearest thousandth, exactly (n thousandths are n / 1000 whole units plus
// n % 1000 thousandths), so every peer reads the same raw values from the same file.

#include <nlohmann/json.hpp>

#include "platform/engine/Fields.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {
// The fixed-point value of a file number, to the nearest thousandth.
[[nodiscard]] FP FileThousandths(double value);
}  // namespace sim

namespace engine {

template <>
struct FieldTraits<sim::TDVector2> {
    static constexpr std::string_view Name = "TDVector2";
    static void Read(sim::TDVector2& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const sim::TDVector2& v, const FieldContext*);
};

}  // namespace engine
