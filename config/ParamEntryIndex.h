// The name index of a large config class: a hash map from entry name to position in the
// class's entry list, with names compared without regard to ASCII case, as the linear search
// compares them.
#pragma once

#include "core/InternedString.h"
#include "core/MapStringToClass.h"

#include <cstdint>

// The interface of a name index.
class IParamEntryIndex
{
public:
  virtual ~IParamEntryIndex() = default;

  // The position stored for name, or -1.
  virtual int32_t Find(const char *name) const = 0;
  // Removes name; false when it is not held.
  virtual bool Remove(const char *name) = 0;
  // Adds name at position. A name already held keeps its first position, so an index finds
  // the first of two entries with one name, as the linear search does.
  virtual void Add(const InternedString &name, int32_t position) = 0;
};

// One name and its position.
struct ParamEntryIndexItem
{
  using RelocatableTag = void; // a handle and an integer

  InternedString _name;
  int32_t _position = -1;

  const char *GetKey() const { return _name.Text(); }
};

// The hash-map index: buckets of (name, position) pairs; 15 buckets while empty, grown so
// that buckets hold 16 names on average or fewer.
class ParamEntryIndex : public IParamEntryIndex
{
  MapStringToClass<ParamEntryIndexItem, AutoArray<ParamEntryIndexItem>, MapClassTraitsNoCase<ParamEntryIndexItem>> _map;

public:
  static void *operator new(size_t size);
  static void operator delete(void *mem);

  // Makes room for count names: the bucket count grows 15, 31, 63 ... until 16 per bucket
  // hold them.
  void Reserve(int32_t count);
  // Shrinks every bucket to the pairs it holds.
  void Compact() { _map.Compact(); }

  int32_t Find(const char *name) const override { return _map.Find(name)._position; }
  bool Remove(const char *name) override { return _map.Remove(name); }
  void Add(const InternedString &name, int32_t position) override;

  // Number of names held.
  int32_t ItemCount() const { return _map.ItemCount(); }
  // Number of buckets.
  int32_t BucketCount() const { return _map.BucketCount(); }
};
