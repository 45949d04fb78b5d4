/*
 * Pins the big-endian bytes that Protocol16 writes into a StreamBuffer and what its readers make
 * of good, short and broken input. One table compares exact bytes for each kind, another test
 * writes a mixed sequence, rewinds and reads it back in the same order, and later ones feed
 * hand-made bytes to the readers. Bad input has separate outcomes: missing bytes read as defaults
 * and raise ReadPastEnd, while a count below -1 or too large for the bytes left throws
 * ProtocolFormatError. A count of -1 marks an absent value, which is kept apart from an empty one.
 */
#include "net/core/Protocol16.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/core/ProtocolErrors.h"

namespace net {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the writer on a new buffer and returns everything up to its length, so a stray extra byte
// fails a comparison just as a wrong one does.
Bytes Encoded(const std::function<void(StreamBuffer&)>& write) {
  StreamBuffer s(0);
  write(s);
  return s.ToArray();
}

std::string Repeat(std::string_view unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// The expected bytes are literals, because a round trip alone would miss a mistake that writer and
// reader share, such as swapped byte order.
TEST(Protocol16, GoldenBytesPerKind) {
  struct Case {
    const char* what;
    std::function<void(StreamBuffer&)> write;
    Bytes expected;
  };
  // Short 2001 is 0x07D1, high byte first. Strings and string arrays carry a two-byte count, int
  // and byte arrays a four-byte one. The string count is taken after bad UTF-8 is replaced: "a"
  // plus the three bytes EF BF BD gives 4, not 2. The segment row starts at offset 1 and takes 2
  // bytes, so {1,2,3,4} yields {2,3}.
  const Case cases[] = {
      {"byte 200", [](auto& s) { Protocol16::SerializeByte(s, 200); }, {0xC8}},
      {"bool true", [](auto& s) { Protocol16::SerializeBoolean(s, true); }, {0x01}},
      {"bool false", [](auto& s) { Protocol16::SerializeBoolean(s, false); }, {0x00}},
      {"short -1", [](auto& s) { Protocol16::SerializeShort(s, -1); }, {0xFF, 0xFF}},
      {"short 2001", [](auto& s) { Protocol16::SerializeShort(s, 2001); }, {0x07, 0xD1}},
      {"int 1", [](auto& s) { Protocol16::SerializeInteger(s, 1); }, {0, 0, 0, 1}},
      {"int -2", [](auto& s) { Protocol16::SerializeInteger(s, -2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"long 1", [](auto& s) { Protocol16::SerializeLong(s, 1); }, {0, 0, 0, 0, 0, 0, 0, 1}},
      {"long min", [](auto& s) { Protocol16::SerializeLong(s, INT64_MIN); }, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"float 1", [](auto& s) { Protocol16::SerializeFloat(s, 1.0f); }, {0x3F, 0x80, 0, 0}},
      {"double -2", [](auto& s) { Protocol16::SerializeDouble(s, -2.0); }, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
      {"string abc", [](auto& s) { Protocol16::SerializeString(s, String("abc")); }, {0, 3, 0x61, 0x62, 0x63}},
      {"string absent", [](auto& s) { Protocol16::SerializeString(s, String()); }, {0xFF, 0xFF}},
      {"string empty", [](auto& s) { Protocol16::SerializeString(s, String("")); }, {0, 0}},
      {"string 中", [](auto& s) { Protocol16::SerializeString(s, String("中")); }, {0, 3, 0xE4, 0xB8, 0xAD}},
      {"string bad UTF-8", [](auto& s) { Protocol16::SerializeString(s, String("a\xFF")); },
       {0, 4, 0x61, 0xEF, 0xBF, 0xBD}},
      {"int[] absent", [](auto& s) { Protocol16::SerializeIntArrayOptimized(s, IntArray()); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"int[] empty", [](auto& s) { Protocol16::SerializeIntArrayOptimized(s, IntArray(std::vector<int32_t>{})); },
       {0, 0, 0, 0}},
      {"int[] {1,-1}",
       [](auto& s) { Protocol16::SerializeIntArrayOptimized(s, IntArray(std::vector<int32_t>{1, -1})); },
       {0, 0, 0, 2, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"byte[] absent", [](auto& s) { Protocol16::SerializeByteArray(s, ByteArray()); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"byte[] {7,8}", [](auto& s) { Protocol16::SerializeByteArray(s, ByteArray(Bytes{7, 8})); }, {0, 0, 0, 2, 7, 8}},
      {"byte[] segment",
       [](auto& s) { Protocol16::SerializeByteArraySegment(s, ByteArray(Bytes{1, 2, 3, 4}), 1, 2); },
       {0, 0, 0, 2, 2, 3}},
      {"string[] absent", [](auto& s) { Protocol16::SerializeStringArray(s, StringArray()); }, {0xFF, 0xFF}},
      {"string[] (a, absent)",
       [](auto& s) { Protocol16::SerializeStringArray(s, StringArray(std::vector<String>{String("a"), String()})); },
       {0, 2, 0, 1, 0x61, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.write), c.expected) << c.what;
}

// The bytes carry no type marks, so the reads below have to follow the order of the writes
// exactly.
TEST(Protocol16, DecodesWhatItEncodes) {
  StreamBuffer s(0);
  Protocol16::SerializeByte(s, 7);
  Protocol16::SerializeShort(s, -12345);
  Protocol16::SerializeInteger(s, INT32_MIN);
  Protocol16::SerializeLong(s, -1234567890123LL);
  Protocol16::SerializeDouble(s, 0.25);
  Protocol16::SerializeString(s, String("中文 text"));
  Protocol16::SerializeString(s, String());
  Protocol16::SerializeString(s, String(""));
  Protocol16::SerializeIntArrayOptimized(s, IntArray(std::vector<int32_t>{3, INT32_MAX}));
  Protocol16::SerializeStringArray(s, StringArray(std::vector<String>{String(), String("x")}));
  Protocol16::SerializeByteArray(s, ByteArray(Bytes{}));
  // Writing leaves the position at the end; without this rewind the reads would find nothing and
  // return defaults.
  s.Seek(0, SeekOrigin::Begin);
  EXPECT_EQ(Protocol16::DeserializeByte(s), 7);
  EXPECT_EQ(Protocol16::DeserializeShort(s), -12345);
  EXPECT_EQ(Protocol16::DeserializeInteger(s), INT32_MIN);
  EXPECT_EQ(Protocol16::DeserializeLong(s), -1234567890123LL);
  EXPECT_EQ(Protocol16::DeserializeDouble(s), 0.25);
  EXPECT_EQ(Protocol16::DeserializeString(s), String("中文 text"));
  // The absent string went out as FF FF and the empty one as 00 00, so each is read back on its
  // own.
  EXPECT_EQ(Protocol16::DeserializeString(s), String());
  EXPECT_EQ(Protocol16::DeserializeString(s), String(""));
  EXPECT_EQ(Protocol16::DeserializeIntArray(s), IntArray(std::vector<int32_t>{3, INT32_MAX}));
  EXPECT_EQ(Protocol16::DeserializeStringArray(s), StringArray(std::vector<String>{String(), String("x")}));
  EXPECT_EQ(Protocol16::DeserializeByteArray(s), ByteArray(Bytes{}));
  // Shows that no read asked for more bytes than were written.
  EXPECT_FALSE(s.ReadPastEnd());
}

// The writer emits only 0 or 1, but the reader accepts more: 0x02 is true as well.
TEST(Protocol16, BoolReadsAnyNonZeroByteAsTrue) {
  StreamBuffer s(Bytes{0x02, 0x00});
  EXPECT_TRUE(Protocol16::DeserializeBoolean(s));
  EXPECT_FALSE(Protocol16::DeserializeBoolean(s));
}

// The length prefix is a signed 16-bit number, so 32767 bytes is the largest string it can
// announce; with the prefix that makes 32769 bytes.
TEST(Protocol16, StringLimitCountsUtf8Bytes) {
  Bytes out;
  EXPECT_NO_THROW(out = Encoded([](auto& s) { Protocol16::SerializeString(s, String(std::string(32767, 'x'))); }));
  EXPECT_EQ(out.size(), 2u + 32767u);

  struct Case {
    std::string text;
    // The byte count in decimal, as it ends the error message.
    const char* bytes;
  };
  // One row is a single byte over the limit. In the other each character takes three bytes, 11000
  // * 3 = 33000, so a check that counted characters would let it through.
  const Case cases[] = {
      {std::string(32768, 'x'), "32768"},
      {Repeat("中", 11000), "33000"},  // fewer than 32768 characters, 33000 bytes
  };
  for (const Case& c : cases) {
    // Declared outside the try block so that its length can still be inspected after the throw.
    StreamBuffer s(0);
    try {
      Protocol16::SerializeString(s, String(c.text));
      ADD_FAILURE() << c.bytes;
    } catch (const NotSupportedError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Strings that exceed a UTF8-encoded byte-length of 32767 (short.MaxValue) are not "
                            "supported. Yours is: ") +
                    c.bytes);
    }
    // The size has to be checked before the prefix goes out; a prefix written first would leave a
    // length of 2 here.
    EXPECT_EQ(s.Length(), 0) << "nothing of the string is written";
  }
}

TEST(Protocol16, IllFormedUtf8ReadsAsReplacementCharacters) {
  // lone continuation, truncated three-byte sequence, encoded surrogate, overlong slash
  StreamBuffer s(Bytes{0, 9, 0x80, 0xE4, 0xB8, 'a', 0xED, 0xA0, 0x80, 0xC0, 0xAF});
  // 0x80 gives one replacement and the cut-off E4 B8 gives one for both bytes, then "a" survives.
  // ED A0 80 gives three and C0 AF two, so five follow it. The literal is split before "a" because
  // the compiler would otherwise take that letter as another hex digit of \xBD.
  EXPECT_EQ(Protocol16::DeserializeString(s),
            String("\xEF\xBF\xBD\xEF\xBF\xBD"
                   "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST(Protocol16, ReadsPastTheEndLeniently) {
  StreamBuffer s(Bytes{});
  EXPECT_EQ(Protocol16::DeserializeInteger(s), 0);
  EXPECT_EQ(s.ReadByte(), -1);
  // The -1 that ReadByte reports at the end becomes 255 as a byte, and since that is not zero the
  // bool below reads as true.
  EXPECT_EQ(Protocol16::DeserializeByte(s), 255);
  EXPECT_TRUE(Protocol16::DeserializeBoolean(s));
  EXPECT_EQ(Protocol16::DeserializeShort(s), 0);
  EXPECT_EQ(Protocol16::DeserializeLong(s), 0);
  // A missing length reads as 0, not -1, so strings and arrays come back empty rather than absent.
  EXPECT_EQ(Protocol16::DeserializeString(s), String(""));
  EXPECT_EQ(Protocol16::DeserializeIntArray(s), IntArray(std::vector<int32_t>{}));
  EXPECT_EQ(Protocol16::DeserializeByteArray(s), ByteArray(Bytes{}));
  EXPECT_EQ(Protocol16::DeserializeStringArray(s), StringArray(std::vector<String>{}));
  EXPECT_TRUE(s.ReadPastEnd());

  StreamBuffer cut(Bytes{0x01, 0x02});  // half an int: the missing bytes are zero
  // The bytes present are the high ones, as the order is big-endian; the two missing low bytes
  // count as zero.
  EXPECT_EQ(Protocol16::DeserializeInteger(cut), 0x01020000);
  EXPECT_TRUE(cut.ReadPastEnd());
}

// Unlike the lenient reads of plain numbers, a count that cannot be met is an error. -1 is not
// among the rows, since it means absent.
TEST(Protocol16, RefusesCountsBeyondTheBytesLeftAndNegativeCounts) {
  struct Case {
    const char* what;
    Bytes data;
    std::function<void(StreamBuffer&)> read;
  };
  // Two ints need 8 bytes and only 7 follow. Three strings need at least 3 * 2 = 6 bytes for their
  // lengths and only 4 follow. The count 0x40000000 times 4 is 2^32, which wraps to 0 in 32 bits,
  // so a size check in that width would accept it with no bytes left.
  const Case cases[] = {
      {"string longer than the rest", {0, 5, 'a', 'b'}, [](auto& s) { Protocol16::DeserializeString(s); }},
      {"string length -2", {0xFF, 0xFE}, [](auto& s) { Protocol16::DeserializeString(s); }},
      {"byte[] of 2^31-1", {0x7F, 0xFF, 0xFF, 0xFF, 1}, [](auto& s) { Protocol16::DeserializeByteArray(s); }},
      {"byte[] count -5", {0xFF, 0xFF, 0xFF, 0xFB}, [](auto& s) { Protocol16::DeserializeByteArray(s); }},
      {"int[] of 2 with 7 bytes", {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0},
       [](auto& s) { Protocol16::DeserializeIntArray(s); }},
      {"int[] of a billion", {0x40, 0, 0, 0}, [](auto& s) { Protocol16::DeserializeIntArray(s); }},
      {"string[] of 3 with 4 bytes", {0, 3, 0, 0, 0, 0}, [](auto& s) { Protocol16::DeserializeStringArray(s); }},
      {"string[] count -3", {0xFF, 0xFD}, [](auto& s) { Protocol16::DeserializeStringArray(s); }},
  };
  for (const Case& c : cases) {
    StreamBuffer s(c.data);
    EXPECT_THROW(c.read(s), ProtocolFormatError) << c.what;
  }
}

// Each thread converts through its own buffer, so a wrong value could come only from something the
// converters share, such as a static scratch array.
TEST(Protocol16, ConvertersShareNoStateAcrossThreads) {
  auto work = [](int32_t seed, bool* ok) {
    for (int32_t i = 0; i < 2000; ++i) {
      StreamBuffer s(0);
      Protocol16::SerializeLong(s, int64_t{seed} * 1000003 + i);
      Protocol16::SerializeString(s, String(std::to_string(seed + i)));
      s.Seek(0, SeekOrigin::Begin);
      if (Protocol16::DeserializeLong(s) != int64_t{seed} * 1000003 + i) *ok = false;
      if (Protocol16::DeserializeString(s) != String(std::to_string(seed + i))) *ok = false;
    }
  };
  // Each thread gets its own element and the results are read after the joins, so no lock is
  // needed. A std::vector<bool> would not do, as its packed bits share bytes.
  bool ok[4] = {true, true, true, true};
  std::vector<std::thread> threads;
  // Seeds 0, 7919, 15838 and 23757 lie further apart than the 2000 rounds, so no two threads ever
  // expect the same number and a mix-up would show.
  for (int t = 0; t < 4; ++t) threads.emplace_back(work, t * 7919, &ok[t]);
  for (auto& t : threads) t.join();
  for (bool b : ok) EXPECT_TRUE(b);
}

}  // namespace
}  // namespace net
