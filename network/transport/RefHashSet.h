// RefHashSet: the transport's registry container (channels of a peer, peers and channels of
// a pool, free and live messages of the message pool): an open-addressing hash set of
// counted references with linear probing, prime bucket counts and a recursive lock of its own.
#pragma once

#include "core/AutoArray.h"
#include "core/MapStringToClass.h"
#include "core/Mutex.h"
#include "core/RefCount.h"

#include <cstdint>

// The bucket value that marks a removed item: an address no object can have.
alignas(16) inline char RefHashSetDeletedMark[16];

// Items of type T, each yielding its own unsigned key through KeyRule::GetKey(const T &).
// Buckets hold a counted reference, the empty mark (null) or the deleted mark. Every
// operation holds the set's lock for its own duration only and never calls into an item
// except to read its key; iteration takes one reference per step (Next).
template <class T, class KeyRule> class RefHashSet
{
public:
  // An empty set without buckets; the first insertion reserves 5.
  explicit RefHashSet(float loadFactor = 0.5f) : _loadFactor(loadFactor) {}
  ~RefHashSet() { Clear(); }
  RefHashSet(const RefHashSet &) = delete;
  RefHashSet &operator=(const RefHashSet &) = delete;

  // Room for n items: the bucket count becomes the prime for floor(n / load + 1), live
  // items are placed anew and deleted marks vanish. Nothing when n is below the count.
  void Reserve(uint32_t n)
  {
    ScopeLock<Mutex> lock(_mutex);
    ReserveLocked(n);
  }

  // Inserts item (null is ignored); an item with the same key is replaced. False only when
  // the set is at its largest size and full.
  bool Insert(T *item)
  {
    if (!item)
      return true;
    // A replaced item is released after the lock: its destructor may take other locks.
    Ref<T> replaced;
    ScopeLock<Mutex> lock(_mutex);
    if (_bucketCount == 0)
      ReserveLocked(2);
    uint64_t key = KeyRule::GetKey(*item);
    int64_t deleted = -1;
    uint32_t i = Home(key);
    for (uint32_t probes = 0; probes < _bucketCount; probes++, i = (i + 1 == _bucketCount ? 0 : i + 1))
    {
      T *bucket = _buckets[i];
      if (bucket == Deleted())
      {
        deleted = i;
        continue;
      }
      if (!bucket)
      {
        item->AddRef();
        if (deleted >= 0)
        {
          _buckets[int32_t(deleted)] = item;
          _count++;
          _deletedCount--;
          return true;
        }
        if (_count + _deletedCount + 1 >= _threshold)
        {
          uint32_t wanted = _deletedCount == 0 ? _count + 1 : _deletedCount <= 5 ? _count + 6 : _count + 1 + _deletedCount / 2;
          ReserveLocked(wanted);
          if (_count + 1 >= _bucketCount)
          {
            item->Release();
            return false;
          }
          i = FirstEmpty(key);
        }
        _buckets[int32_t(i)] = item;
        _count++;
        return true;
      }
      if (KeyRule::GetKey(*bucket) == key)
      {
        item->AddRef();
        _buckets[int32_t(i)] = item;
        replaced = bucket;
        bucket->Release();
        return true;
      }
    }
    return false;
  }

  // The item with the key, or null; the answer holds a reference of its own.
  Ref<T> Find(uint64_t key)
  {
    ScopeLock<Mutex> lock(_mutex);
    int64_t i = Locate(key);
    return i < 0 ? Ref<T>() : Ref<T>(_buckets[int32_t(i)]);
  }

  // Removes the item with the key; false when there is none.
  bool Remove(uint64_t key) { return Take(key).NotNull(); }

  // Removes the item with the key and hands its reference to the caller (null when none).
  Ref<T> Take(uint64_t key)
  {
    ScopeLock<Mutex> lock(_mutex);
    int64_t i = Locate(key);
    if (i < 0)
      return Ref<T>();
    Ref<T> item(_buckets[int32_t(i)]);
    _buckets[int32_t(i)]->Release();
    _buckets[int32_t(i)] = Deleted();
    _count--;
    _deletedCount++;
    return item;
  }

  // Releases every item and frees the buckets.
  void Clear()
  {
    AutoArray<T *> buckets;
    {
      ScopeLock<Mutex> lock(_mutex);
      buckets = static_cast<AutoArray<T *> &&>(_buckets);
      _count = 0;
      _deletedCount = 0;
      _bucketCount = 0;
      _threshold = 0;
    }
    // The items go after the lock is released: releasing one may run any destructor.
    for (int32_t i = 0; i < buckets.Size(); i++)
      if (buckets[i] && buckets[i] != Deleted())
        buckets[i]->Release();
  }

  // One step of an iteration: the first item at a bucket index not below position, with a
  // reference of its own; position moves past it. Null at the end. Start with position 0.
  Ref<T> Next(uint32_t &position)
  {
    ScopeLock<Mutex> lock(_mutex);
    for (; position < _bucketCount; position++)
    {
      T *bucket = _buckets[int32_t(position)];
      if (bucket && bucket != Deleted())
      {
        position++;
        return Ref<T>(bucket);
      }
    }
    return Ref<T>();
  }

  // Live items.
  uint32_t Count() const { return _count; }
  // Buckets (0 before the first growth).
  uint32_t BucketCount() const { return _bucketCount; }
  // Buckets holding the deleted mark.
  uint32_t DeletedCount() const { return _deletedCount; }

private:
  static T *Deleted() { return reinterpret_cast<T *>(RefHashSetDeletedMark); }
  uint32_t Home(uint64_t key) const { return uint32_t(key % _bucketCount); }

  // The bucket of the item with the key, or -1; under the lock.
  int64_t Locate(uint64_t key) const
  {
    if (_bucketCount == 0)
      return -1;
    uint32_t i = Home(key);
    for (uint32_t probes = 0; probes < _bucketCount; probes++, i = (i + 1 == _bucketCount ? 0 : i + 1))
    {
      T *bucket = _buckets[int32_t(i)];
      if (!bucket)
        return -1;
      if (bucket != Deleted() && KeyRule::GetKey(*bucket) == key)
        return i;
    }
    return -1;
  }

  // The first empty bucket from the key's home; under the lock, with at least one empty.
  uint32_t FirstEmpty(uint64_t key) const
  {
    uint32_t i = Home(key);
    while (_buckets[int32_t(i)])
      i = i + 1 == _bucketCount ? 0 : i + 1;
    return i;
  }

  void ReserveLocked(uint32_t n)
  {
    if (n < _count)
      return;
    double wanted = double(n) / double(_loadFactor) + 1.0;
    int32_t size = GetHashTableSize(wanted >= 2147483647.0 ? 2147483647 : int32_t(wanted));
    AutoArray<T *> old(static_cast<AutoArray<T *> &&>(_buckets));
    _buckets.Realloc(size);
    _buckets.Resize(size);
    for (int32_t i = 0; i < size; i++)
      _buckets[i] = nullptr;
    _bucketCount = uint32_t(size);
    _deletedCount = 0;
    _threshold = uint32_t(double(_bucketCount) * double(_loadFactor)) + 1;
    for (int32_t i = 0; i < old.Size(); i++)
      if (old[i] && old[i] != Deleted())
        _buckets[int32_t(FirstEmpty(KeyRule::GetKey(*old[i])))] = old[i];
  }

  uint32_t _count = 0;        // live items
  uint32_t _bucketCount = 0;  // 0, or a prime of the table
  uint32_t _deletedCount = 0; // buckets with the deleted mark
  float _loadFactor;          // share of buckets that items and deleted marks may fill
  uint32_t _threshold = 0;    // floor(buckets * load) + 1
  AutoArray<T *> _buckets;    // raw pointers whose references the set owns
  mutable Mutex _mutex;
};
