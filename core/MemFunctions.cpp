#include "core/MemFunctions.h"

#include "core/AppFrameFunctions.h"
#include "core/HeapUsageSample.h"

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <time.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXA_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEXA_SANITIZED_HEAP 1
#endif
#endif
#ifndef VEXA_SANITIZED_HEAP
#define VEXA_SANITIZED_HEAP 0
#endif
#if VEXA_SANITIZED_HEAP
// The sanitizer runtime's count of the bytes its allocator has handed out and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
constinit NoDestroy<MemFunctions> DefaultMemFunctions;

// The last measurement of the heap (shared by every object of the default class, which all
// use the one heap): its steady time in milliseconds (-1: none) and the bytes then.
constinit std::atomic<int64_t> HeapSampleTickMs{-1};
constinit std::atomic<size_t> HeapSampleBytes{0};
} // namespace

void ForgetTotalAllocatedSample() { HeapSampleTickMs.store(-1, std::memory_order_relaxed); }

MemFunctions *GMemFunctions = &DefaultMemFunctions._value;
MemFunctions *GSafeMemFunctions = &DefaultMemFunctions._value;

void *MemFunctions::New(size_t size) { return std::malloc(size); }

void MemFunctions::Delete(void *mem) { std::free(mem); }

void *MemFunctions::ResizeInPlace(void *, size_t) { return nullptr; }

void *MemFunctions::NewPage(size_t size, size_t alignment)
{
  if (alignment <= alignof(std::max_align_t))
    return std::malloc(size);
  size_t power = alignof(std::max_align_t);
  while (power < alignment)
  {
    if (power > SIZE_MAX / 2)
      return nullptr; // no such alignment exists
    power *= 2;
  }
  void *page = nullptr;
  if (posix_memalign(&page, power, size ? size : 1) != 0)
    return nullptr;
  return page;
}

void MemFunctions::DeletePage(void *page, size_t) { std::free(page); }

size_t MemFunctions::PageSize() { return 4096; }

size_t MemFunctions::TotalAllocated()
{
#if VEXA_SANITIZED_HEAP
  // The sanitizer's allocator replaces the heap, whose own counters then stay at 0.
  return __sanitizer_get_current_allocated_bytes();
#endif
  // The coarse clock is read without a system call; its resolution (a few milliseconds) is
  // ample for a one-second interval.
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  int64_t nowMs = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  int64_t sampled = HeapSampleTickMs.load(std::memory_order_acquire);
  if (sampled >= 0 && nowMs - sampled < 1000)
    return HeapSampleBytes.load(std::memory_order_relaxed);
  struct mallinfo2 info = mallinfo2();
  size_t total = 0;
  if (__builtin_add_overflow(info.uordblks, info.hblkhd, &total))
    total = SIZE_MAX;
  HeapSampleBytes.store(total, std::memory_order_relaxed);
  HeapSampleTickMs.store(nowMs, std::memory_order_release);
  return total;
}

void *MemAllocChecked(size_t size)
{
  void *mem = GMemFunctions->New(size);
  if (!mem)
  {
    FatalErrorMessage("Out of memory (%zu bytes requested)", size);
    std::abort(); // the fatal channel may return (tests); never hand out a null block
  }
  return mem;
}

#undef VEXA_SANITIZED_HEAP
