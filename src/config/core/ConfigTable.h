#pragma once
// The template every config table is made from (the classes themselves are generated from the
// table schema under src/config/tables).
//
// A table holds its rows twice: in file order (rowList) and by key. Rows are shared objects: a
// row stays valid while anyone holds it, also after its table has been loaded anew. The derived
// class supplies, by generation:
//   static constexpr std::string_view Name;        the class name
//   static constexpr int ColumnCount;
//   static std::span<const ColumnInfo> Columns();
//   static Key& KeyOf(Row&); static const Key& KeyOf(const Row&);
//   static void ReadCells(Row&, CsvRow& cells, size_t rowNumber);   cells 1 .. ColumnCount-1
//   static ConfigValue ColumnValue(const Row&, int column);

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "config/core/ConfigError.h"
#include "config/core/CsvParser.h"
#include "config/core/IConfig.h"
#include "config/core/ReadStringTool.h"

namespace config {

namespace detail {
struct StringKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class K, class Value>
using KeyMap = std::conditional_t<
    std::is_same_v<K, std::string>,
    std::unordered_map<std::string, Value, StringKeyHash, std::equal_to<>>,
    std::unordered_map<K, Value>>;

std::string KeyText(std::string_view key);
std::string KeyText(int32_t key);

[[noreturn]] void ThrowMissingCell(std::string_view table, size_t row, size_t cells, int column);
}  // namespace detail

// Reads cell k of a parsed row; a row without it is an index error at that cell.
template <class T>
T ReadCell(CsvRow& cells, int k, std::string_view table, size_t rowNumber) {
  if (static_cast<size_t>(k) >= cells.size()) {
    detail::ThrowMissingCell(table, rowNumber, cells.size(), k);
  }
  if constexpr (std::is_same_v<T, std::string>) {
    return std::move(cells[static_cast<size_t>(k)]);
  } else {
    return ReadStringTool::ReadString<T>(cells[static_cast<size_t>(k)]);
  }
}

template <class Derived, class RowT, class K>
class ConfigTable : public IConfig {
  static_assert(std::is_same_v<K, std::string> || std::is_same_v<K, int32_t>,
                "a table's key is an int or a string");

 public:
  using Row = RowT;
  using Key = K;
  using RowPtr = std::shared_ptr<Row>;
  // Keys are passed as views for string tables.
  using KeyArg = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;

  ConfigTable() = default;

  // The table made by the last LoadInstance; none before.
  static const std::shared_ptr<Derived>& Instance() { return InstanceSlot(); }

  // The current Instance; an error while no table has been loaded.
  static Derived& Current() {
    if (!InstanceSlot()) throw ConfigError(std::string(Derived::Name) + " is not loaded");
    return *InstanceSlot();
  }

  // Instance becomes a new, empty table before it loads, so after a failed load Instance is the
  // partly filled table.
  static void LoadInstance(std::string_view csv) {
    InstanceSlot() = std::make_shared<Derived>();
    InstanceSlot()->Load(csv);
  }

  // A load that replaces a table in use: Instance changes only once the new table has loaded,
  // so a failed load leaves the old one in place.
  static void ReloadInstance(std::string_view csv) {
    auto fresh = std::make_shared<Derived>();
    fresh->Load(csv);
    InstanceSlot() = std::move(fresh);
  }

  void Load(std::string_view csv);

  bool IsLoaded() const override { return isLoaded_; }
  int NumRows() const override { return static_cast<int>(rowList_.size()); }
  std::string_view TableName() const override { return Derived::Name; }
  bool HasStringKey() const override { return std::is_same_v<K, std::string>; }
  int FailedLoadRow() const override { return failedRow_; }

  // Rows in text order.
  const std::vector<RowPtr>& rowList() const { return rowList_; }

  // None at or past the end; a negative position is an out-of-range error.
  RowPtr GetAt(int i) const {
    if (i < 0) throw std::out_of_range(std::string(Derived::Name) + " GetAt " + std::to_string(i));
    return static_cast<size_t>(i) < rowList_.size() ? rowList_[static_cast<size_t>(i)] : nullptr;
  }

  // Throws "{0} {1} 找不到" with the table's name and the key.
  const RowPtr& Get(KeyArg key) const {
    const RowPtr* row = Lookup(key);
    if (!row) throw ConfigError(std::string(Derived::Name) + " " + detail::KeyText(key) + " 找不到");
    return *row;
  }
  RowPtr TryGet(KeyArg key) const {
    const RowPtr* row = Lookup(key);
    return row ? *row : nullptr;
  }
  bool ContainsKey(KeyArg key) const { return Lookup(key) != nullptr; }

  // Position of the first row whose key equals id, by a scan of rowList.
  int TryGetListIndex(KeyArg id) const {
    for (size_t i = 0; i < rowList_.size(); ++i) {
      if (Derived::KeyOf(*rowList_[i]) == id) return static_cast<int>(i);
    }
    return -1;
  }
  int GetListIndex(KeyArg id) const {
    const int index = TryGetListIndex(id);
    if (index < 0) {
      throw ConfigError(std::string(Derived::Name) + " 不包含" + detail::KeyText(id));
    }
    return index;
  }

  // "Config/<Name>/" followed by str.
  static std::string GetI2LocalizeTerm(std::string_view str) {
    std::string term;
    WriteI2LocalizeTerm(term, str);
    return term;
  }
  // The same term written over out, in its storage (a caller that keeps a buffer makes none).
  static void WriteI2LocalizeTerm(std::string& out, std::string_view str) {
    out.assign("Config/");
    out += Derived::Name;
    out += '/';
    out += str;
  }

  ConfigValue GetRowValue(std::string_view id, std::string_view fieldName) const override;

  void ReplaceRow(std::string_view id, std::string_view changid) override {
    if constexpr (std::is_same_v<K, std::string>) {
      ReplaceRowByKey(id, changid);
    } else {
      (void)id, (void)changid;
      throw ConfigError(std::string(Derived::Name) + " has int keys");
    }
  }
  void ReplaceRow(int32_t id, int32_t changid) override {
    if constexpr (std::is_same_v<K, int32_t>) {
      ReplaceRowByKey(id, changid);
    } else {
      (void)id, (void)changid;
      throw ConfigError(std::string(Derived::Name) + " has string keys");
    }
  }

 protected:
  // Finders: strings by content, numbers by value, lists by identity (shared_ptr compares the
  // object), so only a row's own list finds it.
  template <class V, class A>
  RowPtr FindFirst(V Row::*member, const A& value) const {
    for (const RowPtr& row : rowList_) {
      if ((*row).*member == value) return row;
    }
    return nullptr;
  }
  template <class V, class A>
  std::vector<RowPtr> FindAll(V Row::*member, const A& value) const {
    std::vector<RowPtr> found;
    for (const RowPtr& row : rowList_) {
      if ((*row).*member == value) found.push_back(row);
    }
    return found;
  }

 private:
  static std::shared_ptr<Derived>& InstanceSlot() {
    static std::shared_ptr<Derived> instance;
    return instance;
  }

  const RowPtr* Lookup(KeyArg key) const {
    const auto it = rowDic_.find(key);
    return it == rowDic_.end() ? nullptr : &it->second;
  }

  void ReplaceRowByKey(KeyArg id, KeyArg changid) {
    const RowPtr& target = Get(id);
    const RowPtr& source = Get(changid);
    K key = Derived::KeyOf(*target);
    target->Set(*source);
    Derived::KeyOf(*target) = std::move(key);
  }

  std::vector<RowPtr> rowList_;
  // A row whose load failed after its key was read stays here, as it is, but not in rowList_.
  detail::KeyMap<K, RowPtr> rowDic_;
  bool isLoaded_ = false;
  int failedRow_ = 0;
};

template <class Derived, class RowT, class K>
void ConfigTable<Derived, RowT, K>::Load(std::string_view csv) {
  // A table is loaded once, on a fresh instance, so the key map is not cleared.
  rowList_.clear();
  CsvRows rows;
  try {
    rows = CsvParser2::Parse(csv);
  } catch (const ConfigError& e) {
    throw ConfigError(std::string(Derived::Name) + ": " + e.what());
  }
  rowList_.reserve(rows.size());
  rowDic_.reserve(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    failedRow_ = static_cast<int>(r + 1);
    CsvRow& cells = rows[r];
    auto row = std::make_shared<Row>();
    K& key = Derived::KeyOf(*row);
    key = ReadCell<K>(cells, 0, Derived::Name, r + 1);
    if constexpr (std::is_same_v<K, std::string>) {
      if (key.empty()) {
        throw ConfigError(std::string(Derived::Name) + " row " + std::to_string(r + 1) +
                          " has an empty key");
      }
    }
    if (!rowDic_.emplace(key, row).second) {
      throw ConfigError(std::string(Derived::Name) + " duplicate key " + detail::KeyText(key) +
                        " in row " + std::to_string(r + 1));
    }
    Derived::ReadCells(*row, cells, r + 1);
    rowList_.push_back(std::move(row));
  }
  failedRow_ = 0;
  isLoaded_ = true;
}

template <class Derived, class RowT, class K>
ConfigValue ConfigTable<Derived, RowT, K>::GetRowValue(std::string_view id,
                                                       std::string_view fieldName) const {
  K key = ReadStringTool::ReadString<K>(id);
  if constexpr (std::is_same_v<K, std::string>) {
    if (key.empty()) throw std::invalid_argument(std::string(Derived::Name) + " GetRowValue: no id");
  }
  const RowPtr* row = Lookup(key);
  if (!row) {
    throw ConfigError("The given key '" + detail::KeyText(key) +
                      "' was not present in the dictionary (" + std::string(Derived::Name) + ")");
  }
  const auto columns = Derived::Columns();
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].name == fieldName) {
      return Derived::ColumnValue(**row, static_cast<int>(c));
    }
  }
  throw ConfigError(std::string(Derived::Name) + " has no column " + std::string(fieldName));
}

}  // namespace config
