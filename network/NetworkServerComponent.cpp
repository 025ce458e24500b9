#include "network/NetworkServerComponent.h"

#include "app/SettingsFile.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "files/BankList.h"
#include "files/ModFolders.h"
#include "files/DeleteDirectoryStructure.h"
#include "network/formats/MessageArchive.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkManager.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/SoundVoiceMessages.h"
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetLogger.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"

#include <cstdint>
#include <cstdio>


namespace
{
NetworkServer::TransportFactory ServerComponentTransportFactory = nullptr;

NetTranspServer *ServerComponentDefaultTransport(const ParamEntry &settings) { return CreateNetServer(settings); }

void ServerComponentMessageReceived(int32_t player, const uint8_t *data, uint32_t size, void *context)
{
  // Payloads beyond what a message buffer can address are no message of ours.
  if (!context || size > uint32_t(INT32_MAX))
  {
    NetLogLine("Srv: %u bytes from player %d dropped", size, player);
    return;
  }
  static_cast<NetworkServer *>(context)->DecodeReceivedMessages(player, data, int32_t(size));
}
void ServerComponentSendFinished(uint32_t message, bool delivered, void *context)
{
  NetLogLine("Srv: message %u %s", message, delivered ? "delivered" : "not delivered");
  if (context)
    static_cast<NetworkServer *>(context)->OnMessageSent(int32_t(message), delivered);
}
} // namespace

void NetworkServer::SetTransportFactory(TransportFactory factory) { ServerComponentTransportFactory = factory; }

NetworkServer::NetworkServer(NetworkManager *manager, const RefString &sessionName, const RefString &password,
                             int32_t maxPlayers, int32_t port)
    : NetworkComponent(manager), _hasPassword(password.GetLength() > 0), _maxPlayers(maxPlayers)
{
  _hasPassword = !password.IsEmpty();
  _serverTimeBase = NetworkServerClockMs();
  ParamFile settings;
  ParseSettingsFile(settings);
  if (ParamEntryHandle proxy = settings.FindEntry("proxy"))
    _proxy = proxy->GetValue();
  TransportFactory factory = ServerComponentTransportFactory ? ServerComponentTransportFactory
                                                             : ServerComponentDefaultTransport;
  NetTranspServer *transport = factory(settings);
  if (!transport)
    return;
  transport->ReloadParams(settings);
  // The version the server runs and requires, and its mod folders (cut to the field).
  NetVersionInfo version;
  version._actualVersion = version._requiredVersion = NetworkProgramVersion;
  std::snprintf(version._modList, sizeof version._modList, "%s", GetModList().Text());
  if (!transport->Init(sessionName, password, maxPlayers, port, 0, 0, version, false, NetApplicationMagic))
  {
    delete transport;
    return;
  }
  _transport = transport;
  SetNetworkTmpDir(int32_t(_transport->GetPort()));
  // What an earlier session left in the folder goes; the folder stays. Links inside are
  // removed, never followed.
  DeleteDirectoryStructure(GetNetworkTmpDir().Text(), false);
}

NetworkServer::~NetworkServer()
{
  // Downloads still running end by their deadlines; none outlives the server.
  _pendingIdentities.Resize(0);
  ReapDownloads(true);
  ShutdownMatchmaking();
  // The session's folder goes with the transport.
  CloseTransport();
}

void NetworkServer::LoseTransport()
{
  NetTranspServer *transport = _transport;
  _transport = nullptr;
  delete transport;
}

bool NetworkServer::GetTransportAddress(char *buffer, size_t size)
{
  return _transport && _transport->GetAddressText(buffer, size);
}

void NetworkServer::SetPlayerAddresses(int32_t player, uint32_t address, int32_t voicePort)
{
  if (NetworkPlayerInfo *record = const_cast<NetworkPlayerInfo *>(FindPlayerInfo(player)))
  {
    record->_voicePublicAddr = record->_voicePrivateAddr = address;
    record->_voicePort = voicePort;
  }
}

void NetworkServer::OnSimulate()
{
  MarkNetworkFrame();
  if (_transport)
  {
    // Delivery reports first: the slots they settle are free for this frame's sending.
    _transport->ProcessSendResults(&ServerComponentSendFinished, this);
    _transport->ProcessPlayerChanges(&CreatePlayerCallback, &DestroyPlayerCallback, this);
    _transport->ProcessReceivedMessages(&ServerComponentMessageReceived, this);
  }
  DeliverLocalMessages();
  ProcessPendingIdentities();
  PumpMatchmaking();
  SendUpdates();
  _peerToPeer.Simulate(GetSendTick());
}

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
  // The player's own record only: it is told its state once it has logged in.
  StoreClientState(player, ClientStateConnected);
  return ok;
}

void NetworkServer::AddPlayer(int32_t player, const char *name)
{
  if (FindPlayerInfo(player))
    return;
  NetworkPlayerInfo &record = _players.Append();
  record._dpnid = player;
  record._name = RefString(name ? name : "");
}

void NetworkServer::RemovePlayer(int32_t player)
{
  _peerToPeer.RemovePlayer(player);
  AutoArray<PlayerIdentity> &identities = GetIdentities();
  for (int32_t i = 0; i < identities.Size(); i++)
    if (identities[i]._dpnid == player)
    {
      identities.Delete(i, 1);
      break;
    }
  RemovePlayerRecord(player);
}

const NetworkServer::NetworkPlayerInfo *NetworkServer::FindPlayerInfo(int32_t player) const
{
  for (int32_t i = 0; i < _players.Size(); i++)
    if (_players[i]._dpnid == player)
      return &_players[i];
  return nullptr;
}

int32_t NetworkServer::GetClientState(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_clientState : -1;
}

const char *NetworkServer::FindIdentityName(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_name.Text() : nullptr;
}

bool NetworkServer::SendRawData(int32_t to, const uint8_t *data, int32_t size, int32_t &messageId, int32_t flags)
{
  if (!_transport || !data || size < 0)
    return false;
  uint32_t id = 0;
  // Guaranteed, urgent and completion-report bits mean the same to the transport; sending
  // alone is the component's own matter.
  bool sent = _transport->SendMsg(to, data, uint32_t(size), id, flags & ~SendAlone);
  messageId = int32_t(id);
  if (sent)
    CountSent(size);
  return sent;
}

int32_t NetworkServer::SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags)
{
  const NetworkPlayerInfo *record = FindPlayerInfo(to);
  if (!record)
  {
    LogLine("Server: cannot send message - player %d is not known.", int(to));
    return -1;
  }
  if (object && record->_clientState < ClientStateConnected && object->GetMessageType(NMCCreate) > NMTMessages)
  {
    LogLine("Server: cannot send message - player's %s messages are not registred yet.", record->_name.Text());
    return -1;
  }
  return NetworkComponent::SendMsg(to, object, flags);
}

void NetworkServer::OnMessage(int32_t from, NetworkMessage *message, int32_t type)
{
  if (RouteObjectMessage(from, message, type))
    return;
  // The sender's voice negotiation ended: its address may negotiate again. (The request
  // that starts pairs, AskConnectVoice, waits for the full message handler.)
  if (type == NMTNatNegResult)
    _peerToPeer.OnNatNegResult(from);
  if (type == NMTTransferFileToServer && message)
  {
    TransferFileToServerMessage segment;
    if (ReceiveMsg(segment, *message) == 0)
      ReceiveUpload(from, segment);
    return;
  }
  if (type == NMTTransferFile || type == NMTTransferMissionFile)
  {
    RelayFileSegment(from, message, type);
    return;
  }
  if (message && type == NMTClientState)
  {
    ClientStateMessage state;
    if (ReceiveMsg(state, *message) == 0 && state._clientState >= 0 && state._clientState <= ClientStateLast)
      OnClientStateChanged(from, state._clientState);
  }
  else if (message && type == NMTLogin)
    OnLogin(from, *message);
  else if (message && type == NMTCustomFilesWanted)
    OnCustomFilesWanted(from, *message);
  OnReceived(from, message, type);
}

void NetworkServer::OnReceived(int32_t, NetworkMessage *, int32_t) {}

NetworkObject *NetworkServer::GetObject(const NetworkId &)
{
  if (_unresolvedObjects++ == 0)
    LogLine("Server: GetObject is not implemented");
  return nullptr;
}

void NetworkServer::InitMission(int32_t, const RefString &mission, bool, bool, const RefString &, bool)
{
  _missionName = mission;
}

void NetworkServer::KickOff(int32_t player, int32_t reason, const char *text)
{
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_kicked = true;
  if (_transport)
    _transport->KickOff(player, reason, text);
}

void NetworkServer::KickAllAfterSaveLoad()
{
  // Walk a copy of the ids: a kick may remove records.
  AutoArray<int32_t> players;
  for (const NetworkPlayerInfo &record : _players)
    if (record._dpnid != PlayerLocalClientId)
      players.Add(record._dpnid);
  for (int32_t player : players)
    KickOff(player, 7, "Game Loaded from MP Save, please reconnect!");
}

namespace NetworkServerComponentFile
{
// Saved init messages beyond this count are refused (a message per joining client's
// object and event, far below it in any real session).
constexpr int32_t MaxSavedInitMessages = 65536;
} // namespace NetworkServerComponentFile

int32_t NetworkServer::Serialize(ParamArchive &archive)
{
  ParamArchive list;
  if (archive.IsSaving())
  {
    if (!archive.OpenSubclass("initMessages", list))
      return ParamArchive::NoEntryCode();
    // Only the messages that can be saved are written, numbered without gaps.
    AutoArray<NetworkMessage *> saved;
    for (const Ref<NetworkMessage> &message : _initMessages)
      if (message && message->CanSerialize())
        saved.Add(message.GetRef());
    int32_t count = saved.Size();
    int32_t result = list.SerializeItemCount(count);
    for (int32_t i = 0; result == 0 && i < count; i++)
    {
      char name[32];
      std::snprintf(name, sizeof name, "Item%d", int(i));
      ParamArchive item;
      if (!list.OpenSubclass(name, item))
      {
        result = ParamArchive::NoEntryCode();
        break;
      }
      result = saved[i]->Serialize(item);
      list.CloseSubclass(item);
    }
    archive.CloseSubclass(list);
    return result;
  }
  if (!archive.OpenSubclass("initMessages", list))
  {
    _initMessages.Resize(0);
    return 0;
  }
  // The count is checked against the classes the archive holds before anything is made.
  int32_t count = 0;
  int32_t result = list.SerializeItemCount(count);
  if (result == 0 && count > NetworkServerComponentFile::MaxSavedInitMessages)
  {
    LogLine("Saved init messages: %d are too many", int(count));
    result = ParamArchive::StructureError();
  }
  if (result != 0)
  {
    archive.CloseSubclass(list);
    return result;
  }
  _initMessages.Resize(0);
  for (int32_t i = 0; i < count; i++)
  {
    char name[32];
    std::snprintf(name, sizeof name, "Item%d", int(i));
    ParamArchive item;
    if (!list.OpenSubclass(name, item))
      continue;
    // A message of an unknown or unsaved type loads as none and is left out.
    Ref<NetworkMessage> message = LoadSavedNetworkMessage(item);
    list.CloseSubclass(item);
    if (message && message->CanSerialize())
      _initMessages.Add(message);
  }
  archive.CloseSubclass(list);
  return 0;
}
