// CondensedArray: a per-vertex array of 32-bit elements that holds a run of equal elements
// as one value and a count, so levels whose normals, clip flags or texture coordinates are
// all alike cost one word. Serialized in the binarized model file in either form.
#pragma once

#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "files/SerializeBinStream.h"
#include "files/LSError.h"
#include "files/QIStream.h"

#include <cstdint>

// Most elements a stored array may announce: a level addresses at most 65536 vertices, so
// anything far beyond that is damaged data and is refused before it is allocated.
inline constexpr int32_t MaxCondensedElements = 1 << 20;

template <class T> class CondensedArray
{
  static_assert(sizeof(T) == 4, "condensed arrays hold 32-bit elements");

  AutoArray<T> _data;         // the elements of the expanded form; empty when condensed
  T _value{};                 // the element of the condensed form, read past the data
  int32_t _condensedCount = 0; // elements the condensed form stands for; 0 when expanded

public:
  using RelocatableTag = void;

  // Elements represented (data plus condensed run).
  int32_t Size() const { return _data.Size() + _condensedCount; }
  // Elements stored as data.
  int32_t DataSize() const { return _data.Size(); }
  // Elements the condensed form stands for (0 when expanded).
  int32_t CondensedCount() const { return _condensedCount; }
  // Whether the array is in the condensed form.
  bool IsCondensed() const { return _condensedCount > 0; }
  // The value of the condensed form (also read for any index past the data).
  const T &Value() const { return _value; }
  // Element i: data[i] below the data count, otherwise the condensed value.
  const T &Get(int32_t i) const { return i >= 0 && i < _data.Size() ? _data[i] : _value; }
  const T &operator[](int32_t i) const { return Get(i); }
  // Writable element of the expanded form (i below DataSize()).
  T &Set(int32_t i) { return _data[i]; }
  // The element storage of the expanded form.
  const T *Data() const { return _data.Data(); }
  T *Data() { return _data.Data(); }
  // Capacity of the expanded storage.
  int32_t MaxSize() const { return _data.MaxSize(); }

  // Stores n elements all equal to value in the condensed form; the data is freed.
  void SetCondensed(const T &value, int32_t n)
  {
    T kept = value; // value may be an element of the data freed below
    _data.Clear();
    _value = kept;
    _condensedCount = n > 0 ? n : 0;
  }
  // When every element equals the first (or there is one), keeps only the value and count.
  void Condense()
  {
    int32_t n = _data.Size();
    if (n == 0)
      return;
    for (int32_t i = 1; i < n; i++)
      if (!(_data[i] == _data[0]))
        return;
    SetCondensed(_data[0], n);
  }
  // Turns the condensed form into data: the value repeated condensed-count times.
  void Expand()
  {
    if (_condensedCount <= 0)
      return;
    int32_t n = _condensedCount;
    _data.Realloc(n);
    _data.Resize(n);
    for (int32_t i = 0; i < n; i++)
      _data[i] = _value;
    _condensedCount = 0;
  }
  // Sets the element count to n: a condensed (or empty) array changes only its condensed
  // count; an expanded one resizes its data (new elements take the condensed value).
  void Resize(int32_t n)
  {
    if (n < 0)
      n = 0;
    if (_condensedCount > 0 || _data.Size() == 0)
    {
      _condensedCount = n;
      return;
    }
    int32_t old = _data.Size();
    _data.Resize(n);
    for (int32_t i = old; i < n; i++)
      _data[i] = _value;
  }
  // Gives the expanded storage exactly n elements of room (cuts the count when below).
  void Realloc(int32_t n) { _data.Realloc(n); }
  // Raises the expanded storage to at least n elements of room.
  void Reserve(int32_t n)
  {
    if (_data.MaxSize() < n)
      _data.Realloc(n);
  }
  // Shrinks the expanded storage to the element count.
  void Compact() { _data.Realloc(_data.Size()); }
  // Appends an element; the condensed form is expanded first. Returns its index.
  int32_t Add(const T &item)
  {
    Expand();
    return _data.Add(item);
  }
  // Frees everything: no element, value kept.
  void Clear()
  {
    _data.Clear();
    _condensedCount = 0;
  }
  // Bytes of the element storage.
  int32_t MemoryUsed() const { return _data.MaxSize() * int32_t(sizeof(T)); }

  // Loads or saves the array: an int32 element count, a byte 1 for the condensed form and 0
  // otherwise, then the value or the elements as one block (compression allowed). A count
  // beyond MaxCondensedElements or a short read fails the load: the array is left empty,
  // the stream's error is set and false is answered.
  bool Serialize(SerializeBinStream &stream)
  {
    if (stream.IsSaving())
    {
      int32_t count = Size();
      uint8_t condensed = IsCondensed() ? 1 : 0;
      stream.Transfer(count);
      stream.TransferBinary(&condensed, 1);
      if (condensed)
        stream.TransferBinary(&_value, sizeof(T));
      else
        stream.TransferBinary(_data.Data(), uint32_t(_data.Size()) * uint32_t(sizeof(T)), true);
      return true;
    }
    Clear();
    int32_t count = -1;
    uint8_t condensed = 0;
    stream.Transfer(count);
    stream.TransferBinary(&condensed, 1);
    if (!LoadOk(stream) || count < 0 || count > MaxCondensedElements)
      return Fail(stream, count);
    if (condensed)
    {
      T value{};
      stream.TransferBinary(&value, sizeof(T));
      if (!LoadOk(stream))
        return Fail(stream, count);
      SetCondensed(value, count);
      return true;
    }
    _data.Realloc(count);
    _data.Resize(count);
    stream.TransferBinary(_data.Data(), uint32_t(count) * uint32_t(sizeof(T)), true);
    if (!LoadOk(stream))
      return Fail(stream, count);
    return true;
  }

private:
  static bool LoadOk(SerializeBinStream &stream)
  {
    const QIStream *in = stream.GetLoadStream();
    return stream.GetError() == 0 && in && !in->Fail() && !in->Eof();
  }
  bool Fail(SerializeBinStream &stream, int32_t count)
  {
    Clear();
    LogLine("Bad condensed array of %d elements", int(count));
    if (stream.GetError() == 0)
      stream.SetError(LSUnsupportedFormat);
    return false;
  }
};
