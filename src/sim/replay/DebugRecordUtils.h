#pragma once
// Debug texts of recorded values: "null" for nothing (a null pointer, an empty handle, a
// destroyed engine object), else the value's own text; sequences join their elements' texts
// with ",". Numbers read as the game prints them: integers in decimal, floats in their shortest
// round-trip form, booleans as "True" and "False".

#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sim::DebugRecordUtils {

template <typename T>
std::string ToString(const T& value);

namespace detail {

template <typename T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};

template <typename T>
concept Sequence = requires(const T& v) {
    v.begin();
    v.end();
} && !std::is_convertible_v<T, std::string_view>;

template <typename T>
concept Nullable = requires(const T& v) {
    static_cast<bool>(v);
    *v;
} && !Sequence<T> && !std::is_arithmetic_v<T>;

template <typename F>
std::string Shortest(F f) {
    char buf[64];
    auto [end, err] = std::to_chars(buf, buf + sizeof buf, f);
    return err == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace detail

inline std::string ToString(std::nullptr_t) { return "null"; }
inline std::string ToString(const char* s) { return s == nullptr ? "null" : std::string(s); }

template <typename T>
std::string ToString(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_floating_point_v<T>) {
        return detail::Shortest(value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(+value);  // bytes print as numbers
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (detail::HasToString<T>) {
        return value.ToString();
    } else if constexpr (detail::Nullable<T>) {
        // Pointers, smart pointers, optionals and engine handles: empty or dead reads as null.
        if (!static_cast<bool>(value)) return "null";
        return ToString(*value);
    } else if constexpr (detail::Sequence<T>) {
        std::string out;
        bool first = true;
        for (const auto& e : value) {
            if (!first) out += ",";
            first = false;
            out += ToString(e);
        }
        return out;
    } else {
        static_assert(sizeof(T) == 0, "no debug text for this type");
    }
}

}  // namespace sim::DebugRecordUtils
