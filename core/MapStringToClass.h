// MapStringToClass, the hash map from names to elements: a table of buckets (one small
// array each) that grows as elements are added, so buckets hold 16 elements on average or
// fewer. Also GetHashTableSize, the prime bucket counts for tables sized up front.
#pragma once

#include "core/AutoArray.h"
#include "core/StringFunctions.h"

#include <cstdint>
#include <cstring>

// How a map sees its elements: the name of an element (T::GetKey by default), the hash of
// a name and the comparison of names, exact.
template <class T> struct MapClassTraits
{
  using KeyType = const char *;
  // The name of an element.
  static const char *GetKey(const T &item) { return item.GetKey(); }
  // The bucket of a name among buckets.
  static uint32_t CalculateHashValue(const char *key, int32_t buckets) { return StringHash(key, buckets); }
  // Compares two names; 0 when equal.
  static int CmpKey(const char *a, const char *b) { return std::strcmp(a, b); }
};

// The same with names compared without regard to ASCII case.
template <class T> struct MapClassTraitsNoCase : MapClassTraits<T>
{
  static uint32_t CalculateHashValue(const char *key, int32_t buckets) { return StringHashCI(key, buckets); }
  static int CmpKey(const char *a, const char *b) { return StrCmpI(a, b); }
};

// A hash map from names to elements of T; each bucket is a Container (an AutoArray of T).
// Traits may name another key type (KeyType), compared with CmpKey and hashed the same way.
// The bucket table is allocated by the first insert; a new map has 15 buckets and no table.
// A lookup that finds nothing answers one shared empty slot, which IsNull recognises.
template <class T, class Container = AutoArray<T>, class Traits = MapClassTraits<T>, class Allocator = MemAllocD>
class MapStringToClass
{
  using Key = typename Traits::KeyType;

  AutoArray<Container, Allocator> _table; // the buckets; empty until the first insert
  int32_t _tableCount;                    // number of buckets, also while there is no table
  int32_t _count = 0;                     // number of elements

public:
  // The bucket count of a new map and of one that was emptied.
  static constexpr int32_t DefaultBucketCount = 15;

  constexpr explicit MapStringToClass(int32_t buckets = DefaultBucketCount) : _tableCount(buckets) {}
  MapStringToClass(const MapStringToClass &) = delete;
  MapStringToClass &operator=(const MapStringToClass &) = delete;

  // The element whose name equals key, or the shared empty slot.
  const T &Find(const Key &key) const
  {
    if (_count <= 0)
      return Null();
    const Container &bucket = _table[Bucket(key)];
    for (const T &item : bucket)
      if (Traits::CmpKey(Traits::GetKey(item), key) == 0)
        return item;
    return Null();
  }
  // The same as Find.
  const T &Get(const Key &key) const { return Find(key); }
  // Find for a name whose full hash (Traits::CalculateHashValue(key, 0)) was computed once
  // beforehand, so a name looked up again and again is not hashed again.
  const T &FindHashed(const Key &key, uint32_t hash) const
  {
    if (_count <= 0)
      return Null();
    const Container &bucket = _table[int32_t(hash % uint32_t(_tableCount))];
    for (const T &item : bucket)
      if (Traits::CmpKey(Traits::GetKey(item), key) == 0)
        return item;
    return Null();
  }

  // Whether slot is the shared empty slot that lookups answer when nothing is found.
  static bool IsNull(const T &slot) { return &slot == &Null(); }
  // Whether slot is an element.
  static bool NotNull(const T &slot) { return &slot != &Null(); }

  // Adds item, or replaces the element with the same name; returns the bucket index, or -1
  // when the map has no buckets to put it in.
  int32_t Insert(const T &item)
  {
    const Key &key = Traits::GetKey(item);
    if (_count > 0)
    {
      Container &bucket = _table[Bucket(key)];
      for (T &slot : bucket)
        if (Traits::CmpKey(Traits::GetKey(slot), key) == 0)
        {
          slot = item;
          return Bucket(key);
        }
    }
    Reserve(int64_t(_count) + 1);
    if (_table.Size() == 0)
    {
      if (_tableCount <= 0)
        return -1;
      _table.Resize(_tableCount);
    }
    int32_t index = Bucket(key);
    AddToBucket(_table[index], item);
    _count++;
    return index;
  }
  // Removes the element named key; true when there was one. Removing the last element
  // frees the table and sets the bucket count back to 15.
  bool Remove(const Key &key)
  {
    if (_count <= 0)
      return false;
    Container &bucket = _table[Bucket(key)];
    for (int32_t i = 0; i < bucket.Size(); i++)
    {
      if (Traits::CmpKey(Traits::GetKey(bucket[i]), key) != 0)
        continue;
      bucket.Delete(i);
      if (--_count == 0)
        Clear(true);
      return true;
    }
    return false;
  }
  // Sets the bucket count to n (at least 1), moving the elements to their new buckets.
  void Rehash(int32_t n)
  {
    if (n < 1)
      n = 1;
    if (_table.Size() > 0)
    {
      AutoArray<Container, Allocator> table;
      table.Resize(n);
      for (Container &bucket : _table)
        for (T &item : bucket)
          AddToBucket(table[int32_t(Traits::CalculateHashValue(Traits::GetKey(item), n))], std::move(item));
      _table = std::move(table);
    }
    _tableCount = n;
  }
  // Grows the bucket count ahead for n elements: while 16 per bucket cannot hold them, b
  // buckets become 2b + 1 (15, 31, 63, ...). Only the count changes while there is no table.
  void Reserve(int64_t n)
  {
    if (16 * int64_t(_tableCount) >= n)
      return;
    int64_t b = _tableCount > 0 ? _tableCount : 0;
    while (16 * b < n && b < INT32_MAX / 2)
      b = 2 * (b + 1) - 1;
    Rehash(int32_t(b));
  }
  // Destroys every element and frees the table; with reset the bucket count becomes 15.
  void Clear(bool reset = false)
  {
    _table.Clear();
    _count = 0;
    if (reset)
      _tableCount = DefaultBucketCount;
  }
  // Sets the capacity of every bucket to its element count.
  void Compact()
  {
    for (Container &bucket : _table)
      bucket.Realloc(bucket.Size());
  }
  // Calls func(element) for every element, bucket by bucket. A call that changes the bucket
  // count starts the visit again from the first bucket; one that changes the size of the
  // bucket being visited starts that bucket again.
  template <class Func> void ForEach(Func &&func)
  {
    int32_t b = 0;
    while (b < _tableCount && _table.Size() > 0)
    {
      bool restart = false;
      for (int32_t i = 0; i < _table[b].Size();)
      {
        int32_t buckets = _tableCount;
        int32_t size = _table[b].Size();
        func(_table[b][i]);
        if (_table.Size() == 0)
          return;
        if (_tableCount != buckets)
        {
          restart = true;
          break;
        }
        i = _table[b].Size() != size ? 0 : i + 1;
      }
      b = restart ? 0 : b + 1;
    }
  }

  // Number of elements.
  int32_t ItemCount() const { return _count; }
  // Number of buckets.
  int32_t BucketCount() const { return _tableCount; }
  // Whether the bucket table is allocated.
  bool HasTable() const { return _table.Size() > 0; }

private:
  static const T &Null()
  {
    static const NoDestroy<T> null{};
    return null._value;
  }
  int32_t Bucket(const Key &key) const { return int32_t(Traits::CalculateHashValue(key, _tableCount)); }
  // Appends to a bucket whose capacity starts at 1 and doubles, so buckets stay small.
  template <class U> static void AddToBucket(Container &bucket, U &&item)
  {
    if (bucket.Size() >= bucket.MaxSize())
      bucket.Realloc(bucket.MaxSize() > 0 ? 2 * bucket.MaxSize() : 1);
    bucket.Add(std::forward<U>(item));
  }
};

// The first of 24 primes from 5 to 66507787 that is not below n; the largest for any n above.
int32_t GetHashTableSize(int32_t n);
