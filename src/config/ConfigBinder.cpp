/*
 * Turns loosely typed config values into fixed-point numbers for the SetValue templates and finds
 * registered tables for ReadConfigByAttribute. The conversion functions answer false for a value
 * of the wrong kind, and the caller then passes that value to ThrowSetValue for the error text.
 */
#include "config/ConfigBinder.h"

#include <stdexcept>

namespace config::detail {

namespace {

// Handles one list type L. A list of another type or an absent list gives false before out is
// cleared, so a failed attempt leaves out untouched.
template <class L>
bool ListToFP(const ConfigValue& value, std::vector<sim::FP>& out) {
  if (!value.Is<L>()) return false;
  const L& list = value.As<L>();
  if (!list) return false;
  out.clear();
  out.reserve(list->size());
  for (const auto& element : *list) {
    if constexpr (std::is_same_v<typename L::element_type::value_type, float>) {
      out.push_back(sim::FP::FromFloat(element));
    } else {
      out.push_back(sim::FP(static_cast<int64_t>(element)));
    }
  }
  return true;
}

}  // namespace

bool NumberToFP(const ConfigValue& value, sim::FP& out) {
  switch (value.Type()) {
    case ColumnType::Int: out = sim::FP(value.As<int32_t>()); return true;
    case ColumnType::Byte: out = sim::FP(static_cast<int>(value.As<uint8_t>())); return true;
    case ColumnType::Long: out = sim::FP(value.As<int64_t>()); return true;
    case ColumnType::Float: out = sim::FP::FromFloat(value.As<float>()); return true;
    default: return false;
  }
}

bool NumberListToFP(const ConfigValue& value, std::vector<sim::FP>& out) {
  return ListToFP<ConfigList<int32_t>>(value, out) || ListToFP<ConfigList<uint8_t>>(value, out) ||
         ListToFP<ConfigList<int64_t>>(value, out) || ListToFP<ConfigList<float>>(value, out);
}

void ThrowSetValue(std::string_view what, const ConfigValue& value) {
  std::string message(what);
  // An absent list has no type of its own.
  const bool absentList = value.Type() >= ColumnType::IntList &&
                          std::visit([](const auto& v) {
                            // Numbers cannot be compared with nullptr and a string would take it
                            // as a null C string, so only list pointers reach the comparison.
                            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string> ||
                                          std::is_arithmetic_v<std::decay_t<decltype(v)>>) {
                              return false;
                            } else {
                              return v == nullptr;
                            }
                          }, value.Get());
  message += absentList ? std::string_view("null") : value.TypeName();
  throw ConfigError(message);
}

// Two elements bound to a TDVector fail at i = 2 with "has 2 elements, the vector needs 3".
sim::FP ElementAt(const std::vector<sim::FP>& list, size_t i) {
  if (i >= list.size()) {
    throw std::out_of_range("SetValue: the list has " + std::to_string(list.size()) +
                            " elements, the vector needs " + std::to_string(i + 1));
  }
  return list[i];
}

}  // namespace config::detail

namespace config {

// The local shared_ptr ends on return, so the reference lasts only while the registry or another
// owner keeps the table. Do not hold it across a reload.
IConfig& RegisteredTable(std::string_view configName) {
  std::shared_ptr<IConfig> table = ConfigManager::Find(configName);
  if (!table) throw ConfigError(std::string(configName) + " is not in configDic");
  return *table;
}

}  // namespace config
