#include "core/Statistics.h"

#include "core/AppFrameFunctions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// a + b, held at the int32 limits instead of overflowing.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
  int32_t sum;
  if (!__builtin_add_overflow(a, b, &sum))
    return sum;
  return b > 0 ? INT32_MAX : INT32_MIN;
}

// Makes room for one more of count entries: a new block from the platform heap with the
// growable-array capacity step (32 below 64, otherwise half), the entries copied over.
// False, with the line "<owner> buffer too small", when the heap gives no block.
template <class T> bool GrowEntries(T *&entries, int32_t count, int32_t &capacity, const char *owner)
{
  if (count < capacity)
    return true;
  int64_t wanted = int64_t(capacity) + (capacity < 64 ? 32 : capacity / 2);
  if (wanted > INT32_MAX)
    wanted = INT32_MAX;
  T *block = wanted > count ? static_cast<T *>(std::malloc(size_t(wanted) * sizeof(T))) : nullptr;
  if (!block)
  {
    LogLine("%s buffer too small", owner);
    return false;
  }
  if (count > 0)
    std::memcpy(block, entries, size_t(count) * sizeof(T));
  std::free(entries);
  entries = block;
  capacity = int32_t(wanted);
  return true;
}

// Frees the entries of a counter table.
template <class T> void FreeEntries(T *&entries, int32_t &count, int32_t &capacity, int32_t &divisor)
{
  std::free(entries);
  entries = nullptr;
  count = 0;
  capacity = 0;
  divisor = 0;
}

// Sets a divisor of 0 or below to 1; returns it.
int32_t UsableDivisor(int32_t &divisor)
{
  if (divisor <= 0)
    divisor = 1;
  return divisor;
}

} // namespace

StatisticsByName::~StatisticsByName()
{
  std::free(_entries);
}

void StatisticsByName::Add(const char *name, int32_t amount)
{
  if (!name)
  {
    LogLine("%s", "StatisticsByName: counter without a name refused");
    return;
  }
  Entry *entry = FindOrAppend(name, int32_t(strnlen(name, MaxNameLength)), false);
  if (entry)
    entry->_counter = SaturatingAdd(entry->_counter, amount);
}

void StatisticsByName::AddData(const void *bytes, int32_t length, int32_t amount)
{
  if (length < 0 || (!bytes && length > 0))
  {
    LogLine("StatisticsByName: byte key of length %d refused", length);
    return;
  }
  // The key area as stored: a zero word, the length, the bytes.
  char key[KeyAreaSize] = {};
  uint32_t keyLength = uint32_t(std::min(length, MaxKeyLength));
  std::memcpy(key + 4, &keyLength, sizeof keyLength);
  if (keyLength > 0)
    std::memcpy(key + KeyBytesOffset, bytes, keyLength);
  Entry *entry = FindOrAppend(key, KeyBytesOffset + int32_t(keyLength), true);
  if (entry)
    entry->_counter = SaturatingAdd(entry->_counter, amount);
}

void StatisticsByName::AddSamples(int32_t n)
{
  _divisor = SaturatingAdd(_divisor, n);
}

void StatisticsByName::Sort(bool byName)
{
  SortForReport(byName);
}

void StatisticsByName::ForEach(EntryFunction function, int32_t minimum, bool byName)
{
  ForEach([](void *context, const char *key, int32_t length, int32_t value)
          { (*static_cast<EntryFunction *>(context))(key, length, value); },
          &function, minimum, byName);
}

void StatisticsByName::ForEach(EntryContextFunction function, void *context, int32_t minimum, bool byName)
{
  VisitEntries(minimum, byName,
               [&](const Entry &entry, int32_t value)
               {
                 if (entry._byteKey)
                 {
                   uint32_t length;
                   std::memcpy(&length, entry._key + 4, sizeof length);
                   function(context, entry._key + KeyBytesOffset, int32_t(length), value);
                 }
                 else
                   function(context, entry._key, int32_t(std::strlen(entry._key)), value);
               });
}

void StatisticsByName::Clear()
{
  FreeEntries(_entries, _count, _capacity, _divisor);
}

StatisticsByName::Entry *StatisticsByName::FindOrAppend(const char *key, int32_t size, bool byteKey)
{
  // A name matches when its bytes and the NUL after them match; a byte key when the zero
  // word, the length and the bytes match.
  for (int32_t i = 0; i < _count; i++)
  {
    Entry &entry = _entries[i];
    if (entry._byteKey == byteKey && std::memcmp(entry._key, key, size) == 0 &&
        (byteKey || entry._key[size] == 0))
      return &entry;
  }
  if (!GrowEntries(_entries, _count, _capacity, "StatisticsByName"))
    return nullptr;
  Entry &entry = _entries[_count++];
  std::memset(entry._key, 0, sizeof entry._key);
  std::memcpy(entry._key, key, size_t(size));
  entry._counter = 0;
  entry._byteKey = byteKey;
  return &entry;
}

int32_t StatisticsByName::SortForReport(bool byName)
{
  int32_t divisor = UsableDivisor(_divisor);
  if (byName)
    std::sort(_entries, _entries + _count,
              [](const Entry &a, const Entry &b) { return std::strcmp(a._key, b._key) < 0; });
  else
    std::sort(_entries, _entries + _count,
              [](const Entry &a, const Entry &b)
              {
                if (a._counter != b._counter)
                  return a._counter > b._counter;
                return std::strcmp(a._key, b._key) < 0;
              });
  return divisor;
}

template <class Visit> void StatisticsByName::VisitEntries(int32_t minimum, bool byName, Visit visit)
{
  int32_t divisor = SortForReport(byName);
  for (int32_t i = 0; i < _count; i++)
  {
    int32_t value = _entries[i]._counter / divisor;
    if (value >= minimum)
      visit(_entries[i], value);
  }
}

void StatisticsByName::ReportLines(LineFunction function, void *context, int32_t minimum, bool byName)
{
  if (_count == 0)
    return;
  VisitEntries(minimum, byName,
               [&](const Entry &entry, int32_t value)
               {
                 // A name of at most 111 bytes, ": ", sign and 10 digits, CR LF: always fits.
                 char line[KeyAreaSize + 32];
                 int length = std::snprintf(line, sizeof line, "%32s: %6d\r\n", entry._key, value);
                 function(context, line, length);
               });
}

StatisticsById::~StatisticsById()
{
  std::free(_entries);
}

void StatisticsById::Add(int32_t first, int32_t second, int32_t amount)
{
  if (!_keyOrder)
    Sort(true);
  // The first position whose key is not below (first, second).
  int32_t low = 0;
  int32_t high = _count;
  while (low < high)
  {
    int32_t middle = low + (high - low) / 2;
    const Entry &entry = _entries[middle];
    if (entry._first < first || (entry._first == first && entry._second < second))
      low = middle + 1;
    else
      high = middle;
  }
  if (low == _count || _entries[low]._first != first || _entries[low]._second != second)
  {
    if (!GrowEntries(_entries, _count, _capacity, "StatisticsById"))
      return;
    std::memmove(_entries + low + 1, _entries + low, size_t(_count - low) * sizeof(Entry));
    _entries[low] = Entry{first, second, 0};
    _count++;
  }
  _entries[low]._counter = SaturatingAdd(_entries[low]._counter, amount);
}

void StatisticsById::AddSamples(int32_t n)
{
  _divisor = SaturatingAdd(_divisor, n);
}

void StatisticsById::Sort(bool byKey)
{
  UsableDivisor(_divisor);
  if (byKey)
    std::sort(_entries, _entries + _count,
              [](const Entry &a, const Entry &b)
              { return a._first != b._first ? a._first < b._first : a._second < b._second; });
  else
    std::sort(_entries, _entries + _count, [](const Entry &a, const Entry &b) { return a._counter > b._counter; });
  _keyOrder = byKey;
}

void StatisticsById::Report(EntryFunction function, int32_t minimum)
{
  Report([](void *context, int32_t first, int32_t second, int32_t value)
         { (*static_cast<EntryFunction *>(context))(first, second, value); },
         &function, minimum);
}

void StatisticsById::Report(EntryContextFunction function, void *context, int32_t minimum)
{
  Sort(false);
  for (int32_t i = 0; i < _count; i++)
  {
    const Entry &entry = _entries[i];
    if (entry._counter >= minimum)
      function(context, entry._first, entry._second, entry._counter / _divisor);
  }
}

void StatisticsById::Clear()
{
  FreeEntries(_entries, _count, _capacity, _divisor);
  _keyOrder = true;
}

StatisticsWindow::StatisticsWindow(int32_t windowSize) : _windowSize(windowSize)
{
  Reset();
}

void StatisticsWindow::Reset()
{
  _minimum = INT32_MAX;
  _maximum = INT32_MIN;
  _total = 0;
  _weight = 0;
}

void StatisticsWindow::Add(int32_t value, int32_t weight)
{
  _minimum = std::min(_minimum, value);
  _maximum = std::max(_maximum, value);
  _total = SaturatingAdd(_total, value);
  _weight = SaturatingAdd(_weight, weight);
  if (_weight >= _windowSize)
    Reset();
}
