// The channel protocol between two channel ends over an impaired in-memory link on the test
// clock: exactly-once delivery in chain order under loss, reordering, duplicates, damage
// and an outage; urgent before normal; expiry; heartbeats; dropping; the wire bytes.
#include "core/Crc.h"
#include "tests/network/transport/ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace NetChannelBasicTestFile
{

// A payload: kind letter and index.
struct Payload
{
  char _kind;
  uint32_t _index;
};

std::vector<uint8_t> Bytes(char kind, uint32_t index)
{
  std::vector<uint8_t> bytes(5);
  bytes[0] = uint8_t(kind);
  WriteLE32(bytes.data() + 1, index);
  return bytes;
}

// Every index of kind, in arrival order.
std::vector<uint32_t> Indices(const ChannelTestInbox &inbox, char kind)
{
  std::vector<uint32_t> found;
  for (const std::vector<uint8_t> &m : inbox._messages)
    if (m.size() == 5 && m[0] == uint8_t(kind))
      found.push_back(ReadLE32(m.data() + 1));
  return found;
}

std::vector<uint32_t> Sequence(uint32_t n)
{
  std::vector<uint32_t> s(n);
  for (uint32_t i = 0; i < n; i++)
    s[i] = i;
  return s;
}

// Events a message callback saw.
std::vector<int32_t> Events;
int32_t RecordEvent(NetMessage *, int32_t event, void *)
{
  Events.push_back(event);
  return event == MsgStatusSent ? MsgStatusSentAgain : event;
}

// A datagram addressed to a channel, with a valid CRC.
std::vector<uint8_t> Datagram(uint16_t flags, uint32_t serial, uint32_t ackSerial, uint32_t ackMask, uint32_t extra,
                              const std::vector<uint8_t> &data)
{
  std::vector<uint8_t> bytes(DatagramHeaderSize + data.size());
  WriteLE16(bytes.data() + DatagramLengthOffset, uint16_t(bytes.size()));
  WriteLE16(bytes.data() + DatagramFlagsOffset, flags);
  WriteLE32(bytes.data() + DatagramSerialOffset, serial);
  WriteLE32(bytes.data() + DatagramAckSerialOffset, ackSerial);
  WriteLE32(bytes.data() + DatagramAckMaskOffset, ackMask);
  WriteLE32(bytes.data() + DatagramExtraOffset, extra);
  std::copy(data.begin(), data.end(), bytes.begin() + DatagramHeaderSize);
  StampDatagramCrc(bytes.data());
  return bytes;
}

TEST(NetChannelBasic, DeliversGuaranteedChainsExactlyOnceInOrderOverImpairedLinks)
{
  ChannelTestScope scope;
  const uint64_t start = ChannelTestTime;
  struct Case
  {
    const char *_name;
    void (*_set)(ImpairmentProfile &profile, uint64_t start);
    uint64_t ImpairmentCounts::*_fate; // a fate the profile must have caused
  } cases[] = {
      {"clean", [](ImpairmentProfile &, uint64_t) {}, &ImpairmentCounts::_delivered},
      {"loss 10%", [](ImpairmentProfile &p, uint64_t) { p._loss = 0.1; }, &ImpairmentCounts::_lost},
      {"loss 30%", [](ImpairmentProfile &p, uint64_t) { p._loss = 0.3; }, &ImpairmentCounts::_lost},
      {"reordering",
       [](ImpairmentProfile &p, uint64_t)
       {
         p._reorder = 0.2;
         p._jitter = 30000;
       },
       &ImpairmentCounts::_reordered},
      {"duplicates", [](ImpairmentProfile &p, uint64_t) { p._duplicate = 0.25; }, &ImpairmentCounts::_duplicated},
      {"damaged bytes",
       [](ImpairmentProfile &p, uint64_t)
       {
         p._flip = 0.1;
         p._truncate = 0.05;
       },
       &ImpairmentCounts::_flipped},
      {"2 s outage", [](ImpairmentProfile &p, uint64_t t) { p._outages = {{t + 3000000, t + 5000000}}; },
       &ImpairmentCounts::_outage},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c._name);
    ChannelTestTime = start;
    ImpairmentProfile profile;
    profile._delay = 15000;
    c._set(profile, start);
    ChannelTestLink link(profile, profile, 42);
    const uint32_t count = 150, urgentCount = 30, normalCount = 60;
    uint32_t queued = 0, urgentQueued = 0, normalQueued = 0;
    auto done = [&]
    {
      return Indices(link._b._inbox, 'G').size() >= count && Indices(link._b._inbox, 'U').size() >= urgentCount &&
             Indices(link._a._inbox, 'G').size() >= count;
    };
    // Messages are queued over the first seconds, so the outage falls among them.
    for (uint32_t step = 0; step < 8000 && !done(); step++)
    {
      if (step % 40 == 0 && queued < count)
      {
        std::vector<uint8_t> b = Bytes('G', queued);
        ChannelTestLink::Queue(link._a, b.data(), 5, MsgFlagGuaranteed, true);
        ChannelTestLink::Queue(link._b, b.data(), 5, MsgFlagGuaranteed, true);
        queued++;
      }
      if (step % 200 == 100 && urgentQueued < urgentCount)
      {
        std::vector<uint8_t> b = Bytes('U', urgentQueued++);
        ChannelTestLink::Queue(link._a, b.data(), 5, MsgFlagGuaranteed | MsgFlagUrgent, true);
      }
      if (step % 100 == 50 && normalQueued < normalCount)
      {
        std::vector<uint8_t> b = Bytes('N', normalQueued++);
        ChannelTestLink::Queue(link._a, b.data(), 5, 0, false);
      }
      link.Step();
    }
    EXPECT_TRUE(link.RunUntil(done, 120000000));
    EXPECT_EQ(Indices(link._b._inbox, 'G'), Sequence(count));
    EXPECT_EQ(Indices(link._b._inbox, 'U'), Sequence(urgentCount));
    EXPECT_EQ(Indices(link._a._inbox, 'G'), Sequence(count));
    std::vector<uint32_t> normal = Indices(link._b._inbox, 'N');
    std::map<uint32_t, int> seen;
    for (uint32_t i : normal)
      EXPECT_EQ(++seen[i], 1) << "normal message " << i << " delivered twice";
    EXPECT_GT(link._a._out->GetCounts().*c._fate, 0u);
    // Nothing is left waiting once every chain is complete.
    EXPECT_EQ(link._b._channel->GetParkedCount(), 0u);
  }
}

TEST(NetChannelBasic, UrgentOvertakesNormalAndNormalMessagesExpire)
{
  ChannelTestScope scope;
  ChannelTestLink link{ImpairmentProfile(), ImpairmentProfile()};
  std::vector<uint8_t> normal = Bytes('N', 1), urgent = Bytes('U', 1);
  Ref<NetMessage> first = ChannelTestLink::Queue(link._a, normal.data(), 5, MsgFlagGuaranteed, false);
  ChannelTestLink::Queue(link._a, urgent.data(), 5, MsgFlagGuaranteed, false, true);
  link._a._channel->Send(first.GetRef(), true); // already queued: refused, the queue stays whole
  link.RunUntil([&] { return link._b._inbox._messages.size() == 2; }, 1000000);
  ASSERT_EQ(link._b._inbox._messages.size(), 2u);
  EXPECT_EQ(link._b._inbox._messages[0][0], 'U');
  EXPECT_EQ(ChannelTestScope::LogWith(":twice(").size(), 1u);

  // A message with a time-to-live of 100 ms that waits 150 ms expires with event 10.
  Events.clear();
  std::vector<uint8_t> late = Bytes('L', 1);
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(5, link._a._channel.GetRef());
  m->SetData(late.data(), 5);
  m->SetTimeToLive(100000);
  m->SetCallback(RecordEvent, MsgStatusSent, nullptr);
  link._a._channel->Send(m.GetRef(), false);
  ChannelTestTime += 150000;
  link.RunUntil([] { return false; }, 500000);
  EXPECT_EQ(Events, std::vector<int32_t>{MsgStatusExpired});
  EXPECT_EQ(m->GetStatus(), MsgStatusExpired);
  EXPECT_TRUE(Indices(link._b._inbox, 'L').empty());

  // A message too large for one datagram is refused: status 0, event 0, a log line.
  Events.clear();
  Ref<NetMessage> big = GetNetMessagePool()->newMessage(2000, link._a._channel.GetRef());
  big->SetDataLength(1439);
  big->SetCallback(RecordEvent, MsgStatusSent, nullptr);
  link._a._channel->Send(big.GetRef(), false);
  EXPECT_EQ(big->GetStatus(), MsgStatusSendFailed);
  EXPECT_EQ(Events, std::vector<int32_t>{MsgStatusSendFailed});
  EXPECT_EQ(ChannelTestScope::LogWith(":big(").size(), 1u);
}

TEST(NetChannelBasic, IdleChannelsExchangeHeartbeatsAndPings)
{
  ChannelTestScope scope;
  ImpairmentProfile delay;
  delay._delay = 50000;
  ChannelTestLink link(delay, delay);
  link.RunUntil([] { return false; }, 20000000, 5000);
  EXPECT_GT(link._a._sent, 5u);
  EXPECT_GT(link._b._sent, 5u);
  EXPECT_TRUE(link._b._inbox._messages.empty()); // heartbeats are never delivered
  EXPECT_FALSE(ChannelTestScope::LogWith(":sInst(").empty());
  EXPECT_FALSE(ChannelTestScope::LogWith(":sHB(").empty());
  // The pings measured the 100 ms round trip.
  uint64_t actual = 0, minimal = 0;
  uint64_t smoothed = link._a._channel->GetLatency(&actual, &minimal);
  EXPECT_NEAR(double(smoothed), 100000.0, 6000.0);
  EXPECT_FALSE(link._a._channel->IsDropped());
}

TEST(NetChannelBasic, DroppedOnlyAfterSilenceAndUnansweredPings)
{
  ChannelTestScope scope;
  struct Case
  {
    const char *_name;
    uint64_t _run;         // µs
    bool _dropAll;         // b -> a carries nothing
    bool _dropAnswers;     // b -> a carries no instant answers
    bool _dropped;
  } cases[] = {
      {"60 s of silence", 60000000, true, false, false},
      {"91 s of silence", 91000000, true, false, true},
      {"traffic without ping answers", 40000000, false, true, false},
      {"answered", 40000000, false, false, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c._name);
    ChannelTestLink link{ImpairmentProfile(), ImpairmentProfile()};
    link._b._filter = [&c](const uint8_t *data, uint32_t)
    { return c._dropAll || (c._dropAnswers && (ReadLE16(data + DatagramFlagsOffset) & MsgFlagInstantAnswer)); };
    link.RunUntil([] { return false; }, c._run, 5000);
    EXPECT_EQ(link._a._channel->IsDropped(), c._dropped);
  }
  EXPECT_EQ(ChannelTestScope::LogWith(":drop(").size(), 1u);
}

TEST(NetChannelBasic, WireBytesOfHeadersFlagsAndExtendedAcknowledgements)
{
  ChannelTestScope scope;
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);

  // A fresh message: length 24, ackSerial 1, everything else 0.
  Ref<NetMessage> fresh = GetNetMessagePool()->newMessage(8, nullptr);
  const uint8_t freshHeader[24] = {24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(fresh->GetDatagram(), fresh->GetDatagram() + 24),
            std::vector<uint8_t>(freshHeader, freshHeader + 24));

  struct FlagCase
  {
    uint16_t _before, _keep, _set, _after;
  } flagCases[] = {
      {0x0000, 0x0000, 0xffff, 0xda3f}, // only caller bits are set
      {0xffff, 0x0000, 0x0000, 0x25c0}, // channel bits are never cleared
      {0xffff, 0x8000, 0x0000, 0xa5c0},
      {0x0000, 0x0000, 0x0400, 0x0000}, // the instant answer belongs to the channel
  };
  for (const FlagCase &c : flagCases)
  {
    fresh->SetRawFlags(c._before);
    fresh->SetFlags(c._keep, c._set);
    EXPECT_EQ(fresh->GetFlags(), c._after) << std::hex << c._before << " " << c._keep << " " << c._set;
  }

  // The first datagram of a channel that has received nothing: serial 1, ackSerial 1, empty mask.
  ChannelTestLink link{ImpairmentProfile(), ImpairmentProfile()};
  std::vector<std::vector<uint8_t>> wire;
  link._a._filter = [&wire](const uint8_t *data, uint32_t size)
  {
    wire.emplace_back(data, data + size);
    return true;
  };
  ChannelTestLink::Queue(link._a, "ab", 2, MsgFlagGuaranteed, false);
  link.Step();
  ASSERT_FALSE(wire.empty());
  const uint8_t first[] = {26, 0, 0x00, 0x80, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'};
  std::vector<uint8_t> expected(first, first + sizeof(first));
  std::vector<uint8_t> got = wire[0];
  EXPECT_TRUE(CheckDatagram(got.data(), uint32_t(got.size())));
  WriteLE32(got.data() + DatagramCrcOffset, 0);
  EXPECT_EQ(got, expected);

  // 39 more guaranteed messages go out unanswered (serials 1 to 40).
  for (uint32_t i = 0; i < 39; i++)
    ChannelTestLink::Queue(link._a, &i, 4, MsgFlagGuaranteed, false);
  link.RunUntil([&] { return wire.size() >= 40; }, 2000000);
  AckWaitInfo info;
  link._a._channel->GetAckWaitInfo(&info);
  EXPECT_EQ(info._unacknowledged, 40u);

  sockaddr_in from;
  link._b._peer->GetLocalAddress(from);
  struct AckCase
  {
    const char *_name;
    uint32_t _top, _low;
    std::vector<uint32_t> _words;
    uint32_t _unacknowledged, _lost;
  } ackCases[] = {
      // One whole word fits below top: serials 1 to 32 without 5; 33 to 40 would need a second.
      {"one word", 40, 1, {0xffffffefu, 0xffffffffu}, 9, 1},
      // The claimed range has no words in the data: nothing is read.
      {"no words", 1000, 1, {}, 9, 1},
      // Serials this channel never sent are ignored.
      {"outside the window", 100031, 100000, {0xffffffffu}, 9, 1},
      {"the rest", 64, 33, {0x000000ffu}, 1, 1},
  };
  uint32_t serial = 1;
  for (const AckCase &c : ackCases)
  {
    SCOPED_TRACE(c._name);
    std::vector<uint8_t> data(16 + 4 * c._words.size());
    WriteLE32(data.data(), ExtendedAckMagic);
    WriteLE32(data.data() + 4, 0);
    WriteLE32(data.data() + 8, c._top);
    WriteLE32(data.data() + 12, c._low);
    for (size_t i = 0; i < c._words.size(); i++)
      WriteLE32(data.data() + 16 + 4 * i, c._words[i]);
    std::vector<uint8_t> ack = Datagram(MsgFlagAckOnly, serial++, 1, 0, 0, data);
    link._a._channel->ProcessDatagram(ack.data(), uint32_t(ack.size()), from);
    link._a._channel->GetAckWaitInfo(&info);
    EXPECT_EQ(info._unacknowledged, c._unacknowledged);
    EXPECT_EQ(info._lost, c._lost);
  }
  EXPECT_TRUE(link._a._inbox._messages.empty());
}

TEST(NetChannelBasic, ForgedSerialsAndParkedFloodsAreBounded)
{
  ChannelTestScope scope;
  ChannelTestLink link{ImpairmentProfile(), ImpairmentProfile()};
  sockaddr_in from;
  link._b._peer->GetLocalAddress(from);
  NetChannelBasic &a = *link._a._channel;
  auto feed = [&](uint16_t flags, uint32_t serial, uint32_t extra)
  {
    std::vector<uint8_t> d = Datagram(flags, serial, 1, 0, extra, {'x'});
    a.ProcessDatagram(d.data(), uint32_t(d.size()), from);
  };
  // A serial far beyond everything received is dropped unread.
  feed(MsgFlagGuaranteed, 5000000, 0);
  feed(MsgFlagGuaranteed, 1, 0);
  EXPECT_EQ(link._a._inbox._messages.size(), 1u);
  // Messages waiting for a predecessor that never comes are capped; the refused ones are
  // forgotten unacknowledged, so their sender sends them again.
  for (uint32_t s = 2; s < 2 + NetChannelBasic::MaxParkedMessages + 50; s++)
    feed(MsgFlagGuaranteed | MsgFlagHasPredecessor, s, 900000 + s);
  EXPECT_EQ(a.GetParkedCount(), NetChannelBasic::MaxParkedMessages);
}

TEST(NetChannelBasic, ALongChainArrivingBackwardsIsDeliveredInOrder)
{
  ChannelTestScope scope;
  ChannelTestLink link{ImpairmentProfile(), ImpairmentProfile()};
  sockaddr_in from;
  link._b._peer->GetLocalAddress(from);
  const uint32_t length = 1000;
  for (uint32_t s = length; s > 1; s--)
  {
    std::vector<uint8_t> b = Bytes('G', s - 1);
    std::vector<uint8_t> d = Datagram(MsgFlagGuaranteed | MsgFlagHasPredecessor, s, 1, 0, s - 1, b);
    link._a._channel->ProcessDatagram(d.data(), uint32_t(d.size()), from);
  }
  EXPECT_TRUE(link._a._inbox._messages.empty());
  std::vector<uint8_t> b = Bytes('G', 0);
  std::vector<uint8_t> d = Datagram(MsgFlagGuaranteed, 1, 1, 0, 0, b);
  link._a._channel->ProcessDatagram(d.data(), uint32_t(d.size()), from);
  EXPECT_EQ(Indices(link._a._inbox, 'G'), Sequence(length));
  EXPECT_EQ(link._a._channel->GetParkedCount(), 0u);
}

int32_t VoiceCount = 0;
int32_t CountVoice(NetMessage *, int32_t, void *)
{
  VoiceCount++;
  return MsgStatusReceived;
}

TEST(NetChannelBasic, HandlersRouteByFlagsAndQueueTotalsHoldBackSending)
{
  ChannelTestScope scope;
  ChannelTestLink link{ImpairmentProfile(), ImpairmentProfile()};
  NetChannelBasic &a = *link._a._channel;
  MessageHandler voice;
  voice._mask = MsgFlagVoice;
  voice._value = MsgFlagVoice;
  voice._callback = ChannelTestReceive; // replaced below: one record per mask and value
  a.AddHandler(voice);
  voice._callback = CountVoice;
  a.AddHandler(voice);
  // A channel without a peer shows the local side as zeros; channel numbers follow each other.
  Ref<NetChannelBasic> loose = new NetChannelBasic(false), next = new NetChannelBasic(false);
  char text[64];
  EXPECT_STREQ(loose->GetAddressText(text, sizeof(text)), "0.0.0.0:0 <-> 255.255.255.255:0");
  EXPECT_EQ(next->GetId(), loose->GetId() + 1);
  MessageHandler absent;
  absent._mask = 1;
  absent._value = 1;
  EXPECT_FALSE(a.RemoveHandler(absent));

  sockaddr_in from;
  link._b._peer->GetLocalAddress(from);
  VoiceCount = 0;
  std::vector<uint8_t> voiceDatagram = Datagram(MsgFlagVoice, 1, 1, 0, 0, {'v'});
  std::vector<uint8_t> plain = Datagram(0, 2, 1, 0, 0, {'p'});
  a.ProcessDatagram(voiceDatagram.data(), uint32_t(voiceDatagram.size()), from);
  a.ProcessDatagram(plain.data(), uint32_t(plain.size()), from);
  EXPECT_EQ(VoiceCount, 1);
  EXPECT_EQ(link._a._inbox._messages.size(), 1u);
  EXPECT_TRUE(a.RemoveHandler(voice));

  // Other channels of the peer hold many messages: this one waits with what they outrank.
  a.CancelAllMessages(); // the heartbeat the datagrams above asked for
  struct Case
  {
    uint32_t _urgent, _guaranteed;
    uint16_t _flags; // of the one message queued
    bool _ready;
  } cases[] = {
      {65, 0, MsgFlagGuaranteed, false}, {64, 0, MsgFlagGuaranteed, true}, {0, 25, 0, false},
      {0, 24, 0, true},                  {64, 24, 0, true},                 {65, 0, MsgFlagUrgent, true},
  };
  for (const Case &c : cases)
  {
    ChannelTestLink::Queue(link._a, "x", 1, c._flags, false);
    SendQueueStatistics record;
    record._urgentMessages = c._urgent;
    record._guaranteedMessages = c._guaranteed;
    EXPECT_EQ(a.IsReadyToSend(&record), c._ready) << c._urgent << "/" << c._guaranteed;
    if (c._ready)
    {
      a.PrepareSend(0);
      a.AfterSend();
    }
    a.CancelAllMessages();
  }
}

} // namespace NetChannelBasicTestFile
