#pragma once

// Which sanitizer this build runs under. GCC defines __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; Clang 14 defines neither and answers __has_feature instead.

#if defined(__SANITIZE_ADDRESS__)
#define NOLVAK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOLVAK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define NOLVAK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NOLVAK_THREAD_SANITIZER 1
#endif
#endif

#if defined(NOLVAK_ADDRESS_SANITIZER) || defined(NOLVAK_THREAD_SANITIZER)
#define NOLVAK_SANITIZED 1
#endif
