#pragma once
// Text to number, as every table cell and every number read from text goes through.
//
// Integers: optional white space around, an optional sign, decimal digits, within the type's
// range. Floating point: the same plus a decimal point, an exponent and ',' group separators in
// the integer part (the invariant culture: '.' is the decimal point everywhere). A text that does
// not parse fails with ConfigError carrying the text directly followed by
// "Can not Translate To <type>".

#include <cstdint>
#include <string>
#include <string_view>

namespace config {

struct BaseTypeTranslate {
  static int32_t ToInt(std::string_view str);
  // ToInt without the error: false (and out untouched) when the text is not an int.
  static bool TryInt(std::string_view str, int32_t& out);
  static float ToFloat(std::string_view str);
  static double ToDouble(std::string_view str);
  static int64_t ToLong(std::string_view str);
  static uint8_t ToByte(std::string_view str);
  static uint32_t ToUInt(std::string_view str);
  static uint64_t ToULong(std::string_view str);
  static int16_t ToShort(std::string_view str);
  static uint16_t ToUShort(std::string_view str);
  // A byte number; 0 is false, 1 to 255 true. "true" and "-1" fail with the byte message.
  static bool ToBool(std::string_view str);
  static std::string ToTranslateString(bool b) { return b ? "1" : "0"; }
};

}  // namespace config
