#include "network/transport/NetTransportParams.h"

#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "core/AppFrameFunctions.h"
#include "core/Mutex.h"
#include "network/transport/NetLogger.h"

#include <atomic>
#include <cmath>
#include <cstddef>

namespace NetTransportParamsFile
{
// How a key is read: an integer, a float, or an integer stored as a float.
enum class KeyKind
{
  Int,
  Float,
  IntAsFloat
};

struct KeyInfo
{
  const char *_name;
  KeyKind _kind;
  size_t _offset; // of the member in NetTransportParams
};

#define VEXA_PARAM_KEY(name, kind) {#name, KeyKind::kind, offsetof(NetTransportParams, _##name)}
const KeyInfo Keys[37] = {
    VEXA_PARAM_KEY(winsockVersion, Float),    VEXA_PARAM_KEY(rcvBufSize, Int),
    VEXA_PARAM_KEY(maxPacketSize, Int),       VEXA_PARAM_KEY(dropGap, Int),
    VEXA_PARAM_KEY(ackTimeoutA, Int),         VEXA_PARAM_KEY(ackTimeoutB, Int),
    VEXA_PARAM_KEY(ackRedundancy, Int),       VEXA_PARAM_KEY(initBandwidth, Int),
    VEXA_PARAM_KEY(minBandwidth, Int),        VEXA_PARAM_KEY(maxBandwidth, Int),
    VEXA_PARAM_KEY(minActivity, Int),         VEXA_PARAM_KEY(initLatency, Int),
    VEXA_PARAM_KEY(minLatencyUpdate, Int),    VEXA_PARAM_KEY(minLatencyMul, Float),
    VEXA_PARAM_KEY(minLatencyAdd, IntAsFloat), VEXA_PARAM_KEY(goodAckBandFade, Float),
    VEXA_PARAM_KEY(outWindow, Int),           VEXA_PARAM_KEY(ackWindow, Int),
    VEXA_PARAM_KEY(maxChannelBitMask, Int),   VEXA_PARAM_KEY(lostLatencyMul, Float),
    VEXA_PARAM_KEY(lostLatencyAdd, Float),    VEXA_PARAM_KEY(maxOutputAckMask, Int),
    VEXA_PARAM_KEY(minAckHistory, Int),       VEXA_PARAM_KEY(maxDropouts, Float),
    VEXA_PARAM_KEY(midDropouts, Float),       VEXA_PARAM_KEY(okDropouts, Float),
    VEXA_PARAM_KEY(minDropouts, Float),       VEXA_PARAM_KEY(latencyOverMul, Float),
    VEXA_PARAM_KEY(latencyOverAdd, Float),    VEXA_PARAM_KEY(latencyWorseMul, Float),
    VEXA_PARAM_KEY(latencyWorseAdd, Float),   VEXA_PARAM_KEY(latencyOkMul, Float),
    VEXA_PARAM_KEY(latencyOkAdd, Float),      VEXA_PARAM_KEY(latencyBestMul, Float),
    VEXA_PARAM_KEY(latencyBestAdd, Float),    VEXA_PARAM_KEY(maxBandOverGood, Float),
    VEXA_PARAM_KEY(safeMaxBandOverGood, Float),
};
#undef VEXA_PARAM_KEY

int32_t &IntAt(NetTransportParams &params, size_t offset)
{
  return *reinterpret_cast<int32_t *>(reinterpret_cast<char *>(&params) + offset);
}
float &FloatAt(NetTransportParams &params, size_t offset)
{
  return *reinterpret_cast<float *>(reinterpret_cast<char *>(&params) + offset);
}

// Whether the three value lines have been written in this process.
std::atomic<bool> Logged{false};

// The published set and the lock that guards swapping it.
Mutex PublishedLock;
Ref<const NetTransportParamsShared> &Published()
{
  static Ref<const NetTransportParamsShared> published(new NetTransportParamsShared(NetTransportParams()));
  return published;
}

// Writes one clamp warning to the transport log and the console.
void Warn(const char *name, double value, double clamped)
{
  NetLogLine("Par: %s %.3f out of range, using %.3f", name, value, clamped);
  LogLine("Par: %s %.3f out of range, using %.3f", name, value, clamped);
}

// Clamps an integer to [low, high]; true when it changed.
bool ClampInt(int32_t &value, const char *name, int32_t low, int32_t high)
{
  int32_t clamped = value < low ? low : value > high ? high : value;
  if (clamped == value)
    return false;
  Warn(name, value, clamped);
  value = clamped;
  return true;
}

// Clamps a float to [low, high]; a value that is not finite takes fallback. True when changed.
bool ClampFloat(float &value, const char *name, float low, float high, float fallback)
{
  float clamped = !std::isfinite(value) ? fallback : value < low ? low : value > high ? high : value;
  if (clamped == value)
    return false;
  Warn(name, double(value), double(clamped));
  value = clamped;
  return true;
}

void WriteLines(const NetTransportParams &p)
{
  NetLogLine("Par: %.1f,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%.3f,%.1f,%.3f,%u,%u,%u", double(p._winsockVersion),
             unsigned(p._rcvBufSize), unsigned(p._maxPacketSize), unsigned(p._dropGap), unsigned(p._ackTimeoutA),
             unsigned(p._ackTimeoutB), unsigned(p._ackRedundancy), unsigned(p._initBandwidth),
             unsigned(p._minBandwidth), unsigned(p._maxBandwidth), unsigned(p._minActivity),
             unsigned(p._initLatency), unsigned(p._minLatencyUpdate), double(p._minLatencyMul),
             double(p._minLatencyAdd), double(p._goodAckBandFade), unsigned(p._outWindow), unsigned(p._ackWindow),
             unsigned(p._maxChannelBitMask));
  NetLogLine("Par: %.2f,%.1f,%u,%u,%.4f,%.4f,%.4f,%.4f,%.2f,%.1f,%.2f,%.1f,%.2f,%.1f,%.2f,%.1f,%.2f,%.2f",
             double(p._lostLatencyMul), double(p._lostLatencyAdd), unsigned(p._maxOutputAckMask),
             unsigned(p._minAckHistory), double(p._maxDropouts), double(p._midDropouts), double(p._okDropouts),
             double(p._minDropouts), double(p._latencyOverMul), double(p._latencyOverAdd), double(p._latencyWorseMul),
             double(p._latencyWorseAdd), double(p._latencyOkMul), double(p._latencyOkAdd), double(p._latencyBestMul),
             double(p._latencyBestAdd), double(p._maxBandOverGood), double(p._safeMaxBandOverGood));
  const float *g = p._grow;
  NetLogLine("Par:  [%.3f,%.1f] [%.3f,%.1f] [%.3f,%.1f] [%.3f,%.1f] [%.3f,%.1f] [%.3f,%.1f]", double(g[0]),
             double(g[1]), double(g[2]), double(g[3]), double(g[4]), double(g[5]), double(g[6]), double(g[7]),
             double(g[8]), double(g[9]), double(g[10]), double(g[11]));
}
} // namespace NetTransportParamsFile

void LoadTransportParams(NetTransportParams &params, const ParamEntry &settings)
{
  using namespace NetTransportParamsFile;
  params = NetTransportParams();
  ParamEntryHandle sockets = settings.FindEntry("sockets");
  if (sockets && sockets->IsClass())
  {
    for (const KeyInfo &key : Keys)
    {
      ParamEntryHandle entry = sockets->FindEntry(key._name);
      if (!entry)
        continue;
      switch (key._kind)
      {
      case KeyKind::Int:
        IntAt(params, key._offset) = entry->GetInt();
        break;
      case KeyKind::Float:
        FloatAt(params, key._offset) = entry->GetFloat();
        break;
      case KeyKind::IntAsFloat:
        FloatAt(params, key._offset) = float(entry->GetInt());
        break;
      }
    }
    ParamEntryHandle grow = sockets->FindEntry("grow");
    if (grow && grow->IsArray() && grow->GetSize() == 12)
      for (int32_t i = 0; i < 12; i++)
        params._grow[i] = (*grow)[i].GetFloat();
  }
  ClampTransportParams(params);
  if (!Logged.exchange(true))
    WriteLines(params);
}

int32_t ClampTransportParams(NetTransportParams &p)
{
  using namespace NetTransportParamsFile;
  const NetTransportParams d;
  int32_t changed = 0;
  // The 446-byte enumeration answer must fit in one datagram; above 2076 bytes a datagram
  // no longer passes the 2048-byte receive check.
  changed += ClampInt(p._maxPacketSize, "maxPacketSize", 498, 2076);
  changed += ClampInt(p._dropGap, "dropGap", 1, 86400);
  changed += ClampInt(p._ackTimeoutA, "ackTimeoutA", 1, 100);
  changed += ClampInt(p._ackTimeoutB, "ackTimeoutB", 0, 60000000);
  changed += ClampInt(p._ackRedundancy, "ackRedundancy", 1, 254);
  changed += ClampInt(p._minBandwidth, "minBandwidth", 1, 0x7fffffff);
  changed += ClampInt(p._maxBandwidth, "maxBandwidth", p._minBandwidth, 0x7fffffff);
  changed += ClampInt(p._initBandwidth, "initBandwidth", p._minBandwidth, p._maxBandwidth);
  changed += ClampInt(p._minActivity, "minActivity", 0, 0x7fffffff);
  changed += ClampInt(p._initLatency, "initLatency", 0, 60000000);
  changed += ClampInt(p._minLatencyUpdate, "minLatencyUpdate", 0, 0x7fffffff);
  changed += ClampInt(p._outWindow, "outWindow", 1000, 600000000);
  changed += ClampInt(p._ackWindow, "ackWindow", 1000, 600000000);
  // Received serials are kept in bit masks; the window must leave room for the 4096 serials
  // by which the duplicate base trails and stay well inside a mask's widest window.
  changed += ClampInt(p._maxChannelBitMask, "maxChannelBitMask", 8192, 1 << 22);
  changed += ClampInt(p._maxOutputAckMask, "maxOutputAckMask", 1, 1 << 22);
  changed += ClampInt(p._minAckHistory, "minAckHistory", 1, 0x7fffffff);
  const float huge = 3.0e38f;
  changed += ClampFloat(p._winsockVersion, "winsockVersion", -huge, huge, d._winsockVersion);
  changed += ClampFloat(p._minLatencyMul, "minLatencyMul", 0, 1000, d._minLatencyMul);
  changed += ClampFloat(p._minLatencyAdd, "minLatencyAdd", 0, 60000000, d._minLatencyAdd);
  changed += ClampFloat(p._goodAckBandFade, "goodAckBandFade", 0, 1, d._goodAckBandFade);
  changed += ClampFloat(p._lostLatencyMul, "lostLatencyMul", 0, 1000, d._lostLatencyMul);
  changed += ClampFloat(p._lostLatencyAdd, "lostLatencyAdd", 0, 60000000, d._lostLatencyAdd);
  changed += ClampFloat(p._maxDropouts, "maxDropouts", -huge, huge, d._maxDropouts);
  changed += ClampFloat(p._midDropouts, "midDropouts", -huge, huge, d._midDropouts);
  changed += ClampFloat(p._okDropouts, "okDropouts", -huge, huge, d._okDropouts);
  changed += ClampFloat(p._minDropouts, "minDropouts", -huge, huge, d._minDropouts);
  changed += ClampFloat(p._latencyOverMul, "latencyOverMul", -huge, huge, d._latencyOverMul);
  changed += ClampFloat(p._latencyOverAdd, "latencyOverAdd", -huge, huge, d._latencyOverAdd);
  changed += ClampFloat(p._latencyWorseMul, "latencyWorseMul", -huge, huge, d._latencyWorseMul);
  changed += ClampFloat(p._latencyWorseAdd, "latencyWorseAdd", -huge, huge, d._latencyWorseAdd);
  changed += ClampFloat(p._latencyOkMul, "latencyOkMul", -huge, huge, d._latencyOkMul);
  changed += ClampFloat(p._latencyOkAdd, "latencyOkAdd", -huge, huge, d._latencyOkAdd);
  changed += ClampFloat(p._latencyBestMul, "latencyBestMul", -huge, huge, d._latencyBestMul);
  changed += ClampFloat(p._latencyBestAdd, "latencyBestAdd", -huge, huge, d._latencyBestAdd);
  // Both ratios divide bandwidths.
  changed += ClampFloat(p._maxBandOverGood, "maxBandOverGood", 0.01f, 1000, d._maxBandOverGood);
  changed += ClampFloat(p._safeMaxBandOverGood, "safeMaxBandOverGood", 0.01f, 1000, d._safeMaxBandOverGood);
  for (int32_t i = 0; i < 12; i++)
    changed += ClampFloat(p._grow[i], "grow", i % 2 == 0 ? 0.0f : -1.0e9f, i % 2 == 0 ? 100.0f : 1.0e9f, d._grow[i]);
  return changed;
}

void ForgetTransportParamsLogged() { NetTransportParamsFile::Logged = false; }

Ref<const NetTransportParamsShared> GetTransportParams()
{
  ScopeLock<Mutex> lock(NetTransportParamsFile::PublishedLock);
  return NetTransportParamsFile::Published();
}

void InstallTransportParams(const NetTransportParams &params)
{
  NetTransportParams copy = params;
  ClampTransportParams(copy);
  Ref<const NetTransportParamsShared> fresh(new NetTransportParamsShared(copy));
  Ref<const NetTransportParamsShared> old;
  {
    ScopeLock<Mutex> lock(NetTransportParamsFile::PublishedLock);
    old = NetTransportParamsFile::Published();
    NetTransportParamsFile::Published() = fresh;
  }
}
