#include "core/MemFunctions.h"

#include "core/AppFrameFunctions.h"

#include <cstdlib>
#include <malloc.h>

namespace
{
constinit NoDestroy<MemFunctions> DefaultMemFunctions;
}

MemFunctions *GMemFunctions = &DefaultMemFunctions._value;
MemFunctions *GSafeMemFunctions = &DefaultMemFunctions._value;

void *MemFunctions::New(size_t size) { return std::malloc(size); }

void MemFunctions::Delete(void *mem) { std::free(mem); }

void *MemFunctions::ResizeInPlace(void *, size_t) { return nullptr; }

void *MemFunctions::NewPage(size_t size, size_t) { return std::malloc(size); }

void MemFunctions::DeletePage(void *page, size_t) { std::free(page); }

size_t MemFunctions::PageSize() { return 4096; }

size_t MemFunctions::TotalAllocated()
{
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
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
