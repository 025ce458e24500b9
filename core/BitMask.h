// BitMask: a counted set of integer indices kept as a window of 32-bit words that moves and
// grows with the indices in use. The network transport keeps the sequence numbers it has seen
// or acknowledged in such masks and slides the window as old numbers drop out.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

// A set of int32 indices stored as the words of the window [first, end); first is a multiple
// of 32 and index i lives in word (i - first) / 32, bit (i - first) % 32 (bit 0 the least
// significant). An empty mask has no words and the window 0 to 0. Not synchronised.
class BitMask : public RefCount
{
public:
  // The answer of the searches when there is no such index (the largest int32).
  static constexpr int32_t NoIndex = 0x7FFFFFFF;
  // The largest index a mask can hold: the window end must stay a multiple of 32 that
  // fits in an int32.
  static constexpr int32_t MaxIndex = 0x7FFFFFDF;
  // The widest window in bits (16M bits, 2 MiB of words). Indices from a remote peer can be
  // far apart; a set that would need a wider window is refused instead of allocated.
  static constexpr int32_t MaxWindowBits = 1 << 24;

  // An empty mask.
  BitMask() = default;
  // A mask with the same window and a copy of the words (empty when memory runs out).
  BitMask(const BitMask &other);
  // Copy (other).
  BitMask &operator=(const BitMask &other);
  ~BitMask() override;

  // Storage for n words, uninitialised; null for n = 0 or when memory runs out.
  virtual uint32_t *AllocWords(int32_t n);
  // Frees storage from AllocWords and sets the pointer to null.
  virtual void FreeWords(uint32_t *&words);

  // Frees the words; the window becomes empty (0 to 0).
  void Clear();
  // Clear, then the other's window and a copy of its words. False (and empty) when memory runs out.
  bool Copy(const BitMask &other);

  // Grows the window to contain i, keeping every set index. False when i is above
  // MaxIndex, the window would exceed MaxWindowBits, or memory runs out; the mask is then
  // unchanged.
  bool EnsureBit(int32_t i);
  // EnsureBit (i), then sets bit i. False when the window could not take i.
  bool SetBit(int32_t i)
  {
    if (!InWindow(i) && !EnsureBit(i))
      return false;
    uint32_t offset = Offset(i);
    _words[offset >> 5] |= 1u << (offset & 31);
    return true;
  }
  // Clears bit i when it lies inside the window; otherwise nothing.
  void ClearBit(int32_t i)
  {
    if (!InWindow(i))
      return;
    uint32_t offset = Offset(i);
    _words[offset >> 5] &= ~(1u << (offset & 31));
  }
  // SetBit or ClearBit; false only when a set could not grow the window.
  bool SetBitValue(int32_t i, bool value)
  {
    if (value)
      return SetBit(i);
    ClearBit(i);
    return true;
  }
  // Whether index i is in the set (false outside the window).
  bool Contains(int32_t i) const
  {
    if (!InWindow(i))
      return false;
    uint32_t offset = Offset(i);
    return (_words[offset >> 5] >> (offset & 31)) & 1;
  }
  // Sets or clears the n indices from start on. n <= 0 does nothing. Setting grows the window
  // to the whole range first (false, and nothing set, when it cannot); clearing is limited to
  // the window.
  bool SetRange(int32_t start, int32_t n, bool value);

  // The smallest set index, NoIndex when none.
  int32_t FirstSetBit() const;
  // The smallest set index above i, NoIndex when none; any i is accepted.
  int32_t NextSetBit(int32_t i) const;
  // The largest set index, NoIndex when none.
  int32_t LastSetBit() const;
  // The number of set indices.
  int32_t CountSetBits() const;
  // The window: first index and the index just past it.
  void GetWindow(int32_t &first, int32_t &end) const
  {
    first = _first;
    end = _end;
  }
  // The number of words in the window.
  int32_t GetWordCount() const { return _nWords; }

  // Shrinks the storage to the words from the first to the last set index; with no set
  // index, Clear. Keeps the storage as it is when memory runs out.
  void Compact();
  // Moves the window without changing which indices are set, so that the free words are at
  // the other end: at front, the word of the first set index becomes the first word; at end,
  // the word of the last set index becomes the last. A mask with no set index is placed to
  // start at index (at front) or end at index rounded up to 32 (at end); NoIndex leaves it.
  void Realign(bool atFront, int32_t index);
  // Clears every index and places the window, keeping its number of words: at front it starts
  // at index rounded down to 32 (the old end - 32 for NoIndex); otherwise it ends just after
  // index's word (the old first + 32 for NoIndex). A mask of one word is only cleared.
  void ResetWindow(bool atFront, int32_t index);

  // Each of these grows this mask to the other's first and last set index, then combines the
  // words of that span; an other without set indices changes nothing. False (and unchanged)
  // when the window cannot grow.
  bool Or(const BitMask &other);
  bool Xor(const BitMask &other);
  bool AndNot(const BitMask &other);
  // Keeps the indices that are in both masks. Nothing when this mask has no words; Clear when
  // the other has no set index. False (and unchanged) when the window cannot grow.
  bool And(const BitMask &other);

protected:
  // Whether i lies in the window.
  bool InWindow(int32_t i) const { return i >= _first && i < _end; }
  // The bit offset of i from the window's first index (i in the window).
  uint32_t Offset(int32_t i) const { return static_cast<uint32_t>(i) - static_cast<uint32_t>(_first); }
  // Moves the words into new storage for the window [newFirst, newFirst + 32 * newWords),
  // keeping the bits that lie in both windows and zeroing the rest. False when memory runs out.
  bool Reshape(int64_t newFirst, int32_t newWords);
  // Places the window at newFirst with its number of words, clamped to the index range.
  void PlaceWindow(int64_t newFirst);
  // Grows the window to contain every index from low to high (low <= high) in one move. False
  // when high is above MaxIndex, the window would exceed MaxWindowBits, or memory runs out.
  bool EnsureSpan(int32_t low, int32_t high);
  // The word operation of Or, Xor and AndNot over the span of the other's set indices.
  template <class Combine> bool CombineSpan(const BitMask &other, Combine combine);

  uint32_t *_words = nullptr; // the words of the window, null when there are none
  int32_t _nWords = 0;        // number of words
  int32_t _first = 0;         // first index of the window, a multiple of 32
  int32_t _end = 0;           // first + 32 * number of words
};

// A BitMask whose words come from the memory object meant for use from several threads, for
// masks created and destroyed on the transport's threads. Otherwise the same.
class BitMaskMTS : public BitMask
{
public:
  BitMaskMTS() = default;
  BitMaskMTS(const BitMask &other) { Copy(other); }
  BitMaskMTS(const BitMaskMTS &other) : BitMask() { Copy(other); }
  BitMaskMTS &operator=(const BitMask &other)
  {
    Copy(other);
    return *this;
  }
  BitMaskMTS &operator=(const BitMaskMTS &other)
  {
    Copy(other);
    return *this;
  }
  // Frees the words here, while the multi-thread allocator is still the one in use.
  ~BitMaskMTS() override { Clear(); }

  uint32_t *AllocWords(int32_t n) override;
  void FreeWords(uint32_t *&words) override;
};
