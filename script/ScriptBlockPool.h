// Recycled memory for the small objects the script virtual machine makes and drops at every
// step (numbers, booleans, frames, arrays, variable tables), so that a running loop
// allocates nothing from the heap in its steady state. Blocks are kept per size class and
// per thread, a bounded number of each; a thread's blocks go back to the heap when it ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ScriptBlockPool
{

// Blocks up to this many bytes are recycled; larger ones come from the heap each time.
inline constexpr size_t MaxPooledSize = 1024;
// Free blocks kept per size class and thread.
inline constexpr int32_t MaxKeptPerClass = 256;

// A block of at least size bytes (16-byte aligned); running out of memory is fatal.
void *Allocate(size_t size);
// Returns a block from Allocate (null is accepted).
void Free(void *block);

} // namespace ScriptBlockPool

// The storage policy of AutoArray over recycled blocks (for arrays that stay small).
class MemAllocScriptPool
{
public:
  template <class T> T *Allocate(int32_t &n)
  {
    size_t bytes;
    if (__builtin_mul_overflow(size_t(n), sizeof(T), &bytes))
      bytes = SIZE_MAX; // no heap has that much: reported as out of memory
    return static_cast<T *>(ScriptBlockPool::Allocate(bytes));
  }
  template <class T> void Free(T *mem) { ScriptBlockPool::Free(mem); }
  template <class T> bool ResizeInPlace(T *, int32_t) { return false; }
  bool IsInPlace(const void *) const { return false; }
};
