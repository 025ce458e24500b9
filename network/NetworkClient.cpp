#include "network/NetworkClient.h"

#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/TimeFunctions.h"
#include "files/DeleteDirectoryStructure.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkManager.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetServer.h"
#include "ui/chat/ChatList.h"

namespace NetworkClientFile
{
// The client's temporary folder: emptied when a client is made, deleted with it.
constexpr const char *TemporaryFolder = "tmp";
// Seconds without a message after which the server counts as silent.
constexpr float SilentSeconds = 10.0f;
// The version a remote client announces and requires.
constexpr int32_t ClientVersion = 110;

NetworkClient::TransportClientFactory TransportFactory = nullptr;

NetTranspClient *MakeUdpTransportClient(const ParamEntry &settings) { return CreateNetClient(settings); }

// The transport may go on waiting for the server's answer; its own answer time bounds the wait.
bool ConnectWait() { return true; }

void ReceivedFromServer(const uint8_t *data, uint32_t size, void *context)
{
  // Payloads beyond what a message buffer can address are no message of ours.
  if (!context || size > uint32_t(INT32_MAX))
    return;
  static_cast<NetworkClient *>(context)->DecodeReceivedMessages(PlayerServerId, data, int32_t(size));
}

void SendResult(uint32_t, bool, void *) {}

// The string-table key of the chat line that tells why the connection ended.
const char *LossKey(int32_t reason)
{
  switch (reason)
  {
  case 0: return "STR_MP_TIMEOUT_CLIENT";
  case 2: return "STR_MP_KICKED_CLIENT";
  case 3: return "STR_MP_BANNED_CLIENT";
  case 7: return "STR_MP_SESSION_LOCKED";
  default: return "STR_MP_SESSION_LOST";
  }
}
} // namespace NetworkClientFile

void NetworkClient::SetTransportClientFactory(TransportClientFactory factory)
{
  NetworkClientFile::TransportFactory = factory;
}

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
  _playerName = GetOptions()._playerName;
  InitLocal(server);
  _clientState = ClientStateCreated;
  _serverState = ServerStateSelectingMission;
  _ownsTemporaryFolder = true;
  DeleteDirectoryStructure(NetworkClientFile::TemporaryFolder, false);
}

NetworkClient::NetworkClient(NetworkManager *manager, const RefString &address, const RefString &password,
                             const RefString &playerName)
    : NetworkComponent(manager)
{
  _playerName = playerName.GetLength() > 0 ? playerName : GetOptions()._playerName;
  InitRemote(address, password);
  _clientState = ClientStateCreated;
  _serverState = ServerStateSelectingMission;
  _ownsTemporaryFolder = true;
  DeleteDirectoryStructure(NetworkClientFile::TemporaryFolder, false);
}

NetworkClient::~NetworkClient()
{
  if (_client)
    _client->DiscardSendResults();
  Close();
  if (_ownsTemporaryFolder)
    DeleteDirectoryStructure(NetworkClientFile::TemporaryFolder, true);
}

void NetworkClient::InitLocal(NetworkServer *)
{
  _local = true;
  _playerId = PlayerLocalClientId;
  _connectResult = 0;
  SetNetworkTmpDir(GetNetworkPort());
}

bool NetworkClient::InitRemote(const RefString &address, const RefString &password)
{
  Close();
  ParamFile settings;
  ParseSettingsFile(settings);
  auto factory = NetworkClientFile::TransportFactory ? NetworkClientFile::TransportFactory
                                                     : NetworkClientFile::MakeUdpTransportClient;
  _client = factory(settings);
  if (!_client)
  {
    _connectResult = NetConnectFailed;
    return false;
  }
  _client->ReloadParams(settings);
  NetVersionInfo version;
  version._actualVersion = NetworkClientFile::ClientVersion;
  version._requiredVersion = NetworkClientFile::ClientVersion;
  RefString target = address;
  int32_t port = GetNetworkPort();
  int32_t result = NetConnectFailed;
  if (!_client->Init(result, target, password, false, port, _playerName, version, NetApplicationMagic,
                     NetworkClientFile::ConnectWait))
    result = result != 0 ? result : NetConnectFailed;
  _connectResult = result;
  if (result != 0)
  {
    Close();
    return false;
  }
  SetNetworkTmpDir(port);
  return true;
}

void NetworkClient::Close()
{
  NetTranspClient *client = _client;
  _client = nullptr;
  delete client;
}

bool NetworkClient::SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &messageId, int32_t flags)
{
  if (!_client || !data || size < 0)
    return false;
  uint32_t id = 0;
  // Sending alone is the component's own matter; the other bits mean the same to the transport.
  bool sent = _client->SendMsg(data, uint32_t(size), id, flags & ~SendAlone);
  messageId = int32_t(id);
  return sent;
}

void NetworkClient::CheckSession()
{
  if (!_client)
    return;
  if (!_client->IsSessionLost() || _local || _playerId == PlayerLocalClientId || _serverState == 0)
  {
    _client->ProcessSendResults(&NetworkClientFile::SendResult, this);
    return;
  }
  _clientState = ClientStateNone;
  _serverState = ServerStateNone;
  _serverTimeout = ServerTimeoutNone;
  _connectionLost = true;
  const char *key = NetworkClientFile::LossKey(_client->GetDisconnectReason());
  RefString text = FindStringKey(key);
  if (text.GetLength() == 0)
    text = RefString(key);
  GetChatList().Add(0, nullptr, text.Text());
  WarningMessage("%s", text.Text());
  Close();
}

void NetworkClient::OnSimulate()
{
  MarkNetworkFrame();
  if (_client)
    _serverSilent = _client->GetTimeSinceLastMessage() > NetworkClientFile::SilentSeconds;
  CheckSession();
  DeliverLocalMessages();
  if (_client)
    _client->ProcessReceivedMessages(&NetworkClientFile::ReceivedFromServer, this);
  if (!HasTransport())
    return;
  if (_client)
    SendQueues(PlayerServerId);
  GetServerTime();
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
