// Diagnostic counters: StatisticsByName counts under text names or short byte keys and writes
// sorted reports, StatisticsById counts under pairs of numbers, StatisticsWindow keeps the
// minimum, maximum and total of the values of a window. Each object belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Counters under text names (at most MaxNameLength bytes; longer names are cut) or byte keys
// (at most MaxKeyLength bytes; longer keys are cut). The entries live on the platform heap
// (malloc, not the memory object) in an array that grows as AutoArray does; when the heap has
// no room for more, the add is refused with the line "StatisticsByName buffer too small".
class StatisticsByName
{
public:
  // Longest text name kept; a longer one counts under its first MaxNameLength bytes.
  static constexpr int32_t MaxNameLength = 111;
  // Longest byte key kept; a longer one counts under its first MaxKeyLength bytes.
  static constexpr int32_t MaxKeyLength = 112;

  // Called per reported entry with its name or key bytes, their length and its value.
  using EntryFunction = void (*)(const char *key, int32_t length, int32_t value);
  // The same with the caller's context passed first.
  using EntryContextFunction = void (*)(void *context, const char *key, int32_t length, int32_t value);

  // No entries, divisor 0.
  StatisticsByName() = default;
  // Frees the entries.
  ~StatisticsByName();
  StatisticsByName(const StatisticsByName &) = delete;
  StatisticsByName &operator=(const StatisticsByName &) = delete;

  // Adds amount to the counter of name (cut to MaxNameLength bytes), starting a new counter
  // at 0. A null name is refused with a log line.
  void Add(const char *name, int32_t amount);
  // Adds amount to the counter of the byte key of length bytes (cut to MaxKeyLength). A
  // negative length, or null bytes with a length, is refused with a log line. Byte keys
  // and text names never share a counter, not even a key of length 0 and the empty name.
  void AddData(const void *bytes, int32_t length, int32_t amount);
  // Adds n to the divisor that reports divide every counter by (averages per sample).
  void AddSamples(int32_t n);
  // Sets a divisor of 0 or below to 1 and sorts: by name ascending (byte-wise), or by
  // counter descending with equal counters by name ascending.
  void Sort(bool byName);
  // Writes one line "%32s: %6d\r\n" (name right-aligned in 32 columns, counter / divisor)
  // for each entry whose value reaches minimum, sorted as Sort (byName); byte keys print an
  // empty name. No entries write nothing. Stream is any output stream with
  // Write(const void *data, size_t n), such as the file system's QOStream.
  template <class Stream> void Report(Stream &out, int32_t minimum, bool byName)
  {
    ReportLines([](void *context, const char *line, int32_t length)
                { static_cast<Stream *>(context)->Write(line, size_t(length)); },
                &out, minimum, byName);
  }
  // Sorts as Sort (byName) and calls function with the key bytes (the name without its
  // NUL, or the byte key), their length and counter / divisor for each entry whose value
  // reaches minimum.
  void ForEach(EntryFunction function, int32_t minimum, bool byName);
  void ForEach(EntryContextFunction function, void *context, int32_t minimum, bool byName);
  // Frees the entries and sets the divisor to 0.
  void Clear();

private:
  // Bytes of an entry's key area: a NUL-terminated name, or a byte key stored as a 32-bit
  // zero (so it reads as the empty name), the 32-bit key length and the key bytes.
  static constexpr int32_t KeyAreaSize = 124;
  // Offset of the bytes of a byte key in the key area.
  static constexpr int32_t KeyBytesOffset = 8;
  static_assert(KeyBytesOffset + MaxKeyLength <= KeyAreaSize && MaxNameLength < KeyAreaSize);

  struct Entry
  {
    char _key[KeyAreaSize]; // the name or the byte key, as above
    int32_t _counter;       // the sum of the amounts added
    bool _byteKey;          // whether _key holds a byte key (an empty name does not)
  };

  // Called per report line with the caller's context, the text and its length.
  using LineFunction = void (*)(void *context, const char *line, int32_t length);

  // The entry whose key area begins with the size bytes of key and whose kind is byteKey,
  // appended with counter 0 when there is none; null when the array cannot grow.
  Entry *FindOrAppend(const char *key, int32_t size, bool byteKey);
  // Sets a divisor of 0 or below to 1 and sorts; the divisor to use.
  int32_t SortForReport(bool byName);
  // Sorts as Sort (byName) and calls visit (entry, counter / divisor) for each entry whose
  // value reaches minimum.
  template <class Visit> void VisitEntries(int32_t minimum, bool byName, Visit visit);
  // Writes the report lines through function.
  void ReportLines(LineFunction function, void *context, int32_t minimum, bool byName);

  Entry *_entries = nullptr; // the entries, _count of them, room for _capacity
  int32_t _count = 0;        // entries in use
  int32_t _capacity = 0;     // entries the storage holds
  int32_t _divisor = 0;      // what reports divide by; 0 or below is taken as 1
};

// Counters under pairs of 32-bit numbers, kept in ascending order of (first, second) for a
// bisection search. Storage and refusal as StatisticsByName ("StatisticsById buffer too small").
class StatisticsById
{
public:
  // Called per reported entry with its numbers and counter / divisor.
  using EntryFunction = void (*)(int32_t first, int32_t second, int32_t value);
  // The same with the caller's context passed first.
  using EntryContextFunction = void (*)(void *context, int32_t first, int32_t second, int32_t value);

  // No entries, divisor 0.
  StatisticsById() = default;
  // Frees the entries.
  ~StatisticsById();
  StatisticsById(const StatisticsById &) = delete;
  StatisticsById &operator=(const StatisticsById &) = delete;

  // Adds amount to the counter of (first, second), inserting a new counter at 0 in key
  // order. Entries left in value order by Report or Sort are put back in key order first.
  void Add(int32_t first, int32_t second, int32_t amount);
  // Adds n to the divisor.
  void AddSamples(int32_t n);
  // Sets a divisor of 0 or below to 1 and sorts: by (first, second) ascending, or by counter
  // descending.
  void Sort(bool byKey);
  // Sorts by counter descending and calls function with (first, second, counter / divisor)
  // for each entry whose counter (before dividing) reaches minimum.
  void Report(EntryFunction function, int32_t minimum);
  void Report(EntryContextFunction function, void *context, int32_t minimum);
  // Frees the entries and sets the divisor to 0.
  void Clear();

private:
  struct Entry
  {
    int32_t _first;   // first number of the key
    int32_t _second;  // second number of the key
    int32_t _counter; // the sum of the amounts added
  };

  Entry *_entries = nullptr; // the entries, _count of them, room for _capacity
  int32_t _count = 0;        // entries in use
  int32_t _capacity = 0;     // entries the storage holds
  int32_t _divisor = 0;      // what reports divide by; 0 or below is taken as 1
  bool _keyOrder = true;     // whether the entries are in key order, as Add needs
};

// Minimum, maximum and total of the values added since the window began; when the added
// weights reach the window size the window starts over (its values are discarded).
class StatisticsWindow
{
public:
  // An empty window of windowSize units of weight.
  explicit StatisticsWindow(int32_t windowSize);

  // Starts the window over: minimum 2147483647, maximum -2147483648, total and weight 0.
  void Reset();
  // Takes value into minimum, maximum and total and weight into the weight sum; starts the
  // window over when the weight sum reaches the window size. Sums stop at the int32 limits.
  void Add(int32_t value, int32_t weight);

  // The smallest value of the window (2147483647 when none).
  int32_t GetMinimum() const { return _minimum; }
  // The largest value of the window (-2147483648 when none).
  int32_t GetMaximum() const { return _maximum; }
  // The sum of the values of the window.
  int32_t GetTotal() const { return _total; }
  // The sum of the weights of the window.
  int32_t GetWeight() const { return _weight; }

private:
  int32_t _minimum;    // smallest value so far
  int32_t _maximum;    // largest value so far
  int32_t _total;      // sum of the values
  int32_t _weight;     // sum of the weights
  int32_t _windowSize; // weight sum at which the window starts over
};
