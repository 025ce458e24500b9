#include "network/NetworkClient.h"

#include "app/CommandLine.h"
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/TimeFunctions.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkManager.h"
#include "network/formats/MessageFormats.h"

NetworkMessageFormatBase *NetworkClient::GetFormat(int32_t type)
{
  if (type >= 0 && type < NMTFirstExchanged)
    return GetMessageFormat(type);
  if (type < NMTFirstExchanged || type >= NMTCount || !_arrived[type - NMTFirstExchanged])
    return nullptr;
  return &_received[type - NMTFirstExchanged];
}

void NetworkClient::PresetDefaults(NetworkMessage &message, int32_t type)
{
  NetworkMessageFormat *format = GetMessageFormat(type);
  if (!format)
    return;
  for (int32_t i = 0; i < format->NItems(); i++)
  {
    const NetworkFormatItem &item = format->GetItem(i);
    if (item.offset < 0)
      continue;
    int32_t dataType = item.specs.GetType();
    if (IsObjectDataType(dataType))
      continue;
    if (!IsKnownDataType(dataType) || dataType == DataGenericValue || !item.specs.HasStorage())
    {
      ReportLine("Bad data type %d", int(dataType));
      continue;
    }
    CopyDataValue(dataType, reinterpret_cast<char *>(&message) + item.offset, item.specs.GetStorage());
  }
}

void NetworkClient::OnMessage(int32_t from, NetworkMessage *message, int32_t type)
{
  if (type == NMTFormat && message && message->GetMessageType() == NMTFormat)
  {
    ReceiveFormat(static_cast<const NetworkMessageMsgFormat &>(*message));
    return;
  }
  OnReceived(from, message, type);
}

void NetworkClient::OnReceived(int32_t, NetworkMessage *, int32_t) {}

void NetworkClient::ReceiveFormat(const NetworkMessageMsgFormat &message)
{
  int32_t index = message._index;
  // Types 0 to 3 are fixed at both ends; numbers above 241 do not exist.
  if (index < NMTFirstExchanged || index >= NMTCount)
    return;
  if (_receivedCount < index - NMTFirstExchanged + 1)
    _receivedCount = index - NMTFirstExchanged + 1;
  NetworkMessageFormatBase &format = _received[index - NMTFirstExchanged];
  format.SetReceived(true);
  NetworkMessageContext context;
  context._message = const_cast<NetworkMessageMsgFormat *>(&message);
  context._component = this;
  context._sending = false;
  format.TransferMsg(context);
  BindReceivedFormat(index, format);
  // A received item stays bound only where the client's own item of that name has the same
  // data type and embedded type: the member then holds what the decoder reads.
  const NetworkMessageFormat *own = GetMessageFormat(index);
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    NetworkFormatItem &item = format.GetItem(i);
    if (item.offset < 0)
      continue;
    int32_t local = own ? own->FindItem(item.name.Text()) : -1;
    const NetworkFormatItem *ownItem = local >= 0 ? &own->GetItem(local) : nullptr;
    bool same = ownItem && ownItem->specs.GetType() == item.specs.GetType();
    if (same && IsObjectDataType(item.specs.GetType()))
      same = ownItem->specs.HasStorage() && item.specs.HasStorage() &&
             *static_cast<const int32_t *>(ownItem->specs.GetStorage()) ==
                 *static_cast<const int32_t *>(item.specs.GetStorage());
    if (!same)
      item.offset = -1;
  }
  _arrived[index - NMTFirstExchanged] = true;
}

NetworkClient::NetworkClient(NetworkManager *manager, NetworkServer *server) : NetworkComponent(manager)
{
  InitLocal(server);
}

void NetworkClient::InitLocal(NetworkServer *)
{
  _local = true;
  _playerId = PlayerLocalClientId;
  _playerName = GetOptions()._playerName;
  SetNetworkTmpDir(GetNetworkPort());
}

void NetworkClient::OnSimulate()
{
  MarkNetworkFrame();
  DeliverLocalMessages();
}

int32_t NetworkClient::GetServerTime()
{
  _serverTime = int32_t(GetTickCountMs() - uint32_t(_serverTimeOffset));
  return _serverTime;
}

int32_t NetworkClient::Serialize(ParamArchive &archive)
{
  if (int32_t result = archive.SerializeInt("nextId", _nextId, 1))
    return result;
  if (int32_t result = archive.SerializeInt("nextPlayerId", _nextPlayerId, 1))
    return result;
  return archive.SerializeInt("secondsToEnd", _secondsToEnd, 1);
}
