// RefString, the program's immutable text: a handle to one counted block (RefStringData), so
// copying a string copies a pointer. The null handle is the empty string.
#pragma once

#include "core/RefCount.h"
#include "core/StringFunctions.h"

#include <cstddef>
#include <cstdint>

// One heap block: the reference count, the buffer size (characters plus the NUL), then the
// characters and the NUL. A new block starts at count 0; the release to 0 frees it.
class RefStringData : public RefCountBaseT<true>
{
  int32_t _size; // characters plus the terminating NUL

  explicit RefStringData(int32_t size) : _size(size) {}

public:
  RefStringData(const RefStringData &) = delete;
  RefStringData &operator=(const RefStringData &) = delete;

  // A new block of length characters copied from text (length > 0), followed by a NUL.
  static RefStringData *New(const char *text, size_t length);
  // A new block of length characters left for the caller to fill, followed by a NUL.
  static RefStringData *New(size_t length);

  // Adds one reference; returns the new count.
  int32_t AddRef() const { return IncRef(); }
  // Drops one reference; frees the block at 0. Returns the new count.
  int32_t Release() const;

  // The characters, ending with a NUL.
  char *Data() { return reinterpret_cast<char *>(this + 1); }
  const char *Data() const { return reinterpret_cast<const char *>(this + 1); }
  // Number of characters.
  int32_t GetLength() const { return _size - 1; }
};

// An immutable counted string. Built from null or "" it is the null handle, which reads "".
class RefString
{
  Ref<RefStringData> _data;

public:
  using RelocatableTag = void; // one handle, nothing points at it

  constexpr RefString() = default;
  // A copy of text; null or "" gives the null handle.
  RefString(const char *text);

  // The first n characters of text (fewer when text ends before); null, "" or n <= 0 gives
  // the null handle.
  static RefString FromChars(const char *text, int32_t n);
  // A string sharing block (null gives the null handle).
  static RefString FromBlock(RefStringData *block);

  // The characters; "" for the null handle.
  const char *Text() const { return _data ? _data->Data() : ""; }
  // The name under which maps keep the string.
  const char *GetKey() const { return Text(); }
  // Number of characters.
  int32_t GetLength() const { return _data ? _data->GetLength() : 0; }
  // Whether the string is empty (the null handle).
  bool IsEmpty() const { return _data.IsNull(); }
  // The block, or null.
  RefStringData *GetBlock() const { return _data.GetRef(); }
  // Releases the block and leaves the null handle.
  void Free() { _data.Free(); }

  // Exact comparison of the characters.
  friend bool operator==(const RefString &a, const RefString &b);
  friend bool operator==(const RefString &a, const char *b);
};

// A new string of a followed by b; an empty side gives the other string itself.
RefString operator+(const RefString &a, const RefString &b);
RefString operator+(const RefString &a, const char *b);

// Whether the string holds no ASCII capital A-Z (the rule for bank entry names).
inline bool IsLowerCase(const RefString &text) { return IsLowerCaseText(text.Text()); }
