#pragma once
// StreamBuffer: the growable byte stream under every protocol value.
//
// Invariant kept by every operation: 0 <= position <= length <= capacity.
// Growth: when an operation needs more than the capacity, the new capacity starts at the old
// one (1 when it is 0) and doubles until it fits, so a stream made with capacity 0 grows
// 1, 2, 4, 8, ... Storage never shrinks.
//
// Storage: owned, or a caller's array. A stream over a caller's writable array reads and
// writes that array in place until it has to grow; a stream over read-only bytes copies them
// into storage of its own on the first write. Bytes that become part of the stream without
// being written (a position or length set past the end) read as zero.
//
// Reads past the end never throw: Read copies what is left and reports how much. Every read
// that gets fewer bytes than it asked for raises ReadPastEnd(), so a decoder can tell a
// truncated frame from a complete one.
//
// Records decoded from a stream are carved from its RecordArena (made on the first record),
// which outlives the stream while any of them lives.
//
// Not thread-safe: one stream belongs to one user at a time.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace net {

class RecordArena;

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

class StreamBuffer {
 public:
  static constexpr int32_t DefaultInitialSize = 0;

  explicit StreamBuffer(int32_t size = DefaultInitialSize);
  // Reads and writes the caller's array in place while the data fits.
  explicit StreamBuffer(std::span<uint8_t> buf);
  // Reads the caller's bytes without a copy; the first write copies them.
  explicit StreamBuffer(std::span<const uint8_t> buf);
  explicit StreamBuffer(const std::vector<uint8_t>& buf) : StreamBuffer(std::span<const uint8_t>(buf)) {}
  // Takes the bytes over as its own storage.
  explicit StreamBuffer(std::vector<uint8_t>&& buf);

  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  StreamBuffer(StreamBuffer&& other) noexcept;
  StreamBuffer& operator=(StreamBuffer&& other) noexcept;
  ~StreamBuffer();

  bool CanRead() const { return true; }
  bool CanSeek() const { return true; }
  bool CanWrite() const { return true; }

  int64_t Length() const { return len_; }
  int64_t Position() const { return pos_; }
  // Beyond Length, extends Length (and the capacity) to the new position.
  void Position(int64_t value);

  void Flush() {}
  int64_t Seek(int64_t offset, SeekOrigin origin);
  void SetLength(int64_t value);
  void SetCapacityMinimum(int32_t neededSize);

  // Copies min(Length - Position, count) bytes into buffer[offset...] and returns that number.
  // With nothing left it zero-fills buffer[offset, offset + count) and returns 0.
  int32_t Read(std::span<uint8_t> buffer, int32_t offset, int32_t count);
  // The next byte 0..255, or -1 at the end (position unchanged).
  int32_t ReadByte() {
    if (pos_ < len_) return data_[pos_++];
    readPastEnd_ = true;
    return -1;
  }

  void Write(std::span<const uint8_t> buffer, int32_t srcOffset, int32_t count);
  void WriteByte(uint8_t value) {
    uint8_t* p = WritePointer(1);
    p[0] = value;
  }
  void WriteBytes(uint8_t b0, uint8_t b1) {
    uint8_t* p = WritePointer(2);
    p[0] = b0;
    p[1] = b1;
  }
  void WriteBytes(uint8_t b0, uint8_t b1, uint8_t b2) {
    uint8_t* p = WritePointer(3);
    p[0] = b0;
    p[1] = b1;
    p[2] = b2;
  }
  void WriteBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    uint8_t* p = WritePointer(4);
    p[0] = b0;
    p[1] = b1;
    p[2] = b2;
    p[3] = b3;
  }
  void WriteBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6,
                  uint8_t b7) {
    uint8_t* p = WritePointer(8);
    p[0] = b0;
    p[1] = b1;
    p[2] = b2;
    p[3] = b3;
    p[4] = b4;
    p[5] = b5;
    p[6] = b6;
    p[7] = b7;
  }

  // Copies of bytes 0..Length, and of Position..Length.
  std::vector<uint8_t> ToArray() const;
  std::vector<uint8_t> ToArrayFromPos() const;
  // Moves the unread bytes to the front: Position 0, Length = their number.
  void Compact();
  // The storage itself; its size is the capacity, which may exceed Length.
  std::span<uint8_t> GetBuffer();
  // offset = Position, then advances Position by length (extending Length and the capacity like
  // the Position setter); returns the storage after that growth.
  std::span<uint8_t> GetBufferAndAdvance(int32_t length, int32_t& offset);

  // --- decoding support -------------------------------------------------------------------
  int32_t Remaining() const { return len_ - pos_; }
  // True once any read has asked for more bytes than were left.
  bool ReadPastEnd() const { return readPastEnd_; }
  void ClearReadPastEnd() { readPastEnd_ = false; }

  // Hands out the next n bytes and advances past them. When fewer are left, the ones left are
  // copied into scratch, the rest of scratch is zeroed, ReadPastEnd is raised and scratch is
  // returned. n must be at most 8.
  const uint8_t* Take(int32_t n, uint8_t* scratch) {
    if (len_ - pos_ >= n) {
      const uint8_t* p = data_ + pos_;
      pos_ += n;
      return p;
    }
    return TakeShort(n, scratch);
  }
  // The next n bytes, which the caller has checked are there (n <= Remaining()).
  const uint8_t* TakeChecked(int32_t n) {
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  // Where the records decoded from this stream live.
  RecordArena& Arena() { return arena_ ? *arena_ : NewArena(); }
  // Room for n bytes at the position, which then advances past them (Length follows).
  uint8_t* WritePointer(int32_t n) {
    if (readOnly_ || static_cast<int64_t>(pos_) + n > capacity_) Grow(static_cast<int64_t>(pos_) + n);
    uint8_t* p = data_ + pos_;
    pos_ += n;
    if (pos_ > len_) len_ = pos_;
    return p;
  }

 private:
  void Grow(int64_t needed);
  void ExtendLength(int64_t newLength);
  const uint8_t* TakeShort(int32_t n, uint8_t* scratch);
  RecordArena& NewArena();
  void ReleaseArena() noexcept;

  std::vector<uint8_t> owned_;
  uint8_t* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t pos_ = 0;
  int32_t len_ = 0;
  bool readOnly_ = false;  // data_ points at bytes we must not write
  bool readPastEnd_ = false;
  RecordArena* arena_ = nullptr;  // held until the stream goes
};

}  // namespace net
