/*
 * Converts text to integers and floating-point numbers without depending on the locale. The
 * integer functions share one digit loop that gathers an unsigned 64-bit magnitude and then checks
 * it against the target type. Floating-point text is first checked and rewritten in a clean form,
 * then given to std::from_chars, with a second path for results out of range. The parsers return
 * false on failure and leave the output alone; the throwing functions turn that into a
 * ConfigError.
 */
#include "config/core/BaseTypeTranslate.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "config/core/ConfigError.h"

namespace config {

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

[[noreturn]] void Fail(std::string_view str, const char* typeName) {
  std::string message(str);
  message += "Can not Translate To ";
  message += typeName;
  throw ConfigError(message);
}

// Parses the standard integer text into [min, max]; false when it does not parse or is out of
// range. "-0" is accepted for unsigned types, as it is zero.
template <class T>
bool ParseInteger(std::string_view str, T& out) {
  std::string_view s = TrimWhite(str);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Blank text or a lone sign must fail here, as the loop below would take no digits as zero.
  if (s.empty()) return false;
  uint64_t magnitude = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, because uint64_t wraps silently. With 1844674407370955161
    // gathered, a next digit 5 just reaches the maximum and a 6 is refused.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    if (magnitude == 0) {
      out = 0;
      return true;
    }
    if constexpr (std::is_signed_v<T>) {
      // Negating min itself would overflow for int32_t and int64_t, so min + 1 is negated and the
      // 1 added back: 32767 + 1 = 32768 for int16_t.
      const uint64_t limit = static_cast<uint64_t>(-(std::numeric_limits<T>::min() + 1)) + 1;
      if (magnitude > limit) return false;
      // Computed in unsigned to avoid overflow on the most negative value.
      out = static_cast<T>(static_cast<int64_t>(~(magnitude - 1)));
      return true;
    } else {
      return false;
    }
  }
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
  out = static_cast<T>(magnitude);
  return true;
}

// Validates the floating-point text and copies it without white space and group separators.
bool CleanFloatText(std::string_view str, std::string& clean) {
  std::string_view s = TrimWhite(str);
  clean.clear();
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A leading '+' is dropped, as std::from_chars accepts only a minus there.
    if (s[i] == '-') clean.push_back('-');
    ++i;
  }
  size_t digits = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      clean.push_back(c);
      ++digits;
    } else if (c == ',' && digits > 0) {
      // Group widths are not checked: "1,234" and "12,34" both become "1234". A comma before the
      // first digit or after the point makes the text fail.
      continue;
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    clean.push_back('.');
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      clean.push_back(s[i]);
      ++digits;
    }
  }
  // Digits on both sides of the point count, so "5." and ".5" pass this test and "." fails. Words
  // such as "inf" and "nan" stop here too and never reach std::from_chars.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    clean.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean.push_back(s[i++]);
    size_t expDigits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) clean.push_back(s[i]);
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

// Decimal exponent of the first significant digit of a cleaned, non-zero number text
// ("123" is 2, "0.05" is -2, "5e-3" is -3).
long DecimalExponent(const std::string& clean) {
  long exponent = 0;
  const size_t e = clean.find('e');
  if (e != std::string::npos) {
    long parsed = 0;
    const char* first = clean.data() + e + 1;
    if (*first == '+') ++first;
    auto r = std::from_chars(first, clean.data() + clean.size(), parsed);
    // An exponent too big for long becomes a large one of the same sign; the caller only tests
    // whether the result is negative.
    exponent = r.ec == std::errc() ? parsed : (clean[e + 1] == '-' ? -100000 : 100000);
  }
  const std::string mantissa = clean.substr(0, e);
  long position = 0;  // exponent of the digit being looked at
  const size_t point = mantissa.find('.');
  const size_t intDigits = (point == std::string::npos ? mantissa.size() : point) -
                           (mantissa.front() == '-' ? 1 : 0);
  // Weight of the first integer digit. For "0.05" it starts at 0 and the two zeros step it down to
  // -2, where the 5 stands.
  position = static_cast<long>(intDigits) - 1;
  for (char c : mantissa) {
    if (c == '-' || c == '.') continue;
    if (c != '0') return exponent + position;
    --position;
  }
  return exponent;
}

template <class T>
bool ParseFloating(std::string_view str, T& out) {
  std::string clean;
  if (!CleanFloatText(str, clean)) return false;
  const char* first = clean.data();
  const char* last = first + clean.size();
  T value{};
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  // The same code reports too large and too small, so the text is read again as double. For float,
  // "1e-50" fits a double and narrows to 0, while "1e39" exceeds the float maximum and fails.
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow rounds to zero or a subnormal; overflow fails rather than becoming infinity.
    double wide = 0;
    auto wideResult = std::from_chars(first, last, wide, std::chars_format::general);
    if (wideResult.ec == std::errc() && std::isfinite(wide) &&
        std::fabs(wide) <= static_cast<double>(std::numeric_limits<T>::max())) {
      out = static_cast<T>(wide);
      return true;
    }
    // Beyond double as well, so the exponent's sign decides: "1e-400" gives zero, keeping a minus
    // sign, and "1e400" fails.
    if (wideResult.ec == std::errc::result_out_of_range && DecimalExponent(clean) < 0) {
      out = clean.front() == '-' ? -T(0) : T(0);
      return true;
    }
    return false;
  }
  if (result.ec != std::errc() || result.ptr != last) return false;
  out = value;
  return true;
}

template <class T>
T IntegerOrFail(std::string_view str, const char* typeName) {
  T value{};
  if (!ParseInteger(str, value)) Fail(str, typeName);
  return value;
}

}  // namespace

int32_t BaseTypeTranslate::ToInt(std::string_view str) { return IntegerOrFail<int32_t>(str, "int"); }
bool BaseTypeTranslate::TryInt(std::string_view str, int32_t& out) { return ParseInteger(str, out); }
int64_t BaseTypeTranslate::ToLong(std::string_view str) { return IntegerOrFail<int64_t>(str, "long"); }
uint8_t BaseTypeTranslate::ToByte(std::string_view str) { return IntegerOrFail<uint8_t>(str, "byte"); }
uint32_t BaseTypeTranslate::ToUInt(std::string_view str) { return IntegerOrFail<uint32_t>(str, "uint"); }
uint64_t BaseTypeTranslate::ToULong(std::string_view str) {
  return IntegerOrFail<uint64_t>(str, "ulong");
}
int16_t BaseTypeTranslate::ToShort(std::string_view str) { return IntegerOrFail<int16_t>(str, "short"); }
uint16_t BaseTypeTranslate::ToUShort(std::string_view str) {
  return IntegerOrFail<uint16_t>(str, "ushort");
}
// Going through ToByte means "256" fails instead of counting as true.
bool BaseTypeTranslate::ToBool(std::string_view str) { return ToByte(str) != 0; }

float BaseTypeTranslate::ToFloat(std::string_view str) {
  float value = 0;
  if (!ParseFloating(str, value)) Fail(str, "float");
  return value;
}

double BaseTypeTranslate::ToDouble(std::string_view str) {
  double value = 0;
  if (!ParseFloating(str, value)) Fail(str, "double");
  return value;
}

}  // namespace config
