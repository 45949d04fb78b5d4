#pragma once
// The small JSON reader of tree assets. It differs from a strict JSON parser where tree files rely
// on it: numbers without a full stop are 64-bit integers (1e3 reads as 1000), "Infinity" and
// "-Infinity" are single-precision infinities, a backslash before an unknown character drops
// both, and a key given twice keeps the last value. Members keep their document order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace battle::ai {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

struct JsonValue {
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<JsonArray>,
                 std::shared_ptr<JsonObject>>
        v;

    [[nodiscard]] bool IsNull() const { return v.index() == 0; }
    [[nodiscard]] const bool* Bool() const { return std::get_if<bool>(&v); }
    [[nodiscard]] const std::int64_t* Int() const { return std::get_if<std::int64_t>(&v); }
    [[nodiscard]] const double* Double() const { return std::get_if<double>(&v); }
    [[nodiscard]] const std::string* String() const { return std::get_if<std::string>(&v); }
    [[nodiscard]] const JsonArray* Array() const;
    [[nodiscard]] const JsonObject* Object() const;
    // A member of an object, null when absent or not an object.
    [[nodiscard]] const JsonValue* Find(std::string_view key) const;
    // A number as double, whichever form it was read in.
    [[nodiscard]] std::optional<double> Number() const;
};

// The value of text; nullopt for an empty or malformed document.
std::optional<JsonValue> JsonDeserialize(std::string_view text);
// Compact text of a value (placeholder tasks keep theirs).
std::string JsonSerialize(const JsonValue& value);

}  // namespace battle::ai
