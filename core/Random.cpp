#include "core/Random.h"

#include "core/TimeFunctions.h"

namespace
{

// Products and sums of the hashes wrap modulo 2^32; doing them unsigned keeps them
// defined, and the conversion back to signed is modular.
inline int32_t MulWrap(int32_t a, uint32_t b)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) * b);
}
inline int32_t SubWrap(int32_t a, int32_t b)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t ShlWrap(int32_t a, int s)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) << s);
}

} // namespace

RandomGenerator::RandomGenerator() : _seed(static_cast<int32_t>(GetTickCountMs() + 3256u)) {}

RandomGenerator::RandomGenerator(int32_t first, int32_t second) : _seed(second)
{
  (void)first;
}

float RandomGenerator::RandomValue()
{
  uint32_t next = (static_cast<uint32_t>(_seed) * 1103515245u + 12345u) & 0x7FFFFFFFu;
  _seed = static_cast<int32_t>(next);
  // Seeds within 64 of 2^31 round up to 2^31 as floats; keep the result below 1 so
  // that callers indexing with floor(r × n) stay inside their arrays.
  float r = static_cast<float>(next) * (1.0f / 2147483648.0f);
  return r < 1.0f ? r : 0x1.fffffep-1f;
}

float RandomGenerator::Gauss(float min, float mid, float max)
{
  float r = RandomValue() + RandomValue() + RandomValue();
  r += RandomValue();
  r *= 0.25f;
  if (r < 0.5f)
    return min + 2 * r * (mid - min);
  return mid + (2 * r - 1) * (max - mid);
}

float RandomGenerator::RandomValueHashed(int32_t n)
{
  // Thomas Wang's multiplicative hash; the right shifts are arithmetic, which matters
  // for negative intermediate values (0 and −1 both start from 61).
  int32_t x = MulWrap(n ^ 61 ^ (n >> 16), 9);
  x = x ^ (x >> 4);
  x = MulWrap(x, 0x27D4EB2Du);
  x = x ^ (x >> 15);
  return static_cast<float>(x & 0x7FFF) * (1.0f / 32767.0f);
}

RandomGenerator GlobalRandom __attribute__((init_priority(10000)));

int32_t Mix96(int32_t a, int32_t b, int32_t c)
{
  // Three rounds of the same step; only the shifts change from round to round.
  struct MixShifts
  {
    int a, b, c; // right shift into a, left shift into b, right shift into c
  };
  static constexpr MixShifts Rounds[3] = {{13, 8, 13}, {12, 16, 5}, {3, 10, 15}};
  for (const MixShifts &shift : Rounds)
  {
    a = SubWrap(SubWrap(a, b), c);
    a ^= c >> shift.a;
    b = SubWrap(SubWrap(b, c), a);
    b ^= ShlWrap(a, shift.b);
    c = SubWrap(SubWrap(c, a), b);
    c ^= b >> shift.c;
  }
  return c;
}

int32_t InterleaveBits6(int32_t a, int32_t b)
{
  int32_t result = 0;
  for (int i = 0; i < 6; i++)
  {
    result |= ((a >> i) & 1) << (11 - 2 * i);
    result |= ((b >> i) & 1) << (10 - 2 * i);
  }
  return result;
}
