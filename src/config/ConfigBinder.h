#pragma once
// Binding of fields to table columns by name: a field carries a ConfigAttribute naming
// "<Table>$<Column>" (the column constants of every table hold such texts), and
// ReadConfigByAttribute fills the fields that name a given table from the row of a given id.
//
// C++ has no field attributes, so a bindable class lists its bound fields once (the engine's
// field descriptions carry neither attributes nor the fixed-point types, and SetValue needs the
// field's C++ type, so the binding keeps its own short list of member pointers):
//   static std::vector<config::ConfigField<Weapon>> ConfigFields() {
//     return {config::BindConfigField(&Weapon::rarity, config::WeaponConfig::RarityName)};
//   }
// A derived class lists its base's fields too (inherited attributes count).
//
// SetValue converts by the field's type: numbers into an FP field become whole values (3 is 3.0,
// not 0.003), a float its FP conversion; lists of numbers fill FP lists and vectors.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/ConfigManager.h"
#include "config/core/ConfigError.h"
#include "config/core/ConfigValue.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector.h"
#include "sim/math/TDVector2.h"

namespace config {

struct ConfigAttribute {
  std::string configFieldName;  // "<Table>$<Column>"
};

namespace detail {

// A whole number or a float as FP; false for any other value.
bool NumberToFP(const ConfigValue& value, sim::FP& out);
// The elements of a list of int, byte, long or float as FP; false for any other value.
bool NumberListToFP(const ConfigValue& value, std::vector<sim::FP>& out);
[[noreturn]] void ThrowSetValue(std::string_view what, const ConfigValue& value);
sim::FP ElementAt(const std::vector<sim::FP>& list, size_t i);

}  // namespace detail

// Stores value into field, converting it to the field's type.
template <class F>
void SetValue(F& field, const ConfigValue& value) {
  if constexpr (std::is_same_v<F, sim::FP>) {
    if (!detail::NumberToFP(value, field)) detail::ThrowSetValue("SetValue FP ", value);
  } else if constexpr (std::is_same_v<F, std::vector<sim::FP>>) {
    std::vector<sim::FP> list;
    if (!detail::NumberListToFP(value, list)) detail::ThrowSetValue("SetValue FPList ", value);
    field = std::move(list);
  } else if constexpr (std::is_same_v<F, sim::TDVector>) {
    std::vector<sim::FP> list;
    if (!detail::NumberListToFP(value, list)) detail::ThrowSetValue("SetValue TDVector ", value);
    field = sim::TDVector(detail::ElementAt(list, 0), detail::ElementAt(list, 1),
                          detail::ElementAt(list, 2));
  } else if constexpr (std::is_same_v<F, sim::TDVector2>) {
    std::vector<sim::FP> list;
    if (!detail::NumberListToFP(value, list)) detail::ThrowSetValue("SetValue TDVector2 ", value);
    field = sim::TDVector2(detail::ElementAt(list, 0), detail::ElementAt(list, 1));
  } else {
    // Any other field takes the value as it is; its type must be the field's.
    if (!value.Is<F>()) detail::ThrowSetValue("SetValue: the field does not take ", value);
    field = value.As<F>();
  }
}

template <class T>
struct ConfigField {
  ConfigAttribute attribute;
  std::function<void(T& obj, const ConfigValue& value)> set;
};

template <class T, class F>
ConfigField<T> BindConfigField(F T::*member, std::string_view configFieldName) {
  return {ConfigAttribute{std::string(configFieldName)},
          [member](T& obj, const ConfigValue& value) { SetValue(obj.*member, value); }};
}

// The registered table of that name; an error when it is not registered.
IConfig& RegisteredTable(std::string_view configName);

// Fills the fields of obj that name table configName from its row id.
template <class T>
void ReadConfigByAttribute(T& obj, std::span<const ConfigField<T>> fields,
                           std::string_view configName, std::string_view id) {
  for (const ConfigField<T>& field : fields) {
    const std::string& name = field.attribute.configFieldName;
    const size_t dollar = name.find('$');
    if (std::string_view(name).substr(0, dollar) != configName) continue;
    const std::string_view column =
        dollar == std::string::npos ? std::string_view() : std::string_view(name).substr(dollar + 1);
    field.set(obj, RegisteredTable(configName).GetRowValue(id, column));
  }
}

// The same with the class's own list, T::ConfigFields().
template <class T>
void ReadConfigByAttribute(T& obj, std::string_view configName, std::string_view id) {
  const std::vector<ConfigField<T>> fields = T::ConfigFields();
  ReadConfigByAttribute(obj, std::span<const ConfigField<T>>(fields), configName, id);
}

}  // namespace config
