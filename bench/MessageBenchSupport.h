// Benchmark helpers for message formats: the one-time set-up of every message type, a network component whose transport keeps the last
// buffer it is given and whose message handler counts what it decodes, and the loops that
// encode or decode one message per iteration.
#pragma once

#include "app/MessageTypeOwners.h"
#include "network/NetworkComponent.h"
#include "network/formats/MessageFormats.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// Installs a silent application frame and builds the formats of every message type, once
// per program.
inline void MessageBenchSetup()
{
  static bool done = [] {
    static SilentAppFrame frame;
    SetAppFrameFunctions(&frame);
    ReleaseMessageFormats();
    InstallMessageTypeOwners();
    return BuildMessageFormats();
  }();
  (void)done;
}

class MessageBenchSink : public NetworkComponent
{
public:
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &id, int32_t) override
  {
    _bytes.assign(data, data + size);
    id = 1;
    return true;
  }
  void OnMessage(int32_t, NetworkMessage *, int32_t) override { _handled++; }
  std::vector<uint8_t> _bytes; // the last buffer sent
  int64_t _handled = 0;        // messages decoded
};

// Encodes message (of type) and hands it to the sink's transport once per iteration.
inline void MessageBenchEncodeLoop(benchmark::State &state, MessageBenchSink &sink, NetworkMessage *message, int32_t type)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(sink.EncodeAndSend(3, message, type, 0));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(sink._bytes.size()));
}

// Decodes the bytes of message (of type) once per iteration; an error when a decode fails.
inline void MessageBenchDecodeLoop(benchmark::State &state, MessageBenchSink &sink, NetworkMessage *message, int32_t type)
{
  sink.EncodeAndSend(3, message, type, 0);
  std::vector<uint8_t> bytes = sink._bytes;
  int64_t handled = sink._handled;
  for (auto _ : state)
    sink.DecodeReceivedMessages(3, bytes.data(), int32_t(bytes.size()));
  if (sink._handled - handled != int64_t(state.iterations()))
    state.SkipWithError("the message did not decode");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
