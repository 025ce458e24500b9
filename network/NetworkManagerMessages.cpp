#include "network/NetworkManagerMessages.h"

bool InstallNetworkManagerFormats()
{
  bool ok = InstallMessageType(NetworkMessageAskMissionFile::MessageType, NetworkMessageAskMissionFile::Row());
  ok &= InstallMessageType(NetworkMessageMissionParams::MessageType, NetworkMessageMissionParams::Row());
  ok &= InstallMessageType(NetworkMessageMuteList::MessageType, NetworkMessageMuteList::Row());
  ok &= InstallMessageType(NetworkMessageRemoteMuteList::MessageType, NetworkMessageRemoteMuteList::Row());
  ok &= InstallMessageType(NetworkMessageAskForArbitration::MessageType, NetworkMessageAskForArbitration::Row());
  return ok;
}
