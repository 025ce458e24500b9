// The counted base of objects shared between threads (transport peers, channels,
// messages, pools, voice objects, shape references).
#pragma once

#include "core/RefCount.h"

// A counted object whose count may change on several threads at once. The count of
// RefCount is already changed by atomic operations, which give the same guarantee as a
// count changed under a mutex without a lock per object; the last release deletes the
// object (RefCount::OnLastRelease).
class RefCountSafe : public RefCount
{
public:
  RefCountSafe() = default;
};
