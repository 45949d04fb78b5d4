#pragma once
// Replaces the global operator new and delete with ones that count every allocation, so a
// benchmark can report allocations per step. Include it in exactly one file of a benchmark
// program: replacement allocation functions are defined once per program.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<std::uint64_t> g_allocations{0};
// Told of each counted allocation while set (a benchmark's tracing of where its allocations come
// from); it must not allocate through operator new itself.
inline std::atomic<void (*)(std::size_t)> g_allocationHook{nullptr};
}  // namespace bench

// Not inlined: GCC would otherwise pair the inlined free with the call site's new and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (auto* hook = bench::g_allocationHook.load(std::memory_order_relaxed)) hook(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
