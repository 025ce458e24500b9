#include "core/InternedString.h"

#include <cassert>
#include <pthread.h>

namespace
{

// The tables exist from constant initialisation on and are never destroyed, so interned
// strings released during the exit stay safe; their contents are cleared at exit.
constinit NoDestroy<InternedStringTableType> Table;
constinit NoDestroy<InternedStringTableCIType> TableCI;

pthread_t InterningThread;
bool InterningThreadKnown = false;

// Runs before every static object of ordinary priority: records the main thread and
// interns the empty strings; at exit releases them and empties the tables.
struct InternedStringTables
{
  struct ThreadRecord
  {
    ThreadRecord()
    {
      InterningThread = pthread_self();
      InterningThreadKnown = true;
    }
  } _thread;
  InternedString _empty{""};
  InternedStringCI _emptyCI{""};

  ~InternedStringTables()
  {
    _empty.Release();
    _emptyCI.Release();
    Table._value.Clear(true);
    TableCI._value.Clear(true);
  }
};

InternedStringTables Tables __attribute__((init_priority(9000)));

} // namespace

InternedStringTableType &GetInternedStringTable() { return Table._value; }

InternedStringTableCIType &GetInternedStringTableCI() { return TableCI._value; }

void ReserveInternedStringTable(int32_t count)
{
  InternedStringTableType &table = GetInternedStringTable();
  int32_t buckets = table.BucketCount();
  if (16 * int64_t(buckets) >= int64_t(count))
    return;
  while (16 * int64_t(buckets) < int64_t(count))
    buckets = 2 * (buckets + 1) - 1;
  table.Rehash(buckets);
}

bool IsInterningThread() { return !InterningThreadKnown || pthread_equal(pthread_self(), InterningThread); }

template <class TableType, TableType &(*GetTable)()>
RefString InternedStringPolicy<TableType, GetTable>::Intern(const char *text, const RefString *source)
{
  assert(IsInterningThread() && "interned strings are used on the main thread only");
  TableType &table = GetTable();
  const RefString &slot = table.Find(text);
  if (TableType::NotNull(slot))
    return slot;
  RefString block = source ? *source : RefString(text);
  table.Insert(block);
  return block;
}

template <class TableType, TableType &(*GetTable)()>
void InternedStringPolicy<TableType, GetTable>::Unintern(RefStringData *block)
{
  TableType &table = GetTable();
  // Only the table's own block leaves it (a block dropped from the table earlier must not
  // take a newer block with the same text along).
  if (table.Find(block->Data()).GetBlock() == block)
    table.Remove(block->Data());
}

template struct InternedStringPolicy<InternedStringTableType, GetInternedStringTable>;
template struct InternedStringPolicy<InternedStringTableCIType, GetInternedStringTableCI>;
