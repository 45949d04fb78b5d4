#pragma once
// The type under which the registry holds every table, whatever its row and key.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "config/core/ConfigValue.h"

namespace config {

class IConfig {
 public:
  virtual ~IConfig() = default;

  virtual std::string_view TableName() const = 0;
  virtual bool IsLoaded() const = 0;
  virtual int NumRows() const = 0;
  virtual bool HasStringKey() const = 0;

  // The row (from 1, in text order) whose reading stopped the last Load; 0 after a Load that
  // finished or before any row was read.
  virtual int FailedLoadRow() const = 0;

  // The value of column fieldName of the row whose key is id (read as the key type).
  virtual ConfigValue GetRowValue(std::string_view id, std::string_view fieldName) const = 0;

  // Copies every column of row changid over row id, then gives row id its key back. Both rows
  // must exist (the Get message otherwise). The key type must match the table's.
  virtual void ReplaceRow(std::string_view id, std::string_view changid) = 0;
  virtual void ReplaceRow(int32_t id, int32_t changid) = 0;
};

// One table of the registry: its class name, whether it belongs to the table enumeration, and how
// to load it anew and reach its current instance.
struct ConfigTableEntry {
  std::string_view name;
  bool isEnumMember;
  int enumValue;  // -1 when not known
  std::span<const ColumnInfo> (*columns)();
  void (*loadInstance)(std::string_view text);    // start-up: a failed load leaves the partial table
  void (*reloadInstance)(std::string_view text);  // later: a failed load leaves the old table
  std::shared_ptr<IConfig> (*instance)();
};

}  // namespace config
