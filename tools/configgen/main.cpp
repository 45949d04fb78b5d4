// config_gen: turns the table schema (one .table file per config table) into the table classes,
// their readers, finders and constants, and the registry of all tables in ascending name order.
//
//   config_gen --out DIR [--root DIR] FILE.table ...
//
// Schema file format (docs/content.md, "Table schema"):
//   # comment                       anywhere; '#' to the end of the line
//   table <Name> [enum <N>|enum none]
//   <Column> <type>                 one line per column, in file order; the first is the key
// Types: int long byte bool float string, and lists int[] long[] byte[] bool[] float[] string[].
// The key is an int or a string. Outputs are rewritten only when their text changes.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/WriteIfChanged.h"

namespace fs = std::filesystem;

namespace {

struct TypeInfo {
  const char* schema;   // spelling in the schema
  const char* cpp;      // field type
  const char* param;    // finder parameter type
  const char* init;     // default member initializer ("" for none)
  const char* column;   // ColumnType enumerator
  bool list;
};

const TypeInfo kTypes[] = {
    {"int", "int32_t", "int32_t", " = 0", "Int", false},
    {"string", "std::string", "std::string_view", "", "String", false},
    {"float", "float", "float", " = 0", "Float", false},
    {"long", "int64_t", "int64_t", " = 0", "Long", false},
    {"byte", "uint8_t", "uint8_t", " = 0", "Byte", false},
    {"bool", "bool", "bool", " = false", "Bool", false},
    {"int[]", "ConfigList<int32_t>", "const ConfigList<int32_t>&", "", "IntList", true},
    {"float[]", "ConfigList<float>", "const ConfigList<float>&", "", "FloatList", true},
    {"string[]", "ConfigList<std::string>", "const ConfigList<std::string>&", "", "StringList", true},
    {"long[]", "ConfigList<int64_t>", "const ConfigList<int64_t>&", "", "LongList", true},
    {"byte[]", "ConfigList<uint8_t>", "const ConfigList<uint8_t>&", "", "ByteList", true},
    {"bool[]", "ConfigList<bool>", "const ConfigList<bool>&", "", "BoolList", true},
};

struct Column {
  std::string name;
  const TypeInfo* type;
  int line;
};

struct Table {
  std::string name;
  std::string source;  // schema path, relative to --root
  bool enumMember = true;
  int enumValue = -1;
  std::vector<Column> columns;
};

struct SchemaError {
  std::string message;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw SchemaError{file + ":" + std::to_string(line) + ": " + what};
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool IsCppKeyword(const std::string& s) {
  static const std::set<std::string> keywords = {
      "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
      "class", "const", "constexpr", "continue", "default", "delete", "do", "double", "else",
      "enum", "explicit", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
      "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator",
      "or", "private", "protected", "public", "register", "return", "short", "signed", "sizeof",
      "static", "struct", "switch", "template", "this", "throw", "true", "try", "typedef",
      "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while", "xor"};
  return keywords.count(s) != 0;
}

// Names the table template and the generated class already use.
bool IsReservedMember(const std::string& s) {
  static const std::set<std::string> reserved = {
      "Name", "ColumnCount", "Row", "Key", "RowPtr", "KeyArg", "Instance", "LoadInstance", "Load",
      "IsLoaded", "NumRows", "TableName", "HasStringKey", "rowList", "GetAt", "Get", "TryGet",
      "ContainsKey", "TryGetListIndex", "GetListIndex", "GetI2LocalizeTerm", "GetRowValue",
      "ReplaceRow", "Columns", "KeyOf", "ReadCells", "ColumnValue", "FindFirst", "FindAll"};
  return reserved.count(s) != 0;
}

Table ParseSchema(const fs::path& path, const std::string& shownPath) {
  std::ifstream in(path);
  if (!in) throw SchemaError{shownPath + ": cannot be read"};
  Table table;
  table.source = shownPath;
  std::string text;
  int lineNo = 0;
  bool haveHeader = false;
  std::set<std::string> seen;
  while (std::getline(in, text)) {
    ++lineNo;
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (!haveHeader) {
      if (w[0] != "table" || w.size() < 2) Fail(shownPath, lineNo, "expected 'table <Name>'");
      table.name = w[1];
      if (!IsIdentifier(table.name)) Fail(shownPath, lineNo, "bad table name '" + table.name + "'");
      if (table.name.size() < 6 || table.name.compare(table.name.size() - 6, 6, "Config") != 0 ||
          table.name.find("Attribute") != std::string::npos) {
        Fail(shownPath, lineNo, "a table name ends in 'Config' and does not contain 'Attribute'");
      }
      if (w.size() == 4 && w[2] == "enum") {
        if (w[3] == "none") {
          table.enumMember = false;
        } else {
          try {
            size_t used = 0;
            table.enumValue = std::stoi(w[3], &used);
            if (used != w[3].size() || table.enumValue < 0) throw std::invalid_argument("");
          } catch (const std::exception&) {
            Fail(shownPath, lineNo, "enum takes a number or 'none'");
          }
        }
      } else if (w.size() != 2) {
        Fail(shownPath, lineNo, "expected 'table <Name> [enum <N>|enum none]'");
      }
      const std::string expected = fs::path(shownPath).stem().string();
      if (expected != table.name) {
        Fail(shownPath, lineNo, "the file of table " + table.name + " is " + table.name + ".table");
      }
      haveHeader = true;
      continue;
    }
    if (w[0] == "table") Fail(shownPath, lineNo, "one table per file");
    if (w.size() != 2) Fail(shownPath, lineNo, "expected '<Column> <type>'");
    const std::string& name = w[0];
    // Columns are fields of the row, beside its Set.
    if (!IsIdentifier(name) || IsCppKeyword(name) || name == "Set") {
      Fail(shownPath, lineNo, "'" + name + "' cannot be a column name");
    }
    if (!seen.insert(name).second) Fail(shownPath, lineNo, "column '" + name + "' twice");
    const TypeInfo* type = nullptr;
    for (const TypeInfo& t : kTypes) {
      if (w[1] == t.schema) type = &t;
    }
    if (!type) Fail(shownPath, lineNo, "unknown type '" + w[1] + "'");
    table.columns.push_back({name, type, lineNo});
  }
  if (!haveHeader) throw SchemaError{shownPath + ": no 'table' line"};
  if (table.columns.empty()) Fail(shownPath, lineNo, "a table has at least its key column");
  const std::string key = table.columns[0].type->schema;
  if (key != "int" && key != "string") {
    Fail(shownPath, table.columns[0].line, "the key (first column) is an int or a string");
  }
  // Generated member names must not meet: column X's constant is XName, finders Find_X.
  std::set<std::string> members;
  for (const Column& c : table.columns) {
    for (const std::string& m : {c.name + "Name", "Find_" + c.name, "FindAll_" + c.name}) {
      if (!members.insert(m).second || IsReservedMember(m)) {
        Fail(shownPath, c.line, "member '" + m + "' would be generated twice");
      }
    }
  }
  return table;
}

std::string KeyType(const Table& t) { return t.columns[0].type->cpp; }

std::string Header(const Table& t) {
  std::ostringstream o;
  const std::string row = t.name + "Row";
  o << "// Generated by config_gen from " << t.source << ". Do not edit.\n"
    << "#pragma once\n\n#include <array>\n\n#include \"config/core/ConfigTable.h\"\n\n"
    << "namespace config {\n\n"
    << "struct " << row << " {\n";
  for (const Column& c : t.columns) o << "  " << c.type->cpp << " " << c.name << c.type->init << ";\n";
  o << "\n  // Copies every column, the key included; lists become new lists.\n"
    << "  void Set(const " << row << "& row);\n};\n\n"
    << "class " << t.name << " final : public ConfigTable<" << t.name << ", " << row << ", "
    << KeyType(t) << "> {\n public:\n"
    << "  static constexpr std::string_view Name = \"" << t.name << "\";\n"
    << "  static constexpr int ColumnCount = " << t.columns.size() << ";\n\n";
  for (const Column& c : t.columns) {
    o << "  static constexpr std::string_view " << c.name << "Name = \"" << t.name << "$" << c.name
      << "\";\n";
  }
  o << "\n";
  // The finders are defined in the table's source: inline, every file that includes a table
  // header (ConfigTables.h includes them all) instantiated both templates for every column.
  for (const Column& c : t.columns) {
    o << "  RowPtr Find_" << c.name << "(" << c.type->param << " value) const;\n"
      << "  std::vector<RowPtr> FindAll_" << c.name << "(" << c.type->param << " value) const;\n";
  }
  const std::string& key = t.columns[0].name;
  o << "\n  // Used by ConfigTable.\n"
    << "  static Key& KeyOf(Row& row) { return row." << key << "; }\n"
    << "  static const Key& KeyOf(const Row& row) { return row." << key << "; }\n"
    << "  static std::span<const ColumnInfo> Columns() { return kColumns; }\n"
    << "  static void ReadCells(Row& row, CsvRow& cells, size_t rowNumber);\n"
    << "  static ConfigValue ColumnValue(const Row& row, int column);\n\n"
    << " private:\n"
    << "  static constexpr std::array<ColumnInfo, " << t.columns.size() << "> kColumns = {{\n";
  for (const Column& c : t.columns) {
    o << "      {\"" << c.name << "\", ColumnType::" << c.type->column << "},\n";
  }
  o << "  }};\n};\n\n}  // namespace config\n";
  return o.str();
}

std::string Source(const Table& t) {
  std::ostringstream o;
  const std::string row = t.name + "Row";
  o << "// Generated by config_gen from " << t.source << ". Do not edit.\n"
    << "#include \"config/tables/" << t.name << ".h\"\n\nnamespace config {\n\n"
    << "void " << row << "::Set(const " << row << "& row) {\n";
  for (const Column& c : t.columns) {
    if (c.type->list) {
      o << "  " << c.name << " = CopyList(row." << c.name << ");\n";
    } else {
      o << "  " << c.name << " = row." << c.name << ";\n";
    }
  }
  o << "}\n\nvoid " << t.name << "::ReadCells(Row& row, CsvRow& cells, size_t rowNumber) {\n";
  if (t.columns.size() == 1) o << "  (void)row, (void)cells, (void)rowNumber;\n";
  for (size_t k = 1; k < t.columns.size(); ++k) {
    const Column& c = t.columns[k];
    o << "  row." << c.name << " = ReadCell<" << c.type->cpp << ">(cells, " << k
      << ", Name, rowNumber);\n";
  }
  o << "}\n\n";
  for (const Column& c : t.columns) {
    o << t.name << "::RowPtr " << t.name << "::Find_" << c.name << "(" << c.type->param
      << " value) const {\n  return FindFirst(&Row::" << c.name << ", value);\n}\n"
      << "std::vector<" << t.name << "::RowPtr> " << t.name << "::FindAll_" << c.name << "("
      << c.type->param << " value) const {\n  return FindAll(&Row::" << c.name << ", value);\n}\n";
  }
  o << "\nConfigValue " << t.name << "::ColumnValue(const Row& row, int column) {\n"
    << "  switch (column) {\n";
  for (size_t k = 0; k < t.columns.size(); ++k) {
    o << "    case " << k << ": return row." << t.columns[k].name << ";\n";
  }
  o << "    default: throw std::out_of_range(\"" << t.name << " column \" + std::to_string(column));\n"
    << "  }\n}\n\n}  // namespace config\n";
  return o.str();
}

std::string AllHeader(const std::vector<Table>& tables) {
  std::ostringstream o;
  o << "// Generated by config_gen. Do not edit.\n// Every table class, and CONFIG_HAS_TABLE_<Name> for "
       "code that uses a table only where it is declared.\n#pragma once\n\n";
  for (const Table& t : tables) o << "#include \"config/tables/" << t.name << ".h\"\n";
  o << "\n";
  for (const Table& t : tables) o << "#define CONFIG_HAS_TABLE_" << t.name << " 1\n";
  return o.str();
}

std::string RegistryHeader() {
  return "// Generated by config_gen. Do not edit.\n#pragma once\n\n#include <span>\n\n"
         "#include \"config/core/IConfig.h\"\n\nnamespace config {\n\n"
         "// Every declared table, in ascending (ordinal) name order.\n"
         "std::span<const ConfigTableEntry> ConfigTableRegistry();\n\n"
         "// The entry of that class name, or none.\n"
         "const ConfigTableEntry* FindConfigTable(std::string_view name);\n\n"
         "}  // namespace config\n";
}

std::string RegistrySource(const std::vector<Table>& tables) {
  std::ostringstream o;
  o << "// Generated by config_gen. Do not edit.\n#include \"config/tables/ConfigRegistry.h\"\n\n"
    << "#include <algorithm>\n#include <array>\n\n#include \"config/tables/ConfigTables.h\"\n\n"
    << "namespace config {\n\nnamespace {\n\n"
    << "template <class T>\nvoid LoadInstanceOf(std::string_view text) { T::LoadInstance(text); }\n\n"
    << "template <class T>\nvoid ReloadInstanceOf(std::string_view text) { T::ReloadInstance(text); }\n\n"
    << "template <class T>\nstd::shared_ptr<IConfig> InstanceOf() { return T::Instance(); }\n\n"
    << "constexpr std::array<ConfigTableEntry, " << tables.size() << "> kTables = {{\n";
  for (const Table& t : tables) {
    o << "    {\"" << t.name << "\", " << (t.enumMember ? "true" : "false") << ", " << t.enumValue
      << ", &" << t.name << "::Columns, &LoadInstanceOf<" << t.name << ">, &ReloadInstanceOf<" << t.name
      << ">, &InstanceOf<" << t.name << ">},\n";
  }
  o << "}};\n\n}  // namespace\n\n"
    << "std::span<const ConfigTableEntry> ConfigTableRegistry() { return kTables; }\n\n"
    << "const ConfigTableEntry* FindConfigTable(std::string_view name) {\n"
    << "  const auto it = std::lower_bound(kTables.begin(), kTables.end(), name,\n"
    << "      [](const ConfigTableEntry& e, std::string_view n) { return e.name < n; });\n"
    << "  return it != kTables.end() && it->name == name ? &*it : nullptr;\n}\n\n"
    << "}  // namespace config\n";
  return o.str();
}

void WriteIfChanged(const fs::path& path, const std::string& text) {
  if (!tools::WriteIfChanged(path, text)) throw SchemaError{path.string() + ": cannot be written"};
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: config_gen --out DIR [--root DIR] FILE.table ...\n";
  fs::path outDir;
  fs::path root;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else {
      inputs.emplace_back(arg);
    }
  }
  if (outDir.empty() || inputs.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    std::vector<Table> tables;
    for (const fs::path& input : inputs) {
      const std::string shown =
          root.empty() ? input.generic_string() : fs::relative(input, root).generic_string();
      tables.push_back(ParseSchema(input, shown));
    }
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.name < b.name; });
    for (size_t i = 1; i < tables.size(); ++i) {
      if (tables[i].name == tables[i - 1].name) {
        throw SchemaError{"table " + tables[i].name + " is declared twice"};
      }
    }
    std::map<int, std::string> enumValues;
    for (const Table& t : tables) {
      if (t.enumValue < 0) continue;
      auto [it, added] = enumValues.emplace(t.enumValue, t.name);
      if (!added) {
        throw SchemaError{"enum value " + std::to_string(t.enumValue) + " of " + t.name +
                          " is already " + it->second + "'s"};
      }
    }
    fs::create_directories(outDir);
    for (const Table& t : tables) {
      WriteIfChanged(outDir / (t.name + ".h"), Header(t));
      WriteIfChanged(outDir / (t.name + ".cpp"), Source(t));
    }
    WriteIfChanged(outDir / "ConfigTables.h", AllHeader(tables));
    WriteIfChanged(outDir / "ConfigRegistry.h", RegistryHeader());
    WriteIfChanged(outDir / "ConfigRegistry.cpp", RegistrySource(tables));
  } catch (const SchemaError& e) {
    std::cerr << "config_gen: " << e.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "config_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
