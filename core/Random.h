// The simulation's random numbers: RandomGenerator, a small reproducible linear
// congruential generator, its stateless hashed variant, and the integer mixing helpers
// that derive stable pseudo-random values from positions and identifiers.
#pragma once

#include <cstdint>

// A 31-bit linear congruential generator with one signed 32-bit seed. Generators are
// plain fields of their owners; GlobalRandom is the process-wide one (main thread).
class RandomGenerator
{
public:
  // Seeds from the millisecond tick: seed = GetTickCountMs() + 3256.
  RandomGenerator();
  // Seeds the second number; the first is not used.
  RandomGenerator(int32_t first, int32_t second);

  // Advances the seed to (seed × 1103515245 + 12345) AND 0x7FFFFFFF and returns
  // seed × 2^-31, in [0, 1).
  float RandomValue();
  // Uniform in [a − b, a + b): a − b + RandomValue() × 2b.
  float PlusMinus(float a, float b) { return a - b + RandomValue() * (2 * b); }
  // Bell-shaped value from min to max with its peak at mid, from the mean of four draws.
  float Gauss(float min, float mid, float max);
  // Stateless: the same n always gives the same value in [0, 1].
  static float RandomValueHashed(int32_t n);
  // One seed mixed from three integers: Mix96 with a as its first value, c as its second
  // and b as its third. The generator is not read.
  static int32_t MixIntegers(int32_t a, int32_t b, int32_t c);
  // The same mix as MixIntegers under the name the effects code uses: Mix96(a, c, b).
  static int32_t HashSeed(int32_t a, int32_t b, int32_t c);
  // A 12-bit seed from the low six bits of a and b (InterleaveBits6).
  static int32_t InterleaveSeed(int32_t a, int32_t b);

private:
  int32_t _seed;
};

// The process-wide generator, built before ordinary static objects (priority 10000)
// and seeded from the tick; used from the main thread.
extern RandomGenerator GlobalRandom;

// Bob Jenkins' 96-bit mix (lookup2's mix step) with arithmetic right shifts on signed
// 32-bit values; returns the mixed c.
int32_t Mix96(int32_t a, int32_t b, int32_t c);

// The low six bits of a and b interleaved in reversed order into 12 bits: bit 11 − 2i
// is bit i of a and bit 10 − 2i is bit i of b.
int32_t InterleaveBits6(int32_t a, int32_t b);

inline int32_t RandomGenerator::MixIntegers(int32_t a, int32_t b, int32_t c) { return Mix96(a, c, b); }
inline int32_t RandomGenerator::HashSeed(int32_t a, int32_t b, int32_t c) { return Mix96(a, c, b); }
inline int32_t RandomGenerator::InterleaveSeed(int32_t a, int32_t b) { return InterleaveBits6(a, b); }
