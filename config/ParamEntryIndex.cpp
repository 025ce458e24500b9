#include "config/ParamEntryIndex.h"

#include "core/MemFunctions.h"

void *ParamEntryIndex::operator new(size_t size) { return MemAllocChecked(size); }

void ParamEntryIndex::operator delete(void *mem) { GMemFunctions->Delete(mem); }

void ParamEntryIndex::Reserve(int32_t count)
{
  int32_t buckets = _map.BucketCount();
  while (16 * int64_t(buckets) < count)
    buckets = 2 * (buckets + 1) - 1;
  if (buckets != _map.BucketCount())
    _map.Rehash(buckets);
}

void ParamEntryIndex::Add(const InternedString &name, int32_t position)
{
  if (decltype(_map)::NotNull(_map.Find(name.Text())))
    return;
  ParamEntryIndexItem item;
  item._name = name;
  item._position = position;
  _map.Insert(item);
}
