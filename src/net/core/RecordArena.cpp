/*
 * Obtains the chunks that records are carved from and frees them together. Create places the arena
 * inside its own first chunk, the inline Allocate moves a cursor through the current chunk and
 * calls NewChunk when a piece does not fit, and Destroy walks the list when the reference count
 * reaches zero.
 */
#include "net/core/RecordArena.h"

#include <algorithm>
#include <new>

namespace net {

struct RecordArena::Chunk {
  Chunk* next;
};

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kMinChunk = 512;
constexpr std::size_t kMaxChunk = 256 * 1024;

constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
constexpr std::size_t kHeader = RoundUp(sizeof(void*));

}  // namespace

RecordArena* RecordArena::Create(std::size_t firstChunkBytes) {
  // The arena sits at the front of its own first chunk.
  const std::size_t size = kHeader + RoundUp(sizeof(RecordArena)) + std::clamp(firstChunkBytes, kMinChunk, kMaxChunk);
  auto* raw = static_cast<char*>(::operator new(size));
  auto* chunk = reinterpret_cast<Chunk*>(raw);
  chunk->next = nullptr;
  auto* arena = new (raw + kHeader) RecordArena();
  arena->chunks_ = chunk;
  arena->cursor_ = reinterpret_cast<std::uintptr_t>(raw + kHeader + RoundUp(sizeof(RecordArena)));
  arena->end_ = reinterpret_cast<std::uintptr_t>(raw + size);
  arena->nextChunkBytes_ = std::min(2 * size, kMaxChunk);
  return arena;
}

std::uintptr_t RecordArena::NewChunk(std::size_t bytes) {
  // A piece bigger than the planned size gets a chunk made to fit it. The rest of the previous
  // chunk is abandoned, and Allocate sets cursor_ from the returned address.
  const std::size_t size = std::max(nextChunkBytes_, kHeader + RoundUp(bytes));
  auto* raw = static_cast<char*>(::operator new(size));
  auto* chunk = reinterpret_cast<Chunk*>(raw);
  chunk->next = chunks_;
  chunks_ = chunk;
  end_ = reinterpret_cast<std::uintptr_t>(raw + size);
  nextChunkBytes_ = std::min(2 * nextChunkBytes_, kMaxChunk);
  return reinterpret_cast<std::uintptr_t>(raw + kHeader);
}

void RecordArena::Destroy() noexcept {
  // Read before the destructor ends the life of the member.
  Chunk* chunk = chunks_;
  this->~RecordArena();  // lives in the last chunk of the list, freed last
  while (chunk) {
    Chunk* next = chunk->next;
    ::operator delete(chunk);
    chunk = next;
  }
}

}  // namespace net
