// The receive-path benchmarks of the transport server and client feed their receiver the
// same frame of guaranteed messages: 200 bytes each, every fifth one split in two parts.
#pragma once

#include "core/Mutex.h"
#include "network/transport/NetMessage.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetTransport.h"

#include <cstdint>

// Hands message k of a frame (serials serial and serial + 1 for a split one) to receiver
// on channel, under the transport mutex as the peer's thread does.
template <class Receiver>
void FeedBenchFrameMessage(Receiver &receiver, NetChannel *channel, const uint8_t (&payload)[200], int32_t k,
                           uint32_t serial)
{
  NetMessagePool *pool = GetNetMessagePool();
  bool split = k % 5 == 4;
  for (int32_t part = 0; part < (split ? 2 : 1); part++)
  {
    Ref<NetMessage> m = pool->newMessage(split ? 100 : 200, channel);
    m->SetData(payload, split ? 100 : 200);
    uint16_t flags = MsgFlagGuaranteed;
    if (split)
      flags |= part == 0 ? MsgFlagSplit : MsgFlagSplit | MsgFlagSplitLast;
    m->SetRawFlags(flags);
    m->SetSerial(serial + uint32_t(part));
    {
      ScopeLock<Mutex> lock(GetTransportMutex());
      receiver.HandleChannelMessage(m.GetRef());
    }
    pool->ReleaseMessage(m.GetRef());
  }
}
