// Test helpers of the transport suites: a settable transport clock, a line sink that keeps
// the transport log, a peer without a socket, and a pair of channels joined by an in-memory
// link through the impairment model, driven as the peers' network threads drive them.
#pragma once

#include "network/transport/NetLogger.h"
#include "network/transport/DatagramHeader.h"
#include "network/transport/NetAddress.h"
#include "network/transport/NetChannelBasic.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetTransportParams.h"
#include "network/transport/TransportClock.h"
#include "tests/network/transport/TransportLogCapture.h"
#include "tests/support/LinkImpairment.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The test clock in µs; starts far from zero like the real one.
inline uint64_t ChannelTestTime = 1000000000ull;
inline uint64_t ChannelTestClock() { return ChannelTestTime; }

// Installs the test clock and captures the transport log for its lifetime.
class ChannelTestScope
{
public:
  ChannelTestScope()
  {
    ChannelTestTime = 1000000000ull;
    _previousClock = SetTransportClock(ChannelTestClock);
  }
  ~ChannelTestScope()
  {
    SetTransportClock(_previousClock);
    InstallTransportParams(NetTransportParams());
  }
  // The transport log lines so far, without their time prefix.
  static std::vector<std::string> Log() { return TransportLogCapture::Lines(); }
  static void ClearLog() { TransportLogCapture::Clear(); }
  // The lines that contain text.
  static std::vector<std::string> LogWith(const std::string &text) { return TransportLogCapture::With(text); }

private:
  TransportClockFunction _previousClock;
  TransportLogCapture _log;
};

// A peer without a socket: sent datagrams (with their CRC) go to a function.
class ChannelTestPeer : public NetPeer
{
public:
  explicit ChannelTestPeer(uint16_t port) : NetPeer(nullptr) { _port = port; }
  void GetLocalAddress(sockaddr_in &address) const override { address = MakeNetAddress(0x7f000001, _port); }
  int GetSocket() const override { return -1; }
  bool AddChannel(const sockaddr_in &address, NetChannel *channel) override
  {
    return _channels.emplace(NetAddressKey(address), channel).second;
  }
  void RemoveChannel(NetChannel *channel) override
  {
    for (auto i = _channels.begin(); i != _channels.end(); ++i)
      if (i->second == channel)
      {
        _channels.erase(i);
        return;
      }
  }
  NetChannel *FindChannel(const sockaddr_in &address) override
  {
    auto i = _channels.find(NetAddressKey(address));
    return i == _channels.end() ? nullptr : i->second;
  }
  uint32_t GetMaxPayload() const override { return GetTransportParams()->_values.GetMaxPayload(); }
  void Close() override {}
  void OnDatagramReceived(const uint8_t *, const sockaddr_in &) override {}
  bool SendDatagram(uint8_t *datagram, const sockaddr_in &) override
  {
    StampDatagramCrc(datagram);
    if (_send)
      _send(datagram, ReadLE16(datagram));
    return true;
  }
  void CancelAllMessages() override {}
  uint32_t ResetSendStatistics(SendQueueStatistics *record) override
  {
    if (record)
      *record = SendQueueStatistics();
    return 24;
  }

  std::function<void(const uint8_t *, uint32_t)> _send; // where sent datagrams go
  std::map<uint64_t, NetChannel *> _channels;
};

// What one end received through its default handler.
struct ChannelTestInbox
{
  std::vector<std::vector<uint8_t>> _messages; // data of each delivered message, in order
  std::vector<uint16_t> _flags;                // their header flags
};

inline int32_t ChannelTestReceive(NetMessage *message, int32_t, void *userData)
{
  auto *inbox = static_cast<ChannelTestInbox *>(userData);
  inbox->_messages.emplace_back(message->GetData(), message->GetData() + message->GetDataLength());
  inbox->_flags.push_back(message->GetFlags());
  return MsgStatusReceived;
}

// Two channel ends on two peers, joined by an impaired link in each direction.
class ChannelTestLink
{
public:
  struct End
  {
    Ref<ChannelTestPeer> _peer;
    Ref<NetChannelBasic> _channel;
    std::unique_ptr<ImpairedDirection> _out; // datagrams this end sends
    ChannelTestInbox _inbox;
    uint64_t _burst = 0;     // departure of the first datagram of the current burst
    bool _waited = true;     // the previous send phase found nothing to send
    uint64_t _sent = 0;      // datagrams sent
    uint64_t _rejected = 0;  // datagrams that failed the length or CRC check
    // Drops a sent datagram before the impairment model sees it (for targeted tests).
    std::function<bool(const uint8_t *, uint32_t)> _filter;
  };

  ChannelTestLink(const ImpairmentProfile &ab, const ImpairmentProfile &ba, uint64_t seed = 1)
  {
    Setup(_a, 2302, "a->b", ab, seed);
    Setup(_b, 2304, "b->a", ba, seed * 7919 + 1);
    _a._channel->Open(_a._peer.GetRef(), MakeNetAddress(0x7f000001, 2304));
    _b._channel->Open(_b._peer.GetRef(), MakeNetAddress(0x7f000001, 2302));
  }
  ~ChannelTestLink()
  {
    _a._channel->Close();
    _b._channel->Close();
  }

  // Advances the clock by step µs and runs one cycle of both ends: receive, send up to
  // three datagrams, and the periodic operations at the peers' rates.
  void Step(uint64_t step = 1000)
  {
    ChannelTestTime += step;
    _cycle++;
    Receive(_b, _a);
    Receive(_a, _b);
    SendPhase(_a);
    SendPhase(_b);
    if (_cycle % 40 == 0)
    {
      _a._channel->Update();
      _b._channel->Update();
    }
    if (_cycle % 400 == 0)
    {
      _a._channel->Tick(ChannelTestTime);
      _b._channel->Tick(ChannelTestTime);
    }
  }
  // Steps until done() or the time limit (µs); answers whether done() became true.
  bool RunUntil(const std::function<bool()> &done, uint64_t limit, uint64_t step = 1000)
  {
    uint64_t end = ChannelTestTime + limit;
    while (ChannelTestTime < end)
    {
      if (done())
        return true;
      Step(step);
    }
    return done();
  }

  // Queues a message with data on end's channel.
  static Ref<NetMessage> Queue(End &end, const void *data, uint32_t size, uint16_t flags, bool chain, bool urgent = false)
  {
    Ref<NetMessage> m = GetNetMessagePool()->newMessage(size, end._channel.GetRef());
    m->SetData(data, size);
    m->SetFlags(0, flags);
    if (chain)
      m->LinkToChain();
    end._channel->Send(m.GetRef(), urgent);
    return m;
  }

  End _a, _b;

private:
  void Setup(End &end, uint16_t port, const char *name, const ImpairmentProfile &profile, uint64_t seed)
  {
    end._peer = new ChannelTestPeer(port);
    end._channel = new NetChannelBasic(false);
    end._channel->SetDefaultHandler(ChannelTestReceive, &end._inbox);
    end._out = std::make_unique<ImpairedDirection>(name, profile, seed);
    End *e = &end;
    end._peer->_send = [e](const uint8_t *data, uint32_t size)
    {
      e->_sent++;
      if (e->_filter && e->_filter(data, size))
        return;
      e->_out->Submit(data, size, ChannelTestTime);
    };
  }
  void Receive(End &from, End &to)
  {
    std::vector<std::vector<uint8_t>> due;
    from._out->TakeDue(ChannelTestTime, due);
    sockaddr_in address;
    from._peer->GetLocalAddress(address);
    for (std::vector<uint8_t> &bytes : due)
    {
      if (!CheckDatagram(bytes.data(), uint32_t(bytes.size())))
      {
        to._rejected++;
        continue;
      }
      to._channel->ProcessDatagram(bytes.data(), uint32_t(bytes.size()), address);
    }
  }
  void SendPhase(End &end)
  {
    SendQueueStatistics record;
    for (int i = 0; i < 3; i++)
    {
      end._peer->ResetSendStatistics(&record);
      end._channel->AddSendStatistics(record);
      if (!end._channel->IsReadyToSend(&record) || !end._channel->GetCurrentMessage())
      {
        end._waited = true;
        return;
      }
      NetMessage *m = end._channel->GetCurrentMessage();
      if (end._waited)
        end._burst = end._channel->PrepareSend(0);
      else
        end._channel->PrepareSend(end._burst);
      end._waited = false;
      sockaddr_in to;
      end._channel->GetAddress(to);
      bool sent = end._peer->SendDatagram(m->GetDatagram(), to);
      m->_status = sent ? (m->_status == MsgStatusSending ? MsgStatusSent : MsgStatusSentAgain) : MsgStatusSendFailed;
      end._channel->AfterSend();
    }
  }

  uint64_t _cycle = 0;
};
