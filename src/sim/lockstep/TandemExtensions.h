#pragma once
// Conversions between fixed point and the engine's float vectors (presentation and authored
// scene values only). Floats enter FP by FP::FromFloat: the float times 2^32, truncated.
//
// TandemExtensionsCore reads and writes a member of an object by name, through the fields the
// object's class describes (engine::FieldsOf): what saving and restoring tracked members needs.
// Values travel as JSON, in the field description's own form.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "sim/math/TDVector2.h"

namespace sim {

struct TandemExtensions {
    [[nodiscard]] static TDVector2 ToTDVector2(const engine::Vector3& v) { return {FP::FromFloat(v.x), FP::FromFloat(v.y)}; }
    [[nodiscard]] static TDVector2 ToTDVector2(const engine::Vector2& v) { return {FP::FromFloat(v.x), FP::FromFloat(v.y)}; }
    [[nodiscard]] static engine::Vector3 ToVector(const TDVector2& v) { return {v.x.AsFloat(), v.y.AsFloat(), 0.0f}; }
    [[nodiscard]] static engine::Vector3 ToVector(const TDVector2& v, float posZ) { return {v.x.AsFloat(), v.y.AsFloat(), posZ}; }
    [[nodiscard]] static engine::Vector2 ToVector2(const TDVector2& v) { return {v.x.AsFloat(), v.y.AsFloat()}; }
};

struct TandemExtensionsCore {
    // The member's value; nothing when T describes no member of that name.
    template <class T>
    [[nodiscard]] static std::optional<nlohmann::json> GetValue(std::string_view member, const T& obj) {
        const engine::Field<T>* field = engine::FieldsOf<T>().Find(member);
        if (!field) return std::nullopt;
        return field->Write(obj);
    }
    // Writes the member; nothing happens for a member T does not describe. A value that does not
    // fit the member throws engine::FieldError.
    template <class T>
    static void SetValue(std::string_view member, T& obj, const nlohmann::json& value) {
        const engine::Field<T>* field = engine::FieldsOf<T>().Find(member);
        if (!field) return;
        field->Read(obj, value);
    }
};

}  // namespace sim
