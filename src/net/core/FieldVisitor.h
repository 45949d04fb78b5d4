#pragma once
// Field description of message classes: every generated class lists its fields (name, kind,
// type word) and hands each field to a visitor, in wire order. The debug dump, the developer
// windows and the sample filler of tests and benchmarks are visitors; the codec itself is
// generated straight-line code and does not go through here.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/core/WireTypes.h"

namespace net {

class BaseProtocol;

enum class FieldKind : uint8_t {
  kByte,
  kBool,
  kShort,
  kInt,
  kLong,
  kString,
  kByteArray,
  kIntArray,
  kStringArray,
  kRecord,
  kRecordArray,
};

struct FieldInfo {
  std::string_view name;        // as declared (also the dump's name)
  FieldKind kind;
  std::string_view typeName;    // the kind word of the dump: "int", "string[]", "MoneyData", "MoneyData[]"
  std::string_view recordName;  // record kinds: the record's class name; empty otherwise
  bool masked;                  // the dump never prints the value (passwords and the like)
};

// Access to one record field (a shared pointer of the record's own class).
class RecordSlot {
 public:
  virtual ~RecordSlot() = default;
  virtual BaseProtocol* Get() const = 0;
  // Replaces the field with a new empty record and returns it.
  virtual BaseProtocol& Create() = 0;
  virtual void Reset() = 0;
};

// Access to one record array field.
class RecordArraySlot {
 public:
  virtual ~RecordArraySlot() = default;
  virtual bool Present() const = 0;
  virtual std::size_t Size() const = 0;
  virtual BaseProtocol* At(std::size_t index) const = 0;
  // Makes the array present with n elements: existing ones are kept, new ones are empty records.
  virtual void Resize(std::size_t n) = 0;
  virtual void Reset() = 0;
};

// Read-only view of a record array field.
class RecordArrayView {
 public:
  virtual ~RecordArrayView() = default;
  virtual bool Present() const = 0;
  virtual std::size_t Size() const = 0;
  virtual const BaseProtocol* At(std::size_t index) const = 0;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const FieldInfo& field, uint8_t& value) = 0;
  virtual void Visit(const FieldInfo& field, bool& value) = 0;
  virtual void Visit(const FieldInfo& field, int16_t& value) = 0;
  virtual void Visit(const FieldInfo& field, int32_t& value) = 0;
  virtual void Visit(const FieldInfo& field, int64_t& value) = 0;
  virtual void Visit(const FieldInfo& field, String& value) = 0;
  virtual void Visit(const FieldInfo& field, ByteArray& value) = 0;
  virtual void Visit(const FieldInfo& field, IntArray& value) = 0;
  virtual void Visit(const FieldInfo& field, StringArray& value) = 0;
  virtual void Visit(const FieldInfo& field, RecordSlot& record) = 0;
  virtual void Visit(const FieldInfo& field, RecordArraySlot& records) = 0;
};

class ConstFieldVisitor {
 public:
  virtual ~ConstFieldVisitor() = default;
  virtual void Visit(const FieldInfo& field, uint8_t value) = 0;
  virtual void Visit(const FieldInfo& field, bool value) = 0;
  virtual void Visit(const FieldInfo& field, int16_t value) = 0;
  virtual void Visit(const FieldInfo& field, int32_t value) = 0;
  virtual void Visit(const FieldInfo& field, int64_t value) = 0;
  virtual void Visit(const FieldInfo& field, const String& value) = 0;
  virtual void Visit(const FieldInfo& field, const ByteArray& value) = 0;
  virtual void Visit(const FieldInfo& field, const IntArray& value) = 0;
  virtual void Visit(const FieldInfo& field, const StringArray& value) = 0;
  // record is null when the field is.
  virtual void Visit(const FieldInfo& field, const BaseProtocol* record) = 0;
  virtual void Visit(const FieldInfo& field, const RecordArrayView& records) = 0;
};

}  // namespace net
