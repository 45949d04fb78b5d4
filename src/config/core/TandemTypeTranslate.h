#pragma once
// Fixed-point values and vectors as text. An FP is written as its raw 64-bit value in decimal,
// not as a decimal fraction (4294967296 is 1.0); a vector joins its components with '_'.

#include <string>
#include <string_view>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector.h"
#include "sim/math/TDVector2.h"

namespace config {

struct TandemTypeTranslate {
  static sim::FP ToFP(std::string_view str);
  static std::string ToTranslateStr(sim::FP v);
  // Fewer '_'-separated parts than components is an index error; extra parts are ignored.
  static sim::TDVector2 ToTDVector2(std::string_view str);
  static std::string ToTranslateStr(const sim::TDVector2& v);
  static sim::TDVector ToTDVector(std::string_view str);
  static std::string ToTranslateStr(const sim::TDVector& v);
};

namespace detail {
// The text split at every '_', empty parts kept.
std::vector<std::string_view> SplitParts(std::string_view str, char separator);
// Part i, or an out-of-range error naming the text.
std::string_view PartAt(const std::vector<std::string_view>& parts, size_t i, std::string_view str);
}  // namespace detail

}  // namespace config
