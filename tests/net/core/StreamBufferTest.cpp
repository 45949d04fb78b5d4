/*
 * Exercises the growable byte store that the Protocol16 converters work on, which has a single
 * position for reading and writing. The tests follow its capacity as it doubles, the way length
 * and position pull each other along, and what a read does when too few bytes are left. They also
 * settle whose memory is written: a caller's span is used in place until the buffer must grow,
 * while const bytes are copied on the first write.
 */
#include "net/core/StreamBuffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "net/core/Protocol16.h"

namespace net {
namespace {

using Bytes = std::vector<uint8_t>;

// GetBuffer exposes the whole storage, including the part not yet written, so its size is the
// capacity and not the length.
int64_t Capacity(StreamBuffer& s) { return static_cast<int64_t>(s.GetBuffer().size()); }

// The storage doubles only when a byte does not fit: the fifth write takes it from 4 to 8, the
// ninth from 8 to 16.
TEST(StreamBuffer, GrowsByDoublingFromOne) {
  StreamBuffer s(0);
  EXPECT_EQ(Capacity(s), 0);
  std::vector<int64_t> seen;
  for (int i = 0; i < 9; ++i) {
    s.WriteByte(static_cast<uint8_t>(i));
    seen.push_back(Capacity(s));
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
}

// The int needs 4 bytes at once and gets exactly that; the fifth byte then doubles the storage to
// 8.
TEST(StreamBuffer, IntThenByteGivesCapacityFourThenEight) {
  StreamBuffer s(0);
  Protocol16::SerializeInteger(s, 7);
  EXPECT_EQ(Capacity(s), 4);
  s.WriteByte(1);
  EXPECT_EQ(Capacity(s), 8);
  EXPECT_EQ(s.Length(), 5);
}

TEST(StreamBuffer, SeekErrorsLeaveThePositionUnchanged) {
  StreamBuffer s(0);
  s.Write(Bytes{1, 2, 3}, 0, 3);
  s.Seek(1, SeekOrigin::Begin);
  struct Case {
    int64_t offset;
    SeekOrigin origin;
    const char* message;
  };
  // With position 1 and length 3, -2 from Current lands on -1 and 1 from End on 4, both outside
  // the range.
  const Case cases[] = {
      {-1, SeekOrigin::Begin, "Seek before begin"},
      {1, SeekOrigin::End, "Seek after end"},
      {-2, SeekOrigin::Current, "Seek before begin"},
      {0, static_cast<SeekOrigin>(7), "Invalid seek origin"},
  };
  for (const Case& c : cases) {
    try {
      s.Seek(c.offset, c.origin);
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Holds only if Seek checks the target before it stores it.
    EXPECT_EQ(s.Position(), 1);
  }
  // Seek returns the new position, and both limits themselves are allowed: 3 at the end, then 3 -
  // 3 = 0.
  EXPECT_EQ(s.Seek(0, SeekOrigin::End), 3);
  EXPECT_EQ(s.Seek(-3, SeekOrigin::Current), 0);
}

TEST(StreamBuffer, LengthAndPositionMoveTogether) {
  StreamBuffer s(0);
  s.Write(Bytes{1, 2, 3, 4}, 0, 4);
  s.SetLength(2);  // below the position
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.Length(), 2);
  // Unlike Seek, which refuses to pass the end, setting the position extends the length to reach
  // it.
  s.Position(6);  // beyond the length
  EXPECT_EQ(s.Length(), 6);
  // bytes that were cut off do not come back
  EXPECT_EQ(s.ToArray(), (Bytes{1, 2, 0, 0, 0, 0}));
  EXPECT_THROW(s.Position(-1), std::invalid_argument);
}

TEST(StreamBuffer, ToArrayIgnoresPositionAndToArrayFromPosStartsThere) {
  StreamBuffer s(0);
  s.Write(Bytes{9, 8, 7}, 0, 3);
  s.Seek(1, SeekOrigin::Begin);
  EXPECT_EQ(s.ToArray(), (Bytes{9, 8, 7}));
  EXPECT_EQ(s.ToArrayFromPos(), (Bytes{8, 7}));
  s.Seek(0, SeekOrigin::End);
  EXPECT_TRUE(s.ToArrayFromPos().empty());
}

TEST(StreamBuffer, ReadCopiesWhatIsLeftAndZeroFillsAtTheEnd) {
  StreamBuffer s(Bytes{1, 2, 3});
  Bytes target(5, 0xEE);
  EXPECT_EQ(s.Read(target, 0, 2), 2);
  // A read that is met in full does not raise the flag, even with only one byte left after it.
  EXPECT_FALSE(s.ReadPastEnd());
  EXPECT_EQ(s.Read(target, 2, 3), 1);  // only one left: the rest of the range stays as it was
  EXPECT_EQ(target, (Bytes{1, 2, 3, 0xEE, 0xEE}));
  EXPECT_TRUE(s.ReadPastEnd());
  // Only indexes 1 to 3 are touched, so the 1 in front and the 0xEE behind stay.
  EXPECT_EQ(s.Read(target, 1, 3), 0);  // nothing left: the range is zeroed
  EXPECT_EQ(target, (Bytes{1, 0, 0, 0, 0xEE}));
  EXPECT_EQ(s.ReadByte(), -1);
  EXPECT_EQ(s.Position(), 3);
  // 4 + 2 exceeds the target's 5 bytes, which is refused even though the stream has nothing left
  // to copy.
  EXPECT_THROW(s.Read(target, 4, 2), std::out_of_range);
}

// The three bytes before the position are dropped, so the length falls from 5 to 2 and the
// position returns to 0.
TEST(StreamBuffer, CompactMovesUnreadBytesToTheFront) {
  StreamBuffer s(0);
  s.Write(Bytes{1, 2, 3, 4, 5}, 0, 5);
  s.Seek(3, SeekOrigin::Begin);
  s.Compact();
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(s.ToArray(), (Bytes{4, 5}));
}

TEST(StreamBuffer, WritesIntoTheCallersArrayInPlaceWhileItFits) {
  Bytes storage{0, 0, 0, 0};
  StreamBuffer s{std::span<uint8_t>(storage)};
  s.Seek(1, SeekOrigin::Begin);
  s.WriteBytes(0xAA, 0xBB);
  EXPECT_EQ(storage, (Bytes{0, 0xAA, 0xBB, 0}));
  // The span's full size counts as length from the start, so the end is at 4 and the next byte has
  // no room.
  s.Seek(0, SeekOrigin::End);
  s.WriteByte(0xCC);  // has to grow: the caller's array is left alone from here on
  EXPECT_EQ(storage, (Bytes{0, 0xAA, 0xBB, 0}));
  EXPECT_EQ(s.ToArray(), (Bytes{0, 0xAA, 0xBB, 0, 0xCC}));
  EXPECT_EQ(Capacity(s), 8);
}

TEST(StreamBuffer, ReadOnlyBytesAreCopiedOnTheFirstWrite) {
  const Bytes source{1, 2, 3};
  StreamBuffer s(source);
  // Overwrites the first byte in the buffer's own copy; the length stays 3.
  s.WriteByte(9);
  EXPECT_EQ(source, (Bytes{1, 2, 3}));
  EXPECT_EQ(s.ToArray(), (Bytes{9, 2, 3}));
}

TEST(StreamBuffer, GetBufferAndAdvanceReturnsTheOffsetAndGrows) {
  StreamBuffer s(0);
  s.WriteByte(1);
  int32_t offset = -1;
  // The offset is the position before the advance, where the caller may fill in its 3 bytes: 1 + 3
  // = 4 is the new position.
  auto storage = s.GetBufferAndAdvance(3, offset);
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(s.Length(), 4);
  EXPECT_GE(storage.size(), 4u);
}

TEST(StreamBuffer, WriteFromItsOwnStorageSurvivesGrowth) {
  StreamBuffer s(0);
  s.Write(Bytes{1, 2, 3, 4}, 0, 4);
  auto own = s.GetBuffer();
  // Needs 8 bytes where 4 are stored, so the old storage has to stay readable until its bytes have
  // been copied.
  s.Write(own, 0, 4);  // grows while the source is the old storage
  EXPECT_EQ(s.ToArray(), (Bytes{1, 2, 3, 4, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace net
