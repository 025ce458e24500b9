// Scalar helpers of the simulation's math: the table-seeded fast inverse square root
// that every normalisation uses, angle wrapping, clamped interpolation, the finiteness
// check that reports bad numbers and the program's float-to-integer rounding.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// Single-precision π and 2π (radians).
inline constexpr float MathPi = 3.14159265358979f;
inline constexpr float MathTwoPi = 6.28318530717959f;

// The smallest normal float (1.1754944e-38): squared lengths at or below it count as zero.
inline constexpr float MathSmallestNormal = 1.1754944e-38f;

// Seeds of the inverse square root: 8192 16-bit mantissas of 1/√y for y over [0.5, 2),
// indexed by the lowest exponent bit and the 12 highest mantissa bits of the argument.
// Built at compile time, so it is ready before any static initialiser runs.
extern const std::array<uint16_t, 8192> InvSqrtTable;

// Approximately 1/√x for a positive normal x (relative error about 1e-7): a table seed
// refined by one Newton step. Zero, denormal, infinite and negative arguments give
// meaningless results; callers test for them first.
inline float InvSqrtFast(float x)
{
  uint32_t bits = std::bit_cast<uint32_t>(x);
  uint32_t exponent = (bits >> 23) & 0xFFu;
  uint32_t mantissa = static_cast<uint32_t>(InvSqrtTable[(bits >> 11) & 0x1FFFu]) << 7;
  float c = std::bit_cast<float>((((380u - exponent) >> 1) << 23) | mantissa);
  return c * (3.0f - c * c * x) * 0.5f;
}

// y0 when x <= x0, y1 when x >= x1, otherwise linear between (x0, y0) and (x1, y1).
inline float InterpolateClamped(float x, float x0, float x1, float y0, float y1)
{
  if (x0 >= x)
    return y0;
  if (x >= x1)
    return y1;
  return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

// a − b brought into [−π, π] (radians).
inline float AngleDifference(float a, float b)
{
  float d = a - b;
  if (std::fabs(d) <= MathPi)
    return d;
  float r = d / MathTwoPi;
  float k = std::round(r - 0.5f);
  d = (r - k) * MathTwoPi;
  if (d > MathPi)
    d -= MathTwoPi;
  if (d < -MathPi)
    d += MathTwoPi;
  return d;
}

// True for a finite x; otherwise reports "Non-finite number %g" (an infinity) or
// "Invalid number %g" (a NaN) and returns false.
bool CheckFinite(float x);

// x truncated to a 32-bit integer, saturated at INT32_MIN and INT32_MAX; NaN gives 0.
inline int32_t SaturateToInt32(double x)
{
  if (!(x == x))
    return 0;
  if (x >= 2147483647.0)
    return INT32_MAX;
  if (x <= -2147483648.0)
    return INT32_MIN;
  return int32_t(x);
}

// x rounded to the nearest integer, an exact half to the even neighbour (2.5 gives 2, 3.5
// gives 4), as every float-to-integer conversion of the program that is not a truncation.
// Exact for every float; beyond the 32-bit range it saturates at INT32_MIN and INT32_MAX,
// and NaN gives 0.
inline int32_t toInt(float x)
{
  if (!(x == x))
    return 0;
  if (x >= 2147483648.0f)
    return INT32_MAX;
  if (x <= -2147483648.0f)
    return INT32_MIN;
  // Floats from 2^23 on are whole already; below that the default rounding mode (nearest,
  // ties to even) gives the rule.
  return int32_t(std::nearbyint(x));
}
