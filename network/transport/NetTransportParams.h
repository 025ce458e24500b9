// NetTransportParams: every tuning value of the UDP transport (packet size, acknowledgement
// timing, bandwidth and latency estimation, loss classes), read from the settings class
// "sockets", and the process-wide set that channels and peers read.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class ParamEntry;

// The 37 values and the growth table, in the order of the "sockets" keys and of the log
// lines. Times in microseconds unless stated; bandwidths in bytes per second.
struct NetTransportParams
{
  float _winsockVersion = 1.1f;      // "winsockVersion": kept and logged only
  int32_t _rcvBufSize = 65535;       // "rcvBufSize": receive buffer of every UDP socket, bytes
  int32_t _maxPacketSize = 1490;     // "maxPacketSize": largest datagram with IP and UDP headers, bytes
  int32_t _dropGap = 90;             // "dropGap": seconds of silence after which a channel is dropped
  int32_t _ackTimeoutA = 3;          // "ackTimeoutA": resend timeout = A * latency + B
  int32_t _ackTimeoutB = 400000;     // "ackTimeoutB"
  int32_t _ackRedundancy = 2;        // "ackRedundancy": datagrams that acknowledge each received serial
  int32_t _initBandwidth = 32000;    // "initBandwidth": bandwidth estimate of a new channel
  int32_t _minBandwidth = 8000;      // "minBandwidth": lower bound of the estimate
  int32_t _maxBandwidth = 2000000;   // "maxBandwidth": upper bound of the estimate
  int32_t _minActivity = 400;        // "minActivity": output rate below which the estimate stops growing
  int32_t _initLatency = 0;          // "initLatency": latency estimate of a new channel
  int32_t _minLatencyUpdate = 6000000; // "minLatencyUpdate": interval of minimal-latency growth
  float _minLatencyMul = 1.04f;      // "minLatencyMul"
  float _minLatencyAdd = 1000;       // "minLatencyAdd": read as an integer
  float _goodAckBandFade = 0.98f;    // "goodAckBandFade"
  int32_t _outWindow = 3000000;      // "outWindow": sending statistics window
  int32_t _ackWindow = 3000000;      // "ackWindow": acknowledgement statistics window
  int32_t _maxChannelBitMask = 65536; // "maxChannelBitMask": received serials kept
  float _lostLatencyMul = 2.5f;      // "lostLatencyMul": loss detection
  float _lostLatencyAdd = 150000;    // "lostLatencyAdd"
  int32_t _maxOutputAckMask = 400;   // "maxOutputAckMask": sent serials kept
  int32_t _minAckHistory = 15;       // "minAckHistory": serials needed before loss is judged
  float _maxDropouts = 0.15f;        // "maxDropouts": worst loss class above this ratio
  float _midDropouts = 0.10f;        // "midDropouts"
  float _okDropouts = 0.05f;         // "okDropouts"
  float _minDropouts = 0.02f;        // "minDropouts": best loss class below this ratio
  float _latencyOverMul = 2.2f;      // "latencyOverMul": latency class limits, factor and addend
  float _latencyOverAdd = 30000;     // "latencyOverAdd"
  float _latencyWorseMul = 1.8f;     // "latencyWorseMul"
  float _latencyWorseAdd = 20000;    // "latencyWorseAdd"
  float _latencyOkMul = 1.4f;        // "latencyOkMul"
  float _latencyOkAdd = 10000;       // "latencyOkAdd"
  float _latencyBestMul = 1.1f;      // "latencyBestMul"
  float _latencyBestAdd = 3000;      // "latencyBestAdd"
  float _maxBandOverGood = 1.4f;     // "maxBandOverGood": estimate over acknowledged bandwidth
  float _safeMaxBandOverGood = 1.2f; // "safeMaxBandOverGood": final cap of that ratio
  // "grow": (factor, increment) per condition class -2 .. 3.
  float _grow[12] = {0.9f, 20, 0.98f, 10, 1.0f, 0, 1.02f, 20, 1.1f, 40, 1.3f, 50};

  // Bytes of data one message may carry: the packet size less the transport header and
  // the IP and UDP headers.
  uint32_t GetMaxPayload() const { return uint32_t(_maxPacketSize) - 52; }
};

// Fills params with the defaults and then the keys of the class "sockets" of settings
// (missing class or key: the default; "grow" only as an array of exactly 12 numbers).
// Values outside their safe range are clamped with a "Par: " warning. The first load of
// the process writes the three "Par: " lines of the values to the transport log.
void LoadTransportParams(NetTransportParams &params, const ParamEntry &settings);
// Clamps the values that would break the transport (packet size 498 to 2076, received
// serials at least 8192, redundancy 1 to 254, positive bandwidths and windows, finite
// floats), each with a "Par: " warning; answers the number of values changed.
int32_t ClampTransportParams(NetTransportParams &params);
// Lets the next LoadTransportParams write the three "Par: " lines again (a new log).
void ForgetTransportParamsLogged();

// One immutable published parameter set; readers keep a reference while they use it.
class NetTransportParamsShared : public RefCount
{
public:
  explicit NetTransportParamsShared(const NetTransportParams &values) : _values(values) {}
  const NetTransportParams _values;
};

// The process-wide set (the defaults until one is installed), safe to read from any thread.
Ref<const NetTransportParamsShared> GetTransportParams();
// Publishes a copy of params as the process-wide set, clamped as ClampTransportParams does;
// readers holding the previous set keep it until they let it go.
void InstallTransportParams(const NetTransportParams &params);
