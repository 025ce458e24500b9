#include "network/NetworkMessageTypes.h"

#include "network/NetworkManagerMessages.h"
#include "network/NetworkObject.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/GroupMessages.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/ObjectMessages.h"
#include "network/formats/WeaponMessages.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/SignatureMessages.h"
#include "network/formats/SoundVoiceMessages.h"
#include "network/formats/VariableMessages.h"

namespace
{

NetworkMessage *NewLocPlayerInfoListMessage(int32_t) { return new NetworkMessageLocPlayerInfoList(); }

} // namespace

NetworkMessageFormat &NetworkMessageLocPlayerInfoList::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  int32_t index = format.AddItem("localPlayerInfoList", DataObjectArray, CompNone);
  *format.Specs(index).GetObjectRef() = 229;
  return format;
}

void NetworkMessageLocPlayerInfoList::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("localPlayerInfoList", &NetworkMessageLocPlayerInfoList::_localPlayerInfoList);
}

void InstallNetworkManagerMessageTypes()
{
  InstallSessionMessageTypes();
  InstallVariableMessageTypes();
  InstallChatMessageTypes();
  InstallSoundVoiceMessageTypes();
  InstallMissionAndFileMessageTypes();
  InstallSignatureMessageTypes();
  InstallObjectRequestMessageTypes();
  InstallWeaponMessageTypes();
  InstallGroupMessageTypes();
  InstallNetworkManagerFormats();
  InstallMessageType(230, {NetworkMessageLocPlayerInfoList::CreateFormat, NMCCreate,
                           NetworkMessageLocPlayerInfoList::BindFormat, NewLocPlayerInfoListMessage});
}
