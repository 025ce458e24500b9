// Random generator sequences, hashed values and mixing helpers against values
// worked out independently of this code.
#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace RandomTestFile
{

TEST(Random, SequenceFromSeedZero)
{
  RandomGenerator gen(999, 0); // the first number is not used
  const int32_t seeds[] = {12345, 1406932606, 654583775};
  for (int32_t seed : seeds)
    EXPECT_EQ(gen.RandomValue(), static_cast<float>(seed) * (1.0f / 2147483648.0f));
}

TEST(Random, ValueStaysBelowOneForTheLargestSeed)
{
  // 230538014 advances to 0x7FFFFFFF, whose float rounds up to 2^31.
  RandomGenerator gen(0, 230538014);
  float r = gen.RandomValue();
  EXPECT_LT(r, 1.0f);
  EXPECT_GT(r, 0.9999999f);
}

TEST(Random, HashedValues)
{
  struct Case
  {
    int32_t n;
    int32_t numerator; // result = numerator × (1/32767)
  };
  const Case cases[] = {{0, 18794},      {-1, 18794},       {1, 11421},        {2, 13685},       {100, 7242},
                        {-12345, 21749}, {INT32_MAX, 4518}, {INT32_MIN, 4518}, {123456789, 6097}};
  for (const Case &c : cases)
    EXPECT_EQ(RandomGenerator::RandomValueHashed(c.n), static_cast<float>(c.numerator) * (1.0f / 32767.0f))
        << c.n;
  EXPECT_NEAR(RandomGenerator::RandomValueHashed(0), 0.57356f, 1e-5f);
}

TEST(Random, RangesOfPlusMinusAndGauss)
{
  RandomGenerator gen(0, 42);
  float gaussMin = 1, gaussMax = 0;
  for (int i = 0; i < 20000; i++)
  {
    float p = gen.PlusMinus(10, 2);
    ASSERT_GE(p, 8.0f);
    ASSERT_LT(p, 12.0f);
    float g = gen.Gauss(0, 0.5f, 1);
    ASSERT_GE(g, 0.0f);
    ASSERT_LE(g, 1.0f);
    gaussMin = std::min(gaussMin, g);
    gaussMax = std::max(gaussMax, g);
    ASSERT_EQ(gen.Gauss(3.5f, 3.5f, 3.5f), 3.5f);
  }
  // Four draws are averaged, so the extremes are rare but the spread reaches both sides.
  EXPECT_LT(gaussMin, 0.2f);
  EXPECT_GT(gaussMax, 0.8f);
}

TEST(Random, GaussIsSkewedTowardsItsPeak)
{
  // With the peak at 2 on [0, 10], half the values fall below 2.
  RandomGenerator gen(0, 7);
  int below = 0;
  const int n = 20000;
  for (int i = 0; i < n; i++)
    below += gen.Gauss(0, 2, 10) < 2 ? 1 : 0;
  EXPECT_NEAR(below, n / 2, n / 50);
}

TEST(Random, Mix96)
{
  struct Case
  {
    int32_t a, b, c, mixed;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {1, 2, 3, -403028899},
      {-1, -2, -3, -374455207},
      {-1640531527, -1640531527, 0, -1970434067},
      {123456, -654321, 42, 1753884468},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Mix96(c.a, c.b, c.c), c.mixed) << c.a << " " << c.b << " " << c.c;
}

TEST(Random, InterleaveBits6)
{
  struct Case
  {
    int32_t a, b, result;
  };
  const Case cases[] = {
      {1, 0, 0x800},    {0, 1, 0x400},    {0x3F, 0x3F, 0xFFF}, {0x20, 0, 0x002},
      {0, 0x20, 0x001}, {0x3F, 0, 0xAAA}, {0x7C0, 0xFC0, 0}, // bits above the sixth are ignored
  };
  for (const Case &c : cases)
    EXPECT_EQ(InterleaveBits6(c.a, c.b), c.result) << c.a << " " << c.b;
}

// The named seeds are the same mix and interleave under the names their callers use, with
// their own argument orders.
TEST(Random, NamedSeedsReuseTheMixAndTheInterleave)
{
  const int32_t values[][3] = {{0, 0, 0}, {1, 2, 3}, {-1, -2, -3}, {123456, -654321, 42}, {INT32_MIN, INT32_MAX, 7}};
  for (const auto &v : values)
  {
    EXPECT_EQ(RandomGenerator::MixIntegers(v[0], v[1], v[2]), Mix96(v[0], v[2], v[1])) << v[0] << " " << v[1];
    EXPECT_EQ(RandomGenerator::HashSeed(v[0], v[1], v[2]), Mix96(v[0], v[2], v[1])) << v[0] << " " << v[1];
  }
  // Pinned against the mix table above: Mix96(1, 3, 2) and not Mix96(1, 2, 3).
  EXPECT_NE(RandomGenerator::MixIntegers(1, 2, 3), -403028899);
  EXPECT_EQ(RandomGenerator::MixIntegers(1, 3, 2), -403028899);
  EXPECT_EQ(RandomGenerator::HashSeed(1, 3, 2), -403028899);

  struct Case
  {
    int32_t a, b, seed;
  };
  const Case cases[] = {{1, 0, 0x800}, {0, 1, 0x400}, {0x3F, 0x3F, 0xFFF}, {0x40, 0x80, 0}, {-1, 0x41, 0xAAA | 0x400}};
  for (const Case &c : cases)
    EXPECT_EQ(RandomGenerator::InterleaveSeed(c.a, c.b), c.seed) << c.a << " " << c.b;
}

} // namespace RandomTestFile
