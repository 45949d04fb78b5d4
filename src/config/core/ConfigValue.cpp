/*
 * Names the held value's type for messages; the default branch takes the list types, so the name
 * never tells their element type.
 */
#include "config/core/ConfigValue.h"

namespace config {

std::string_view ConfigValue::TypeName() const {
  switch (Type()) {
    case ColumnType::Int: return "Int32";
    case ColumnType::String: return "String";
    case ColumnType::Float: return "Single";
    case ColumnType::Long: return "Int64";
    case ColumnType::Byte: return "Byte";
    case ColumnType::Bool: return "Boolean";
    default: return "List`1";
  }
}

}  // namespace config
