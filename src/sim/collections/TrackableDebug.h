/*
 * Builds one-line debug text for collections: JoinDebug walks a range and joins what its callback
 * returns, and DebugText picks an element's form at compile time from what the type offers.
 */
#pragma once
// Debug text of tracked collection elements: ToString() where the type has one, numbers and
// strings as they are, anything else by address.

#include <concepts>
#include <sstream>
#include <string>
#include <type_traits>

namespace sim::detail {

template <class T>
std::string DebugText(const T& v) {
    if constexpr (requires { { v.ToString() } -> std::convertible_to<std::string>; }) {
        return v.ToString();
    } else if constexpr (requires { { v->ToString() } -> std::convertible_to<std::string>; }) {
        // Raw and smart pointers both land here; the null test comes before the call, so an empty
        // one prints "null".
        return v ? v->ToString() : std::string("null");
    } else if constexpr (std::is_pointer_v<T>) {
        std::ostringstream out;
        out << static_cast<const void*>(v);
        return out.str();
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Byte-sized integers print as numbers, not characters: a std::uint8_t of 65 gives "65",
        // and true gives "1".
        return std::to_string(v);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(v);
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(v));
    } else {
        std::ostringstream out;
        out << static_cast<const void*>(&v);
        return out.str();
    }
}

// Elements 1 and 2 give "[1, 2]"; an empty range gives "[]".
template <class Range, class Fn>
std::string JoinDebug(const Range& range, Fn&& each) {
    std::string text = "[";
    bool first = true;
    for (const auto& v : range) {
        if (!first) text += ", ";
        first = false;
        text += each(v);
    }
    return text + "]";
}

}  // namespace sim::detail
