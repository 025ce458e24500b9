// Transport channel layer: datagrams per second through a channel pair (both directions,
// guaranteed messages with acknowledgements, on a clock that advances 1 ms per datagram),
// the datagram CRC over a full packet, message hand-out and return, and the locked hash
// set beside the standard unordered map.
#include "core/Crc.h"
#include "network/transport/NetAddress.h"
#include "network/transport/NetChannelBasic.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/TransportClock.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace TransportChannelBenchFile
{

uint64_t Now = 1000000000ull;
uint64_t Clock() { return Now; }

// A peer that hands every datagram straight to the channel of the other side.
class DirectPeer : public NetPeer
{
public:
  explicit DirectPeer(uint16_t port) : NetPeer(nullptr) { _port = port; }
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
    sockaddr_in from;
    GetLocalAddress(from);
    _target->ProcessDatagram(datagram, ReadLE16(datagram), from);
    return true;
  }
  void CancelAllMessages() override {}
  uint32_t ResetSendStatistics(SendQueueStatistics *record) override
  {
    if (record)
      *record = SendQueueStatistics();
    return 24;
  }
  NetChannel *_target = nullptr;
};

int32_t Swallow(NetMessage *, int32_t, void *) { return MsgStatusReceived; }

void SendOne(NetChannelBasic &channel, DirectPeer &peer, const uint8_t *data)
{
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(64, &channel);
  m->SetData(data, 64);
  m->SetFlags(0, MsgFlagGuaranteed);
  channel.Send(m.GetRef(), false);
  m.Free();
  while (channel.IsReadyToSend(nullptr))
  {
    NetMessage *current = channel.GetCurrentMessage();
    channel.PrepareSend(0);
    sockaddr_in to;
    channel.GetAddress(to);
    peer.SendDatagram(current->GetDatagram(), to);
    current->_status = current->_status == MsgStatusSending ? MsgStatusSent : MsgStatusSentAgain;
    channel.AfterSend();
  }
}

static void BM_ChannelPairDatagrams(benchmark::State &state)
{
  TransportClockFunction previous = SetTransportClock(Clock);
  Ref<DirectPeer> pa = new DirectPeer(2302), pb = new DirectPeer(2304);
  Ref<NetChannelBasic> a = new NetChannelBasic(false), b = new NetChannelBasic(false);
  a->Open(pa.GetRef(), MakeNetAddress(0x7f000001, 2304));
  b->Open(pb.GetRef(), MakeNetAddress(0x7f000001, 2302));
  a->SetDefaultHandler(Swallow, nullptr);
  b->SetDefaultHandler(Swallow, nullptr);
  pa->_target = b.GetRef();
  pb->_target = a.GetRef();
  uint8_t data[64] = {};
  uint64_t datagrams = 0;
  for (auto _ : state)
  {
    Now += 1000;
    SendOne(*a, *pa, data);
    SendOne(*b, *pb, data);
    datagrams += 2;
    if (datagrams % 80 == 0)
    {
      a->Update();
      b->Update();
    }
  }
  state.SetItemsProcessed(int64_t(datagrams));
  a->Close();
  b->Close();
  SetTransportClock(previous);
}
BENCHMARK(BM_ChannelPairDatagrams);

static void BM_Crc32_1490(benchmark::State &state)
{
  std::vector<uint8_t> packet(1490);
  for (size_t i = 0; i < packet.size(); i++)
    packet[i] = uint8_t(i * 31 + 7);
  for (auto _ : state)
    benchmark::DoNotOptimize(Crc32(0, packet.data(), packet.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packet.size()));
}
BENCHMARK(BM_Crc32_1490);

static void BM_MessagePoolNewRelease(benchmark::State &state)
{
  Ref<NetMessagePool> pool = new NetMessagePool;
  for (auto _ : state)
  {
    Ref<NetMessage> m = pool->newMessage(100, nullptr);
    pool->ReleaseMessage(m.GetRef());
  }
}
BENCHMARK(BM_MessagePoolNewRelease);

struct Item : public RefCount
{
  explicit Item(uint64_t key) : _key(key) {}
  uint64_t _key;
};
struct ItemKey
{
  static uint64_t GetKey(const Item &item) { return item._key; }
};

static void BM_RefHashSetFindInsert(benchmark::State &state)
{
  RefHashSet<Item, ItemKey> set;
  std::vector<Ref<Item>> items;
  for (uint64_t i = 0; i < 1000; i++)
  {
    items.push_back(new Item(i * 7919));
    set.Insert(items.back().GetRef());
  }
  size_t i = 0;
  for (auto _ : state)
  {
    Item *item = items[i++ % items.size()].GetRef();
    benchmark::DoNotOptimize(set.Find(item->_key));
    set.Insert(item);
  }
}
BENCHMARK(BM_RefHashSetFindInsert);

static void BM_StdUnorderedMapFindInsert(benchmark::State &state)
{
  std::unordered_map<uint64_t, Ref<Item>> map;
  std::vector<Ref<Item>> items;
  for (uint64_t i = 0; i < 1000; i++)
  {
    items.push_back(new Item(i * 7919));
    map[items.back()->_key] = items.back();
  }
  size_t i = 0;
  for (auto _ : state)
  {
    Item *item = items[i++ % items.size()].GetRef();
    benchmark::DoNotOptimize(map.find(item->_key));
    map[item->_key] = item;
  }
}
BENCHMARK(BM_StdUnorderedMapFindInsert);

} // namespace TransportChannelBenchFile
