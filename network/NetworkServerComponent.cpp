#include "network/NetworkServerComponent.h"

#include "network/formats/MessageFormats.h"

bool NetworkServer::SendFormats(int32_t player)
{
  bool ok = true;
  for (int32_t type = NMTFirstExchanged; type < NMTCount; type++)
  {
    NetworkMessageFormat *format = GetMessageFormat(type);
    Ref<NetworkMessage> created = CreateNetworkMessage(NMTFormat);
    if (!format || !created)
      return false;
    auto &message = static_cast<NetworkMessageMsgFormat &>(*created);
    message._time = GetGlobalNetworkTime();
    message._index = type;
    NetworkMessageContext context;
    context._message = &message;
    context._component = this;
    context._sending = true;
    format->TransferMsg(context);
    if (SendMessageData(player, &message, NMTFormat, SendGuaranteed) < 0)
      ok = false;
  }
  return ok;
}

void NetworkServer::OnMessage(int32_t from, NetworkMessage *message, int32_t type) { OnReceived(from, message, type); }

void NetworkServer::OnReceived(int32_t, NetworkMessage *, int32_t) {}
