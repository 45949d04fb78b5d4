/*
 * Expands composite formats in one pass over the text. FormatWith copies plain characters, cuts
 * out each item and splits it into index and spec; FormatArg::Text then renders the argument
 * according to the type it holds. Both use Digits for their numbers and Bad for malformed input,
 * so an error throws and no partial text is returned.
 */
#include "core/text/StringFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace core {
namespace {
[[noreturn]] void Bad() { throw std::invalid_argument("Input string was not in a correct format."); }

// Gives -1 for an empty text, so callers can tell "no number" from 0. Otherwise the whole text
// must be a number from 0 to 99: "100", "+1" and "1x" throw.
int Digits(std::string_view s) {
    if (s.empty()) return -1;
    int n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || n < 0 || n > 99) Bad();
    return n;
}

std::string Shortest(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string FormatArg::Text(std::string_view spec) const {
    if (spec.empty()) {
        if (auto* i = std::get_if<std::int64_t>(&value_)) return std::to_string(*i);
        if (auto* d = std::get_if<double>(&value_)) return Shortest(*d);
        return std::get<std::string>(value_);
    }
    const char kind = spec[0];
    const int width = Digits(spec.substr(1));
    if (kind == 'D' || kind == 'd') {
        auto* i = std::get_if<std::int64_t>(&value_);
        if (!i) Bad();  // D is for integers only
        const bool negative = *i < 0;
        // Negated as unsigned because the smallest int64 has no positive counterpart. The sign is
        // not part of the width: -5 with D3 gives "-005".
        std::string digits = std::to_string(negative ? 0 - static_cast<std::uint64_t>(*i) : static_cast<std::uint64_t>(*i));
        if (width > 0 && static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }
    if (kind == 'F' || kind == 'f') {
        double v = 0;
        if (auto* i = std::get_if<std::int64_t>(&value_)) v = static_cast<double>(*i);
        else if (auto* d = std::get_if<double>(&value_)) v = *d;
        else Bad();
        char buf[400];
        // A bare F means two decimals, so 1.5 gives "1.50", while F0 gives none.
        std::snprintf(buf, sizeof buf, "%.*f", width < 0 ? 2 : width, v);
        return buf;
    }
    Bad();
}

std::string FormatWith(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Outside an item a closing brace is valid only as a pair.
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            Bad();
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) Bad();
        // For "{0:D2}" close is 5, item becomes "0:D2" and is then split into index "0" and spec
        // "D2".
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view spec;
        if (const std::size_t colon = item.find(':'); colon != std::string_view::npos) {
            spec = item.substr(colon + 1);
            item = item.substr(0, colon);
            // "{0:}" is refused, so an empty spec reaching Text means the item had no colon.
            if (spec.empty()) Bad();
        }
        const int index = Digits(item);
        if (index < 0) Bad();
        if (static_cast<std::size_t>(index) >= args.size()) {
            throw std::out_of_range("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        }
        out += args[static_cast<std::size_t>(index)].Text(spec);
        // The loop's ++i then steps over the closing brace.
        i = close;
    }
    return out;
}

}  // namespace core
