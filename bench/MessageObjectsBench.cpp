// Message objects: a chat-like message object with a text and 20 unit links sent end to end
// (transfer into a new data object, queue, encode, hand to the transport), and the creation
// and release of a data object alone.
#include "network/NetworkComponent.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace MessageObjectsBenchFile
{

constexpr int32_t ChatType = 12;

// The data: channel, units and text.
class ChatData : public NetworkMessage
{
public:
  int32_t _channel = 0;
  NetworkIdArray _units;
  RefString _text;
  int32_t GetMessageType() const override { return ChatType; }

  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &f)
  {
    f.AddItem("channel", DataInteger, CompSigned);
    f.AddItem("units", DataNetworkIdArray, CompNone);
    f.AddItem("text", DataString, CompNone);
    return f;
  }
  static void BindFormat(NetworkMessageFormatBase &f)
  {
    f.Bind("channel", &ChatData::_channel);
    f.Bind("units", &ChatData::_units);
    f.Bind("text", &ChatData::_text);
  }
  static NetworkMessage *New(int32_t) { return new ChatData(); }
};

// A unit the chat names.
class Unit : public NetworkObject
{
public:
  explicit Unit(int32_t id) : _id{2, id} {}
  NetworkId GetNetworkId() const override { return _id; }
  NetworkId _id;
};

// The message object.
class Chat : public NetworkSimpleObject
{
public:
  int32_t _channel = 1;
  AutoArray<SoftLink<Unit>> _units;
  RefString _text = "Move to the hill, over";

  int32_t GetMessageType(int32_t) const override { return ChatType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto &data = static_cast<ChatData &>(*context._message);
    TransferValue(context, _channel, data._channel);
    context.TransferRefArray(data._units, _units);
    TransferValue(context, _text, data._text);
    return 0;
  }
};

// A component whose transport takes every buffer.
class Sink : public NetworkComponent
{
public:
  bool SendRawData(int32_t, const uint8_t *, int32_t size, int32_t &id, int32_t) override
  {
    _bytes += size;
    id = 1;
    return true;
  }
  int64_t _bytes = 0;
};

void Setup()
{
  static bool done = [] {
    static SilentAppFrame frame;
    SetAppFrameFunctions(&frame);
    ReleaseMessageFormats();
    InstallMessageType(ChatType, {ChatData::CreateFormat, NMCCreate, ChatData::BindFormat, ChatData::New});
    return BuildMessageFormats();
  }();
  (void)done;
}

void BM_MessageObjectSendChat20Units(benchmark::State &state)
{
  Setup();
  Sink sink;
  std::vector<Unit *> units;
  Chat chat;
  for (int32_t i = 0; i < 20; i++)
  {
    units.push_back(new Unit(100 + i));
    chat._units.Append() = units.back();
  }
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(sink.SendMsg(3, &chat, 0));
    sink.SendQueues(3);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(sink._bytes);
  chat._units.Clear();
  for (Unit *unit : units)
    delete unit;
}
BENCHMARK(BM_MessageObjectSendChat20Units);

void BM_MessageObjectCreateAndRelease(benchmark::State &state)
{
  Setup();
  for (auto _ : state)
  {
    Ref<NetworkMessage> message = CreateNetworkMessage(ChatType);
    benchmark::DoNotOptimize(message.GetRef());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageObjectCreateAndRelease);

} // namespace MessageObjectsBenchFile
