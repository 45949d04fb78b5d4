#pragma once
// RecordArena: the memory of the records one stream decodes.
//
// A decoded reply holds hundreds of small records, each a shared object of its own. Taking
// each from the heap, and giving each back when the reply is dropped, cost more than the rest
// of the decode together; so the records of one stream are carved from a few large chunks
// instead. The records stay ordinary shared objects (own count, own owners); the arena lives
// as long as the stream that decodes into it or any record carved from it, whichever is last,
// and then gives its chunks back at once. A record kept for long therefore keeps its whole
// chunk list: the price of one allocation per reply instead of one per record.
//
// Carving happens only on the thread that decodes the stream; the count of live records may
// drop on any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace net {

class RecordArena {
 public:
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;

  // A new arena whose first chunk holds about firstChunkBytes, held by the caller (the stream)
  // until it calls ReleaseHold.
  static RecordArena* Create(std::size_t firstChunkBytes);

  // Room for bytes at align (at most alignof(std::max_align_t)), for the holder's thread only;
  // each piece is given back by one Release.
  void* Allocate(std::size_t bytes, std::size_t align) {
    auto at = (cursor_ + (align - 1)) & ~(align - 1);
    if (at + bytes > end_) at = NewChunk(bytes);
    cursor_ = at + bytes;
    ++allocated_;
    return reinterpret_cast<void*>(at);
  }
  void Release() noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy();
  }
  // The holder lets go; the arena goes once every piece is given back.
  void ReleaseHold() noexcept {
    const std::size_t n = kHold - allocated_;
    if (refs_.fetch_sub(n, std::memory_order_acq_rel) == n) Destroy();
  }

 private:
  struct Chunk;
  // The holder's count stands in for the pieces it hands out, which are counted without
  // atomics until it lets go: Releases before then cannot reach zero.
  static constexpr std::size_t kHold = std::size_t{1} << 62;

  RecordArena() = default;
  ~RecordArena() = default;
  std::uintptr_t NewChunk(std::size_t bytes);
  void Destroy() noexcept;

  std::atomic<std::size_t> refs_{kHold};
  std::size_t allocated_ = 0;  // pieces handed out (holder's thread)
  std::uintptr_t cursor_ = 0;
  std::uintptr_t end_ = 0;
  Chunk* chunks_ = nullptr;  // newest first
  std::size_t nextChunkBytes_ = 0;
};

// The allocator that makes std::allocate_shared carve a record (object and count together)
// from an arena.
template <class T>
class ArenaAllocator {
 public:
  using value_type = T;

  explicit ArenaAllocator(RecordArena& arena) noexcept : arena_(&arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(other.arena_) {}

  T* allocate(std::size_t n) { return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T*, std::size_t) noexcept { arena_->Release(); }

  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const noexcept {
    return arena_ == other.arena_;
  }

 private:
  template <class U>
  friend class ArenaAllocator;
  RecordArena* arena_;
};

}  // namespace net
