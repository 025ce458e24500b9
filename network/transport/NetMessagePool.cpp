#include "network/transport/NetMessagePool.h"

#include "core/Statistics.h"

#include <atomic>
#include <cstdio>

namespace NetMessagePoolFile
{
// The allocation number of the next message handed out.
std::atomic<uint32_t> NextAllocation{1};
} // namespace NetMessagePoolFile

NetMessagePool::NetMessagePool()
{
  _free.Reserve(400);
  _live.Reserve(12);
}

NetMessagePool::~NetMessagePool()
{
  _live.Clear();
  uint32_t position = 0;
  while (Ref<NetMessage> head = _free.Next(position))
  {
    _free.Remove(head->GetDataCapacity());
    DropChain(static_cast<Ref<NetMessage> &&>(head));
  }
  _free.Clear();
}

Ref<NetMessage> NetMessagePool::newMessage(uint32_t size, NetChannel *channel)
{
  Ref<NetMessage> message;
  {
    ScopeLock<Mutex> lock(_mutex);
    if (--_reclaimCountdown <= 0)
    {
      _reclaimCountdown = ReclaimInterval;
      ReclaimUnused();
    }
    if (size <= MaxPooledData)
    {
      uint32_t width = size / 4 > 32 ? size / 4 : 32;
      for (uint32_t capacity = size; capacity < size + width && _free.Count() > 0; capacity++)
      {
        Ref<NetMessage> head = _free.Find(capacity);
        if (!head)
          continue;
        if (head->_next)
          _free.Insert(head->_next.GetRef());
        else
          _free.Remove(capacity);
        head->_next.Free();
        head->Reset();
        message = static_cast<Ref<NetMessage> &&>(head);
        break;
      }
    }
    if (!message)
    {
      uint64_t bytes = uint64_t(size) + DatagramHeaderSize;
      message = new NetMessage(bytes > 0xffffffffu ? 0xffffffffu : uint32_t(bytes));
    }
    _live.Insert(message.GetRef());
    message->_allocationNumber = NetMessagePoolFile::NextAllocation.fetch_add(1);
  }
  message->SetChannel(channel);
  return message;
}

void NetMessagePool::ReleaseMessage(NetMessage *message)
{
  if (!message)
    return;
  ScopeLock<Mutex> lock(_mutex);
  uint64_t key = NetMessageAddressKey::GetKey(*message);
  Ref<NetMessage> live = _live.Find(key);
  if (!live)
    return;
  // The live set, the look-up above and the caller: anything more means the message is
  // still in use somewhere and must not be handed out again.
  if (message->RefCounter() > 3)
    return;
  message->Reset();
  if (message->GetDataCapacity() <= MaxPooledData)
  {
    message->_next = _free.Find(message->GetDataCapacity());
    _free.Insert(message);
  }
  _live.Remove(key);
}

void NetMessagePool::ReclaimUnused()
{
  ScopeLock<Mutex> lock(_mutex);
  uint32_t position = 0;
  while (Ref<NetMessage> message = _live.Next(position))
    if (message->RefCounter() <= 2)
      ReleaseMessage(message.GetRef());
}

uint32_t NetMessagePool::ChainBytes(NetMessage *head, bool onlyUnshared)
{
  uint64_t bytes = 0;
  for (NetMessage *m = head; m; m = m->_next.GetRef())
  {
    if (onlyUnshared && m != head && m->RefCounter() > 1)
      break;
    bytes += m->GetCapacity() + sizeof(NetMessage);
  }
  return bytes > 0xffffffffu ? 0xffffffffu : uint32_t(bytes);
}

void NetMessagePool::DropChain(Ref<NetMessage> head)
{
  while (head)
  {
    Ref<NetMessage> next = static_cast<Ref<NetMessage> &&>(head->_next);
    head = static_cast<Ref<NetMessage> &&>(next);
  }
}

uint32_t NetMessagePool::GetFreeBytes()
{
  ScopeLock<Mutex> lock(_mutex);
  uint64_t bytes = 0;
  uint32_t position = 0;
  while (Ref<NetMessage> head = _free.Next(position))
    bytes += ChainBytes(head.GetRef(), false);
  return bytes > 0xffffffffu ? 0xffffffffu : uint32_t(bytes);
}

uint32_t NetMessagePool::FreeOldestChain()
{
  ScopeLock<Mutex> lock(_mutex);
  Ref<NetMessage> oldest;
  uint32_t position = 0;
  while (Ref<NetMessage> head = _free.Next(position))
    if (!oldest || head->_allocationNumber < oldest->_allocationNumber)
      oldest = head;
  if (!oldest)
    return 0;
  uint32_t bytes = ChainBytes(oldest.GetRef(), false);
  _free.Remove(oldest->GetDataCapacity());
  DropChain(static_cast<Ref<NetMessage> &&>(oldest));
  return bytes;
}

uint32_t NetMessagePool::FreeAll()
{
  {
    ScopeLock<Mutex> lock(_mutex);
    _reclaimCountdown = ReclaimInterval;
  }
  ReclaimUnused();
  ScopeLock<Mutex> lock(_mutex);
  uint64_t bytes = 0;
  uint32_t position = 0;
  while (Ref<NetMessage> head = _free.Next(position))
  {
    // The set's reference and this one.
    if (head->RefCounter() <= 2)
      bytes += ChainBytes(head.GetRef(), true);
    _free.Remove(head->GetDataCapacity());
    DropChain(static_cast<Ref<NetMessage> &&>(head));
  }
  return bytes > 0xffffffffu ? 0xffffffffu : uint32_t(bytes);
}

StatisticsByName *NetMessagePool::GetFreeStatistics()
{
  StatisticsByName *statistics = new StatisticsByName;
  ScopeLock<Mutex> lock(_mutex);
  uint32_t position = 0;
  while (Ref<NetMessage> head = _free.Next(position))
  {
    int32_t length = 0;
    for (NetMessage *m = head.GetRef(); m; m = m->_next.GetRef())
      length++;
    char name[16];
    std::snprintf(name, sizeof(name), "%4u", head->GetCapacity());
    statistics->Add(name, length);
  }
  return statistics;
}

StatisticsByName *NetMessagePool::GetLiveStatistics()
{
  StatisticsByName *statistics = new StatisticsByName;
  ScopeLock<Mutex> lock(_mutex);
  uint32_t position = 0;
  while (Ref<NetMessage> message = _live.Next(position))
  {
    char name[16];
    std::snprintf(name, sizeof(name), "%4u", message->GetCapacity());
    statistics->Add(name, 1);
  }
  return statistics;
}

RefDNetMessagePool::RefDNetMessagePool() : _pool(new NetMessagePool) { RegisterFreeOnDemand(this); }

RefDNetMessagePool::~RefDNetMessagePool() { _pool.Free(); }

RefString RefDNetMessagePool::GetDebugName() { return RefString("NetMsg"); }

NetMessagePool *GetNetMessagePool()
{
  static RefDNetMessagePool pool;
  return pool.GetPool();
}
