// Object and weapon messages with the full registry: a shot report (type 37) and a damage
// request (type 24) encoded from their data, decoded from their bytes, and moved between
// the message object and a data object in both directions (messages per second).
#include "app/MessageTypeOwners.h"
#include "bench/MessageBenchSupport.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/ObjectMessages.h"
#include "network/formats/WeaponMessages.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace ObjectMessagesBenchFile
{

// A server whose transport keeps the last buffer, that resolves its one person and drops
// what it decodes.
class Peer : public NetworkServer
{
public:
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &id, int32_t) override
  {
    _last.assign(data, data + size);
    id = 1;
    return true;
  }
  NetworkObject *GetObject(const NetworkId &id) override
  {
    return id == _person->GetNetworkId() ? _person : nullptr;
  }
  void OnReceived(int32_t, NetworkMessage *message, int32_t) override { _decoded += message != nullptr; }
  Person *_person = nullptr;
  std::vector<uint8_t> _last;
  int64_t _decoded = 0;
};


// The person every link names and the filled message objects of both types.
struct Scene
{
  Scene()
  {
    MessageBenchSetup();
    person.SetNetworkId({2, 11});
    peer._person = &person;
    fire._vehicle = &person;
    fire._gunner = &person;
    LockedSoftLink<EntityAI> target(&person);
    fire._target = target;
    fire._pos = Vector3P(1200.5f, 35.25f, 4410);
    fire._dir = Vector3P(0, 0.1f, 0.99f);
    fire._weapon = 2;
    fire._magazineCreator = 3;
    fire._magazineId = 1877;
    fire._visible = 0.75f;
    LockedSoftLink<Object> who(&person);
    damage._who = who;
    damage._owner = &person;
    damage._modelPos = Vector3P(0.2f, 1.1f, -0.4f);
    damage._val = 0.35f;
    damage._valRange = 0.05f;
    damage._ammo = "B_556x45_Ball";
    damage._originDir = Vector3P(0, 0, 1);
  }
  NetworkSimpleObject &ObjectOf(int32_t type)
  {
    return type == 37 ? static_cast<NetworkSimpleObject &>(fire) : damage;
  }
  // A data object filled from the message object of type.
  Ref<NetworkMessage> Filled(int32_t type)
  {
    Ref<NetworkMessage> data = CreateNetworkMessage(type);
    NetworkMessageContext context{data.GetRef(), &peer, NMCUpdateGeneric, true, false};
    ObjectOf(type).TransferMsg(context);
    return data;
  }

  Person person;
  Peer peer;
  FireWeaponMessage fire;
  AskForDamageMessage damage;
};

void BM_ObjectMessageEncode(benchmark::State &state)
{
  Scene scene;
  int32_t type = int32_t(state.range(0));
  Ref<NetworkMessage> data = scene.Filled(type);
  for (auto _ : state)
    benchmark::DoNotOptimize(scene.peer.EncodeAndSend(5, data.GetRef(), type, SendGuaranteed));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectMessageEncode)->Arg(37)->Arg(24);

void BM_ObjectMessageDecode(benchmark::State &state)
{
  Scene scene;
  int32_t type = int32_t(state.range(0));
  Ref<NetworkMessage> data = scene.Filled(type);
  scene.peer.EncodeAndSend(5, data.GetRef(), type, SendGuaranteed);
  std::vector<uint8_t> bytes = scene.peer._last;
  for (auto _ : state)
    scene.peer.DecodeReceivedMessages(5, bytes.data(), int32_t(bytes.size()));
  if (scene.peer._decoded != int64_t(state.iterations()))
    state.SkipWithError("a message did not decode");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectMessageDecode)->Arg(37)->Arg(24);

// One send transfer into a fresh data object and one receive transfer back into the
// message object (links resolved through the component).
void BM_ObjectMessageTransfer(benchmark::State &state)
{
  Scene scene;
  int32_t type = int32_t(state.range(0));
  NetworkSimpleObject &object = scene.ObjectOf(type);
  for (auto _ : state)
  {
    Ref<NetworkMessage> data = CreateNetworkMessage(type);
    NetworkMessageContext sending{data.GetRef(), &scene.peer, NMCUpdateGeneric, true, false};
    benchmark::DoNotOptimize(object.TransferMsg(sending));
    benchmark::DoNotOptimize(scene.peer.ReceiveMsg(object, *data));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectMessageTransfer)->Arg(37)->Arg(24);

} // namespace ObjectMessagesBenchFile
