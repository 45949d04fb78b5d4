#pragma once
// Which sanitizer a unit is compiled with, alike for GCC (__SANITIZE_*__) and clang
// (__has_feature, which clang 16 answers without defining GCC's macros).

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define ENGINE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ENGINE_THREAD_SANITIZER 1
#endif
#endif

#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#define ENGINE_MEMORY_SANITIZER 1
#endif
#endif

#if defined(ENGINE_ADDRESS_SANITIZER) || defined(ENGINE_THREAD_SANITIZER) || defined(ENGINE_MEMORY_SANITIZER)
#define ENGINE_SANITIZED 1
#endif
