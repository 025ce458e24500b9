// The mission header (message type 16), the largest message a joining player receives:
// encoded by its format, decoded from its bytes, and moved between its message object and
// a data object both ways, in messages per second.
#include "app/MessageTypeOwners.h"
#include "bench/MessageBenchSupport.h"
#include "network/NetworkComponent.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MissionMessages.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace MissionMessagesBenchFile
{

using Sink = MessageBenchSink;


LocalizedString Text(const char *text, int32_t kind)
{
  LocalizedString value;
  value.text = text;
  value.kind = kind;
  return value;
}

// A header as a mission with two parameters and a handful of addons has it.
void Fill(MissionHeaderMessage &header)
{
  header._gameType = "CTI";
  header._island = "Everon";
  header._name = Text("STR_MISSION_NAME", 1);
  header._description = Text("Hold the hill until the relief arrives", 0);
  header._fileName = "hill.everon";
  header._fileDir = "mpmissions";
  header._fileSizeL = 1843200;
  header._fileCRC = 0x1234567;
  header._respawn = 3;
  header._respawnDelay = 15;
  header._respawnVehicleDelay = 60;
  header._diffName = "veteran";
  header._diffHUD = header._diffMap = header._diffNetStats = true;
  for (const char *addon : {"weapons", "vehicles", "characters", "air", "sounds", "buildings"})
    header._addOns.Add(RefString(addon));
  header._estimatedEndTime = 3600000;
  header._titleParam1 = Text("Time limit", 0);
  header._titleParam2 = Text("STR_SCORE_LIMIT", 1);
  for (int32_t i = 0; i < 4; i++)
  {
    header._valuesParam1.Add(float(600 * (i + 1)));
    header._textsParam1.Add(Text("minutes", 0));
    header._valuesParam2.Add(float(10 * (i + 1)));
    header._textsParam2.Add(Text("STR_POINTS", 1));
  }
  header._defValueParam1 = 1200;
  header._defValueParam2 = 20;
}

// The data object of a filled header.
Ref<NetworkMessage> FilledData(Sink &sink)
{
  MissionHeaderMessage header;
  Fill(header);
  Ref<NetworkMessage> data = CreateNetworkMessage(NMTMissionHeader);
  NetworkMessageContext context{data.GetRef(), &sink, NMCUpdateGeneric, true, false};
  header.TransferMsg(context);
  return data;
}

void BM_MissionHeaderEncode(benchmark::State &state)
{
  MessageBenchSetup();
  Sink sink;
  Ref<NetworkMessage> data = FilledData(sink);
  MessageBenchEncodeLoop(state, sink, data.GetRef(), NMTMissionHeader);
}
BENCHMARK(BM_MissionHeaderEncode);

void BM_MissionHeaderDecode(benchmark::State &state)
{
  MessageBenchSetup();
  Sink sink;
  Ref<NetworkMessage> data = FilledData(sink);
  MessageBenchDecodeLoop(state, sink, data.GetRef(), NMTMissionHeader);
}
BENCHMARK(BM_MissionHeaderDecode);

// Into a data object and back into a message object, as the send and receive paths do.
void BM_MissionHeaderTransfer(benchmark::State &state)
{
  MessageBenchSetup();
  Sink sink;
  MissionHeaderMessage header;
  Fill(header);
  MissionHeader received;
  Ref<NetworkMessage> data = CreateNetworkMessage(NMTMissionHeader);
  NetworkMessageContext sending{data.GetRef(), &sink, NMCUpdateGeneric, true, false};
  NetworkMessageContext receiving{data.GetRef(), &sink, NMCUpdateGeneric, false, false};
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(header.TransferMsg(sending));
    benchmark::DoNotOptimize(received.TransferMsg(receiving));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MissionHeaderTransfer);

} // namespace MissionMessagesBenchFile
