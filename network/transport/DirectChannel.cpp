#include "network/transport/DirectChannel.h"

#include "network/transport/NetMessagePool.h"
#include "network/transport/TransportClock.h"

#include <cstdio>
#include <cstring>

DirectChannel::~DirectChannel()
{
  Close();
}

void DirectChannel::MakePair(Ref<DirectChannel> &first, Ref<DirectChannel> &second)
{
  first = new DirectChannel;
  second = new DirectChannel;
  {
    ScopeLock<Mutex> lock(first->_lock);
    first->_other = second;
  }
  ScopeLock<Mutex> lock(second->_lock);
  second->_other = first;
}

void DirectChannel::GetAddress(sockaddr_in &address) const
{
  address = sockaddr_in{};
  address.sin_family = AF_INET;
}

char *DirectChannel::GetStatusText(char *buffer, size_t size) const
{
  std::snprintf(buffer, size, "%s", "local channel (DirectChannel)");
  return buffer;
}

uint64_t DirectChannel::GetLatency(uint64_t *actual, uint64_t *minimal) const
{
  if (actual)
    *actual = 0;
  if (minimal)
    *minimal = 0;
  return 0;
}

void DirectChannel::GetQueueSizes(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                                  uint32_t &guaranteedBytes)
{
  normalCount = normalBytes = guaranteedCount = guaranteedBytes = 0;
}

void DirectChannel::Close()
{
  Ref<DirectChannel> other;
  {
    ScopeLock<Mutex> lock(_lock);
    other = static_cast<Ref<DirectChannel> &&>(_other);
  }
  if (other)
  {
    ScopeLock<Mutex> lock(other->_lock);
    if (other->_other.GetRef() == this)
      other->_other.Free();
  }
}

void DirectChannel::Send(NetMessage *message, bool)
{
  if (!message)
    return;
  Ref<NetMessage> keep(message);
  Ref<DirectChannel> other;
  {
    ScopeLock<Mutex> lock(_lock);
    other = _other;
  }
  if (!other || message->GetDataLength() > GetMaxPayload())
  {
    message->_status = MsgStatusSendFailed;
    message->Notify(MsgStatusSendFailed);
    return;
  }
  other->Receive(message);
  message->_status = MsgStatusSent;
  message->Notify(MsgStatusSent);
}

void DirectChannel::Receive(NetMessage *original)
{
  uint32_t length = original->GetDataLength();
  Ref<NetMessage> copy = GetNetMessagePool()->newMessage(length, this);
  if (!copy)
    return;
  copy->SetData(original->GetData(), length);
  copy->SetRawFlags(original->GetFlags());
  copy->SetChannel(this);
  copy->_status = MsgStatusReceived;
  copy->_time = TransportTimeMicroseconds();
  _lastArrival = copy->_time;
  _received++;
  NetMessageCallback callback = nullptr;
  void *userData = nullptr;
  {
    ScopeLock<Mutex> lock(_lock);
    FindHandler(copy->GetFlags(), callback, userData);
  }
  if (callback)
    callback(copy.GetRef(), MsgStatusReceived, userData);
}
