/*
 * Turns absent-able strings, byte arrays, int arrays and string arrays into big-endian wire bytes
 * and back. Each writer puts a count in front of the payload, or -1 alone for an absent value, and
 * refuses a string or array whose count the prefix cannot carry. Each returning reader starts from
 * an absent value and hands it to its Into twin, which does the work: read the count, settle -1,
 * refuse other negatives, compare the count with the bytes left, then take the payload. String
 * arrays go through the string routines element by element, so those rules hold inside them too.
 */
#include "net/core/Protocol16.h"

#include <cstring>
#include <string>

#include "net/core/ProtocolErrors.h"
#include "net/core/Utf8.h"

namespace net {
namespace {

// Callers deal with -1 first, so the counts that arrive here are -2 and below, such as FF FE read
// as a short.
[[noreturn]] void ThrowNegativeCount(int64_t count, std::string_view what) {
  throw ProtocolFormatError("Malformed frame: " + std::string(what) + " count " + std::to_string(count) +
                            " is negative");
}

// The size test comes before WritePointer, so a refused string leaves the stream as it was. A
// string of 300 bytes gets the prefix 01 2C.
void WriteStringBytes(StreamBuffer& dout, const char* bytes, std::size_t size) {
  if (size > static_cast<std::size_t>(kMaxStringBytes)) {
    throw NotSupportedError(
        "Strings that exceed a UTF8-encoded byte-length of 32767 (short.MaxValue) are not supported. Yours is: " +
        std::to_string(size));
  }
  const auto n = static_cast<int32_t>(size);
  uint8_t* p = dout.WritePointer(2 + n);
  p[0] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> 8);
  p[1] = static_cast<uint8_t>(n);
  if (n > 0) std::memcpy(p + 2, bytes, size);
}

}  // namespace

void Protocol16::ThrowCountTooLarge(const StreamBuffer& din, int64_t count, int64_t elementBytes,
                                    std::string_view what) {
  throw ProtocolFormatError("Malformed frame: " + std::string(what) + " count " + std::to_string(count) +
                            " needs at least " + std::to_string(count * elementBytes) + " bytes, " +
                            std::to_string(din.Remaining()) + " are left");
}

void Protocol16::SerializeString(StreamBuffer& dout, const String& value) {
  if (!value) {
    SerializeShort(dout, -1);
    return;
  }
  // The explicit view selects the overload that validates the bytes.
  SerializeString(dout, std::string_view(*value));
}

// Well-formed text is written straight from the caller's memory; a cleaned copy is built only for
// ill-formed input. The length limit is applied to the bytes really sent, so for ill-formed input
// it is the size after Sanitize that counts.
void Protocol16::SerializeString(StreamBuffer& dout, std::string_view value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
  if (utf8::IsValid(bytes, value.size())) {
    WriteStringBytes(dout, value.data(), value.size());
    return;
  }
  const std::string clean = utf8::Sanitize(bytes, value.size());
  WriteStringBytes(dout, clean.data(), clean.size());
}

String Protocol16::DeserializeString(StreamBuffer& din) {
  String value;
  DeserializeStringInto(din, value);
  return value;
}

void Protocol16::DeserializeStringInto(StreamBuffer& din, String& value) {
  const int16_t length = DeserializeShort(din);
  if (length == -1) {
    value.reset();
    return;
  }
  if (length < 0) ThrowNegativeCount(length, "string");
  // A string already present is kept and overwritten, because emplace would destroy it along with
  // its capacity.
  std::string& text = value ? *value : value.emplace();
  if (length == 0) {
    text.clear();
    return;
  }
  CheckCount(din, length, 1, "string");
  const uint8_t* bytes = din.TakeChecked(length);
  if (utf8::IsValid(bytes, static_cast<std::size_t>(length))) {
    text.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  } else {
    text = utf8::Sanitize(bytes, static_cast<std::size_t>(length));
  }
}

void Protocol16::SerializeByteArray(StreamBuffer& dout, const ByteArray& value) {
  if (!value) {
    SerializeInteger(dout, -1);
    return;
  }
  SerializeByteArraySegment(dout, value, 0, static_cast<int32_t>(value->size()));
}

void Protocol16::SerializeByteArraySegment(StreamBuffer& dout, const ByteArray& serObject, int32_t offset,
                                           int32_t count) {
  if (!serObject) {
    SerializeInteger(dout, -1);
    return;
  }
  // The sum is taken in 64 bits, since offset and count can each be valid int32_t values whose
  // 32-bit sum overflows. Offset 6 with count 5 on a 10-byte array gives 11 and is refused.
  if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > static_cast<int64_t>(serObject->size())) {
    throw std::out_of_range("SerializeByteArraySegment: offset " + std::to_string(offset) + " and count " +
                            std::to_string(count) + " lie outside an array of " +
                            std::to_string(serObject->size()) + " bytes");
  }
  uint8_t* p = dout.WritePointer(4 + count);
  StoreBig32(p, static_cast<uint32_t>(count));
  if (count > 0) std::memcpy(p + 4, serObject->data() + offset, static_cast<std::size_t>(count));
}

ByteArray Protocol16::DeserializeByteArray(StreamBuffer& din) {
  ByteArray value;
  DeserializeByteArrayInto(din, value);
  return value;
}

void Protocol16::DeserializeByteArrayInto(StreamBuffer& din, ByteArray& value) {
  const int32_t count = DeserializeInteger(din);
  if (count == -1) {
    value.reset();
    return;
  }
  if (count < 0) ThrowNegativeCount(count, "byte[]");
  CheckCount(din, count, 1, "byte[]");
  const uint8_t* p = din.TakeChecked(count);
  // value is first touched here, after both count checks, so a refused count leaves the old
  // contents in place.
  auto& bytes = value ? *value : value.emplace();
  bytes.assign(p, p + count);
}

void Protocol16::SerializeIntArrayOptimized(StreamBuffer& inWriter, const IntArray& value) {
  if (!value) {
    SerializeInteger(inWriter, -1);
    return;
  }
  const std::size_t n = value->size();
  // Keeps 4 + 4 * n within int32_t: the largest n allowed, 536870910, needs 2147483644 bytes, and
  // one element more would need 2147483648.
  if (n > static_cast<std::size_t>(INT32_MAX / 4 - 1)) throw NotSupportedError("int[] too long to encode");
  uint8_t* p = inWriter.WritePointer(static_cast<int32_t>(4 + 4 * n));
  StoreBig32(p, static_cast<uint32_t>(n));
  p += 4;
  const int32_t* src = value->data();
  for (std::size_t i = 0; i < n; ++i) StoreBig32(p + 4 * i, static_cast<uint32_t>(src[i]));
}

IntArray Protocol16::DeserializeIntArray(StreamBuffer& din) {
  IntArray value;
  DeserializeIntArrayInto(din, value);
  return value;
}

void Protocol16::DeserializeIntArrayInto(StreamBuffer& din, IntArray& value) {
  const int32_t count = DeserializeInteger(din);
  if (count == -1) {
    value.reset();
    return;
  }
  if (count < 0) ThrowNegativeCount(count, "int[]");
  // CheckCount multiplies in 64 bits, so a count of 1073741824 is seen as 4294967296 bytes rather
  // than wrapping to 0. Once it passes, count * 4 below fits an int32_t.
  CheckCount(din, count, 4, "int[]");
  const uint8_t* p = din.TakeChecked(count * 4);
  auto& ints = value ? *value : value.emplace();
  ints.resize(static_cast<std::size_t>(count));
  int32_t* dst = ints.data();
  for (int32_t i = 0; i < count; ++i) dst[i] = static_cast<int32_t>(LoadBig32(p + 4 * i));
}

void Protocol16::SerializeStringArray(StreamBuffer& dout, const StringArray& value) {
  if (!value) {
    SerializeShort(dout, -1);
    return;
  }
  if (value->size() > static_cast<std::size_t>(kMaxShortCount)) {
    throw NotSupportedError("A string[] of " + std::to_string(value->size()) +
                            " elements exceeds the 32767 a 16-bit count can carry");
  }
  SerializeShort(dout, static_cast<int16_t>(value->size()));
  for (const String& element : *value) SerializeString(dout, element);
}

StringArray Protocol16::DeserializeStringArray(StreamBuffer& din) {
  StringArray value;
  DeserializeStringArrayInto(din, value);
  return value;
}

void Protocol16::DeserializeStringArrayInto(StreamBuffer& din, StringArray& value) {
  const int16_t count = DeserializeShort(din);
  if (count == -1) {
    value.reset();
    return;
  }
  if (count < 0) ThrowNegativeCount(count, "string[]");
  // Two bytes is the least an element can take, its own length prefix, so a count of 3 needs at
  // least 6 bytes. Passing does not prove that the texts fit; each string checks its own length as
  // it is read.
  CheckCount(din, count, 2, "string[]");
  auto& texts = value ? *value : value.emplace();
  // Elements that survive the resize keep their storage for DeserializeStringInto to reuse; added
  // ones start absent.
  texts.resize(static_cast<std::size_t>(count));
  for (String& text : texts) DeserializeStringInto(din, text);
}

}  // namespace net
