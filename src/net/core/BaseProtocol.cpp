/*
 * Holds the field error helpers and the debug dump of messages. ToString writes a header line,
 * then passes a DumpVisitor to VisitFields, which calls the Visit overload matching each field's
 * type. Nested records go back through ToString one tab deeper, so the dump recurses along the
 * record tree. All the visitor's output goes into the string owned by the ToString call that
 * created it.
 */
#include "net/core/BaseProtocol.h"

#include <stdexcept>
#include <string>

#include "net/core/ProtocolErrors.h"
#include "net/core/RecordCodec.h"

namespace net {

// A null record is a mistake of the calling code, hence logic_error; a negative count comes from
// the data being decoded, hence ProtocolFormatError below.
void ThrowNullRecord(std::string_view owner, std::string_view field) {
  throw std::logic_error(std::string(owner) + "." + std::string(field) +
                         " is null: set every record field and record array before encoding or dumping");
}

void ThrowRecordArrayTooLong(std::string_view owner, std::string_view field, std::size_t size) {
  throw NotSupportedError(std::string(owner) + "." + std::string(field) + " holds " + std::to_string(size) +
                          " records; a record array carries at most 32767");
}

void ThrowNegativeRecordCount(std::string_view owner, std::string_view field, int32_t count) {
  throw ProtocolFormatError("Malformed frame: record array " + std::string(owner) + "." + std::string(field) +
                            " count " + std::to_string(count) + " is negative");
}

namespace {

class DumpVisitor final : public ConstFieldVisitor {
 public:
  DumpVisitor(std::string& out, std::string_view owner, int tabCount)
      : out_(out), owner_(owner), tabCount_(tabCount), indent_(static_cast<std::size_t>(tabCount), '\t') {}

  // to_string promotes the byte to int, so 65 prints as 65 and not as a letter. The temporary text
  // lives until Value has copied it into out_.
  void Visit(const FieldInfo& f, uint8_t v) override { Value(f, std::to_string(v)); }
  void Visit(const FieldInfo& f, bool v) override { Value(f, v ? "True" : "False"); }
  void Visit(const FieldInfo& f, int16_t v) override { Value(f, std::to_string(v)); }
  void Visit(const FieldInfo& f, int32_t v) override { Value(f, std::to_string(v)); }
  void Visit(const FieldInfo& f, int64_t v) override { Value(f, std::to_string(v)); }
  void Visit(const FieldInfo& f, const String& v) override { Value(f, v ? std::string_view(*v) : std::string_view()); }

  void Visit(const FieldInfo& f, const ByteArray& v) override {
    Count(f, v ? v->size() : 0);
    // Masking leaves out the elements but keeps the count line.
    if (v && !f.masked) {
      for (uint8_t b : *v) Element(std::to_string(b));
    }
  }
  void Visit(const FieldInfo& f, const IntArray& v) override {
    Count(f, v ? v->size() : 0);
    if (v && !f.masked) {
      for (int32_t x : *v) Element(std::to_string(x));
    }
  }
  void Visit(const FieldInfo& f, const StringArray& v) override {
    Count(f, v ? v->size() : 0);
    if (v && !f.masked) {
      for (const String& s : *v) Element(s ? std::string_view(*s) : std::string_view());
    }
  }

  void Visit(const FieldInfo& f, const BaseProtocol* record) override {
    // Throwing halfway loses nothing but the dump: the partial text sits in a local string of
    // ToString.
    if (!record) ThrowNullRecord(owner_, f.name);
    Line(f, "    变量值：");
    out_ += '\n';
    out_ += record->ToString(tabCount_ + 1);
    out_ += "\n\n";
  }
  void Visit(const FieldInfo& f, const RecordArrayView& records) override {
    // Unlike the plain arrays above, an absent record array throws; a present but empty one prints
    // count 0.
    if (!records.Present()) ThrowNullRecord(owner_, f.name);
    Count(f, records.Size());
    for (std::size_t i = 0; i < records.Size(); ++i) {
      const BaseProtocol* element = records.At(i);
      if (!element) ThrowNullRecord(owner_, f.name);
      out_ += element->ToString(tabCount_ + 1);
      out_ += '\n';
    }
  }

 private:
  void Line(const FieldInfo& f, std::string_view valueLabel) {
    out_ += indent_;
    out_ += "变量名：";
    out_ += f.name;
    out_ += "   变量类型：";
    out_ += f.typeName;
    out_ += valueLabel;
  }
  void Value(const FieldInfo& f, std::string_view text) {
    Line(f, "    变量值：");
    out_ += f.masked ? kMaskedValue : text;
    out_ += '\n';
  }
  void Count(const FieldInfo& f, std::size_t n) {
    Line(f, "    数量：");
    out_ += std::to_string(n);
    out_ += '\n';
  }
  // Elements sit one tab deeper than their count line: with tabCount 1 they start with two tabs.
  void Element(std::string_view text) {
    out_ += indent_;
    out_ += '\t';
    out_ += text;
    out_ += '\n';
  }

  std::string& out_;
  // A view, not a copy: the class name's text must outlive the visitor.
  std::string_view owner_;
  int tabCount_;
  std::string indent_;
};

}  // namespace

std::string BaseProtocol::ToString(int tabCount) const {
  std::string out;
  // A negative tabCount counts as 0; cast unclamped, -1 would become a huge length. The visitor's
  // constructor casts without a check, so the clamp is repeated for it below.
  out.append(static_cast<std::size_t>(tabCount < 0 ? 0 : tabCount), '\t');
  out += "协议名：";
  out += ClassName();
  out += "  协议序号：";
  out += std::to_string(code());
  out += '\n';
  DumpVisitor dump(out, ClassName(), tabCount < 0 ? 0 : tabCount);
  VisitFields(dump);
  return out;
}

}  // namespace net
