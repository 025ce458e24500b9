// LockedSoftLink: a weak link to an object that also holds a presence lock on it, so that
// the object is not unloaded while the link holds it. An empty link holds no lock.
#pragma once

#include "core/Links.h"

#include <cstdint>

template <class T> class LockedSoftLink
{
public:
  using RelocatableTag = void; // a link handle and a count; nothing points at it

  LockedSoftLink() = default;
  // A link to object holding one lock (none for null).
  explicit LockedSoftLink(T *object) { Set(object); }
  LockedSoftLink(const LockedSoftLink &other) { Set(other.GetLink()); }
  LockedSoftLink &operator=(const LockedSoftLink &other)
  {
    if (this != &other)
      Set(other.GetLink());
    return *this;
  }
  ~LockedSoftLink() { Release(); }

  // Links to object with one lock, letting go of the previous object first.
  void Set(T *object)
  {
    if (object)
      object->LockPresence();
    Release();
    _link = object;
    _lockCount = object ? 1 : 0;
  }
  // Lets go of the lock and empties the link.
  void Release()
  {
    if (_lockCount > 0)
      if (T *object = _link.GetLink())
        object->UnlockPresence();
    _lockCount = 0;
    _link = nullptr;
  }
  // The object, or null once it is gone.
  T *GetLink() const { return _link.GetLink(); }
  // The locks the link holds (1 while it holds an object).
  int32_t GetLockCount() const { return _lockCount; }

private:
  LLink<T> _link;
  int32_t _lockCount = 0;
};
