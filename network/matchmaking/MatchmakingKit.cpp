#include "network/matchmaking/MatchmakingKit.h"

#include "core/MemFunctions.h"

#include <cstring>

const uint8_t NatNegotiationMagic[6] = {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2};

bool NullMatchmakingKit::IsNatNegotiationPacket(const uint8_t *bytes, uint32_t length) const
{
  return bytes && length > 5 && std::memcmp(bytes, NatNegotiationMagic, sizeof(NatNegotiationMagic)) == 0;
}

namespace MatchmakingKitFile
{
NoDestroy<NullMatchmakingKit> NullKit;
std::atomic<IMatchmakingKit *> Installed{nullptr};
} // namespace MatchmakingKitFile

IMatchmakingKit &GetMatchmakingKit()
{
  IMatchmakingKit *kit = MatchmakingKitFile::Installed.load();
  return kit ? *kit : MatchmakingKitFile::NullKit._value;
}

IMatchmakingKit *SetMatchmakingKit(IMatchmakingKit *kit) { return MatchmakingKitFile::Installed.exchange(kit); }
