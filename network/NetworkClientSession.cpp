#include "network/NetworkClient.h"

#include "network/formats/ChatMessages.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"

namespace NetworkClientSessionFile
{
// Client states up to this one are not reported to the server ("CREATED").
constexpr int32_t ClientStateCreated = 1;
} // namespace NetworkClientSessionFile

void NetworkClient::SetClientState(int32_t state)
{
  _clientState = state;
  // Without the server's format there is no link to report to.
  if (state <= NetworkClientSessionFile::ClientStateCreated || !GetFormat(NMTClientState))
    return;
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTClientState);
  auto *made = dynamic_cast<NetworkMessageClientState *>(created.GetRef());
  if (!made)
    return;
  auto &message = *made;
  message._time = GetGlobalNetworkTime();
  message._clientState = state;
  SendMessageData(PlayerServerId, &message, NMTClientState, SendGuaranteed);
}

bool NetworkClient::ChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                                 const RefString &text)
{
  if (!GetFormat(NMTChat))
    return false;
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTChat);
  auto *made = dynamic_cast<NetworkMessageChat *>(created.GetRef());
  if (!made)
    return false;
  auto &message = *made;
  message._time = GetGlobalNetworkTime();
  message._channel = channel;
  if (units)
    message._units = *units;
  message._name = sender;
  message._text = text;
  return SendMessageData(PlayerServerId, &message, NMTChat, GetChatSendFlags() | SendGuaranteed) >= 0;
}

bool NetworkClient::LocalizedChatFromName(int32_t, const RefString &, const AutoArray<NetworkId> *,
                                          const AutoArray<LocalizedString> &)
{
  return false;
}
