#include "network/NetworkLimits.h"

#include "core/AppFrameFunctions.h"

namespace
{

constinit NetworkLimits Limits;

} // namespace

NetworkLimits &GetNetworkLimits() { return Limits; }

void ClampMessageSizeLimits(NetworkLimits &limits, int32_t threshold)
{
  struct
  {
    const char *name;
    int32_t &value;
  } sizes[] = {{"MaxSizeGuaranteed", limits._maxSizeGuaranteed}, {"MaxSizeNonguaranteed", limits._maxSizeNonguaranteed}};
  for (auto &size : sizes)
  {
    int32_t clamped = size.value < 1 ? 1 : size.value > threshold ? threshold : size.value;
    if (clamped == size.value)
      continue;
    WarningMessage("%s=%d is outside 1 to %d; %d is used", size.name, int(size.value), int(threshold), int(clamped));
    size.value = clamped;
  }
}
