#include "network/transport/NetTransport.h"

#include "core/MemFunctions.h"
#include "network/transport/NetPool.h"

#include <atomic>

namespace NetTransportFile
{
NoDestroy<Mutex> TransportMutex;
NoDestroy<Mutex> NatMutex;
NoDestroy<Ref<NetPool>> Pool;
std::atomic<int32_t> GamePort{2302};
std::atomic<bool> PortOnly{false};
std::atomic<bool> AnswerQueries{false};
} // namespace NetTransportFile

Mutex &GetTransportMutex() { return NetTransportFile::TransportMutex._value; }

NetPool *GetNetPool()
{
  ScopeLock<Mutex> lock(GetTransportMutex());
  Ref<NetPool> &pool = NetTransportFile::Pool._value;
  if (!pool)
    pool = new NetPool(new PeerChannelFactoryUDP, nullptr);
  return pool.GetRef();
}

void ReleaseNetPool()
{
  Ref<NetPool> pool;
  {
    ScopeLock<Mutex> lock(GetTransportMutex());
    pool = static_cast<Ref<NetPool> &&>(NetTransportFile::Pool._value);
  }
}

void SetTransportPorts(int32_t gamePort, bool serverPortOnly)
{
  NetTransportFile::GamePort = gamePort;
  NetTransportFile::PortOnly = serverPortOnly;
}

int32_t GetTransportGamePort() { return NetTransportFile::GamePort.load(); }
bool IsServerPortOnly() { return NetTransportFile::PortOnly.load(); }

void LockNatNegotiation() { NetTransportFile::NatMutex._value.Lock(); }
void UnlockNatNegotiation() { NetTransportFile::NatMutex._value.Unlock(); }
void SetAnswerKitQueries(bool answer) { NetTransportFile::AnswerQueries = answer; }
bool IsAnsweringKitQueries() { return NetTransportFile::AnswerQueries.load(); }
