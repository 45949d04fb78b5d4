#pragma once
// Column values: the cell types a table row can hold, and one dynamically typed value for
// lookups by column name (GetRowValue, the attribute binder).
//
// A list column is a shared list object, or none: an empty cell gives no list at all, not an
// empty one. Finders compare list columns by identity, so the object itself matters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace config {

template <class T>
using ConfigList = std::shared_ptr<std::vector<T>>;

template <class T>
ConfigList<T> MakeConfigList(std::vector<T> items = {}) {
  return std::make_shared<std::vector<T>>(std::move(items));
}

// A new list with the same elements; none stays none.
template <class T>
ConfigList<T> CopyList(const ConfigList<T>& list) {
  return list ? std::make_shared<std::vector<T>>(*list) : nullptr;
}

enum class ColumnType : uint8_t {
  Int,
  String,
  Float,
  Long,
  Byte,
  Bool,
  IntList,
  FloatList,
  StringList,
  LongList,
  ByteList,
  BoolList,
};

struct ColumnInfo {
  std::string_view name;
  ColumnType type;
};

// The value of one column. The alternatives follow ColumnType's order.
class ConfigValue {
 public:
  using Storage = std::variant<int32_t, std::string, float, int64_t, uint8_t, bool,
                               ConfigList<int32_t>, ConfigList<float>, ConfigList<std::string>,
                               ConfigList<int64_t>, ConfigList<uint8_t>, ConfigList<bool>>;

  template <class T>
  ConfigValue(T value) : storage_(std::move(value)) {}  // NOLINT: implicit by design

  ColumnType Type() const { return static_cast<ColumnType>(storage_.index()); }
  const Storage& Get() const { return storage_; }

  template <class T>
  bool Is() const { return std::holds_alternative<T>(storage_); }
  template <class T>
  const T& As() const { return std::get<T>(storage_); }

  // The value's type name as the game's messages spell it ("Int32", "String", "List`1", ...).
  std::string_view TypeName() const;

 private:
  Storage storage_;
};

}  // namespace config
