// The growable array of the program, AutoArray, with its allocator policies (MemAllocD on the
// heap through the memory object, MemAllocLocal with in-place room for the first elements,
// MemAllocSA over a caller's buffer, MemAllocDataStack over a data-stack block), RefArray of
// counted handles and FindArrayKey with lookup by key. Elements are moved bit by
// bit when the storage changes, so only relocatable element types are accepted.
#pragma once

#include "core/AppFrameFunctions.h"
#include "core/DataStack.h"
#include "core/MemFunctions.h"
#include "core/RefCount.h"
#include "core/Relocatable.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The heap policy: storage comes from the global memory object.
class MemAllocD
{
public:
  // Storage for n (> 0) elements of T; n may be raised to the capacity actually given.
  // Running out of memory is a fatal error.
  template <class T> T *Allocate(int32_t &n)
  {
    size_t bytes;
    if (__builtin_mul_overflow(size_t(n), sizeof(T), &bytes))
      bytes = SIZE_MAX; // no heap has that much: reported as out of memory
    return static_cast<T *>(MemAllocChecked(bytes));
  }
  // Returns storage from Allocate.
  template <class T> void Free(T *mem) { GMemFunctions->Delete(mem); }
  // Resizes storage to n elements without moving it; false when that is not possible.
  template <class T> bool ResizeInPlace(T *mem, int32_t n)
  {
    size_t bytes;
    if (__builtin_mul_overflow(size_t(n), sizeof(T), &bytes))
      return false;
    return GMemFunctions->ResizeInPlace(mem, bytes) != nullptr;
  }
  // Whether mem is storage inside the policy object itself (never, here).
  bool IsInPlace(const void *) const { return false; }
};

// A policy with room for N elements inside the array object, used while the capacity fits
// and the room is free; larger storage comes from Fallback. Short-lived arrays stay off the
// heap this way. An array with this policy must not be moved bit by bit.
template <class T, int32_t N, class Fallback = MemAllocD> class MemAllocLocal : private Fallback
{
  static_assert(N > 0);

  alignas(T) unsigned char _buffer[N * sizeof(T)]; // the in-place room
  bool _inUse = false;                             // whether an array keeps its elements in _buffer

public:
  MemAllocLocal() = default;
  // A copy has its own room, free.
  MemAllocLocal(const MemAllocLocal &) : Fallback() {}
  MemAllocLocal &operator=(const MemAllocLocal &) { return *this; }

  // The in-place room when n fits and it is free (n becomes N); otherwise Fallback storage.
  template <class U> U *Allocate(int32_t &n)
  {
    static_assert(std::is_same_v<U, T>);
    if (n <= N && !_inUse)
    {
      _inUse = true;
      n = N;
      return reinterpret_cast<T *>(_buffer);
    }
    return Fallback::template Allocate<T>(n);
  }
  // Frees the room or returns Fallback storage.
  template <class U> void Free(U *mem)
  {
    if (IsInPlace(mem))
      _inUse = false;
    else
      Fallback::Free(mem);
  }
  // The in-place room never changes size.
  template <class U> bool ResizeInPlace(U *mem, int32_t n)
  {
    return !IsInPlace(mem) && Fallback::ResizeInPlace(mem, n);
  }
  // Whether mem is the in-place room.
  bool IsInPlace(const void *mem) const { return mem == _buffer; }
};

// A policy over a caller's buffer: a capacity that fits in the buffer while it is free takes
// the buffer, and the capacity becomes as many elements as it holds; anything else comes from
// the heap at exactly the capacity asked. The buffer is never resized in place. The buffer
// must outlive the array and be aligned for the elements (a misaligned one is not used).
class MemAllocSA
{
  void *_buffer = nullptr; // the caller's buffer; null when there is none
  size_t _bufferSize = 0;  // its size in bytes
  bool _inUse = false;     // whether an array keeps its elements in the buffer

public:
  // The buffer lies outside the policy object.
  using RelocatableTag = void;

  MemAllocSA() = default;
  // A policy over size bytes at buffer.
  MemAllocSA(void *buffer, size_t size) : _buffer(buffer), _bufferSize(buffer ? size : 0) {}
  // A copy has no buffer: two arrays never share one.
  MemAllocSA(const MemAllocSA &) {}
  MemAllocSA &operator=(const MemAllocSA &) { return *this; }
  // Forgets the buffer.
  ~MemAllocSA()
  {
    _buffer = nullptr;
    _bufferSize = 0;
  }

  // The buffer when n (> 0) elements fit and it is free (n becomes what it holds), else heap
  // storage for exactly n elements.
  template <class T> T *Allocate(int32_t &n)
  {
    if (!_inUse && _buffer && n > 0 && reinterpret_cast<uintptr_t>(_buffer) % alignof(T) == 0 &&
        size_t(n) <= _bufferSize / sizeof(T))
    {
      size_t fits = _bufferSize / sizeof(T);
      _inUse = true;
      n = fits < size_t(INT32_MAX) ? int32_t(fits) : INT32_MAX;
      return static_cast<T *>(_buffer);
    }
    return MemAllocD().Allocate<T>(n);
  }
  // Frees the buffer or returns heap storage.
  template <class T> void Free(T *mem)
  {
    if (IsInPlace(mem))
      _inUse = false;
    else
      MemAllocD().Free(mem);
  }
  // Nothing is resized in place.
  template <class T> bool ResizeInPlace(T *, int32_t) { return false; }
  // Whether mem is the buffer.
  bool IsInPlace(const void *mem) const { return mem && mem == _buffer; }

protected:
  // Gives a policy without a buffer the buffer of size bytes at buffer.
  void SetBuffer(void *buffer, size_t size)
  {
    assert(!_buffer && !_inUse);
    _buffer = buffer;
    _bufferSize = buffer ? size : 0;
  }
};

// A policy whose first storage is a block of Bytes bytes taken from the calling thread's data
// stack when the policy is made (from the heap when the data stack is short) and given back
// when it is destroyed; a larger capacity moves the elements to the heap. Arrays with it live
// in one scope on one thread and are neither copied nor moved.
template <uint32_t Bytes> class MemAllocDataStack : public MemAllocSA
{
  DataStack *_stack;     // the stack the block goes back to
  DataStackBlock _block; // the block

public:
  // The block is taken and given back at fixed points in its scope.
  using RelocatableTag = NotRelocatable;

  MemAllocDataStack() : _stack(&GetDataStack()), _block(_stack->Allocate(Bytes)) { SetBuffer(_block._mem, Bytes); }
  MemAllocDataStack(const MemAllocDataStack &) = delete;
  MemAllocDataStack &operator=(const MemAllocDataStack &) = delete;
  // Gives the block back (the array has freed its storage by then).
  ~MemAllocDataStack() { _stack->Release(_block); }
};

// A view of count elements at data: read access and search. The arrays derive from it.
template <class T> class Array
{
protected:
  T *_data = nullptr; // the elements; null when there is no storage
  int32_t _n = 0;     // number of elements

  constexpr Array() = default;
  Array(const Array &) = default;
  Array &operator=(const Array &) = default;

public:
  // Number of elements.
  int32_t Size() const { return _n; }
  // Whether there is no element.
  bool IsEmpty() const { return _n == 0; }
  // The elements.
  T *Data() { return _data; }
  const T *Data() const { return _data; }
  T &operator[](int32_t i)
  {
    assert(i >= 0 && i < _n);
    return _data[i];
  }
  const T &operator[](int32_t i) const
  {
    assert(i >= 0 && i < _n);
    return _data[i];
  }
  T *begin() { return _data; }
  T *end() { return _data + _n; }
  const T *begin() const { return _data; }
  const T *end() const { return _data + _n; }
  // The first index whose element equals item, -1 when none.
  int32_t Find(const T &item) const
  {
    for (int32_t i = 0; i < _n; i++)
      if (_data[i] == item)
        return i;
    return -1;
  }
};

// The growable array: elements at indices 0 .. Size() - 1, storage for MaxSize() of them.
// An append to a full array grows the capacity by 32 while it is below 64, otherwise by
// half. Out-of-range deletes log "Array index out of range" and change nothing.
template <class T, class Allocator = MemAllocD> class AutoArray : public Array<T>, private Allocator
{
  static_assert(IsRelocatableV<T>, "AutoArray moves its elements bit by bit: the element type must be relocatable");

  using Array<T>::_data;
  using Array<T>::_n;
  int32_t _capacity = 0; // elements the storage holds; 0 exactly when there is no storage

public:
  // Relocatable exactly when the storage is outside the array object.
  using RelocatableTag = std::conditional_t<IsRelocatableV<Allocator>, void, NotRelocatable>;

  constexpr AutoArray() = default;
  // An empty array whose allocator policy is made from args (MemAllocSA: buffer and size).
  template <class... Args>
  explicit AutoArray(std::in_place_t, Args &&...args) : Array<T>(), Allocator(std::forward<Args>(args)...)
  {
  }
  AutoArray(const AutoArray &other) : Array<T>(), Allocator(static_cast<const Allocator &>(other))
  {
    CopyFrom(other);
  }
  AutoArray(AutoArray &&other) noexcept : Array<T>(), Allocator(static_cast<const Allocator &>(other))
  {
    TakeFrom(other);
  }
  AutoArray &operator=(const AutoArray &other)
  {
    if (this != &other)
    {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  AutoArray &operator=(AutoArray &&other) noexcept
  {
    if (this != &other)
    {
      Clear();
      TakeFrom(other);
    }
    return *this;
  }
  ~AutoArray() { Clear(); }

  // Elements the storage holds.
  int32_t MaxSize() const { return _capacity; }

  // Appends a copy of item (which may be an element of this array); returns its index.
  int32_t Add(const T &item)
  {
    if (_n >= _capacity)
    {
      if (Holds(&item))
      {
        T copy(item);
        return Add(std::move(copy));
      }
      Grow();
    }
    new (_data + _n) T(item);
    return _n++;
  }
  int32_t Add(T &&item)
  {
    if (_n >= _capacity)
    {
      if (Holds(&item))
      {
        T moved(std::move(item));
        return Add(std::move(moved));
      }
      Grow();
    }
    new (_data + _n) T(std::move(item));
    return _n++;
  }
  // Appends a default element; returns it.
  T &Append()
  {
    if (_n >= _capacity)
      Grow();
    new (_data + _n) T();
    return _data[_n++];
  }
  // Puts a copy of item at index (0 .. Size()), moving the later elements up; returns the
  // index, or -1 (with the out-of-range line) when index is outside that range.
  int32_t Insert(int32_t index, const T &item)
  {
    if (index < 0 || index > _n)
    {
      LogLine("%s", "Array index out of range");
      return -1;
    }
    T copy(item); // item may be an element that the move below displaces
    if (_n >= _capacity)
      Grow();
    std::memmove(static_cast<void *>(_data + index + 1), _data + index, size_t(_n - index) * sizeof(T));
    new (_data + index) T(std::move(copy));
    _n++;
    return index;
  }
  // Sets the number of elements: new ones are default elements, removed ones are destroyed;
  // the capacity grows by the append rule when needed and never shrinks here.
  void Resize(int32_t n)
  {
    if (n < 0)
    {
      LogLine("%s", "Array index out of range");
      return;
    }
    if (n > _capacity)
    {
      int64_t wanted = int64_t(_capacity) + Growth();
      Reserve(n, wanted > n ? int32_t(wanted < INT32_MAX ? wanted : INT32_MAX) : n);
    }
    DestroyRange(n, _n);
    for (int32_t i = _n; i < n; i++)
      new (_data + i) T();
    _n = n;
  }
  // Reallocates to wanted elements when the capacity is below minimum or above wanted
  // (so it also shrinks); otherwise does nothing.
  void Reserve(int32_t minimum, int32_t wanted)
  {
    if (_capacity < minimum || _capacity > wanted)
      Realloc(wanted);
  }
  // Sets the capacity to n (MemAllocLocal may give more): elements from n on are destroyed;
  // the storage is resized in place when the policy can, else moved to new storage.
  void Realloc(int32_t n)
  {
    if (n < 0)
    {
      LogLine("%s", "Array index out of range");
      return;
    }
    if (n == _capacity)
      return;
    if (n < _n)
    {
      DestroyRange(n, _n);
      _n = n;
    }
    if (_data && n > 0 && Allocator::ResizeInPlace(_data, n))
    {
      _capacity = n;
      return;
    }
    T *data = nullptr;
    int32_t capacity = n;
    if (n > 0)
      data = Allocator::template Allocate<T>(capacity);
    if (_n > 0 && data) // n >= _n here, so data is set whenever _n > 0
      std::memcpy(static_cast<void *>(data), static_cast<const void *>(_data), size_t(_n) * sizeof(T));
    if (_data)
      FreeStorage(*this, _data, _capacity);
    _data = data;
    _capacity = n > 0 ? capacity : 0;
  }
  // Destroys n elements from index on and moves the tail down. An index below 0, a negative
  // n or a range past the end logs "Array index out of range" and changes nothing.
  void Delete(int32_t index, int32_t n = 1)
  {
    if (index < 0 || n < 0 || int64_t(index) + n > _n)
    {
      LogLine("%s", "Array index out of range");
      return;
    }
    DestroyRange(index, index + n);
    std::memmove(static_cast<void *>(_data + index), static_cast<const void *>(_data + index + n),
                 size_t(_n - index - n) * sizeof(T));
    _n -= n;
  }
  // Destroys every element and frees the storage.
  void Clear()
  {
    DestroyRange(0, _n);
    _n = 0;
    if (_data)
      FreeStorage(*this, _data, _capacity);
    _data = nullptr;
    _capacity = 0;
  }

private:
  // The capacity step of an append: 32 below 64, otherwise half the capacity.
  int32_t Growth() const { return _capacity < 64 ? 32 : _capacity / 2; }
  // Makes room for one more element by the append rule.
  void Grow()
  {
    if (_n == INT32_MAX)
    {
      FatalErrorMessage("Array too large");
      std::abort(); // the fatal channel may return (tests); never write past the storage
    }
    int64_t wanted = int64_t(_n) + Growth();
    Reserve(_n + 1, int32_t(wanted < INT32_MAX ? wanted : INT32_MAX));
  }
  // Returns the storage of array (capacity elements) to its policy; a policy that frees by
  // size (FreeSized) is told the capacity.
  static void FreeStorage(AutoArray &array, T *data, int32_t capacity)
  {
    Allocator &policy = array;
    if constexpr (requires { policy.template FreeSized<T>(data, capacity); })
      policy.template FreeSized<T>(data, capacity);
    else
      policy.Free(data);
  }
  // Whether p points into this array's storage.
  bool Holds(const T *p) const { return _data && p >= _data && p < _data + _capacity; }
  void DestroyRange(int32_t from, int32_t to)
  {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (int32_t i = from; i < to; i++)
        _data[i].~T();
  }
  void CopyFrom(const AutoArray &other)
  {
    if (other._n == 0)
      return;
    Realloc(other._n);
    for (int32_t i = 0; i < other._n; i++)
      new (_data + i) T(other._data[i]);
    _n = other._n;
  }
  // Takes the elements of other, leaving it empty: its storage itself unless that is its
  // in-place room, whose elements are moved bit by bit into storage of our own.
  void TakeFrom(AutoArray &other)
  {
    if (!other._data)
      return;
    if (other._n == 0)
      FreeStorage(other, other._data, other._capacity);
    else if (!other.Allocator::IsInPlace(other._data))
    {
      _data = other._data;
      _n = other._n;
      _capacity = other._capacity;
    }
    else
    {
      Realloc(other._n);
      std::memcpy(static_cast<void *>(_data), static_cast<const void *>(other._data), size_t(other._n) * sizeof(T));
      _n = other._n;
      FreeStorage(other, other._data, other._capacity);
    }
    other._data = nullptr;
    other._n = 0;
    other._capacity = 0;
  }
};

// An array whose first storage is a block of Bytes bytes of the calling thread's data stack.
template <class T, uint32_t Bytes> using DataStackArray = AutoArray<T, MemAllocDataStack<Bytes>>;
// The data-stack array of the contact and hit lists of the collision queries: 8704 bytes.
template <class T> using DataStackArray8704 = DataStackArray<T, 8704>;

// An array of owning handles to counted objects: adding takes a reference, removing or
// destroying an element releases it.
template <class T, class Allocator = MemAllocD> class RefArray : public AutoArray<Ref<T>, Allocator>
{
public:
  using AutoArray<Ref<T>, Allocator>::AutoArray;

  // The object at index, or null when index is outside the array.
  T *GetOrNull(int32_t index) const
  {
    return index >= 0 && index < this->Size() ? (*this)[index].GetRef() : nullptr;
  }
  // Releases and removes n elements from index on (AutoArray::Delete).
  void DeleteRange(int32_t index, int32_t n) { this->Delete(index, n); }
};

// How FindArrayKey sees its elements: by default the element is its own key.
template <class T> struct FindArrayKeyTraits
{
  using KeyType = T;
  // Whether two keys are equal.
  static bool IsEqual(const KeyType &a, const KeyType &b) { return a == b; }
  // The key of an element.
  static const KeyType &GetKey(const T &item) { return item; }
};

// An array searched by key.
template <class T, class Traits = FindArrayKeyTraits<T>, class Allocator = MemAllocD>
class FindArrayKey : public AutoArray<T, Allocator>
{
public:
  using KeyType = typename Traits::KeyType;
  using AutoArray<T, Allocator>::AutoArray;

  // The first index whose element's key equals key, -1 when none.
  int32_t Find(const KeyType &key) const
  {
    for (int32_t i = 0; i < this->Size(); i++)
      if (Traits::IsEqual(Traits::GetKey((*this)[i]), key))
        return i;
    return -1;
  }
};
