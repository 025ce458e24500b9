// The base of everything the network replicates: its network identity and the items every
// object message starts with.
// Stand-in: only the common format head; identities, trackers and transfers come later.
#pragma once

#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

class NetworkObject
{
public:
  // Adds the head items of every object format ("objectCreator", "objectId",
  // "objectPosition", "guaranteed"), the same for every message class; returns format.
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
};
