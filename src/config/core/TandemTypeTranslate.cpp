/*
 * Reads and writes fixed-point values by way of their raw integers, so no decimal fraction is ever
 * parsed or rounded. Reading a vector splits the text once, then takes each component by its index
 * through PartAt and parses it with ToFP. Writing joins the scalar forms in the same x, y, z
 * order.
 */
#include "config/core/TandemTypeTranslate.h"

#include <stdexcept>

#include "config/core/BaseTypeTranslate.h"

namespace config {

namespace detail {

// The views point into the caller's text, so they must not outlive it. There is at least one part:
// an empty text gives one empty part, and "5_" gives "5" and "".
std::vector<std::string_view> SplitParts(std::string_view str, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = str.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(str.substr(start));
      return parts;
    }
    parts.push_back(str.substr(start, end - start));
    // After a trailing separator start equals the text's length, which find and substr both
    // accept.
    start = end + 1;
  }
}

std::string_view PartAt(const std::vector<std::string_view>& parts, size_t i, std::string_view str) {
  // "1_2" read as three components fails at i = 2: it has 2 parts and needs 3.
  if (i >= parts.size()) {
    throw std::out_of_range("\"" + std::string(str) + "\" has " + std::to_string(parts.size()) +
                            " '_'-separated parts, needs " + std::to_string(i + 1));
  }
  return parts[i];
}

}  // namespace detail

sim::FP TandemTypeTranslate::ToFP(std::string_view str) {
  return sim::FP::FromRaw(BaseTypeTranslate::ToLong(str));
}

std::string TandemTypeTranslate::ToTranslateStr(sim::FP v) { return std::to_string(v.RawValue()); }

sim::TDVector2 TandemTypeTranslate::ToTDVector2(std::string_view str) {
  const auto parts = detail::SplitParts(str, '_');
  const sim::FP x = ToFP(detail::PartAt(parts, 0, str));
  const sim::FP y = ToFP(detail::PartAt(parts, 1, str));
  return sim::TDVector2(x, y);
}

std::string TandemTypeTranslate::ToTranslateStr(const sim::TDVector2& v) {
  return ToTranslateStr(v.x) + "_" + ToTranslateStr(v.y);
}

sim::TDVector TandemTypeTranslate::ToTDVector(std::string_view str) {
  const auto parts = detail::SplitParts(str, '_');
  const sim::FP x = ToFP(detail::PartAt(parts, 0, str));
  const sim::FP y = ToFP(detail::PartAt(parts, 1, str));
  const sim::FP z = ToFP(detail::PartAt(parts, 2, str));
  return sim::TDVector(x, y, z);
}

std::string TandemTypeTranslate::ToTranslateStr(const sim::TDVector& v) {
  return ToTranslateStr(v.x) + "_" + ToTranslateStr(v.y) + "_" + ToTranslateStr(v.z);
}

}  // namespace config
