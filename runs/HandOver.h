#pragma once

// Marks for ThreadSanitizer where one thread hands data to another through Qt. Qt comes
// uninstrumented and its event queue and semaphores wait on futexes directly, so ThreadSanitizer
// would see no ordering between a worker that builds an event and the UI thread that handles it.
// HandOverRelease(token) on the sending side after the data is written, HandOverAcquire(token) on
// the receiving side before it is read. Outside ThreadSanitizer builds both compile to nothing.

#include "runs/SanitizerBuild.h"

#ifdef NOLVAK_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

inline void HandOverRelease(const void *token)
{
    __tsan_release(const_cast<void *>(token));
}

inline void HandOverAcquire(const void *token)
{
    __tsan_acquire(const_cast<void *>(token));
}
#else
inline void HandOverRelease(const void *) {}
inline void HandOverAcquire(const void *) {}
#endif
