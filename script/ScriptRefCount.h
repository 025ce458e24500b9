// ScriptRefCount, the counting of the script's values and instructions: as RefCount, but
// without the locked step where no other thread can take part, since these objects are made
// and dropped by the thousand while scripts compile and run.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

// Counting as RefCount does, without the locked step for the first reference to a new
// object (nobody else holds it yet) and for the release of the only reference (only a
// holder can make another). Every step stays an atomic access, so references taken or
// dropped on other threads mix with these freely.
class ScriptRefCount : public RefCount
{
public:
  int32_t AddRef() const
  {
    if (__atomic_load_n(&_count, __ATOMIC_RELAXED) == 0)
    {
      __atomic_store_n(&_count, 1, __ATOMIC_RELAXED);
      return 1;
    }
    return RefCount::AddRef();
  }
  int32_t Release() const
  {
    if (__atomic_load_n(&_count, __ATOMIC_ACQUIRE) == 1)
    {
      __atomic_store_n(&_count, 0, __ATOMIC_RELAXED);
      const_cast<ScriptRefCount *>(this)->OnLastRelease();
      return 0;
    }
    return RefCount::Release();
  }
};
