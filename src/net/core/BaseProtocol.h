#pragma once
// BaseProtocol: the base of every message and every record carried inside one.
//
// Each class has a fixed 32-bit code, writes its fields in declaration order (Encode) and
// reads them back in the same order (Decode). A new object has every field at its default:
// numbers 0, bool false, strings, arrays and records absent (null).
//
// The message classes are generated from the schema under src/net/messages (see
// docs/content.md); classes stay open for derivation, because the account store keeps its own
// hero and pet records as subclasses that override Encode and Decode.
//
// Debug text (ToString(tabCount)), with I = tabCount tabs and J = I plus one tab:
//   I协议名：<class>  协议序号：<code>\n
//   scalar or string:  I变量名：<name>   变量类型：<kind>    变量值：<value>\n
//   array:             I变量名：<name>   变量类型：<kind>    数量：<count>\n then J<element>\n each
//   record:            the scalar line with the class as kind and "\n<record at tabCount+1>\n" as value
//   record array:      the array count line, then each element at tabCount+1 followed by \n
// Numbers print in decimal, bool as True/False, an absent string or array as empty / count 0;
// masked fields (every field named "password") print "******" whatever they hold.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/core/FieldVisitor.h"
#include "net/core/StreamBuffer.h"

namespace net {

class BaseProtocol {
 public:
  BaseProtocol() = default;
  BaseProtocol(const BaseProtocol&) = default;
  BaseProtocol& operator=(const BaseProtocol&) = default;
  virtual ~BaseProtocol() = default;

  // The root text operation: ToString(0).
  std::string ToString() const { return ToString(0); }

  virtual int32_t code() const = 0;
  virtual void Encode(StreamBuffer& sb) = 0;
  virtual void Decode(StreamBuffer& sb) = 0;
  // Throws std::logic_error when a record or record array field is null.
  virtual std::string ToString(int tabCount) const;

  // Field description (generated).
  virtual std::string_view ClassName() const = 0;
  virtual std::span<const FieldInfo> FieldList() const = 0;
  virtual void VisitFields(FieldVisitor& visitor) = 0;
  virtual void VisitFields(ConstFieldVisitor& visitor) const = 0;
};

// The text masked fields print instead of their value.
inline constexpr std::string_view kMaskedValue = "******";

}  // namespace net
