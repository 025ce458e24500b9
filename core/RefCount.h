// Reference counting: the interlocked integer operations, the counted object base
// RefCount and its owning handle Ref. Almost every shared object of the program is owned this way.
#pragma once

#include "core/MemFunctions.h"
#include "core/Relocatable.h"

#include <cstdint>

// Adds 1 with a full barrier; returns the new value.
inline int32_t InterlockedIncrement(int32_t *p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
// Subtracts 1 with a full barrier; returns the new value.
inline int32_t InterlockedDecrement(int32_t *p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
// Stores v with a full barrier; returns the old value.
inline int32_t InterlockedExchange(int32_t *p, int32_t v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Adds v with a full barrier; returns the new value.
inline int32_t InterlockedAdd(int32_t *p, int32_t v) { return __atomic_add_fetch(p, v, __ATOMIC_SEQ_CST); }

// The count of a counted object; Interlocked selects atomic changes (the normal case)
// or plain ones for objects that never leave one thread.
template <bool Interlocked> class RefCountBaseT
{
protected:
  mutable int32_t _count = 0; // references held; a new object starts at 0

public:
  constexpr RefCountBaseT() = default;
  constexpr explicit RefCountBaseT(int32_t count) : _count(count) {}
  // Copying an object never copies its count: the copy starts unowned.
  constexpr RefCountBaseT(const RefCountBaseT &) {}
  RefCountBaseT &operator=(const RefCountBaseT &) { return *this; }

  // Adds one reference; returns the new count.
  int32_t IncRef() const
  {
    if constexpr (Interlocked)
      return InterlockedIncrement(&_count);
    else
      return ++_count;
  }
  // Drops one reference; returns the new count.
  int32_t DecRef() const
  {
    if constexpr (Interlocked)
      return InterlockedDecrement(&_count);
    else
      return --_count;
  }
  // The current count (a snapshot when other threads hold references).
  int32_t RefCounter() const
  {
    if constexpr (Interlocked)
      return __atomic_load_n(&_count, __ATOMIC_ACQUIRE);
    else
      return _count;
  }
};

// The base of counted objects. Objects are allocated through the global memory object;
// the release that brings the count to 0 runs OnLastRelease, which deletes by default.
class RefCount : public RefCountBaseT<true>
{
public:
  constexpr RefCount() = default;
  // Builds an object whose count starts at count (for static objects that must never be deleted).
  constexpr explicit RefCount(int32_t count) : RefCountBaseT<true>(count) {}
  virtual ~RefCount() = default;

  // Adds one reference; returns the new count.
  int32_t AddRef() const { return IncRef(); }
  // Drops one reference; at 0 runs OnLastRelease. Returns the new count.
  int32_t Release() const
  {
    int32_t count = DecRef();
    if (count == 0)
      const_cast<RefCount *>(this)->OnLastRelease();
    return count;
  }
  // Runs when the last reference is released; deletes the object unless overridden
  // (objects kept in a bank leave it instead).
  virtual void OnLastRelease();
  // The memory the object accounts for, in bytes.
  virtual float GetMemoryUsage() const { return 0; }

  static void *operator new(size_t size) { return MemAllocChecked(size); }
  static void operator delete(void *mem) { GMemFunctions->Delete(mem); }
};

// The owning handle of a counted object: holds one reference, or null. T needs
// AddRef and Release (RefCount and its relatives).
template <class T> class Ref
{
  T *_ref = nullptr;

  template <class U> friend class Ref;

public:
  using RelocatableTag = void; // one pointer, nothing points at the handle

  constexpr Ref() = default;
  // Takes a reference to the object (null allowed).
  Ref(T *object) : _ref(object)
  {
    if (object)
      object->AddRef();
  }
  Ref(const Ref &other) : Ref(other._ref) {}
  Ref(Ref &&other) noexcept : _ref(other._ref) { other._ref = nullptr; }
  template <class U> Ref(const Ref<U> &other) : Ref(static_cast<T *>(other._ref)) {}
  ~Ref()
  {
    if (_ref)
      _ref->Release();
  }

  // References the new object before releasing the old one, so assigning a handle to
  // itself (or to an object only it keeps alive) never frees the object.
  Ref &operator=(T *object)
  {
    if (object)
      object->AddRef();
    T *old = _ref;
    _ref = object;
    if (old)
      old->Release();
    return *this;
  }
  Ref &operator=(const Ref &other) { return *this = other._ref; }
  Ref &operator=(Ref &&other) noexcept
  {
    if (this == &other)
      return *this;
    T *old = _ref;
    _ref = other._ref;
    other._ref = nullptr;
    if (old)
      old->Release();
    return *this;
  }

  // Releases the object and leaves the handle null.
  void Free()
  {
    T *old = _ref;
    _ref = nullptr;
    if (old)
      old->Release();
  }
  // The object, or null.
  T *GetRef() const { return _ref; }
  T *operator->() const { return _ref; }
  T &operator*() const { return *_ref; }
  // Whether the handle holds no object.
  bool IsNull() const { return _ref == nullptr; }
  // Whether the handle holds an object.
  bool NotNull() const { return _ref != nullptr; }
  explicit operator bool() const { return _ref != nullptr; }

  friend bool operator==(const Ref &a, const Ref &b) { return a._ref == b._ref; }
  friend bool operator==(const Ref &a, const T *b) { return a._ref == b; }
};
