#include "network/transport/ChannelTiming.h"

int32_t ChannelLatencyClass(float a, float m, const NetTransportParams &p)
{
  if (a > p._latencyOverMul * m + p._latencyOverAdd)
    return -2;
  if (a > p._latencyWorseMul * m + p._latencyWorseAdd)
    return -1;
  if (a > p._latencyOkMul * m + p._latencyOkAdd)
    return 0;
  if (a > p._latencyBestMul * m + p._latencyBestAdd)
    return 1;
  return 2;
}

int32_t ChannelLossClass(uint32_t window, uint32_t lost, const NetTransportParams &p)
{
  if (window == 0 || window < uint32_t(p._minAckHistory))
    return 2;
  float ratio = float(lost) / float(window);
  if (ratio > p._maxDropouts)
    return -2;
  if (ratio > p._midDropouts)
    return -1;
  if (ratio > p._okDropouts)
    return 0;
  if (ratio > p._minDropouts)
    return 1;
  return 2;
}

void ChannelTimeouts(uint64_t latency, const NetTransportParams &p, uint64_t &timeout, uint64_t &interval)
{
  timeout = uint64_t(p._ackTimeoutA) * latency + uint64_t(p._ackTimeoutB);
  uint64_t rest = timeout - latency - uint64_t(p._ackTimeoutB / 2);
  interval = timeout >= latency + uint64_t(p._ackTimeoutB / 2) && rest <= 2000000 ? rest : 2000000;
  if (timeout > 4000000)
    timeout = 4000000;
}

uint32_t ChannelGrowBandwidth(uint32_t bandwidth, int32_t growClass, const NetTransportParams &p)
{
  int32_t pair = growClass < -2 ? 0 : growClass > 3 ? 5 : growClass + 2;
  double grown = double(bandwidth) * double(p._grow[2 * pair]) + double(p._grow[2 * pair + 1]);
  if (grown < double(p._minBandwidth))
    grown = double(p._minBandwidth);
  if (grown > double(p._maxBandwidth))
    grown = double(p._maxBandwidth);
  return uint32_t(grown);
}

void OutputHistory::Reset(uint64_t now)
{
  for (Entry &entry : _entries)
    entry = {now, 0};
  _index = 0;
}

void OutputHistory::Record(uint32_t bytes, uint64_t t, int32_t outWindow)
{
  Entry &current = _entries[_index];
  if (double(int64_t(t - current._time)) >= double(outWindow) * double(0.004032258f))
  {
    uint64_t cumulative = current._bytes + bytes;
    _index = (_index + 1) % 128;
    _entries[_index] = {t, cumulative};
  }
  else
    current._bytes += bytes;
}

double OutputHistory::Rate(int64_t window, uint64_t t) const
{
  const Entry &current = _entries[_index];
  uint32_t i = (_index + 2) % 128;
  while (i != _index && int64_t(current._time - _entries[i]._time) > window)
    i = (i + 1) % 128;
  if (i == _index)
    i = (_index + 127) % 128;
  const Entry &e = _entries[i];
  int64_t span = int64_t(t - e._time);
  if (span <= 0)
    return 0;
  return double(int64_t(current._bytes - e._bytes)) * 1000000.0 / double(span);
}

void AckHistory::Reset(uint64_t now, int32_t initBandwidth, int32_t ackWindow)
{
  _entries[0] = {now, uint64_t(int64_t(initBandwidth) * int64_t(ackWindow) / 1000000)};
  for (uint32_t i = 1; i < 32; i++)
    _entries[i] = {now - uint64_t(ackWindow), 0};
  _index = 0;
}

void AckHistory::Record(uint32_t bytes, uint64_t t)
{
  Entry &current = _entries[_index];
  if (uint32_t(t - current._time) < 100000)
    current._bytes += bytes;
  else
  {
    uint64_t cumulative = current._bytes + bytes;
    _index = (_index + 1) % 32;
    _entries[_index] = {t, cumulative};
  }
}

double AckHistory::Rate(int64_t window) const
{
  if (window <= 0)
    return 0;
  const Entry &current = _entries[_index];
  const Entry &oldest = _entries[(_index + 1) % 32];
  int64_t start = int64_t(current._time) - window;
  if (int64_t(oldest._time) <= start)
  {
    uint32_t i = (_index + 2) % 32;
    while (i != _index && int64_t(_entries[i]._time) <= start)
      i = (i + 1) % 32;
    const Entry &e = _entries[i];
    const Entry &p = _entries[(i + 31) % 32];
    double bytes = double(int64_t(current._bytes - e._bytes));
    int64_t span = int64_t(e._time - p._time);
    if (span > 0)
      bytes += double(int64_t(e._bytes - p._bytes)) * double(int64_t(e._time) - start) / double(span);
    return bytes * 1000000.0 / double(window);
  }
  int64_t span = int64_t(current._time - oldest._time);
  if (span <= 0)
    return 0;
  return double(int64_t(current._bytes - oldest._bytes)) * 1000000.0 / double(span);
}

void SendBucket::Drain(uint64_t t, uint32_t bandwidth)
{
  if (t <= _lastDrain)
    return;
  _level -= float(double(bandwidth) * double(t - _lastDrain) * 0.000001);
  if (_level < 0)
    _level = 0;
  _lastDrain = t;
}
