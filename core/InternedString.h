// Interned strings: equal texts share one RefString block through a global table, so names
// compared very often compare by pointer. InternedString compares texts exactly,
// InternedStringCI without regard to ASCII case (texts share the form interned first).
// Interning and releasing happen on the main thread only; debug builds assert it.
#pragma once

#include "core/MapStringToClass.h"
#include "core/RefString.h"

#include <cassert>

// The interning tables: a block held by n interned strings has count n + 1. Both start with
// 15 buckets and hold "" as a null handle from start-up on.
using InternedStringTableType = MapStringToClass<RefString>;
using InternedStringTableCIType = MapStringToClass<RefString, AutoArray<RefString>, MapClassTraitsNoCase<RefString>>;
InternedStringTableType &GetInternedStringTable();
InternedStringTableCIType &GetInternedStringTableCI();

// Grows the exact table so that it holds count strings at 16 per bucket: when it has fewer
// buckets, the bucket count doubles (from b to 2b + 1) until it has enough, and the table
// is rehashed. Main thread only.
void ReserveInternedStringTable(int32_t count);

// Whether the calling thread may intern and release interned strings (the thread that ran
// the static initialisation, which is the main thread).
bool IsInterningThread();

// An interned string over the table that Policy gives (Policy::Table()).
template <class Policy> class InternedStringT
{
  RefString _string; // the table's block, or null for ""

public:
  using RelocatableTag = void; // one handle, nothing points at it

  constexpr InternedStringT() = default;
  // The table's block for text, inserted when absent; null text or "" gives the null handle.
  InternedStringT(const char *text) { Assign(text); }
  // Shares the other string's block (already in the table).
  InternedStringT(const InternedStringT &other) : _string(other._string) {}
  InternedStringT(InternedStringT &&other) noexcept : _string(static_cast<RefString &&>(other._string)) {}
  InternedStringT &operator=(const InternedStringT &other)
  {
    if (this != &other && _string.GetBlock() != other._string.GetBlock())
    {
      RefString keep = other._string;
      Release();
      _string = static_cast<RefString &&>(keep); // moved: one count change per copy
    }
    return *this;
  }
  InternedStringT &operator=(InternedStringT &&other) noexcept
  {
    if (this != &other)
    {
      Release();
      _string = static_cast<RefString &&>(other._string);
    }
    return *this;
  }
  InternedStringT &operator=(const char *text)
  {
    Assign(text);
    return *this;
  }
  ~InternedStringT() { Release(); }

  // Makes the handle share the table's block for text (inserting text when absent).
  void Assign(const char *text)
  {
    RefString block = text ? Policy::Intern(text, nullptr) : RefString();
    Release();
    _string = static_cast<RefString &&>(block);
  }
  // Makes the handle share the table's block for the other string's text; when the text is
  // absent, the other string's own block goes into the table.
  void Assign(const RefString &other)
  {
    RefString block = Policy::Intern(other.Text(), &other);
    Release();
    _string = static_cast<RefString &&>(block);
  }
  // Leaves the null handle. When only the table and this handle hold the block, the text
  // leaves the table first, so the block is freed.
  void Release()
  {
    if (RefStringData *block = _string.GetBlock())
    {
      // The count is read without a lock: only the main thread interns and releases.
      assert(IsInterningThread() && "interned strings are used on the main thread only");
      if (block->RefCounter() == 2)
        Policy::Unintern(block);
      _string.Free();
    }
  }

  // The characters; "" for the null handle.
  const char *Text() const { return _string.Text(); }
  // The name under which maps keep the string.
  const char *GetKey() const { return _string.Text(); }
  // Number of characters.
  int32_t GetLength() const { return _string.GetLength(); }
  // Whether the string is empty.
  bool IsEmpty() const { return _string.IsEmpty(); }
  // The string as a plain RefString.
  const RefString &GetString() const { return _string; }
  operator const RefString &() const { return _string; }

  // Interned strings of one kind are equal exactly when they share the block.
  friend bool operator==(const InternedStringT &a, const InternedStringT &b)
  {
    return a._string.GetBlock() == b._string.GetBlock();
  }
};

// Interning against the table TableType returned by GetTable.
template <class TableType, TableType &(*GetTable)()> struct InternedStringPolicy
{
  // The table's block for text; when absent, source (or a new copy of text) is inserted.
  static RefString Intern(const char *text, const RefString *source);
  // Removes block from the table when the table holds it.
  static void Unintern(RefStringData *block);
};

// An interned string compared exactly.
class InternedString : public InternedStringT<InternedStringPolicy<InternedStringTableType, GetInternedStringTable>>
{
public:
  using InternedStringT::InternedStringT;
  using InternedStringT::operator=;
};

// An interned string compared without regard to ASCII case; it reads as the form of its
// text that was interned first.
class InternedStringCI
    : public InternedStringT<InternedStringPolicy<InternedStringTableCIType, GetInternedStringTableCI>>
{
public:
  using InternedStringT::InternedStringT;
  using InternedStringT::operator=;
};
