#include "core/BitMask.h"

#include <algorithm>
#include <cstring>

namespace
{

// The multiple of 32 at or below i (also for negative i).
inline int64_t FloorWord(int64_t i)
{
  return i & ~int64_t(31);
}

// The lowest window start: the smallest int32, itself a multiple of 32.
const int64_t LowestFirst = INT32_MIN;
// The highest window end: the largest multiple of 32 that fits in an int32.
const int64_t HighestEnd = int64_t(BitMask::MaxIndex) + 1;

// Storage for n words from the memory object; null for n <= 0 or when memory runs out.
uint32_t *NewWords(MemFunctions *memory, int32_t n)
{
  return n > 0 ? static_cast<uint32_t *>(memory->New(size_t(n) * sizeof(uint32_t))) : nullptr;
}

// Returns words to the memory object and sets the pointer to null.
void DeleteWords(MemFunctions *memory, uint32_t *&words)
{
  memory->Delete(words);
  words = nullptr;
}

} // namespace

BitMask::BitMask(const BitMask &other) : RefCount()
{
  Copy(other);
}

BitMask &BitMask::operator=(const BitMask &other)
{
  Copy(other);
  return *this;
}

BitMask::~BitMask()
{
  Clear();
}

uint32_t *BitMask::AllocWords(int32_t n)
{
  return NewWords(GMemFunctions, n);
}

void BitMask::FreeWords(uint32_t *&words)
{
  DeleteWords(GMemFunctions, words);
}

void BitMask::Clear()
{
  if (_words)
    FreeWords(_words);
  _nWords = 0;
  _first = 0;
  _end = 0;
}

bool BitMask::Copy(const BitMask &other)
{
  if (&other == this)
    return true;
  Clear();
  if (other._nWords == 0)
    return true;
  uint32_t *words = AllocWords(other._nWords);
  if (!words)
    return false;
  std::memcpy(words, other._words, size_t(other._nWords) * sizeof(uint32_t));
  _words = words;
  _nWords = other._nWords;
  _first = other._first;
  _end = other._end;
  return true;
}

bool BitMask::EnsureBit(int32_t i)
{
  return EnsureSpan(i, i);
}

bool BitMask::EnsureSpan(int32_t low, int32_t high)
{
  if (high > MaxIndex)
    return false;
  int64_t first = FloorWord(low);
  int64_t end = FloorWord(high) + 32;
  if (_nWords > 0)
  {
    first = std::min<int64_t>(first, _first);
    end = std::max<int64_t>(end, _end);
    if (first == _first && end == _end)
      return true;
  }
  if (end - first > MaxWindowBits)
    return false;
  return Reshape(first, static_cast<int32_t>((end - first) / 32));
}

bool BitMask::Reshape(int64_t newFirst, int32_t newWords)
{
  uint32_t *words = AllocWords(newWords);
  if (!words)
    return false;
  std::memset(words, 0, size_t(newWords) * sizeof(uint32_t));
  int64_t newEnd = newFirst + int64_t(newWords) * 32;
  int64_t low = std::max<int64_t>(newFirst, _first);
  int64_t high = std::min<int64_t>(newEnd, _end);
  if (_nWords > 0 && low < high)
    std::memcpy(words + (low - newFirst) / 32, _words + (low - _first) / 32,
                size_t((high - low) / 32) * sizeof(uint32_t));
  if (_words)
    FreeWords(_words);
  _words = words;
  _nWords = newWords;
  _first = static_cast<int32_t>(newFirst);
  _end = static_cast<int32_t>(newEnd);
  return true;
}

void BitMask::PlaceWindow(int64_t newFirst)
{
  int64_t size = int64_t(_nWords) * 32;
  newFirst = std::clamp(newFirst, LowestFirst, HighestEnd - size);
  _first = static_cast<int32_t>(newFirst);
  _end = static_cast<int32_t>(newFirst + size);
}

bool BitMask::SetRange(int32_t start, int32_t n, bool value)
{
  if (n <= 0)
    return true;
  int64_t low = start;
  int64_t high = int64_t(start) + n - 1;
  if (value)
  {
    if (high > MaxIndex || !EnsureSpan(start, static_cast<int32_t>(high)))
      return false;
  }
  else
  {
    low = std::max<int64_t>(low, _first);
    high = std::min<int64_t>(high, int64_t(_end) - 1);
    if (low > high)
      return true;
  }
  // Partial words at both ends take a mask; the words between are filled whole.
  uint32_t a = static_cast<uint32_t>(low - _first);
  uint32_t b = static_cast<uint32_t>(high - _first);
  uint32_t wa = a >> 5, wb = b >> 5;
  uint32_t maskA = ~0u << (a & 31);
  uint32_t maskB = ~0u >> (31 - (b & 31));
  auto apply = [this, value](uint32_t w, uint32_t mask)
  {
    if (value)
      _words[w] |= mask;
    else
      _words[w] &= ~mask;
  };
  if (wa == wb)
  {
    apply(wa, maskA & maskB);
    return true;
  }
  apply(wa, maskA);
  if (wb > wa + 1)
    std::memset(_words + wa + 1, value ? 0xFF : 0, size_t(wb - wa - 1) * sizeof(uint32_t));
  apply(wb, maskB);
  return true;
}

int32_t BitMask::FirstSetBit() const
{
  for (int32_t w = 0; w < _nWords; w++)
    if (_words[w])
      return _first + w * 32 + __builtin_ctz(_words[w]);
  return NoIndex;
}

int32_t BitMask::NextSetBit(int32_t i) const
{
  if (i >= _end - 1 || _nWords == 0)
    return NoIndex;
  // Searching from below the window starts at its first index.
  uint32_t offset = i < _first ? 0 : Offset(i) + 1;
  int32_t w = static_cast<int32_t>(offset >> 5);
  uint32_t word = _words[w] & (~0u << (offset & 31));
  for (;;)
  {
    if (word)
      return _first + w * 32 + __builtin_ctz(word);
    if (++w >= _nWords)
      return NoIndex;
    word = _words[w];
  }
}

int32_t BitMask::LastSetBit() const
{
  for (int32_t w = _nWords - 1; w >= 0; w--)
    if (_words[w])
      return _first + w * 32 + 31 - __builtin_clz(_words[w]);
  return NoIndex;
}

int32_t BitMask::CountSetBits() const
{
  int32_t count = 0;
  for (int32_t w = 0; w < _nWords; w++)
    count += __builtin_popcount(_words[w]);
  return count;
}

void BitMask::Compact()
{
  int32_t first = FirstSetBit();
  if (first == NoIndex)
  {
    Clear();
    return;
  }
  int64_t newFirst = FloorWord(first);
  int32_t newWords = static_cast<int32_t>((FloorWord(LastSetBit()) - newFirst) / 32 + 1);
  if (newFirst != _first || newWords != _nWords)
    Reshape(newFirst, newWords);
}

void BitMask::Realign(bool atFront, int32_t index)
{
  if (_nWords == 0)
    return;
  int64_t size = int64_t(_nWords) * 32;
  if (atFront)
  {
    int32_t first = FirstSetBit();
    if (first == NoIndex)
    {
      if (index != NoIndex)
        PlaceWindow(FloorWord(index));
      return;
    }
    // Whole free words below the first set index move to the top; the window never runs past
    // the highest index.
    int64_t shift = std::min<int64_t>((int64_t(first) - _first) / 32, (HighestEnd - _end) / 32);
    if (shift <= 0)
      return;
    std::memmove(_words, _words + shift, size_t(_nWords - shift) * sizeof(uint32_t));
    std::memset(_words + _nWords - shift, 0, size_t(shift) * sizeof(uint32_t));
    PlaceWindow(_first + shift * 32);
  }
  else
  {
    int32_t last = LastSetBit();
    if (last == NoIndex)
    {
      if (index != NoIndex)
        PlaceWindow(FloorWord(int64_t(index) + 31) - size);
      return;
    }
    // Whole free words above the last set index: end - 1 - last bits lie above it.
    int64_t shift = std::min<int64_t>((int64_t(_end) - 1 - last) / 32, (_first - LowestFirst) / 32);
    if (shift <= 0)
      return;
    std::memmove(_words + shift, _words, size_t(_nWords - shift) * sizeof(uint32_t));
    std::memset(_words, 0, size_t(shift) * sizeof(uint32_t));
    PlaceWindow(_first - shift * 32);
  }
}

void BitMask::ResetWindow(bool atFront, int32_t index)
{
  if (_nWords == 0)
    return;
  std::memset(_words, 0, size_t(_nWords) * sizeof(uint32_t));
  if (_nWords == 1)
    return;
  int64_t size = int64_t(_nWords) * 32;
  if (atFront)
    PlaceWindow(index == NoIndex ? int64_t(_end) - 32 : FloorWord(index));
  else
    PlaceWindow((index == NoIndex ? int64_t(_first) + 32 : FloorWord(index) + 32) - size);
}

template <class Combine> bool BitMask::CombineSpan(const BitMask &other, Combine combine)
{
  int32_t first = other.FirstSetBit();
  if (first == NoIndex)
    return true;
  int32_t last = other.LastSetBit();
  if (!EnsureSpan(first, last))
    return false;
  int32_t from = (first - other._first) >> 5;
  int32_t to = (last - other._first) >> 5;
  int32_t at = static_cast<int32_t>((FloorWord(first) - _first) >> 5);
  for (int32_t w = from; w <= to; w++, at++)
    _words[at] = combine(_words[at], other._words[w]);
  return true;
}

bool BitMask::Or(const BitMask &other)
{
  return CombineSpan(other, [](uint32_t a, uint32_t b) { return a | b; });
}

bool BitMask::Xor(const BitMask &other)
{
  return CombineSpan(other, [](uint32_t a, uint32_t b) { return a ^ b; });
}

bool BitMask::AndNot(const BitMask &other)
{
  return CombineSpan(other, [](uint32_t a, uint32_t b) { return a & ~b; });
}

bool BitMask::And(const BitMask &other)
{
  if (_nWords == 0)
    return true;
  int32_t first = other.FirstSetBit();
  if (first == NoIndex)
  {
    Clear();
    return true;
  }
  int32_t last = other.LastSetBit();
  if (!CombineSpan(other, [](uint32_t a, uint32_t b) { return a & b; }))
    return false;
  // Indices outside the other's span are in no intersection.
  int32_t from = static_cast<int32_t>((FloorWord(first) - _first) >> 5);
  int32_t to = static_cast<int32_t>((FloorWord(last) - _first) >> 5);
  std::memset(_words, 0, size_t(from) * sizeof(uint32_t));
  std::memset(_words + to + 1, 0, size_t(_nWords - to - 1) * sizeof(uint32_t));
  return true;
}

uint32_t *BitMaskMTS::AllocWords(int32_t n)
{
  return NewWords(GSafeMemFunctions, n);
}

void BitMaskMTS::FreeWords(uint32_t *&words)
{
  DeleteWords(GSafeMemFunctions, words);
}
