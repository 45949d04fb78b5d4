// netgen: turns the message schema (src/net/messages/*.msg) into C++ message classes.
//
//   netgen <output dir> <schema file>...
//
// For every schema file Family.msg it writes net/messages/Family.h and Family.cpp (the classes
// with code, fields, Encode, Decode and field description), and once for all files
// net/messages/AllMessages.h, net/messages/MessageList.inc (one NET_MESSAGE(Class, code) line
// per class, in code order) and net/messages/ProtocolTable.cpp (the code table).
// The schema format is described in docs/content.md. Every problem is reported as
// "file:line: message" and makes the run fail; outputs are only rewritten when they change.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/WriteIfChanged.h"

namespace fs = std::filesystem;

namespace {

enum class Kind { Byte, Bool, Short, Int, Long, String, ByteArray, IntArray, StringArray, Record, RecordArray };

struct Field {
  std::string name;    // as declared: the dump's name
  std::string member;  // C++ member name (name, or name_ when name is reserved)
  std::string type;    // type word as written
  Kind kind = Kind::Int;
  std::string record;  // record kinds: the record's class
  bool masked = false;
  int line = 0;
};

struct Class {
  std::string name;
  int code = 0;
  std::vector<Field> fields;
  std::string file;
  std::string family;
  int line = 0;
  int minWireSize = -1;
};

struct Family {
  std::string name;
  std::string path;
  std::vector<std::string> classes;  // in file order
};

int errors = 0;

void Error(const std::string& file, int line, const std::string& message) {
  std::cerr << file << ":" << line << ": " << message << "\n";
  ++errors;
}

const std::set<std::string>& Reserved() {
  static const std::set<std::string> words = {
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
      "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
      "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
      "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
      "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
      "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
      "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
      "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
      "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
      // members every message class has
      "code", "Encode", "Decode", "ToString", "ClassName", "FieldList", "Fields", "VisitFields", "kCode",
      "kClassName", "kMinWireSize", "sb", "visitor"};
  return words;
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool ParseKind(const std::string& word, Field& f) {
  static const std::map<std::string, Kind> simple = {
      {"byte", Kind::Byte},        {"bool", Kind::Bool},         {"short", Kind::Short},
      {"int", Kind::Int},          {"long", Kind::Long},         {"string", Kind::String},
      {"byte[]", Kind::ByteArray}, {"int[]", Kind::IntArray},    {"string[]", Kind::StringArray}};
  if (auto it = simple.find(word); it != simple.end()) {
    f.kind = it->second;
    return true;
  }
  std::string base = word;
  f.kind = Kind::Record;
  if (base.size() > 2 && base.compare(base.size() - 2, 2, "[]") == 0) {
    base.resize(base.size() - 2);
    f.kind = Kind::RecordArray;
  }
  if (!IsIdentifier(base)) return false;
  f.record = base;
  return true;
}

std::vector<std::string> Tokens(const std::string& line) {
  std::string text = line.substr(0, line.find('#'));
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

void ParseFile(const std::string& path, std::deque<Class>& classes, std::vector<Family>& families) {
  std::ifstream in(path);
  if (!in) {
    Error(path, 0, "cannot read the file");
    return;
  }
  Family family;
  family.path = path;
  family.name = fs::path(path).stem().string();
  if (!IsIdentifier(family.name)) Error(path, 0, "the file name must be an identifier (it names the header)");
  Class* current = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    if (tokens[0] == "class") {
      if (tokens.size() != 3) {
        Error(path, number, "expected: class <Name> <code>");
        current = nullptr;
        continue;
      }
      Class c;
      c.name = tokens[1];
      c.file = path;
      c.family = family.name;
      c.line = number;
      if (!IsIdentifier(c.name) || Reserved().count(c.name)) Error(path, number, "bad class name '" + c.name + "'");
      char* end = nullptr;
      const long code = std::strtol(tokens[2].c_str(), &end, 10);
      if (*end != '\0' || code <= 0 || code > 0x7fffffff) {
        Error(path, number, "bad code '" + tokens[2] + "': a positive decimal number");
      }
      c.code = static_cast<int>(code);
      classes.push_back(std::move(c));
      family.classes.push_back(classes.back().name);
      current = &classes.back();
      continue;
    }
    if (!current) {
      Error(path, number, "a field line before the first 'class' line");
      continue;
    }
    if (tokens.size() < 2 || tokens.size() > 3 || (tokens.size() == 3 && tokens[2] != "masked")) {
      Error(path, number, "expected: <type> <name> [masked]");
      continue;
    }
    Field f;
    f.type = tokens[0];
    f.name = tokens[1];
    f.line = number;
    f.masked = tokens.size() == 3 || f.name == "password";
    if (!ParseKind(f.type, f)) Error(path, number, "unknown type '" + f.type + "'");
    if (!IsIdentifier(f.name)) Error(path, number, "bad field name '" + f.name + "'");
    f.member = Reserved().count(f.name) ? f.name + "_" : f.name;
    for (const Field& other : current->fields) {
      if (other.name == f.name) Error(path, number, "field '" + f.name + "' declared twice in " + current->name);
    }
    current->fields.push_back(std::move(f));
  }
  families.push_back(std::move(family));
}

// Smallest number of bytes a class takes on the wire; -2 marks a class on a record cycle.
int MinWireSize(std::map<std::string, Class*>& byName, Class& c, std::vector<std::string>& stack) {
  if (c.minWireSize >= 0) return c.minWireSize;
  if (std::find(stack.begin(), stack.end(), c.name) != stack.end()) {
    std::string path;
    for (const auto& s : stack) path += s + " -> ";
    Error(c.file, c.line, "record cycle: " + path + c.name + " (a decode could nest without bound)");
    return -2;
  }
  stack.push_back(c.name);
  int size = 0;
  for (const Field& f : c.fields) {
    switch (f.kind) {
      case Kind::Byte:
      case Kind::Bool:
        size += 1;
        break;
      case Kind::Short:
      case Kind::String:
      case Kind::StringArray:
        size += 2;
        break;
      case Kind::Int:
      case Kind::ByteArray:
      case Kind::IntArray:
        size += 4;
        break;
      case Kind::Long:
        size += 8;
        break;
      case Kind::Record:
      case Kind::RecordArray: {
        auto it = byName.find(f.record);
        if (it == byName.end()) break;  // reported elsewhere
        const int inner = MinWireSize(byName, *it->second, stack);
        if (inner < 0) {
          stack.pop_back();
          return -2;
        }
        size += f.kind == Kind::Record ? inner : 2;
        break;
      }
    }
  }
  stack.pop_back();
  c.minWireSize = size;
  return size;
}

const char* CppType(Kind k) {
  switch (k) {
    case Kind::Byte: return "uint8_t";
    case Kind::Bool: return "bool";
    case Kind::Short: return "int16_t";
    case Kind::Int: return "int32_t";
    case Kind::Long: return "int64_t";
    case Kind::String: return "String";
    case Kind::ByteArray: return "ByteArray";
    case Kind::IntArray: return "IntArray";
    case Kind::StringArray: return "StringArray";
    case Kind::Record: return "Record";
    case Kind::RecordArray: return "RecordArray";
  }
  return "";
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Byte: return "kByte";
    case Kind::Bool: return "kBool";
    case Kind::Short: return "kShort";
    case Kind::Int: return "kInt";
    case Kind::Long: return "kLong";
    case Kind::String: return "kString";
    case Kind::ByteArray: return "kByteArray";
    case Kind::IntArray: return "kIntArray";
    case Kind::StringArray: return "kStringArray";
    case Kind::Record: return "kRecord";
    case Kind::RecordArray: return "kRecordArray";
  }
  return "";
}

// Protocol16 operation suffix of a simple kind.
const char* CodecName(Kind k) {
  switch (k) {
    case Kind::Byte: return "Byte";
    case Kind::Bool: return "Boolean";
    case Kind::Short: return "Short";
    case Kind::Int: return "Integer";
    case Kind::Long: return "Long";
    case Kind::String: return "String";
    case Kind::ByteArray: return "ByteArray";
    case Kind::IntArray: return "IntArray";
    case Kind::StringArray: return "StringArray";
    default: return "";
  }
}

std::string MemberType(const Field& f) {
  if (f.kind == Kind::Record || f.kind == Kind::RecordArray) return std::string(CppType(f.kind)) + "<" + f.record + ">";
  return CppType(f.kind);
}

std::string Default(const Field& f) {
  switch (f.kind) {
    case Kind::Bool: return " = false";
    case Kind::Byte:
    case Kind::Short:
    case Kind::Int:
    case Kind::Long: return " = 0";
    default: return "";
  }
}

void WriteIfChanged(const fs::path& path, const std::string& text) {
  if (!tools::WriteIfChanged(path, text)) Error(path.string(), 0, "cannot write the file");
}

std::string Banner(const std::string& source) {
  return "// Generated by tools/netgen from " + fs::path(source).filename().string() + ". Do not edit: change the schema.\n";
}

std::string HeaderFor(const Family& fam, const std::map<std::string, Class*>& byName) {
  std::ostringstream h;
  h << Banner(fam.path) << "#pragma once\n\n"
    << "#include <cstdint>\n#include <span>\n#include <string_view>\n\n"
    << "#include \"net/core/BaseProtocol.h\"\n#include \"net/core/WireTypes.h\"\n\n"
    << "namespace net {\n\n";
  std::set<std::string> referenced;
  std::set<std::string> otherFamilies;
  for (const auto& name : fam.classes) {
    for (const Field& f : byName.at(name)->fields) {
      if (!f.record.empty() && byName.count(f.record)) {
        referenced.insert(f.record);
        const std::string& other = byName.at(f.record)->family;
        if (other != fam.name) otherFamilies.insert(other);
      }
    }
  }
  for (const auto& r : referenced) h << "class " << r << ";\n";
  if (!referenced.empty()) h << "\n";
  for (const auto& name : fam.classes) {
    const Class& c = *byName.at(name);
    h << "class " << c.name << " : public BaseProtocol {\n public:\n"
      << "  static constexpr int32_t kCode = " << c.code << ";\n"
      << "  static constexpr std::string_view kClassName = \"" << c.name << "\";\n"
      << "  static constexpr int32_t kMinWireSize = " << c.minWireSize << ";\n\n";
    for (const Field& f : c.fields) h << "  " << MemberType(f) << " " << f.member << Default(f) << ";\n";
    if (!c.fields.empty()) h << "\n";
    h << "  int32_t code() const override { return kCode; }\n"
      << "  void Encode(StreamBuffer& sb) override;\n"
      << "  void Decode(StreamBuffer& sb) override;\n"
      << "  using BaseProtocol::ToString;\n"
      << "  std::string_view ClassName() const override { return kClassName; }\n"
      << "  static std::span<const FieldInfo> Fields();\n"
      << "  std::span<const FieldInfo> FieldList() const override { return Fields(); }\n"
      << "  void VisitFields(FieldVisitor& visitor) override;\n"
      << "  void VisitFields(ConstFieldVisitor& visitor) const override;\n"
      << "};\n\n";
  }
  h << "}  // namespace net\n";
  if (!otherFamilies.empty()) {
    h << "\n// The records used above, complete.\n";
    for (const auto& o : otherFamilies) h << "#include \"net/messages/" << o << ".h\"\n";
  }
  return h.str();
}

std::string SourceFor(const Family& fam, const std::map<std::string, Class*>& byName) {
  std::ostringstream s;
  s << Banner(fam.path) << "#include \"net/messages/" << fam.name << ".h\"\n\n"
    << "#include <array>\n\n"
    << "#include \"net/core/Protocol16.h\"\n#include \"net/core/RecordCodec.h\"\n\n"
    << "namespace net {\nnamespace {\n\n";
  for (const auto& name : fam.classes) {
    const Class& c = *byName.at(name);
    s << "constexpr std::array<FieldInfo, " << c.fields.size() << "> k" << c.name << "Fields{{\n";
    for (const Field& f : c.fields) {
      s << "    {\"" << f.name << "\", FieldKind::" << KindName(f.kind) << ", \"" << f.type << "\", \"" << f.record
        << "\", " << (f.masked ? "true" : "false") << "},\n";
    }
    s << "}};\n\n";
  }
  s << "}  // namespace\n\n";
  for (const auto& name : fam.classes) {
    const Class& c = *byName.at(name);
    const std::string table = "k" + c.name + "Fields";
    s << "std::span<const FieldInfo> " << c.name << "::Fields() { return " << table << "; }\n\n";

    s << "void " << c.name << "::Encode(" << (c.fields.empty() ? "StreamBuffer&" : "StreamBuffer& sb") << ") {\n";
    for (const Field& f : c.fields) {
      if (f.kind == Kind::Record) {
        s << "  EncodeRecord(sb, " << f.member << ", kClassName, \"" << f.name << "\");\n";
      } else if (f.kind == Kind::RecordArray) {
        s << "  EncodeRecordArray(sb, " << f.member << ", kClassName, \"" << f.name << "\");\n";
      } else if (f.kind == Kind::IntArray) {
        s << "  Protocol16::SerializeIntArrayOptimized(sb, " << f.member << ");\n";
      } else {
        s << "  Protocol16::Serialize" << CodecName(f.kind) << "(sb, " << f.member << ");\n";
      }
    }
    s << "}\n\n";

    s << "void " << c.name << "::Decode(" << (c.fields.empty() ? "StreamBuffer&" : "StreamBuffer& sb") << ") {\n";
    for (const Field& f : c.fields) {
      if (f.kind == Kind::Record) {
        s << "  DecodeRecord(sb, " << f.member << ");\n";
      } else if (f.kind == Kind::RecordArray) {
        s << "  DecodeRecordArray(sb, " << f.member << ", kClassName, \"" << f.name << "\");\n";
      } else if (f.kind == Kind::String || f.kind == Kind::ByteArray || f.kind == Kind::IntArray ||
                 f.kind == Kind::StringArray) {
        s << "  Protocol16::Deserialize" << CodecName(f.kind) << "Into(sb, " << f.member << ");\n";
      } else {
        s << "  " << f.member << " = Protocol16::Deserialize" << CodecName(f.kind) << "(sb);\n";
      }
    }
    s << "}\n\n";

    s << "void " << c.name << "::VisitFields(" << (c.fields.empty() ? "FieldVisitor&" : "FieldVisitor& visitor")
      << ") {\n";
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      const Field& f = c.fields[i];
      if (f.kind == Kind::Record) {
        s << "  {\n    RecordSlotOf<" << f.record << "> slot(" << f.member << ");\n    visitor.Visit(" << table << "["
          << i << "], slot);\n  }\n";
      } else if (f.kind == Kind::RecordArray) {
        s << "  {\n    RecordArraySlotOf<" << f.record << "> slot(" << f.member << ");\n    visitor.Visit(" << table
          << "[" << i << "], slot);\n  }\n";
      } else {
        s << "  visitor.Visit(" << table << "[" << i << "], " << f.member << ");\n";
      }
    }
    s << "}\n\n";

    s << "void " << c.name << "::VisitFields("
      << (c.fields.empty() ? "ConstFieldVisitor&" : "ConstFieldVisitor& visitor") << ") const {\n";
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      const Field& f = c.fields[i];
      if (f.kind == Kind::Record) {
        s << "  visitor.Visit(" << table << "[" << i << "], static_cast<const BaseProtocol*>(" << f.member
          << ".get()));\n";
      } else if (f.kind == Kind::RecordArray) {
        s << "  {\n    RecordArrayViewOf<" << f.record << "> view(" << f.member << ");\n    visitor.Visit(" << table
          << "[" << i << "], view);\n  }\n";
      } else {
        s << "  visitor.Visit(" << table << "[" << i << "], " << f.member << ");\n";
      }
    }
    s << "}\n\n";
  }
  s << "}  // namespace net\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: netgen <output dir> <schema file>...\n";
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc < 3) {
    std::cerr << kUsage;
    return 2;
  }
  const fs::path out = argv[1];
  std::vector<std::string> files(argv + 2, argv + argc);
  std::sort(files.begin(), files.end());

  std::deque<Class> classes;  // stable addresses: byName and byCode point into it
  std::vector<Family> families;
  for (const auto& f : files) ParseFile(f, classes, families);

  std::map<std::string, Class*> byName;
  std::map<int, Class*> byCode;
  std::set<std::string> familyNames;
  for (const Family& fam : families) {
    if (!familyNames.insert(fam.name).second) Error(fam.path, 0, "two schema files named " + fam.name);
  }
  for (Class& c : classes) {
    if (familyNames.count(c.name)) Error(c.file, c.line, "class " + c.name + " has the name of a schema file");
    if (auto [it, fresh] = byName.emplace(c.name, &c); !fresh) {
      Error(c.file, c.line, "class " + c.name + " already declared at " + it->second->file + ":" +
                                std::to_string(it->second->line));
    }
    if (auto [it, fresh] = byCode.emplace(c.code, &c); !fresh) {
      Error(c.file, c.line, "code " + std::to_string(c.code) + " of " + c.name + " already taken by " +
                                it->second->name + " (" + it->second->file + ":" + std::to_string(it->second->line) +
                                ")");
    }
  }
  for (Class& c : classes) {
    for (const Field& f : c.fields) {
      if (!f.record.empty() && !byName.count(f.record)) {
        Error(c.file, f.line,
              "field " + f.name + " has the unknown type '" + f.type + "' (neither a value kind nor a class)");
      }
    }
  }
  if (errors == 0) {
    for (Class& c : classes) {
      std::vector<std::string> stack;
      MinWireSize(byName, c, stack);
    }
  }
  if (errors > 0) {
    std::cerr << "netgen: " << errors << " error(s)\n";
    return 1;
  }

  const fs::path dir = out / "net" / "messages";
  std::ostringstream all;
  all << Banner("every schema file") << "#pragma once\n\n";
  for (const Family& fam : families) {
    WriteIfChanged(dir / (fam.name + ".h"), HeaderFor(fam, byName));
    WriteIfChanged(dir / (fam.name + ".cpp"), SourceFor(fam, byName));
    all << "#include \"net/messages/" << fam.name << ".h\"\n";
  }
  WriteIfChanged(dir / "AllMessages.h", all.str());

  std::ostringstream list;
  list << Banner("every schema file") << "// One NET_MESSAGE(Class, code) per message class, in code order.\n";
  for (const auto& [code, c] : byCode) list << "NET_MESSAGE(" << c->name << ", " << code << ")\n";
  WriteIfChanged(dir / "MessageList.inc", list.str());

  std::ostringstream table;
  table << Banner("every schema file") << "#include \"net/messages/ProtocolTable.h\"\n\n"
        << "#include <array>\n#include <memory>\n\n#include \"net/messages/AllMessages.h\"\n\n"
        << "namespace net {\nnamespace {\n\n"
        << "template <class T>\nstd::unique_ptr<BaseProtocol> Make() {\n  return std::make_unique<T>();\n}\n\n"
        << "constexpr std::array<ProtocolEntry, " << byCode.size() << "> kTable{{\n";
  for (const auto& [code, c] : byCode) {
    table << "    {" << code << ", \"" << c->name << "\", &Make<" << c->name << ">},\n";
  }
  table << "}};\n\n}  // namespace\n\nstd::span<const ProtocolEntry> ProtocolTable() { return kTable; }\n\n"
        << "}  // namespace net\n";
  WriteIfChanged(dir / "ProtocolTable.cpp", table.str());
  return errors > 0 ? 1 : 0;
}
