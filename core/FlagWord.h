// FlagWord: a plain 32-bit word of flags (material and shape flags) with bit tests that are
// safe for any index.
#pragma once

#include <cstdint>

// One 32-bit word of flags; bit i is the flag of index i (bit 0 the least significant).
class FlagWord
{
public:
  constexpr FlagWord() = default;
  constexpr explicit FlagWord(uint32_t word) : _word(word) {}

  // The raw word.
  constexpr uint32_t GetWord() const { return _word; }
  // Whether no flag is set.
  constexpr bool IsEmpty() const { return _word == 0; }
  // The word masked to bit i: non-zero when flag i is set; 0 for an index outside 0 to 31.
  constexpr uint32_t Test(int i) const { return i >= 0 && i < 32 ? _word & (1u << i) : 0; }
  // Flag i as 0 or 1; 0 for an index outside 0 to 31.
  constexpr int TestBit(int i) const { return i >= 0 && i < 32 ? int((_word >> i) & 1) : 0; }

private:
  uint32_t _word = 0; // the flags
};
