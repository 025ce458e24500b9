#include "network/NetworkLimits.h"

namespace
{

constinit NetworkLimits Limits;

} // namespace

NetworkLimits &GetNetworkLimits() { return Limits; }
