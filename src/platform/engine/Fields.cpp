/*
 * Turns JSON lists into Vector2 and Vector3 fields and words the mismatch errors that the field
 * readers throw. Both vector readers fill a local array through ReadFloats and assign the field
 * only once every item has passed, so a failed read leaves the old value in place.
 */
#include "platform/engine/Fields.h"

namespace engine {
namespace detail {

std::string JsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

void ThrowExpected(std::string_view expected, const nlohmann::json& got) {
    throw FieldError("expected " + std::string(expected) + ", got " + JsonKind(got));
}

}  // namespace detail

namespace {
// Accepts integers as well as fractions, but n must be 2 or 3, the only lengths the message can
// name. Reading [1, "x"] with n = 2 stores 1 in out[0], then throws "expected a number at item 1,
// got a string".
void ReadFloats(float* out, std::size_t n, const nlohmann::json& in) {
    if (!in.is_array() || in.size() != n) {
        detail::ThrowExpected(n == 2 ? "a list of 2 numbers" : "a list of 3 numbers", in);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!in[i].is_number()) detail::ThrowExpected("a number at item " + std::to_string(i), in[i]);
        out[i] = in[i].get<float>();
    }
}
}  // namespace

void FieldTraits<Vector2>::Read(Vector2& v, const nlohmann::json& in, const FieldContext*) {
    float f[2];
    ReadFloats(f, 2, in);
    v = {f[0], f[1]};
}

void FieldTraits<Vector3>::Read(Vector3& v, const nlohmann::json& in, const FieldContext*) {
    float f[3];
    ReadFloats(f, 3, in);
    v = {f[0], f[1], f[2]};
}

}  // namespace engine
