#pragma once
// C#-style composite formats, the one helper for the game's "{0}" texts (translations with
// arguments, countdowns). Supported items: {n}, {n:Dk} (integer padded with zeros to k digits),
// {n:Fk} / {n:fk} (fixed point with k decimals), and {{ / }} for braces. A malformed format
// throws std::invalid_argument "Input string was not in a correct format."; an index without an
// argument std::out_of_range.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace core {

class FormatArg {
public:
    template <class T>
        requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
    FormatArg(T v) : value_(static_cast<std::int64_t>(v)) {}
    FormatArg(bool v) : value_(std::string(v ? "True" : "False")) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(static_cast<double>(v)) {}
    FormatArg(std::string v) : value_(std::move(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const char* v) : value_(std::string(v)) {}

    // The item's text for a format spec ("" for none).
    std::string Text(std::string_view spec) const;

private:
    std::variant<std::int64_t, double, std::string> value_;
};

std::string FormatWith(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatWith(format, std::vector<FormatArg>{FormatArg(args)...});
}

}  // namespace core
