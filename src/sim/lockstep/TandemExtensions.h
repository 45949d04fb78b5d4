#pragma once
// Conversions between fixed point and the engine's float vectors (presentation and authored
// scene values only). Floats enter FP by FP::FromFloat: the float times 2^32, truncated.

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

}  // namespace sim
