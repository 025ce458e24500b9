#include "core/ScalarMath.h"

#include "core/AppFrameFunctions.h"

#include <array>

namespace
{

// 1/√y for y in [0.5, 2), rounded once to float: Newton steps in double from 1, which
// converge for every y in that range.
constexpr float InvSqrtSeedValue(float y)
{
  double r = 1.0;
  const double yd = y;
  for (int i = 0; i < 8; i++)
    r = r * (1.5 - 0.5 * yd * r * r);
  return static_cast<float>(r);
}

// Entry i is the rounded 16-bit mantissa of 1/√y, y being the float with the bits
// (i << 11) | bits of 0.5; the entry of y = 1 (whose inverse root 1.0 has a mantissa of
// 0 in the wrong exponent) is the largest mantissa instead.
constexpr std::array<uint16_t, 8192> InitInvSqrtTable()
{
  std::array<uint16_t, 8192> table{};
  for (uint32_t i = 0; i < 8192; i++)
  {
    float y = std::bit_cast<float>((i << 11) | 0x3F000000u);
    table[i] = static_cast<uint16_t>((std::bit_cast<uint32_t>(InvSqrtSeedValue(y)) + 32) >> 7);
  }
  table[4096] = 0xFFFF;
  return table;
}

} // namespace

constinit const std::array<uint16_t, 8192> InvSqrtTable = InitInvSqrtTable();

bool CheckFinite(float x)
{
  if (std::isfinite(x))
    return true;
  if (std::isnan(x))
    ReportLine("Invalid number %g", static_cast<double>(x));
  else
    ReportLine("Non-finite number %g", static_cast<double>(x));
  return false;
}
