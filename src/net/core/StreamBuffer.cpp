/*
 * Keeps a byte stream with a position and a length over memory that is either its own vector or
 * borrowed from the caller. Grow is where a live stream changes storage: it copies the content
 * into owned_ and repoints data_, so pointers and spans obtained earlier go stale. Read-only
 * memory is replaced by such a copy before it is changed. The methods here keep pos_ <= len_ <=
 * capacity_, and reads that run short set readPastEnd_ instead of throwing.
 */
#include "net/core/StreamBuffer.h"

#include "net/core/RecordArena.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace net {
namespace {

// Position, length and capacity are int32_t, which sets this ceiling.
constexpr int64_t kMaxCapacity = std::numeric_limits<int32_t>::max();

void CheckRange(std::size_t size, int32_t offset, int32_t count, const char* what) {
  if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > static_cast<int64_t>(size)) {
    throw std::out_of_range(std::string(what) + ": offset " + std::to_string(offset) + " and count " +
                            std::to_string(count) + " lie outside an array of " + std::to_string(size) +
                            " bytes");
  }
}

}  // namespace

StreamBuffer::StreamBuffer(int32_t size) {
  if (size < 0) throw std::invalid_argument("StreamBuffer: the initial size must not be negative");
  if (size > 0) {
    owned_.resize(static_cast<std::size_t>(size));
    data_ = owned_.data();
    capacity_ = size;
  }
}

StreamBuffer::StreamBuffer(std::vector<uint8_t>&& buf) : owned_(std::move(buf)) {
  if (owned_.size() > static_cast<std::size_t>(kMaxCapacity)) throw std::length_error("StreamBuffer: array too large");
  data_ = owned_.data();
  capacity_ = static_cast<int32_t>(owned_.size());
  len_ = capacity_;
}

// The memory stays the caller's and must outlive its use here; owned_ is empty until Grow has to
// copy.
StreamBuffer::StreamBuffer(std::span<uint8_t> buf)
    : data_(buf.data()), capacity_(static_cast<int32_t>(buf.size())), len_(static_cast<int32_t>(buf.size())) {
  if (buf.size() > static_cast<std::size_t>(kMaxCapacity)) throw std::length_error("StreamBuffer: array too large");
}

StreamBuffer::StreamBuffer(std::span<const uint8_t> buf)
    : data_(const_cast<uint8_t*>(buf.data())),  // never written while readOnly_ is set
      capacity_(static_cast<int32_t>(buf.size())),
      len_(static_cast<int32_t>(buf.size())),
      readOnly_(true) {
  if (buf.size() > static_cast<std::size_t>(kMaxCapacity)) throw std::length_error("StreamBuffer: array too large");
}

// Moving the vector hands over its heap block, so the data_ taken from other still points at the
// right bytes. The source is left empty and without an arena, so the hold is released once only.
StreamBuffer::StreamBuffer(StreamBuffer&& other) noexcept
    : owned_(std::move(other.owned_)),
      data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      pos_(std::exchange(other.pos_, 0)),
      len_(std::exchange(other.len_, 0)),
      readOnly_(std::exchange(other.readOnly_, false)),
      readPastEnd_(std::exchange(other.readPastEnd_, false)),
      arena_(std::exchange(other.arena_, nullptr)) {}

StreamBuffer::~StreamBuffer() { ReleaseArena(); }

void StreamBuffer::ReleaseArena() noexcept {
  if (arena_) std::exchange(arena_, nullptr)->ReleaseHold();
}

// Overwrites arena_ without releasing it, so it must be null on entry. With 100 bytes unread it
// asks for 400, which Create raises to its minimum.
RecordArena& StreamBuffer::NewArena() {
  // Decoded records take a few times their wire size.
  arena_ = RecordArena::Create(4 * static_cast<std::size_t>(std::max(Remaining(), 0)));
  return *arena_;
}

StreamBuffer& StreamBuffer::operator=(StreamBuffer&& other) noexcept {
  if (this != &other) {
    owned_ = std::move(other.owned_);
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    pos_ = std::exchange(other.pos_, 0);
    len_ = std::exchange(other.len_, 0);
    readOnly_ = std::exchange(other.readOnly_, false);
    readPastEnd_ = std::exchange(other.readPastEnd_, false);
    // This stream's own hold must go before the pointer is overwritten, or the old arena would
    // never be freed.
    ReleaseArena();
    arena_ = std::exchange(other.arena_, nullptr);
  }
  return *this;
}

// Serves two needs: more capacity, or a writable copy of read-only memory at the same capacity.
// Capacity doubles until it suffices, so 100 with 250 needed becomes 400.
void StreamBuffer::Grow(int64_t needed) {
  if (needed > kMaxCapacity) {
    throw std::length_error("StreamBuffer: " + std::to_string(needed) + " bytes exceed the largest stream");
  }
  int64_t newCapacity = capacity_;
  if (needed > capacity_) {
    newCapacity = capacity_ == 0 ? 1 : capacity_;
    while (newCapacity < needed) newCapacity *= 2;
    // The last doubling may pass the ceiling; the 64-bit arithmetic lets it do so without overflow
    // before it is cut back.
    newCapacity = std::min(newCapacity, kMaxCapacity);
  } else if (!readOnly_) {
    return;
  }
  // A sized vector is zeroed: bytes past the copied ones read as zero.
  std::vector<uint8_t> fresh(static_cast<std::size_t>(newCapacity));
  // Copy before owned_ is replaced, because data_ may point into the old vector.
  if (len_ > 0) std::memcpy(fresh.data(), data_, static_cast<std::size_t>(len_));
  owned_ = std::move(fresh);
  data_ = owned_.data();
  capacity_ = static_cast<int32_t>(newCapacity);
  readOnly_ = false;
}

void StreamBuffer::ExtendLength(int64_t newLength) {
  if (newLength > capacity_ || readOnly_) Grow(newLength);
  if (newLength > len_) {
    // Shrinking and re-extending must not bring old bytes back.
    std::memset(data_ + len_, 0, static_cast<std::size_t>(newLength - len_));
    len_ = static_cast<int32_t>(newLength);
  }
}

// Moving beyond the end lengthens the stream with zeros, where Seek would throw: at length 10,
// position 14 adds four zero bytes.
void StreamBuffer::Position(int64_t value) {
  if (value < 0) throw std::invalid_argument("StreamBuffer: the position must not be negative");
  if (value > len_) ExtendLength(value);
  pos_ = static_cast<int32_t>(value);
}

int64_t StreamBuffer::Seek(int64_t offset, SeekOrigin origin) {
  int64_t target = 0;
  switch (origin) {
    case SeekOrigin::Begin:
      target = offset;
      break;
    case SeekOrigin::Current:
      target = pos_ + offset;
      break;
    case SeekOrigin::End:
      target = len_ + offset;
      break;
    default:
      throw std::invalid_argument("Invalid seek origin");
  }
  // Both checks come before the assignment, so a failed seek leaves the position alone.
  if (target < 0) throw std::invalid_argument("Seek before begin");
  if (target > len_) throw std::invalid_argument("Seek after end");
  pos_ = static_cast<int32_t>(target);
  return target;
}

void StreamBuffer::SetLength(int64_t value) {
  if (value < 0) throw std::invalid_argument("StreamBuffer: the length must not be negative");
  if (value > kMaxCapacity) throw std::length_error("StreamBuffer: length too large");
  if (value > len_) {
    ExtendLength(value);
  } else {
    len_ = static_cast<int32_t>(value);
  }
  // Shortening below the position pulls it back: position 15 becomes 10 when the length is set to
  // 10.
  if (pos_ > len_) pos_ = len_;
}

void StreamBuffer::SetCapacityMinimum(int32_t neededSize) {
  if (neededSize > capacity_) Grow(neededSize);
}

// With 3 bytes left and 8 asked for, copies 3, returns 3 and sets the flag, leaving the other 5
// bytes of the destination untouched. With nothing left, the whole requested range is zeroed and 0
// returned.
int32_t StreamBuffer::Read(std::span<uint8_t> buffer, int32_t offset, int32_t count) {
  CheckRange(buffer.size(), offset, count, "StreamBuffer::Read");
  const int32_t available = len_ - pos_;
  if (available < count) readPastEnd_ = true;
  if (available <= 0) {
    std::memset(buffer.data() + offset, 0, static_cast<std::size_t>(count));
    return 0;
  }
  const int32_t n = std::min(available, count);
  std::memcpy(buffer.data() + offset, data_ + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

void StreamBuffer::Write(std::span<const uint8_t> buffer, int32_t srcOffset, int32_t count) {
  CheckRange(buffer.size(), srcOffset, count, "StreamBuffer::Write");
  if (count == 0) return;
  // The source may be our own storage; WritePointer can reallocate it, so copy first.
  if (buffer.data() >= data_ && buffer.data() < data_ + capacity_) {
    std::vector<uint8_t> copy(buffer.begin() + srcOffset, buffer.begin() + srcOffset + count);
    std::memcpy(WritePointer(count), copy.data(), copy.size());
    return;
  }
  std::memcpy(WritePointer(count), buffer.data() + srcOffset, static_cast<std::size_t>(count));
}

std::vector<uint8_t> StreamBuffer::ToArray() const { return std::vector<uint8_t>(data_, data_ + len_); }

std::vector<uint8_t> StreamBuffer::ToArrayFromPos() const {
  return std::vector<uint8_t>(data_ + pos_, data_ + len_);
}

// Drops the bytes already read and moves the unread ones to the front: position 6 of length 10
// becomes position 0 of length 4. The ranges may overlap, hence memmove.
void StreamBuffer::Compact() {
  const int32_t unread = len_ - pos_;
  if (readOnly_) Grow(capacity_);
  if (unread > 0 && pos_ > 0) std::memmove(data_, data_ + pos_, static_cast<std::size_t>(unread));
  pos_ = 0;
  len_ = unread;
}

// The span covers the full capacity, not just the length.
std::span<uint8_t> StreamBuffer::GetBuffer() {
  if (readOnly_) Grow(capacity_);  // the caller may write through the span
  return std::span<uint8_t>(data_, static_cast<std::size_t>(capacity_));
}

std::span<uint8_t> StreamBuffer::GetBufferAndAdvance(int32_t length, int32_t& offset) {
  if (length < 0) throw std::invalid_argument("StreamBuffer: the length must not be negative");
  offset = pos_;
  // Position may reallocate, so the span is fetched only afterwards; offset keeps where the
  // reserved bytes begin.
  Position(static_cast<int64_t>(pos_) + length);
  return GetBuffer();
}

// Call only when fewer than n bytes are left, with room for n in scratch. The bytes that exist
// come first and zeros follow, so a 4-byte read over a remaining 01 02 yields 01 02 00 00, and the
// position stops at the end.
const uint8_t* StreamBuffer::TakeShort(int32_t n, uint8_t* scratch) {
  readPastEnd_ = true;
  const int32_t available = std::max(0, len_ - pos_);
  if (available > 0) std::memcpy(scratch, data_ + pos_, static_cast<std::size_t>(available));
  std::memset(scratch + available, 0, static_cast<std::size_t>(n - available));
  pos_ += available;
  return scratch;
}

}  // namespace net
