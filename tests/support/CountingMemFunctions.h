// Test helper: a memory object that counts the allocations made through it while it is
// installed (GMemFunctions), passing every call to the one it replaced.
#pragma once

#include "core/MemFunctions.h"

class CountingAllocations : public MemFunctions
{
public:
  CountingAllocations() : _previous(GMemFunctions) { GMemFunctions = this; }
  ~CountingAllocations() override { GMemFunctions = _previous; }
  CountingAllocations(const CountingAllocations &) = delete;
  CountingAllocations &operator=(const CountingAllocations &) = delete;
  void *New(size_t size) override
  {
    _allocations++;
    return _previous->New(size);
  }
  void Delete(void *mem) override { _previous->Delete(mem); }
  void *ResizeInPlace(void *mem, size_t size) override { return _previous->ResizeInPlace(mem, size); }

  MemFunctions *_previous;
  int _allocations = 0; // allocations since installed
};
