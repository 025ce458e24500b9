// The limits the network server sends within, from the settings file: messages per update
// step, message sizes, the bandwidth bounds, the smallest error worth an update and the
// largest custom file a player may bring.
#pragma once

#include <cstdint>

struct NetworkLimits
{
  int32_t _maxMsgSend = 128;            // messages per update step of the dedicated server
  int32_t _maxMsgSendHosted = 64;       // the same in a game hosted from the client
  int32_t _maxSizeGuaranteed = 512;     // bytes of a guaranteed message
  int32_t _maxSizeNonguaranteed = 256;  // bytes of a non-guaranteed message
  int32_t _minBandwidth = 256000;       // bits per second, shared among the players
  int32_t _minBandwidthHosted = 64000;  // the same in a hosted game
  int32_t _maxBandwidth = 2147483647;   // bits per second per player
  float _minErrorToSend = 0.01f;        // smallest estimated error that sends an update
  int32_t _maxCustomFileSize = 131072;  // bytes of a player's custom file
};

// The program's limits (start values until the settings file is read).
NetworkLimits &GetNetworkLimits();

// Keeps "MaxSizeGuaranteed" and "MaxSizeNonguaranteed" within 1 and threshold (the largest
// transport payload), with a warning for each value that had to change.
void ClampMessageSizeLimits(NetworkLimits &limits, int32_t threshold);
