// Fuzz target: enumeration answers of any length and content into the session
// enumeration's answer handler, from a few senders, then the session list read back.
// Input: records of [sender u8][flags u16][length u16][data]. Checks that nothing crashes,
// that the table stays within 16 sessions and that every text stays within its field.
#include "config/ParamFile.h"
#include "network/transport/NetAddress.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetSessionEnum.h"
#include "network/transport/NetTransport.h"
#include "tests/support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace SessionEnumAnswerFuzz
{
NetSessionEnum *Search = nullptr;

void Teardown()
{
  delete Search;
  Search = nullptr;
  ShutdownTransport();
}

void Setup()
{
  SetTransportPorts(57000 + int32_t(uint32_t(getpid()) % 2000), true);
  ParamFile settings;
  Search = CreateNetSessionEnum(settings);
  Search->Init(NetApplicationMagic);
  GetNetMessagePool();
  std::atexit(&Teardown);
}
} // namespace SessionEnumAnswerFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace SessionEnumAnswerFuzz;
  if (!Search)
    Setup();
  Search->ClearSessions();
  size_t at = 0;
  for (int32_t records = 0; records < 40 && at + 5 <= size; records++)
  {
    uint8_t sender = data[at];
    uint16_t flags = ReadLE16(data + at + 1);
    uint32_t length = ReadLE16(data + at + 3);
    at += 5;
    if (length > size - at)
      length = uint32_t(size - at);
    if (length > 1438)
      length = 1438;
    Ref<NetMessage> m = GetNetMessagePool()->newMessage(length, nullptr);
    m->SetData(data + at, length);
    m->SetRawFlags(flags);
    m->SetAddress(MakeNetAddress(0x7f000001 + (sender & 3), uint16_t(2302 + (sender >> 2))));
    at += length;
    Search->HandleAnswer(m.GetRef());
  }
  AutoArray<SessionInfo> sessions;
  Search->GetSessions(sessions);
  FuzzCheck(sessions.Size() <= NetSessionEnum::MaxSessions);
  for (int32_t i = 0; i < sessions.Size(); i++)
  {
    FuzzCheck(sessions[i]._name.GetLength() <= 255);
    FuzzCheck(sessions[i]._text8.GetLength() <= 7);
    FuzzCheck(sessions[i]._text16.GetLength() <= 15);
    FuzzCheck(sessions[i]._mods.GetLength() <= 79);
  }
  return 0;
}
