#pragma once
// Protocol16: the untagged big-endian codec of the game protocol.
//
// Every operation reads or writes one value at the stream's position. Nothing on the wire
// says what a value is: reader and writer agree on the order and kind of every value.
//
//   kind      bytes                                                    absent form
//   byte      1                                                        -
//   bool      1: 01 true, 00 false (any non-zero byte reads as true)   -
//   short     2, signed, most significant byte first                   -
//   int       4, signed, big-endian                                    -
//   long      8, signed, big-endian                                    -
//   float     4, IEEE 754 bits, big-endian (no message uses it)        -
//   double    8, IEEE 754 bits, big-endian (no message uses it)        -
//   string    short L = UTF-8 byte count (0..32767), then L bytes      L = -1 (FF FF)
//   byte[]    int N, then N bytes                                      N = -1 (FF FF FF FF)
//   int[]     int N, then N ints                                       N = -1
//   string[]  short N, then N strings (each may be absent)             N = -1 (FF FF)
//   record    its fields in order; no code, length or presence byte    none
//   record[]  short N, then N records                                  none (negative = malformed)
//   Example: "abc" = 00 03 61 62 63; ("a", absent) as string[] = 00 02 00 01 61 FF FF.
//
// Reading past the end never fails by itself: a value wholly past the end reads as byte 255,
// bool true, numbers 0, string "", arrays empty (not absent); a fixed-width value cut by the
// end gets zeros for its missing bytes. The stream's ReadPastEnd() then tells the caller.
//
// Counts read from outside are checked before anything is allocated: a count below -1, or one
// whose elements could not fit in the bytes left, throws ProtocolFormatError.
//
// No shared scratch buffers: every conversion works on its own locals, so any thread may call
// the converters (a StreamBuffer itself still belongs to one thread at a time).

#include <bit>
#include <cstdint>
#include <string_view>

#include "net/core/StreamBuffer.h"
#include "net/core/WireTypes.h"

namespace net {

class Protocol16 {
 public:
  Protocol16() = delete;

  static void SerializeByte(StreamBuffer& dout, uint8_t value) { dout.WriteByte(value); }
  static uint8_t DeserializeByte(StreamBuffer& din) { return static_cast<uint8_t>(din.ReadByte()); }

  static void SerializeBoolean(StreamBuffer& dout, bool value) { dout.WriteByte(value ? 1 : 0); }
  static bool DeserializeBoolean(StreamBuffer& din) { return din.ReadByte() != 0; }

  static void SerializeShort(StreamBuffer& dout, int16_t value) {
    const auto u = static_cast<uint16_t>(value);
    dout.WriteBytes(static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u));
  }
  static int16_t DeserializeShort(StreamBuffer& din) {
    uint8_t scratch[2];
    const uint8_t* p = din.Take(2, scratch);
    return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
  }

  static void SerializeInteger(StreamBuffer& dout, int32_t value) {
    StoreBig32(dout.WritePointer(4), static_cast<uint32_t>(value));
  }
  static int32_t DeserializeInteger(StreamBuffer& din) {
    uint8_t scratch[4];
    return static_cast<int32_t>(LoadBig32(din.Take(4, scratch)));
  }

  static void SerializeLong(StreamBuffer& dout, int64_t value) {
    StoreBig64(dout.WritePointer(8), static_cast<uint64_t>(value));
  }
  static int64_t DeserializeLong(StreamBuffer& din) {
    uint8_t scratch[8];
    return static_cast<int64_t>(LoadBig64(din.Take(8, scratch)));
  }

  static void SerializeFloat(StreamBuffer& dout, float value) {
    StoreBig32(dout.WritePointer(4), std::bit_cast<uint32_t>(value));
  }
  static float DeserializeFloat(StreamBuffer& din) {
    uint8_t scratch[4];
    return std::bit_cast<float>(LoadBig32(din.Take(4, scratch)));
  }

  static void SerializeDouble(StreamBuffer& dout, double value) {
    StoreBig64(dout.WritePointer(8), std::bit_cast<uint64_t>(value));
  }
  static double DeserializeDouble(StreamBuffer& din) {
    uint8_t scratch[8];
    return std::bit_cast<double>(LoadBig64(din.Take(8, scratch)));
  }

  // Fails with NotSupportedError when the UTF-8 form has 32768 bytes or more; nothing of the
  // string is written then. Ill-formed UTF-8 in the input is sent as U+FFFD.
  static void SerializeString(StreamBuffer& dout, const String& value);
  static void SerializeString(StreamBuffer& dout, std::string_view value);
  static String DeserializeString(StreamBuffer& din);
  // The ...Into forms read into value, reusing its storage; value then holds exactly what was
  // read, as the returning forms give it.
  static void DeserializeStringInto(StreamBuffer& din, String& value);

  static void SerializeByteArray(StreamBuffer& dout, const ByteArray& value);
  // count bytes of serObject from offset; an absent array writes -1.
  static void SerializeByteArraySegment(StreamBuffer& dout, const ByteArray& serObject, int32_t offset,
                                        int32_t count);
  static ByteArray DeserializeByteArray(StreamBuffer& din);
  static void DeserializeByteArrayInto(StreamBuffer& din, ByteArray& value);

  static void SerializeIntArrayOptimized(StreamBuffer& inWriter, const IntArray& value);
  static IntArray DeserializeIntArray(StreamBuffer& din);
  static void DeserializeIntArrayInto(StreamBuffer& din, IntArray& value);

  // More than 32767 elements cannot be represented and fail with NotSupportedError.
  static void SerializeStringArray(StreamBuffer& dout, const StringArray& value);
  static StringArray DeserializeStringArray(StreamBuffer& din);
  static void DeserializeStringArrayInto(StreamBuffer& din, StringArray& value);

  // Throws ProtocolFormatError unless count elements of at least elementBytes bytes each can
  // still be in din. what names the value for the message.
  static void CheckCount(const StreamBuffer& din, int64_t count, int64_t elementBytes, std::string_view what) {
    if (count * elementBytes > din.Remaining()) ThrowCountTooLarge(din, count, elementBytes, what);
  }
  [[noreturn]] static void ThrowCountTooLarge(const StreamBuffer& din, int64_t count, int64_t elementBytes,
                                              std::string_view what);

  static void StoreBig32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
  }
  static uint32_t LoadBig32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
  }
  static void StoreBig64(uint8_t* p, uint64_t v) {
    StoreBig32(p, static_cast<uint32_t>(v >> 32));
    StoreBig32(p + 4, static_cast<uint32_t>(v));
  }
  static uint64_t LoadBig64(const uint8_t* p) {
    return (static_cast<uint64_t>(LoadBig32(p)) << 32) | LoadBig32(p + 4);
  }
};

}  // namespace net
