// NetMessagePool: the one pool of transport messages. Messages given back wait on free
// chains by data capacity and are handed out again, so steady traffic allocates nothing;
// the pool also knows every message it handed out and gives memory back on demand.
#pragma once

#include "core/MemoryFreeOnDemand.h"
#include "core/Mutex.h"
#include "core/RefCountSafe.h"
#include "network/transport/NetMessage.h"
#include "network/transport/RefHashSet.h"

#include <cstdint>

class StatisticsByName;

// Key rules of the pool's sets.
struct NetMessageCapacityKey
{
  static uint64_t GetKey(const NetMessage &message) { return message.GetDataCapacity(); }
};
struct NetMessageAddressKey
{
  static uint64_t GetKey(const NetMessage &message) { return uint64_t(reinterpret_cast<uintptr_t>(&message)); }
};

class NetMessagePool : public RefCountSafe
{
public:
  // Largest data capacity kept on a free chain; larger messages are always made anew.
  static constexpr uint32_t MaxPooledData = 511;
  // Messages handed out between two reclaims of forgotten messages.
  static constexpr int32_t ReclaimInterval = 1000;

  NetMessagePool();
  // Empties the live set, then the free chains.
  ~NetMessagePool() override;

  // A reset message with at least size bytes of data for channel (may be null).
  virtual Ref<NetMessage> newMessage(uint32_t size, NetChannel *channel);
  // Takes a message back: when it is live and only the pool and the caller hold it, it is
  // reset and goes onto the free chain of its capacity (above 511 bytes it is simply
  // forgotten); a message still referenced elsewhere stays live until a later reclaim.
  // The caller's own reference is not consumed.
  virtual void ReleaseMessage(NetMessage *message);
  // Takes back every live message that only the pool still holds.
  virtual void ReclaimUnused();
  // Bytes held by the free chains (buffers and message objects).
  virtual uint32_t GetFreeBytes();
  // Frees the chain whose head was handed out longest ago; its bytes (0 when none).
  virtual uint32_t FreeOldestChain();
  // Reclaims, then frees every chain; the bytes freed.
  virtual uint32_t FreeAll();
  // New tables (the caller owns them): chain lengths, and live messages, by buffer size ("%4u").
  virtual StatisticsByName *GetFreeStatistics();
  virtual StatisticsByName *GetLiveStatistics();

  // Free chains and live messages (for diagnostics and tests).
  uint32_t GetFreeChainCount() const { return _free.Count(); }
  uint32_t GetLiveCount() const { return _live.Count(); }

private:
  // Bytes of the chain starting at head; with onlyUnshared, only its leading messages
  // that nothing but the chain holds.
  static uint32_t ChainBytes(NetMessage *head, bool onlyUnshared);
  // Releases a removed chain link by link.
  static void DropChain(Ref<NetMessage> head);

  Mutex _mutex;
  RefHashSet<NetMessage, NetMessageCapacityKey> _free; // heads of the free chains
  RefHashSet<NetMessage, NetMessageAddressKey> _live;  // messages handed out
  int32_t _reclaimCountdown = ReclaimInterval;
};

// The global pool as a releasable memory user: the pool gives back its oldest chain per unit.
class RefDNetMessagePool : public MemoryFreeOnDemandHelper
{
public:
  RefDNetMessagePool();
  ~RefDNetMessagePool() override;

  NetMessagePool *GetPool() const { return _pool.GetRef(); }

  float Priority() override { return 0.2f; }
  RefString GetDebugName() override;
  uint32_t MemoryControlled() override { return _pool ? _pool->GetFreeBytes() : 0; }
  uint32_t FreeOneItem() override { return _pool ? _pool->FreeOldestChain() : 0; }

private:
  Ref<NetMessagePool> _pool;
};

// The program's message pool, made and registered for release on demand at first use.
NetMessagePool *GetNetMessagePool();
