// The global memory object: every counted object, string block and array of the program
// allocates through it, so the application can account for or replace the heap in one place.
#pragma once

#include <cstddef>
#include <utility>

// The default memory object: the platform heap. The application may install its own
// object (a subclass) in the global pointers before anything allocates.
class MemFunctions
{
public:
  constexpr MemFunctions() = default;
  virtual ~MemFunctions() = default;

  // A block of at least size bytes, or null when memory is exhausted (not reported).
  virtual void *New(size_t size);
  // Returns a block from New to the heap; null is accepted.
  virtual void Delete(void *mem);
  // Resizes a block without moving it; null when that is not possible (always, here).
  virtual void *ResizeInPlace(void *mem, size_t size);
  // A block of size bytes whose address is a multiple of alignment (a power of two; any
  // other value is raised to the next one, 0 means no demand); null when memory is exhausted.
  virtual void *NewPage(size_t size, size_t alignment);
  // Frees a block from NewPage; the size is not used.
  virtual void DeletePage(void *page, size_t size);
  // The page size in bytes (4096).
  virtual size_t PageSize();
  // Bytes in use: the heap's in-use bytes plus its memory-mapped bytes; saturates at the
  // largest size instead of wrapping.
  virtual size_t TotalAllocated();
  // Called right before the file server takes its cache lock; does nothing.
  virtual void BeforeLock() {}
  // Called right after the file server releases its cache lock; does nothing.
  virtual void AfterUnlock() {}
  // Called when a thread body begins; does nothing.
  virtual void OnThreadBegin() {}
  // Called when a thread body ends; does nothing.
  virtual void OnThreadEnd() {}
};

// The memory object of the main thread and the one meant for allocations from several
// threads; both refer to the same object unless the application installs another.
extern MemFunctions *GMemFunctions;
extern MemFunctions *GSafeMemFunctions;

// Allocates through the global memory object; running out of memory is a fatal error
// instead of a null pointer that the caller would write through.
void *MemAllocChecked(size_t size);

// Never-destroyed storage for a service object that is built during constant
// initialisation: it exists before any static constructor runs and after every
// static destructor, so early and late callers always find it.
template <class T> union NoDestroy
{
  T _value; // the object itself
  template <class... Args> constexpr explicit NoDestroy(Args &&...args) : _value(std::forward<Args>(args)...) {}
  constexpr ~NoDestroy() {}
};
