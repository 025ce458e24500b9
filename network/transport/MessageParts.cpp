#include "network/transport/MessageParts.h"

#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetTransport.h"

#include <cstring>

void MessagePartChain::Drop()
{
  NetMessagePool *pool = GetNetMessagePool();
  for (int32_t i = 0; i < _parts.Size(); i++)
    pool->ReleaseMessage(_parts[i].GetRef());
  _parts.Resize(0);
  _bytes = 0;
}

MessagePartChain::Joined MessagePartChain::Add(NetMessage *part, bool last, NetChannel *channel)
{
  Joined result;
  _parts.Add(Ref<NetMessage>(part));
  _bytes += part->GetDataLength();
  if (!last)
    return result;
  result._firstSerial = _parts[0]->GetSerial();
  result._bytes = _bytes;
  result._message = Join(*part, channel);
  return result;
}

Ref<NetMessage> MessagePartChain::Join(NetMessage &last, NetChannel *channel)
{
  Ref<NetMessage> joined = GetNetMessagePool()->newMessage(uint32_t(_bytes), channel);
  if (joined)
  {
    joined->CopyHeader(last);
    joined->SetChannel(channel);
    joined->SetSerial(last.GetSerial());
    joined->SetDataLength(uint32_t(_bytes));
    uint8_t *out = joined->GetData();
    for (int32_t i = 0; i < _parts.Size(); i++)
    {
      NetMessage *part = _parts[i].GetRef();
      std::memcpy(out, part->GetData(), part->GetDataLength());
      out += part->GetDataLength();
    }
  }
  Drop();
  return joined;
}

void ReportSendResults(AutoArray<Ref<NetMessage>> &finished, NetSendResultCallback callback, void *context)
{
  NetMessagePool *pool = GetNetMessagePool();
  for (int32_t i = finished.Size() - 1; i >= 0; i--)
  {
    NetMessage *m = finished[i].GetRef();
    if (callback)
      callback(m->_allocationNumber, m->IsDone(), context);
    pool->ReleaseMessage(m);
  }
  finished.Resize(0);
}

void DiscardSendResults(AutoArray<Ref<NetMessage>> &finished)
{
  NetMessagePool *pool = GetNetMessagePool();
  for (int32_t i = 0; i < finished.Size(); i++)
    pool->ReleaseMessage(finished[i].GetRef());
  finished.Resize(0);
}

void WriteTextField(uint8_t *field, uint32_t size, const char *text)
{
  std::memset(field, 0, size);
  if (!text)
    return;
  size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
}

bool OfferNatDatagram(const uint8_t *bytes, uint32_t length, const sockaddr_in &from)
{
  IMatchmakingKit &kit = GetMatchmakingKit();
  if (length <= 5 || !kit.IsNatNegotiationPacket(bytes, length))
    return false;
  LockNatNegotiation();
  kit.ReceiveNatPacket(bytes, length, from);
  UnlockNatNegotiation();
  return true;
}
