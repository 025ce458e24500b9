// The timing arithmetic of a channel: latency and loss classes, resend timeout and heartbeat
// interval, the histories of bytes sent and acknowledged with the rates over their windows,
// and the token bucket that paces sending. Fixed rings; nothing here allocates.
#pragma once

#include "network/transport/NetTransportParams.h"

#include <cstdint>

// Latency class -2 (worst) to 2 (best) of an actual latency against the minimal one (µs).
int32_t ChannelLatencyClass(float actual, float minimal, const NetTransportParams &params);
// Loss class -2 to 2 of lost serials within a window of sent serials (2 below the history
// the parameters ask for).
int32_t ChannelLossClass(uint32_t window, uint32_t lost, const NetTransportParams &params);
// Resend timeout and heartbeat interval (µs) for a smoothed latency (µs).
void ChannelTimeouts(uint64_t latency, const NetTransportParams &params, uint64_t &timeout, uint64_t &interval);
// The send bandwidth after one adaptation step with the "grow" pair of growClass (-2 to 3),
// within the parameters' bounds.
uint32_t ChannelGrowBandwidth(uint32_t bandwidth, int32_t growClass, const NetTransportParams &params);

// Cumulative bytes sent, one entry per 1/248 of the output window, 128 entries.
struct OutputHistory
{
  struct Entry
  {
    uint64_t _time;  // µs
    uint64_t _bytes; // cumulative
  };
  Entry _entries[128];
  uint32_t _index = 0;

  void Reset(uint64_t now);
  // Counts bytes sent at time t.
  void Record(uint32_t bytes, uint64_t t, int32_t outWindow);
  // Bytes per second over the window (µs) before time t; 0 over an empty span.
  double Rate(int64_t window, uint64_t t) const;
};

// Cumulative bytes acknowledged, one entry per 100 ms of arrivals, 32 entries.
struct AckHistory
{
  struct Entry
  {
    uint64_t _time;  // µs
    uint64_t _bytes; // cumulative
  };
  Entry _entries[32];
  uint32_t _index = 0;

  // The first entry holds a window's worth of the initial bandwidth.
  void Reset(uint64_t now, int32_t initBandwidth, int32_t ackWindow);
  // Counts bytes acknowledged by a datagram that arrived at time t.
  void Record(uint32_t bytes, uint64_t t);
  // Bytes per second over the window (µs) before the newest entry; 0 over an empty span.
  double Rate(int64_t window) const;
};

// Token bucket of bytes in flight, drained at the send bandwidth.
struct SendBucket
{
  float _level = 0;       // bytes
  uint64_t _lastDrain = 0; // µs

  void Reset(uint64_t now)
  {
    _level = 0;
    _lastDrain = now;
  }
  void Drain(uint64_t t, uint32_t bandwidth);
  // Whether a tenth of a second at the bandwidth is more than the bytes in flight.
  bool Allows(uint32_t bandwidth) const { return float(bandwidth) * 0.1f > _level; }
  void Add(uint32_t bytes) { _level += float(bytes); }
};
