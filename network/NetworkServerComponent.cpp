#include "network/NetworkServerComponent.h"

#include "core/AppFrameFunctions.h"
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
  SetClientState(player, ClientStateFormatsRegistered);
  return ok;
}

void NetworkServer::AddPlayer(int32_t player, const char *name)
{
  if (FindPlayer(player))
    return;
  PlayerRecord &record = _players.Append();
  record.id = player;
  record.name = RefString(name ? name : "");
}

void NetworkServer::RemovePlayer(int32_t player)
{
  for (int32_t i = 0; i < _players.Size(); i++)
    if (_players[i].id == player)
    {
      _players.Delete(i, 1);
      return;
    }
}

const NetworkServer::PlayerRecord *NetworkServer::FindPlayer(int32_t player) const
{
  for (int32_t i = 0; i < _players.Size(); i++)
    if (_players[i].id == player)
      return &_players[i];
  return nullptr;
}

int32_t NetworkServer::GetClientState(int32_t player) const
{
  const PlayerRecord *record = FindPlayer(player);
  return record ? record->clientState : -1;
}

void NetworkServer::SetClientState(int32_t player, int32_t state)
{
  if (PlayerRecord *record = const_cast<PlayerRecord *>(FindPlayer(player)))
    record->clientState = state;
}

const char *NetworkServer::FindIdentityName(int32_t player) const
{
  const PlayerRecord *record = FindPlayer(player);
  return record ? record->name.Text() : nullptr;
}

int32_t NetworkServer::SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags)
{
  const PlayerRecord *record = FindPlayer(to);
  if (!record)
  {
    LogLine("Server: cannot send message - player %d is not known.", int(to));
    return -1;
  }
  if (object && record->clientState < ClientStateFormatsRegistered && object->GetMessageType(NMCCreate) > NMTMessages)
  {
    LogLine("Server: cannot send message - player's %s messages are not registred yet.", record->name.Text());
    return -1;
  }
  return NetworkComponent::SendMsg(to, object, flags);
}

void NetworkServer::OnMessage(int32_t from, NetworkMessage *message, int32_t type) { OnReceived(from, message, type); }

void NetworkServer::OnReceived(int32_t, NetworkMessage *, int32_t) {}

NetworkObject *NetworkServer::GetObject(const NetworkId &)
{
  if (_unresolvedObjects++ == 0)
    LogLine("Server: GetObject is not implemented");
  return nullptr;
}
