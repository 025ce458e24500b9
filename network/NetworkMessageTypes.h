// The message types whose formats the network manager's classes and the client component
// define: installed into the message registry before it is built.
// Stand-in: apart from the local player list (type 230), the mission file request, the
// mission parameters, the mute lists and the arbitration request (NetworkManagerMessages.h)
// and the message families of network/formats/ (session, variables, chat, sound and voice,
// mission and file transfer, signatures, objects, weapons, groups), the data classes of
// these types do not exist yet, so each of those formats is the common head of replicated
// objects' messages.
#pragma once

#include "network/formats/NetworkMessage.h"

// Type 230: the local players of one identity, each an embedded message of type 229.
class NetworkMessageLocPlayerInfoList : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return 230; }
  NetworkMessageArray _localPlayerInfoList; // embedded messages of type 229

  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
};

// Installs the rows of these message types.
void InstallNetworkManagerMessageTypes();
