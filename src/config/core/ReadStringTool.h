#pragma once
// Typed value of one table cell.
//
// An empty cell gives the type's default without looking further: 0, 0.0, false, the empty
// string, or no list at all. A list cell is split at every ';', empty parts kept ("a;;b" is three
// parts), and each part converted on its own, so an empty part fails a number list.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "config/core/BaseTypeTranslate.h"
#include "config/core/ConfigError.h"
#include "config/core/ConfigValue.h"

namespace config {

namespace detail {
template <class T>
struct IsConfigList : std::false_type {};
template <class T>
struct IsConfigList<ConfigList<T>> : std::true_type {
  using Element = T;
};

template <class T>
T ReadScalar(std::string_view part) {
  if constexpr (std::is_same_v<T, int32_t>) return BaseTypeTranslate::ToInt(part);
  else if constexpr (std::is_same_v<T, std::string>) return std::string(part);
  else if constexpr (std::is_same_v<T, float>) return BaseTypeTranslate::ToFloat(part);
  else if constexpr (std::is_same_v<T, int64_t>) return BaseTypeTranslate::ToLong(part);
  else if constexpr (std::is_same_v<T, uint8_t>) return BaseTypeTranslate::ToByte(part);
  else if constexpr (std::is_same_v<T, bool>) return BaseTypeTranslate::ToBool(part);
  else static_assert(sizeof(T) == 0, "not a cell element type");
}

template <class T>
constexpr bool IsCellScalar =
    std::is_same_v<T, int32_t> || std::is_same_v<T, std::string> || std::is_same_v<T, float> ||
    std::is_same_v<T, int64_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, bool>;

std::string ShortTypeName(const std::type_info& type);
}  // namespace detail

struct ReadStringTool {
  template <class T>
  static T ReadString(std::string_view cell) {
    if (cell.empty()) return T{};
    if constexpr (detail::IsCellScalar<T>) {
      return detail::ReadScalar<T>(cell);
    } else if constexpr (detail::IsConfigList<T>::value) {
      using Element = typename detail::IsConfigList<T>::Element;
      if constexpr (detail::IsCellScalar<Element>) {
        auto list = MakeConfigList<Element>();
        size_t start = 0;
        for (;;) {
          const size_t end = cell.find(';', start);
          const std::string_view part =
              cell.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
          list->push_back(detail::ReadScalar<Element>(part));
          if (end == std::string_view::npos) break;
          start = end + 1;
        }
        return list;
      } else {
        throw ConfigError("ReadString no such type " + detail::ShortTypeName(typeid(T)));
      }
    } else {
      throw ConfigError("ReadString no such type " + detail::ShortTypeName(typeid(T)));
    }
  }
};

}  // namespace config
