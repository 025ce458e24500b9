// Message formats: encoding and decoding of a 20-item object update and of a 10-message
// aggregate (messages per second), the size prediction of the update, and a plain copy of
// the same bytes as the reference (memcpy).
#include "bench/MessageBenchSupport.h"
#include "network/NetworkComponent.h"
#include "network/formats/MessageFormats.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace MessageFormatsBenchFile
{

// An update of a moving vehicle: 20 items of the usual kinds.
class Update : public NetworkMessage
{
public:
  int32_t _creator = 2, _id = 1234, _flags = 5, _state = -3, _stamp = 100000;
  bool _guaranteed = false, _lights = true;
  Vector3P _position{3200, 120, 8800}, _speed{4.5f, 0, -1.25f}, _angular{0.1f, 0.2f, 0.3f};
  Matrix3P _orientation;
  float _fuel = 0.75f, _damage = 0.1f, _azimuth = 1.2f, _turret = -0.4f, _gun = 0.2f, _rpm = 0.6f;
  RefString _weapon = "M240";
  IntArray _ammo;
  NetworkId _target{2, 77};

  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &f)
  {
    f.AddItem("objectCreator", DataInteger, CompUnsigned);
    f.AddItem("objectId", DataInteger, CompUnsigned);
    f.AddItem("objectPosition", DataVector, CompPosition);
    f.AddItem("guaranteed", DataBool, CompNone);
    f.AddItem("speed", DataVector, CompNone);
    f.AddItem("angVelocity", DataVector, CompNone);
    f.AddItem("orientation", DataMatrix, CompOrientation);
    f.AddItem("fuel", DataFloat, CompUnitByte);
    f.AddItem("damage", DataFloat, CompUnitByte);
    f.AddItem("azimut", DataFloat, CompAngleByte);
    f.AddItem("turret", DataFloat, CompAngleVarint);
    f.AddItem("gun", DataFloat, CompSignedUnitByte);
    f.AddItem("rpm", DataFloat, CompUnitVarint);
    f.AddItem("weapon", DataString, CompSigned);
    f.AddItem("magazines", DataIntegerArray, CompSigned);
    f.AddItem("flags", DataInteger, CompUnsigned);
    f.AddItem("state", DataInteger, CompSigned);
    f.AddItem("time", DataTime, CompNone);
    f.AddItem("lock", DataBool, CompNone);
    f.AddItem("fireTarget", DataNetworkId, CompNone);
    return f;
  }
  static void BindFormat(NetworkMessageFormatBase &f)
  {
    f.Bind("objectCreator", &Update::_creator);
    f.Bind("objectId", &Update::_id);
    f.Bind("objectPosition", &Update::_position);
    f.Bind("guaranteed", &Update::_guaranteed);
    f.Bind("speed", &Update::_speed);
    f.Bind("angVelocity", &Update::_angular);
    f.Bind("orientation", &Update::_orientation);
    f.Bind("fuel", &Update::_fuel);
    f.Bind("damage", &Update::_damage);
    f.Bind("azimut", &Update::_azimuth);
    f.Bind("turret", &Update::_turret);
    f.Bind("gun", &Update::_gun);
    f.Bind("rpm", &Update::_rpm);
    f.Bind("weapon", &Update::_weapon);
    f.Bind("magazines", &Update::_ammo);
    f.Bind("flags", &Update::_flags);
    f.Bind("state", &Update::_state);
    f.Bind("time", &Update::_stamp);
    f.Bind("lock", &Update::_lights);
    f.Bind("fireTarget", &Update::_target);
  }
  static NetworkMessage *New(int32_t) { return new Update(); }
};

constexpr int32_t UpdateType = 66;

// A component whose transport keeps the last buffer.
using Sink = MessageBenchSink;

// The registry with the update installed, built once for the suite.
void Setup()
{
  static bool done = [] {
    static SilentAppFrame frame;
    SetAppFrameFunctions(&frame);
    ReleaseMessageFormats();
    InstallMessageType(UpdateType, {Update::CreateFormat, NMCUpdateGeneric, Update::BindFormat, Update::New});
    return BuildMessageFormats();
  }();
  (void)done;
}

Ref<NetworkMessage> MakeUpdate()
{
  Ref<NetworkMessage> message = CreateNetworkMessage(UpdateType);
  auto &update = static_cast<Update &>(*message);
  update._orientation.SetRotationY(0.8f);
  for (int32_t i = 0; i < 4; i++)
    update._ammo.Add(30 - i);
  update._time = 5000;
  return message;
}

void BM_MessageEncodeUpdate(benchmark::State &state)
{
  Setup();
  Sink sink;
  Ref<NetworkMessage> message = MakeUpdate();
  MessageBenchEncodeLoop(state, sink, message.GetRef(), UpdateType);
}
BENCHMARK(BM_MessageEncodeUpdate);

void BM_MessageDecodeUpdate(benchmark::State &state)
{
  Setup();
  Sink sink;
  Ref<NetworkMessage> message = MakeUpdate();
  MessageBenchDecodeLoop(state, sink, message.GetRef(), UpdateType);
}
BENCHMARK(BM_MessageDecodeUpdate);

void BM_MessageSizeUpdate(benchmark::State &state)
{
  Setup();
  Sink sink;
  Ref<NetworkMessage> message = MakeUpdate();
  for (auto _ : state)
    benchmark::DoNotOptimize(sink.CalculateMessageSize(message.GetRef(), UpdateType));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageSizeUpdate);

void BM_MessageEncodeAggregate10(benchmark::State &state)
{
  Setup();
  Sink sink;
  NetworkMessageQueue queue;
  for (int32_t i = 0; i < 10; i++)
    queue.Add(UpdateType, MakeUpdate().GetRef());
  for (auto _ : state)
    benchmark::DoNotOptimize(sink.SendAggregate(3, queue, 0, 10, 0));
  state.SetItemsProcessed(state.iterations() * 10);
  state.SetBytesProcessed(state.iterations() * int64_t(sink._bytes.size()));
}
BENCHMARK(BM_MessageEncodeAggregate10);

void BM_MessageDecodeAggregate10(benchmark::State &state)
{
  Setup();
  Sink sink;
  NetworkMessageQueue queue;
  for (int32_t i = 0; i < 10; i++)
    queue.Add(UpdateType, MakeUpdate().GetRef());
  sink.SendAggregate(3, queue, 0, 10, 0);
  std::vector<uint8_t> bytes = sink._bytes;
  for (auto _ : state)
    sink.DecodeReceivedMessages(3, bytes.data(), int32_t(bytes.size()));
  state.SetItemsProcessed(state.iterations() * 10);
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_MessageDecodeAggregate10);

// The reference: the encoded update's bytes copied (items = one message of that size).
void BM_MessageMemcpyUpdate(benchmark::State &state)
{
  Setup();
  Sink sink;
  Ref<NetworkMessage> message = MakeUpdate();
  sink.EncodeAndSend(3, message.GetRef(), UpdateType, 0);
  std::vector<uint8_t> from = sink._bytes, to(from.size());
  for (auto _ : state)
  {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(from.size()));
}
BENCHMARK(BM_MessageMemcpyUpdate);

} // namespace MessageFormatsBenchFile
