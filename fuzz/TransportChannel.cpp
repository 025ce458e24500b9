// Fuzz target: any sequence of datagrams into a channel's ProcessDatagram, with its
// periodic operations, sends and queries in between, on a fake peer and clock. Checks that
// nothing crashes and that the channel's tables stay bounded.
#include "network/transport/NetAddress.h"
#include "network/transport/NetChannelBasic.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/TransportClock.h"
#include "tests/support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace TransportChannelFuzz
{
uint64_t Now = 0;
uint64_t Clock() { return Now; }

// A peer that accepts one channel and swallows what is sent.
class Peer : public NetPeer
{
public:
  Peer() : NetPeer(nullptr) { _port = 2302; }
  void GetLocalAddress(sockaddr_in &address) const override { address = MakeNetAddress(0x7f000001, _port); }
  int GetSocket() const override { return -1; }
  bool AddChannel(const sockaddr_in &, NetChannel *) override { return true; }
  void RemoveChannel(NetChannel *) override {}
  NetChannel *FindChannel(const sockaddr_in &) override { return nullptr; }
  void Close() override {}
  void OnDatagramReceived(const uint8_t *, const sockaddr_in &) override {}
  bool SendDatagram(uint8_t *datagram, const sockaddr_in &) override
  {
    StampDatagramCrc(datagram);
    return true;
  }
  void CancelAllMessages() override {}
  uint32_t ResetSendStatistics(SendQueueStatistics *record) override
  {
    if (record)
      *record = SendQueueStatistics();
    return 24;
  }
};

int32_t Received(NetMessage *message, int32_t, void *)
{
  // Touch the data the way a receiver would.
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < message->GetDataLength(); i++)
    sum = uint8_t(sum + message->GetData()[i]);
  return MsgStatusReceived;
}
} // namespace TransportChannelFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace TransportChannelFuzz;
  if (size == 0)
    return 0;
  Now = 1000000000ull;
  TransportClockFunction previous = SetTransportClock(Clock);
  Ref<Peer> peer = new Peer;
  bool defaultChannel = (data[0] & 1) != 0;
  Ref<NetChannelBasic> channel = new NetChannelBasic(defaultChannel);
  sockaddr_in remote = MakeNetAddress(0x7f000001, 2304);
  channel->Open(peer.GetRef(), remote);
  channel->SetDefaultHandler(Received, nullptr);
  size_t pos = 1;
  uint8_t buffer[DatagramMaxSize + 8];
  while (pos < size)
  {
    uint8_t op = data[pos++];
    uint8_t arg = pos < size ? data[pos] : 0;
    switch (op % 6)
    {
    case 0: // a datagram: its length field is made to match, so it passes the peer's check
    {
      size_t length = size_t(arg) + size_t(op >> 3) * 64;
      if (pos < size)
        pos++;
      if (length > size - pos)
        length = size - pos;
      if (length < DatagramHeaderSize)
      {
        std::memset(buffer, 0, DatagramHeaderSize);
        std::memcpy(buffer, data + pos, length);
        length = DatagramHeaderSize;
      }
      else
        std::memcpy(buffer, data + pos, length);
      pos += length;
      WriteLE16(buffer + DatagramLengthOffset, uint16_t(length));
      channel->ProcessDatagram(buffer, uint32_t(length), remote);
      break;
    }
    case 1: // time passes
      Now += (op & 0x80) ? uint64_t(arg) * 1000000 : uint64_t(arg) * 1000;
      pos++;
      channel->Update();
      break;
    case 2:
      channel->Tick(0);
      break;
    case 3: // the peer's send phase
    {
      SendQueueStatistics record;
      for (int i = 0; i < 3 && channel->IsReadyToSend((op & 8) ? &record : nullptr); i++)
      {
        NetMessage *m = channel->GetCurrentMessage();
        channel->PrepareSend(i == 0 ? 0 : Now);
        peer->SendDatagram(m->GetDatagram(), remote);
        m->_status = (op & 0x10) ? MsgStatusSendFailed : m->_status == MsgStatusSending ? MsgStatusSent : MsgStatusSentAgain;
        channel->AfterSend();
      }
      break;
    }
    case 4: // the layer above sends
    {
      Ref<NetMessage> m = GetNetMessagePool()->newMessage(arg, channel.GetRef());
      m->SetDataLength(arg);
      m->SetFlags(0, uint16_t((op & 0xf8) << 8));
      if (op & 0x20)
        m->SetTimeToLive(uint64_t(arg) * 1000);
      if (op & 0x40)
        m->LinkToChain();
      channel->Send(m.GetRef(), (op & 0x80) != 0);
      pos++;
      break;
    }
    default:
    {
      channel->IsDropped();
      char text[512];
      channel->GetStatusText(text, sizeof(text));
      AckWaitInfo info;
      channel->GetAckWaitInfo(&info);
      ChannelBandwidthInfo bandwidth;
      channel->GetBandwidthInfo(&bandwidth);
      break;
    }
    }
    FuzzCheck(channel->GetParkedCount() <= NetChannelBasic::MaxParkedMessages);
  }
  channel->Close();
  channel.Free();
  peer.Free();
  SetTransportClock(previous);
  return 0;
}
