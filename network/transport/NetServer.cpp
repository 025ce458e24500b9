#include "network/transport/NetServer.h"

#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/CheckedFormat.h"
#include "core/MemFunctions.h"
#include "network/transport/NetLogger.h"
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetPool.h"
#include "network/transport/NetSocket.h"
#include "network/transport/NetTransport.h"
#include "network/transport/NetTransportParams.h"
#include "network/transport/TransportClock.h"
#include "network/voice/VoNSystem.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace NetServerFile
{
// The current server; changed under the transport mutex.
NetServer *Current = nullptr;
// The server that completion callbacks report to; guarded by CallbackMutex, which is taken
// inside any other transport lock and around nothing but the finished-send list.
NoDestroy<Mutex> CallbackMutex;
NetServer *CallbackServer = nullptr;
// Prints the localized creation failure on the operator's console.
std::atomic<NetServerConsolePrint> ConsolePrinter{nullptr};
// Players whose kick went out, waiting to be destroyed on the main thread.
NoDestroy<Mutex> KickMutex;
NoDestroy<AutoArray<int32_t>> KickedPlayers;
// The server's peer.
NoDestroy<Ref<NetPeer>> ServerPeer;

// Copies the text of a field of size bytes into out (at most size - 1 characters, always
// terminated): a field without a terminator is cut at its last byte. Answers whether it
// was cut.
bool ReadField(const uint8_t *field, uint32_t size, char *out)
{
  uint32_t n = 0;
  while (n < size - 1 && field[n])
    n++;
  std::memcpy(out, field, n);
  out[n] = 0;
  return n == size - 1 && field[n] != 0;
}

bool EqualNoCase(const char *a, const char *b)
{
  for (;; a++, b++)
  {
    char x = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
    if (x != y)
      return false;
    if (!x)
      return true;
  }
}

void AddressBytes(const sockaddr_in &address, uint8_t (&bytes)[4])
{
  std::memcpy(bytes, &address.sin_addr.s_addr, 4);
}

int32_t ControlReceive(NetMessage *message, int32_t event, void *)
{
  if (event != MsgStatusReceived || !message)
    return MsgStatusReceived;
  ScopeLock<Mutex> lock(GetTransportMutex());
  if (Current)
    Current->HandleControl(message);
  return MsgStatusReceived;
}

int32_t ChannelReceive(NetMessage *message, int32_t event, void *)
{
  if (event != MsgStatusReceived || !message)
    return MsgStatusReceived;
  ScopeLock<Mutex> lock(GetTransportMutex());
  if (Current)
    Current->HandleChannelMessage(message);
  return MsgStatusReceived;
}

// The bytes of a datagram on the wire, for the bandwidth figures.
uint32_t KiloUnits(uint32_t bytes) { return (bytes + 64) / 128; }
} // namespace NetServerFile

// Completion of a tracked send: the message goes to the front of the finished list.
int32_t NetServerSendDone(NetMessage *message, int32_t, void *)
{
  ScopeLock<Mutex> lock(NetServerFile::CallbackMutex._value);
  if (NetServer *server = NetServerFile::CallbackServer)
  {
    ScopeLock<Mutex> sent(server->_sentMutex);
    server->_finished.Add(Ref<NetMessage>(message));
  }
  return MsgCallbackIgnoreCancel;
}

// Completion of a kick: the player is destroyed by the main thread's next frame step. The
// callback may run on the network thread inside the peer lock, so it takes no lock that
// comes before that one.
int32_t NetServerKickDone(NetMessage *, int32_t, void *userData)
{
  ScopeLock<Mutex> lock(NetServerFile::KickMutex._value);
  NetServerFile::KickedPlayers._value.Add(int32_t(reinterpret_cast<intptr_t>(userData)));
  return MsgCallbackIgnoreCancel;
}

// ---------------------------------------------------------------------------------------
// Module operations

NetPeer *GetServerPeer()
{
  ScopeLock<Mutex> lock(GetTransportMutex());
  Ref<NetPeer> &peer = NetServerFile::ServerPeer._value;
  if (!peer)
  {
    BitMask ports;
    MakePortComb(ports, GetTransportGamePort(), IsServerPortOnly() ? 1 : 15, 12);
    NetPool *pool = GetNetPool();
    peer = pool->CreatePeer(&ports, &ServerRawDatagramHook);
    if (peer)
      if (NetChannel *control = peer->GetDefaultChannel())
        control->SetDefaultHandler(&NetServerFile::ControlReceive, nullptr);
  }
  return peer.GetRef();
}

int GetServerSocket()
{
  NetPeer *peer = GetServerPeer();
  return peer ? peer->GetSocket() : -1;
}

bool ServerRawDatagramHook(const uint8_t *bytes, uint32_t length, const sockaddr_in &from)
{
  if (OfferNatDatagram(bytes, length, from))
    return true;
  if (IsAnsweringKitQueries() && length >= 1 &&
      ((length == 1 && bytes[0] == ';') ||
       (length >= 2 && (bytes[0] == ';' || (bytes[0] == 0xFE && bytes[1] == 0xFD)))))
  {
    GetMatchmakingKit().ReceiveQueryPacket(bytes, length, from);
    return true;
  }
  return false;
}

void ShutdownTransport()
{
  ReleaseVoiceSystem();
  // The peers close outside the transport mutex: their threads may be waiting for it.
  ReleaseClientPeer();
  Ref<NetPeer> peer;
  {
    ScopeLock<Mutex> lock(GetTransportMutex());
    peer = static_cast<Ref<NetPeer> &&>(NetServerFile::ServerPeer._value);
  }
  if (peer)
    GetNetPool()->RemovePeer(peer.GetRef());
  peer.Free();
  ReleaseNetPool();
}

NetServerConsolePrint SetNetServerConsolePrint(NetServerConsolePrint print)
{
  return NetServerFile::ConsolePrinter.exchange(print);
}

NetServer *GetCurrentNetServer()
{
  ScopeLock<Mutex> lock(GetTransportMutex());
  return NetServerFile::Current;
}

NetServer *CreateNetServer(const ParamEntry &settings)
{
  NetTransportParams params;
  LoadTransportParams(params, settings);
  InstallTransportParams(params);
  return new NetServer;
}

// ---------------------------------------------------------------------------------------
// Life cycle

NetServer::NetServer()
{
  {
    ScopeLock<Mutex> lock(NetServerFile::KickMutex._value);
    NetServerFile::KickedPlayers._value.Resize(0);
  }
  {
    ScopeLock<Mutex> lock(NetServerFile::CallbackMutex._value);
    NetServerFile::CallbackServer = this;
  }
  ScopeLock<Mutex> lock(GetTransportMutex());
  NetServerFile::Current = this;
  // The process's peers come with its first server: the client-side one (session
  // enumeration, the transport client) first, then the server's own.
  GetClientPeer();
  _peer = GetServerPeer();
  _port = _peer ? _peer->GetPort() : 0;
  NetLogLine("Pe(%u):srv", _peer ? _peer->GetId() : 0u);
}

bool NetServer::InitVoice()
{
  Ref<VoNSystem> voice = EnsureVoiceSystem();
  voice->SetServer(new VoiceServer(voice.GetRef()));
  if (voice->GetClient())
    voice->Refresh();
  return true;
}

NetServer::~NetServer()
{
  if (Ref<VoNSystem> voice = GetVoiceSystem())
    voice->SetServer(nullptr);
  // Every player hears that the server goes.
  AutoArray<int32_t> ids;
  {
    ScopeLock<Mutex> lock(_mainMutex);
    uint32_t position = 0;
    while (Ref<Player> player = _users.Next(position))
      ids.Add(player->_id);
  }
  for (int32_t i = 0; i < ids.Size(); i++)
    KickOff(ids[i], NetKickServerShutdown, nullptr);
  if (ids.Size() > 0)
    usleep(500000);
  NetLogLine("Pe(%u):~srv", _peer ? _peer->GetId() : 0u);
  if (_peer)
    _peer->CancelAllMessages();
  {
    ScopeLock<Mutex> lock(GetTransportMutex());
    if (NetServerFile::Current == this)
      NetServerFile::Current = nullptr;
  }
  {
    ScopeLock<Mutex> lock(NetServerFile::CallbackMutex._value);
    if (NetServerFile::CallbackServer == this)
      NetServerFile::CallbackServer = nullptr;
  }
  // The player channels close: nothing may reach this object through them any more.
  AutoArray<Ref<Player>> players;
  {
    ScopeLock<Mutex> lock(_mainMutex);
    uint32_t position = 0;
    while (Ref<Player> player = _users.Next(position))
      players.Add(player);
    _users.Clear();
    _byChannel.Clear();
  }
  NetPool *pool = GetNetPool();
  for (int32_t i = 0; i < players.Size(); i++)
    pool->RemoveChannel(players[i]->_channel.GetRef());
  players.Clear();
  DiscardReceivedMessages();
  DiscardSendResults();
  DiscardPlayerChanges();
  TidyMessagePool();
  {
    ScopeLock<Mutex> lock(NetServerFile::KickMutex._value);
    NetServerFile::KickedPlayers._value.Clear();
  }
}

bool NetServer::Init(const RefString &sessionName, const RefString &password, int32_t maxPlayers, int32_t port,
                     int32_t value2, int32_t value3, const NetVersionInfo &version, bool equalModsRequired,
                     uint32_t applicationMagic)
{
  if (_port == 0)
  {
    RefString format = LocalizeStringId(BuiltinStringIds[IDS_DS_SERVER_CREATE_FAIL]);
    CheckedFormatArg args[] = {port};
    char text[512];
    FormatChecked(text, sizeof(text), format.Text(), args, 1);
    if (NetServerConsolePrint print = NetServerFile::ConsolePrinter.load())
      print(text);
    else
      ReportLine("%s", text);
    return false;
  }
  if (password.GetLength() > 39)
    WarningMessage("The session password is longer than 39 characters: clients can send only 39");
  ScopeLock<Mutex> lock(_mainMutex);
  _password = password;
  _applicationMagic = applicationMagic;
  uint8_t *d = _description;
  WriteLE32(d + SessionField::ActualVersion, uint32_t(version._actualVersion));
  WriteLE32(d + SessionField::RequiredVersion, uint32_t(version._requiredVersion));
  WriteLE16(d + SessionField::EqualMods, equalModsRequired ? 1 : 0);
  WriteLE32(d + SessionField::PlayerCount, 0);
  WriteLE32(d + SessionField::MaxPlayers, uint32_t(maxPlayers));
  WriteLE16(d + SessionField::Password, password.IsEmpty() ? 0 : 1);
  WriteLE16(d + SessionField::Port, _port);
  WriteTextField(d + SessionField::Name, 256, sessionName.Text());
  _sessionName = sessionName;
  char mods[80];
  NetServerFile::ReadField(reinterpret_cast<const uint8_t *>(version._modList), 80, mods);
  WriteTextField(d + SessionField::Mods, 80, mods);
  WriteTextField(d + SessionField::Text8, 8, "");
  d[SessionField::LocalizedKind] = 32;
  WriteTextField(d + SessionField::LocalizedText, 39, "");
  WriteTextField(d + SessionField::Text16, 16, "");
  WriteLE32(d + SessionField::Value1, 0);
  WriteLE32(d + SessionField::Value4, 0);
  WriteLE32(d + SessionField::Value2, uint32_t(value2));
  WriteLE32(d + SessionField::Value3, uint32_t(value3));
  NetLogLine("Pe(%u):srv(%d,'%s',%d)", _peer ? _peer->GetId() : 0u, int(_port), sessionName.Text(),
             int32_t(_applicationMagic));
  return true;
}

void NetServer::SetMaxPlayers(int32_t maxPlayers)
{
  ScopeLock<Mutex> lock(_mainMutex);
  WriteLE32(_description + SessionField::MaxPlayers, uint32_t(maxPlayers));
}

void NetServer::SetPasswordProtected(uint8_t flag)
{
  ScopeLock<Mutex> lock(_mainMutex);
  WriteLE16(_description + SessionField::Password, flag);
}

RefString NetServer::GetSessionName()
{
  ScopeLock<Mutex> lock(_mainMutex);
  return _sessionName;
}

void NetServer::SetSessionInfo(int32_t value1, const char *text8, int32_t localizedKind, const char *localizedText,
                               const char *text16, int32_t value4, int32_t value3)
{
  ScopeLock<Mutex> lock(_mainMutex);
  uint8_t *d = _description;
  WriteLE32(d + SessionField::Value1, uint32_t(value1));
  WriteTextField(d + SessionField::Text8, 8, text8);
  d[SessionField::LocalizedKind] = uint8_t(localizedKind + 32);
  WriteTextField(d + SessionField::LocalizedText, 39, localizedText);
  WriteTextField(d + SessionField::Text16, 16, text16);
  WriteLE32(d + SessionField::Value4, uint32_t(value4));
  WriteLE32(d + SessionField::Value3, uint32_t(value3));
}

void NetServer::CopyDescription(uint8_t (&description)[SessionDescriptionSize])
{
  ScopeLock<Mutex> lock(_mainMutex);
  std::memcpy(description, _description, SessionDescriptionSize);
}

int32_t NetServer::GetPlayerCount()
{
  ScopeLock<Mutex> lock(_mainMutex);
  return int32_t(_users.Count());
}

// ---------------------------------------------------------------------------------------
// Players

Ref<NetServer::Player> NetServer::FindPlayer(int32_t player) { return _users.Find(uint32_t(player)); }

Ref<NetServer::Player> NetServer::FindPlayerByChannel(NetChannel *channel)
{
  if (!channel)
    return Ref<Player>();
  return _byChannel.Find(channel->GetId());
}

Ref<NetChannel> NetServer::GetPlayerChannel(int32_t player)
{
  ScopeLock<Mutex> lock(_mainMutex);
  Ref<Player> found = FindPlayer(player);
  return found ? found->_channel : Ref<NetChannel>();
}

void NetServer::FinishDestroyPlayer(int32_t id)
{
  Ref<Player> player;
  {
    ScopeLock<Mutex> lock(_mainMutex);
    player = FindPlayer(id);
    if (!player)
    {
      ReportLine("NetServer::finishDestroyPlayer(%d): users.get failed", id);
      return;
    }
    _users.Remove(uint32_t(id));
    _byChannel.Remove(player->_channelId);
    bool unreported = false;
    for (int32_t i = 0; i < _createdPlayers.Size(); i++)
      if (_createdPlayers[i]._id == id)
      {
        _createdPlayers.Delete(i);
        unreported = true;
        break;
      }
    if (unreported)
      ReportLine("NetServer::finishDestroyPlayer(%d): DESTROY immediately after CREATE, both cancelled", id);
    else
      _destroyedPlayers.Add(id);
    if (_localPlayer == id)
      _localPlayer = 0;
  }
  // Parts still held go with the player object (the receive handler may hold it a moment
  // longer); the channel closes now.
  GetNetPool()->RemoveChannel(player->_channel.GetRef());
}

void NetServer::KickOff(int32_t id, int32_t reason, const char *text)
{
  ScopeLock<Mutex> lock(_mainMutex);
  Ref<Player> player = FindPlayer(id);
  if (!player)
  {
    ReportLine("NetServer::KickOff: player=%d - !users.get", id);
    return;
  }
  NetChannel *channel = player->_channel.GetRef();
  channel->CancelAllMessages();
  uint32_t length = text ? uint32_t(std::strlen(text)) : 0;
  uint32_t room = channel->GetMaxPayload() - 12;
  if (length > room)
    length = room;
  Ref<NetMessage> kick = GetNetMessagePool()->newMessage(12 + length, channel);
  if (!kick)
    return;
  uint8_t head[12];
  WriteLE32(head, MagicKick);
  WriteLE32(head + 4, uint32_t(reason));
  WriteLE32(head + 8, length);
  kick->SetData(head, 12);
  kick->SetDataLength(12 + length);
  if (length)
    std::memcpy(kick->GetData() + 12, text, length);
  kick->SetFlags(0xffff, MsgFlagControl);
  kick->SetCallback(&NetServerKickDone, MsgStatusSent, reinterpret_cast<void *>(intptr_t(id)));
  kick->Send(true);
}

void NetServer::FinishKicks()
{
  AutoArray<int32_t> kicked;
  {
    ScopeLock<Mutex> lock(NetServerFile::KickMutex._value);
    if (NetServerFile::KickedPlayers._value.Size() == 0)
      return;
    kicked = NetServerFile::KickedPlayers._value;
    NetServerFile::KickedPlayers._value.Resize(0);
  }
  for (int32_t i = 0; i < kicked.Size(); i++)
  {
    bool present;
    {
      ScopeLock<Mutex> lock(_mainMutex);
      present = FindPlayer(kicked[i]).NotNull();
    }
    if (present)
      FinishDestroyPlayer(kicked[i]);
  }
}

void NetServer::ProcessPlayerChanges(NetPlayerCreatedCallback created, NetPlayerDestroyedCallback destroyed,
                                     void *context)
{
  FinishKicks();
  ScopeLock<Mutex> lock(_mainMutex);
  int32_t count = int32_t(ReadLE32(_description + SessionField::PlayerCount));
  Ref<VoNSystem> voice = GetVoiceSystem();
  Ref<VoNServer> voiceServer = voice ? voice->GetServer() : Ref<VoNServer>();
  for (int32_t i = 0; i < _destroyedPlayers.Size(); i++)
  {
    if (voiceServer)
      voiceServer->RemovePlayer(_destroyedPlayers[i]);
    if (destroyed)
      destroyed(_destroyedPlayers[i], context);
    count--;
  }
  if (count < 0)
    count = 0;
  _destroyedPlayers.Resize(0);
  for (int32_t i = 0; i < _createdPlayers.Size(); i++)
  {
    const CreatedPlayer &p = _createdPlayers[i];
    if (created)
      created(p._id, p._local != 0, p._reserved, p._name, p._mods, p._address, context);
    count++;
  }
  _createdPlayers.Resize(0);
  WriteLE32(_description + SessionField::PlayerCount, uint32_t(count));
}

void NetServer::DiscardPlayerChanges()
{
  ScopeLock<Mutex> lock(_mainMutex);
  _createdPlayers.Resize(0);
  _destroyedPlayers.Resize(0);
}

// ---------------------------------------------------------------------------------------
// Control handler: connection, reconnection and enumeration requests

void NetServer::HandleControl(NetMessage *message)
{
  uint32_t length = message->GetDataLength();
  if (!_peer || length < 4 || !(message->GetFlags() & MsgFlagControl))
    return;
  const uint8_t *data = message->GetData();
  uint32_t magic = ReadLE32(data);
  sockaddr_in from;
  message->GetAddress(from);
  uint8_t a[4];
  NetServerFile::AddressBytes(from, a);
  NetLogLine("Pe(%u):rCtrlB(%u.%u.%u.%u:%u,%u,%x)", _peer ? _peer->GetId() : 0u, a[0], a[1], a[2], a[3],
             unsigned(ntohs(from.sin_port)), length, magic);
  if (magic == MagicEnumRequest && length == 8)
    HandleEnumRequest(message, from);
  else if (magic == MagicReconnectRequest && length == 8)
    HandleReconnectRequest(message, from);
  else if (magic == MagicConnectRequest && length == ConnectRequestSize)
    HandleConnectRequest(message, from);
}

bool NetServer::AllowEnumAnswer(const sockaddr_in &from, uint64_t now)
{
  if (now - _enumSecond >= 1000000)
  {
    _enumSecond = now;
    _enumAnswers = 0;
  }
  if (_enumAnswers >= EnumAnswersPerSecond)
    return false;
  uint32_t address = from.sin_addr.s_addr;
  EnumSource &source = _enumSources[(address * 2654435761u) >> 26];
  if (source._address == address && source._lastAnswer && now - source._lastAnswer < EnumSourceInterval)
    return false;
  source._address = address;
  source._lastAnswer = now;
  _enumAnswers++;
  return true;
}

void NetServer::HandleEnumRequest(NetMessage *message, const sockaddr_in &from)
{
  uint8_t answer[SessionDescriptionSize];
  {
    ScopeLock<Mutex> lock(_mainMutex);
    if (ReadLE32(message->GetData() + 4) != _applicationMagic || _applicationMagic == 0)
      return;
    // The answer is big and the request small and forgeable: answers are rationed per
    // source and in total.
    if (!AllowEnumAnswer(from, TransportTimeMicroseconds()))
      return;
    std::memcpy(answer, _description, SessionDescriptionSize);
    WriteLE32(answer + SessionField::Magic, MagicEnumAnswer);
    WriteLE32(answer + SessionField::PlayerCount, _users.Count());
    WriteLE32(answer + SessionField::MaxPlayers, ReadLE32(_description + SessionField::MaxPlayers) - 1);
    WriteLE32(answer + SessionField::Serial, message->GetSerial());
  }
  NetChannel *control = _peer ? _peer->GetDefaultChannel() : nullptr;
  if (!control)
    return;
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(SessionDescriptionSize, control);
  if (!m)
    return;
  m->SetData(answer, SessionDescriptionSize);
  m->SetFlags(0xffff, MsgFlagControl | MsgFlagToDefault);
  m->SetAddress(from);
  m->Send(true);
}

void NetServer::SendConnectAnswer(NetChannel *channel, const sockaddr_in &to, int32_t result, int32_t player)
{
  NetChannel *via = channel ? channel : (_peer ? _peer->GetDefaultChannel() : nullptr);
  if (!via)
    return;
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(ConnectAnswerSize, via);
  if (!m)
    return;
  uint8_t data[ConnectAnswerSize];
  WriteLE32(data, MagicConnectAnswer);
  WriteLE32(data + 4, uint32_t(result));
  WriteLE32(data + 8, uint32_t(player));
  m->SetData(data, sizeof(data));
  m->SetFlags(0xffff, channel ? uint16_t(MsgFlagGuaranteed | MsgFlagControl) : uint16_t(MsgFlagUnsequenced | MsgFlagControl));
  if (!channel)
    m->SetAddress(to);
  m->Send(true);
}

void NetServer::HandleReconnectRequest(NetMessage *message, const sockaddr_in &from)
{
  int32_t id = int32_t(ReadLE32(message->GetData() + 4));
  Ref<NetChannel> channel;
  {
    ScopeLock<Mutex> lock(_mainMutex);
    Ref<Player> player = FindPlayer(id);
    if (player)
    {
      // Only the address the player already uses may move its channel: a new port (a
      // router that changed its mapping), never another machine.
      sockaddr_in current;
      player->_channel->GetAddress(current);
      if (current.sin_addr.s_addr == from.sin_addr.s_addr && player->_channel->SetAddress(from) == 1)
        channel = player->_channel;
    }
  }
  SendConnectAnswer(channel.GetRef(), from, channel ? NetConnectAccepted : NetConnectFailed, id);
  if (channel)
    channel->Tick(0);
}

void NetServer::HandleConnectRequest(NetMessage *message, const sockaddr_in &from)
{
  const uint8_t *data = message->GetData();
  int32_t proposed = int32_t(ReadLE32(data + ConnectProposedIdOffset));
  Ref<NetChannel> answerChannel;
  int32_t result = NetConnectAccepted;
  int32_t chosen = 0;
  {
    ScopeLock<Mutex> lock(_mainMutex);
    // Silent checks: another application, or an id outside the range peers may hold.
    if (ReadLE32(data + 4) != _applicationMagic || _applicationMagic == 0 || proposed < MinPlayerId ||
        proposed > MaxProposedId)
      return;
    char name[40], password[40], mods[80];
    bool nameCut = NetServerFile::ReadField(data + ConnectNameOffset, 40, name);
    NetServerFile::ReadField(data + ConnectPasswordOffset, 40, password);
    NetServerFile::ReadField(data + ConnectModsOffset, 80, mods);
    char ownMods[80];
    NetServerFile::ReadField(_description + SessionField::Mods, 80, ownMods);
    int32_t clientActual = int32_t(ReadLE32(data + ConnectActualOffset));
    int32_t clientRequired = int32_t(ReadLE32(data + ConnectRequiredOffset));
    int32_t ownActual = int32_t(ReadLE32(_description + SessionField::ActualVersion));
    int32_t ownRequired = int32_t(ReadLE32(_description + SessionField::RequiredVersion));
    int32_t maxPlayers = int32_t(ReadLE32(_description + SessionField::MaxPlayers));
    // The password is compared as text, each side read within the 40 bytes of the field.
    char ownPassword[41];
    WriteTextField(reinterpret_cast<uint8_t *>(ownPassword), 41, _password.Text());
    ownPassword[40] = 0;
    char sent[41];
    std::memcpy(sent, data + ConnectPasswordOffset, 40);
    sent[40] = 0;
    if (clientActual < ownRequired || ownActual < clientRequired)
      result = NetConnectBadVersion;
    else if (ReadLE16(_description + SessionField::EqualMods) && !NetServerFile::EqualNoCase(mods, ownMods))
      result = NetConnectBadVersion;
    else if (std::strcmp(sent, ownPassword) != 0)
      result = NetConnectBadPassword;
    if (result == NetConnectAccepted)
    {
      if (NetChannel *existing = _peer->FindChannel(from))
      {
        Ref<Player> owner = FindPlayerByChannel(existing);
        // A repeat of a request already admitted (its answer may have been lost) is
        // ignored; a new request from the same address replaces the old player.
        if (owner && uint32_t(proposed) - uint32_t(owner->_id) < uint32_t(IdsPerProposal) &&
            owner->_id <= proposed)
          return;
        if (owner)
          FinishDestroyPlayer(owner->_id);
        else
          GetNetPool()->RemoveChannel(existing);
      }
      // Unsigned: the highest proposals would pass the int32 range.
      chosen = int32_t(uint32_t(proposed) + uint32_t(IdsPerProposal));
      for (int32_t i = 0; i < IdsPerProposal; i++)
        if (!FindPlayer(int32_t(uint32_t(proposed) + uint32_t(i))))
        {
          chosen = int32_t(uint32_t(proposed) + uint32_t(i));
          break;
        }
      uint8_t a[4];
      NetServerFile::AddressBytes(from, a);
      int32_t count = int32_t(_users.Count());
      NetLogLine("Pe(%u):ask(%u.%u.%u.%u:%u,'%s',%d,%d,%d,%d)", _peer->GetId(), a[0], a[1], a[2], a[3],
                 unsigned(ntohs(from.sin_port)), name, proposed, chosen, maxPlayers, count);
      bool noId = uint32_t(chosen) - uint32_t(proposed) >= uint32_t(IdsPerProposal);
      if (noId || (maxPlayers > 0 && maxPlayers <= count + 1))
        result = NetConnectFull;
      else
      {
        Ref<NetChannel> channel = GetNetPool()->CreateChannel(from, _peer.GetRef());
        if (!channel)
        {
          ReportLine("NetServer: createChannel() failed => cannot insert a new player");
          result = NetConnectFailed;
        }
        else
        {
          NetLogLine("Ch(%u):acc(%u.%u.%u.%u:%u,'%s',%d,%d)", channel->GetId(), a[0], a[1], a[2], a[3],
                     unsigned(ntohs(from.sin_port)), name, proposed, chosen);
          Ref<Player> player = new Player;
          player->_id = chosen;
          player->_channel = channel;
          player->_channelId = channel->GetId();
          _users.Insert(player.GetRef());
          _byChannel.Insert(player.GetRef());
          CreatedPlayer &record = _createdPlayers.Append();
          record = CreatedPlayer();
          record._id = chosen;
          // A peer is never the server's own client, whatever its request says.
          record._local = 0;
          record._address = from.sin_addr.s_addr;
          std::memcpy(record._name, name, sizeof(name));
          std::memcpy(record._mods, mods, sizeof(mods));
          if (nameCut)
            ReportLine("NetServer: name of a new player is too long => truncating to '%s'", name);
          channel->SetDefaultHandler(&NetServerFile::ChannelReceive, nullptr);
          answerChannel = channel;
          if (Ref<VoNSystem> voice = GetVoiceSystem())
            if (Ref<VoNServer> voiceServer = voice->GetServer())
              voiceServer->AddPlayer(chosen);
        }
      }
    }
  }
  if (result != NetConnectAccepted)
  {
    SendConnectAnswer(nullptr, from, result, 0);
    return;
  }
  SendConnectAnswer(answerChannel.GetRef(), from, NetConnectAccepted, chosen);
  answerChannel->Tick(0);
}

// ---------------------------------------------------------------------------------------
// Sending

Ref<NetMessage> NetServer::BuildMessage(Player *player, const uint8_t *data, uint32_t size, uint16_t headerFlags,
                                        bool track, bool link, bool urgent)
{
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(size, player->_channel.GetRef());
  if (!m)
  {
    ReportLine("NetServer: pool()->newMessage failed when sending to %d", player->_id);
    return m;
  }
  m->SetFlags(0xffff, headerFlags);
  if (track)
    m->SetCallback(&NetServerSendDone, MsgStatusSent, nullptr);
  if ((headerFlags & (MsgFlagGuaranteed | MsgFlagUrgent)) == 0)
    m->SetTimeToLive(UnreliableTimeToLive);
  if (link)
    m->LinkToChain();
  m->SetData(data, size);
  m->Send(urgent);
  return m;
}

bool NetServer::SendMsg(int32_t player, const uint8_t *data, uint32_t size, uint32_t &messageId, int32_t flags)
{
  if (!data || size < 1)
  {
    ReportLine("NetServer: trying to send empty message to %d", player);
    return false;
  }
  uint32_t limit = _peer ? _peer->GetMaxPayload() : 0;
  bool guaranteed = (flags & NetSendGuaranteed) != 0;
  bool urgent = (flags & NetSendUrgent) != 0;
  if ((!guaranteed || player == 0) && size > limit)
  {
    Ref<NetChannel> channel = player ? GetPlayerChannel(player) : Ref<NetChannel>();
    NetLogLine("Ch(%u):tooLargeS(%d,%d,%x)", channel ? channel->GetId() : 0u, player, int32_t(size), unsigned(flags));
    ReportLine("NetServer: trying to send too large non-guaranteed message (%d bytes long)", int32_t(size));
    return false;
  }
  uint16_t headerFlags = uint16_t((guaranteed ? MsgFlagGuaranteed : 0) | (urgent ? MsgFlagUrgent : 0));
  bool plain = headerFlags == 0;
  bool track = plain || (flags & NetSendReport) != 0;
  ScopeLock<Mutex> lock(_mainMutex);
  messageId = 0;
  if (player != 0)
  {
    Ref<Player> target = FindPlayer(player);
    if (!target)
    {
      ReportLine("NetServer::SendMsg: cannot find channel #%d, users.card=%u", player, _users.Count());
      ReportLine("NetServer: users.get failed when sending to %d", player);
      return false;
    }
    if (guaranteed && size > limit)
    {
      NetLogLine("Ch(%u):sMerS(%d,%d,%x)", target->_channel->GetId(), player, int32_t(size), unsigned(flags));
      for (uint32_t offset = 0; offset < size; offset += limit)
      {
        uint32_t piece = size - offset < limit ? size - offset : limit;
        bool last = offset + piece == size;
        uint16_t pieceFlags = uint16_t(headerFlags | MsgFlagSplit | (last ? MsgFlagSplitLast : 0));
        Ref<NetMessage> m = BuildMessage(target.GetRef(), data + offset, piece, pieceFlags,
                                         last && (flags & NetSendReport), true, urgent);
        if (!m)
          return false;
        messageId = m->_allocationNumber;
      }
      return true;
    }
    Ref<NetMessage> m = BuildMessage(target.GetRef(), data, size, headerFlags, track, !plain, urgent);
    if (!m)
      return false;
    messageId = m->_allocationNumber;
    return true;
  }
  // Every player, one message each; with nobody connected nothing is sent, which is no
  // failure.
  uint32_t position = 0;
  while (Ref<Player> target = _users.Next(position))
  {
    Ref<NetMessage> m = BuildMessage(target.GetRef(), data, size, headerFlags, track, !plain, urgent);
    if (!m)
      return false;
    messageId = m->_allocationNumber;
  }
  return true;
}

void NetServer::CancelAllMessages()
{
  if (_peer)
    _peer->CancelAllMessages();
}

// ---------------------------------------------------------------------------------------
// Receiving

void NetServer::HandleChannelMessage(NetMessage *message)
{
  uint32_t length = message->GetDataLength();
  uint16_t flags = message->GetFlags();
  if (length == 0 || (flags & MsgFlagVoice))
    return;
  if (flags & MsgFlagControl)
  {
    if (length < 4)
      return;
    uint32_t magic = ReadLE32(message->GetData());
    sockaddr_in from;
    message->GetAddress(from);
    uint8_t a[4];
    NetServerFile::AddressBytes(from, a);
    NetLogLine("Pe(%u):rCtrlG(%u.%u.%u.%u:%u,%u,%x)", _peer ? _peer->GetId() : 0u, a[0], a[1], a[2], a[3],
               unsigned(ntohs(from.sin_port)), length, magic);
    if (magic != MagicPlayerLeaving)
      return;
    Ref<Player> player;
    {
      ScopeLock<Mutex> lock(_mainMutex);
      player = FindPlayerByChannel(message->GetChannel());
    }
    if (player)
      FinishDestroyPlayer(player->_id);
    else
      ReportLine("No player found for channel %u - MAGIC_DESTROY_PLAYER message ignored",
                 message->GetChannel() ? message->GetChannel()->GetId() : 0u);
    return;
  }
  FileDataMessage(message);
}

void NetServer::FileDataMessage(NetMessage *message)
{
  uint16_t flags = message->GetFlags();
  ScopeLock<Mutex> lock(_receiveMutex);
  NetChannel *channel = message->GetChannel();
  uint32_t channelId = channel ? channel->GetId() : 0u;
  if (!(flags & MsgFlagSplit))
  {
    InsertReceived(message, channelId);
    return;
  }
  Ref<Player> player;
  {
    ScopeLock<Mutex> main(_mainMutex);
    player = FindPlayerByChannel(channel);
  }
  // Parts are joined per player, only on guaranteed messages (their order is certain).
  if (!player || !(flags & MsgFlagGuaranteed))
  {
    NetLogLine("Ch(%u):rPartX(%u,%x)", channelId, message->GetSerial(), unsigned(flags));
    return;
  }
  MessagePartChain &chain = (flags & MsgFlagUrgent) ? player->_urgent : player->_normal;
  uint32_t length = message->GetDataLength();
  if (chain._bytes + length > MessagePartChain::MaxBytes)
  {
    NetLogLine("Ch(%u):rPartBig(%d,%llu)", channelId, player->_id, (unsigned long long)(chain._bytes + length));
    chain.Drop();
    KickOff(player->_id, NetKickOther, nullptr);
    return;
  }
  bool last = (flags & MsgFlagSplitLast) != 0;
  if (last && chain._parts.Size() == 0)
  {
    NetLogLine("Ch(%u):rPartX(%u,%x)", channelId, message->GetSerial(), unsigned(flags));
    return;
  }
  MessagePartChain::Joined joined = chain.Add(message, last, channel);
  if (!joined._message)
    return;
  NetLogLine("Pe(%u):rMerS(%u,%u,%x,%x)", _peer ? _peer->GetId() : 0u, uint32_t(joined._bytes),
             joined._firstSerial, unsigned(joined._message->GetFlags()), joined._message->_allocationNumber);
  InsertReceived(joined._message.GetRef(), channelId);
}

void NetServer::InsertReceived(NetMessage *message, uint32_t channelId)
{
  ReceivedMessage entry;
  entry._message = message;
  entry._channelId = channelId;
  int32_t n = _received.Size();
  int32_t head = _receivedHead;
  uint32_t serial = message->GetSerial();
  if (head == n || _received[n - 1].Serial() < serial)
  {
    _received.Add(static_cast<ReceivedMessage &&>(entry));
    return;
  }
  if (serial < _received[head].Serial())
  {
    if (head > 0)
      _received[--_receivedHead] = static_cast<ReceivedMessage &&>(entry);
    else
      _received.Insert(0, entry);
    return;
  }
  // Behind the first message, before the first later one whose serial is not smaller.
  int32_t low = head + 1, high = n;
  while (low < high)
  {
    int32_t middle = low + (high - low) / 2;
    if (_received[middle].Serial() < serial)
      low = middle + 1;
    else
      high = middle;
  }
  _received.Insert(low, entry);
}

int32_t NetServer::GetReceivedCount()
{
  ScopeLock<Mutex> lock(_receiveMutex);
  return _received.Size() - _receivedHead;
}

void NetServer::ProcessReceivedMessages(NetServerReceiveCallback callback, void *context)
{
  NetMessagePool *pool = GetNetMessagePool();
  for (;;)
  {
    Ref<NetMessage> message;
    Ref<Player> player;
    uint32_t channelId;
    {
      ScopeLock<Mutex> lock(_receiveMutex);
      if (_receivedHead >= _received.Size())
      {
        _received.Resize(0);
        _receivedHead = 0;
        return;
      }
      ReceivedMessage &entry = _received[_receivedHead++];
      message = static_cast<Ref<NetMessage> &&>(entry._message);
      channelId = entry._channelId;
      ScopeLock<Mutex> main(_mainMutex);
      player = FindPlayerByChannelId(channelId);
    }
    if (!player)
      ReportLine("No player found for channel %u - message ignored", channelId);
    else if (callback)
      callback(player->_id, message->GetData(), message->GetDataLength(), context);
    pool->ReleaseMessage(message.GetRef());
  }
}

void NetServer::DiscardReceivedMessages()
{
  ScopeLock<Mutex> lock(_receiveMutex);
  NetMessagePool *pool = GetNetMessagePool();
  for (int32_t i = _receivedHead; i < _received.Size(); i++)
    pool->ReleaseMessage(_received[i]._message.GetRef());
  _received.Resize(0);
  _receivedHead = 0;
}

void NetServer::ProcessSendResults(NetSendResultCallback callback, void *context)
{
  ScopeLock<Mutex> lock(_sentMutex);
  ::ReportSendResults(_finished, callback, context);
}

void NetServer::DiscardSendResults()
{
  ScopeLock<Mutex> lock(_sentMutex);
  ::DiscardSendResults(_finished);
}

// ---------------------------------------------------------------------------------------
// Statistics and queries

void NetServer::GetSendQueueInfo(int32_t player, uint32_t &normalCount, uint32_t &normalBytes,
                                 uint32_t &guaranteedCount, uint32_t &guaranteedBytes)
{
  normalCount = normalBytes = guaranteedCount = guaranteedBytes = 0;
  ScopeLock<Mutex> lock(_mainMutex);
  if (Ref<Player> found = FindPlayer(player))
    found->_channel->GetQueueSizes(normalCount, normalBytes, guaranteedCount, guaranteedBytes);
}

bool NetServer::GetConnectionInfo(int32_t player, int32_t &latencyMs, int32_t &bandwidth)
{
  bool dropped = false;
  {
    ScopeLock<Mutex> lock(_mainMutex);
    Ref<Player> found = FindPlayer(player);
    if (!found)
      return false;
    latencyMs = int32_t(found->_channel->GetLatency(nullptr, nullptr) / 1000);
    bandwidth = int32_t(found->_channel->GetBandwidthInfo(nullptr));
    dropped = player != _localPlayer && found->_channel->IsDropped();
  }
  if (dropped)
    FinishDestroyPlayer(player);
  return true;
}

void NetServer::GetMaxBandwidth(int32_t &bandwidth) { bandwidth = GetTransportParams()->_values._maxBandwidth; }

void NetServer::SetMaxBandwidth(int32_t bandwidth)
{
  NetTransportParams params = GetTransportParams()->_values;
  params._maxBandwidth = bandwidth;
  InstallTransportParams(params);
}

void NetServer::ReloadParams(const ParamEntry &settings)
{
  NetTransportParams params;
  LoadTransportParams(params, settings);
  Ref<NetChannel> channel;
  {
    ScopeLock<Mutex> lock(_mainMutex);
    uint32_t position = 0;
    if (Ref<Player> first = _users.Next(position))
      channel = first->_channel;
  }
  if (channel)
    channel->SetParameters(params);
}

float NetServer::GetTimeSinceLastMessage(int32_t player)
{
  ScopeLock<Mutex> lock(_mainMutex);
  Ref<Player> found = FindPlayer(player);
  if (!found)
    return 1.0f;
  uint64_t last = found->_channel->GetLastArrivalTime();
  uint64_t now = TransportTimeMicroseconds();
  return now <= last ? 0.0f : float(double(now - last) * 1e-6);
}

RefString FormatChannelStatistics(NetChannel &channel)
{
  uint64_t actual = 0, minimal = 0;
  uint64_t smoothed = channel.GetLatency(&actual, &minimal);
  ChannelBandwidthInfo info;
  uint32_t bandwidth = channel.GetBandwidthInfo(&info);
  AckWaitInfo waits;
  channel.GetAckWaitInfo(&waits);
  uint32_t normalCount = 0, normalBytes = 0, guaranteedCount = 0, guaranteedBytes = 0;
  channel.GetQueueSizes(normalCount, normalBytes, guaranteedCount, guaranteedBytes);
  bool kilo = bandwidth < 0x120000;
  uint32_t shown = kilo ? (bandwidth + 64) / 128 : (bandwidth + 65536) / 131072;
  double lost = waits._outputWindow ? double(waits._lost) * 100.0 / double(waits._outputWindow) : 0.0;
  char line[256];
  std::snprintf(line, sizeof(line),
                "ping%4dms(%4u,%4u) BW%c%c%c%5d%cb(%4u,%4u,%4u) lost%4.1f%%%%(%3u) queue%4dB(%4d) ackWait%3u(%3.1f,%3.1f)",
                int32_t(smoothed / 1000), unsigned(actual / 1000), unsigned(minimal / 1000), char('c' + info._growClass),
                char('c' + info._latencyClass), char('c' + info._lossClass), int32_t(shown), kilo ? 'K' : 'M',
                NetServerFile::KiloUnits(info._goodAckRate), NetServerFile::KiloUnits(info._goodAckBandwidth),
                NetServerFile::KiloUnits(info._outputRate), lost, waits._lost, int32_t(normalBytes),
                int32_t(guaranteedBytes), waits._unacknowledged, double(waits._meanWait) * 1e-6,
                double(waits._maxWait) * 1e-6);
  return RefString(line);
}

RefString NetServer::GetStatistics(int32_t player)
{
  ScopeLock<Mutex> lock(_mainMutex);
  Ref<Player> found = FindPlayer(player);
  if (!found)
  {
    char line[64];
    std::snprintf(line, sizeof(line), "Unknown player ID = %d", player);
    return RefString(line);
  }
  return FormatChannelStatistics(*found->_channel);
}

int32_t NetServer::TidyMessagePool() { return int32_t(GetNetMessagePool()->FreeAll()); }

void NetServer::AddTraffic(int32_t player, int32_t amount)
{
  ScopeLock<Mutex> lock(_mainMutex);
  if (Ref<Player> found = FindPlayer(player))
    found->_channel->AddSentBytes(uint32_t(amount));
}

bool NetServer::GetAddress(sockaddr_in &address) { return _peer && GetLocalHostAddress(address, _port); }

bool NetServer::GetAddressText(char *buffer, size_t size)
{
  sockaddr_in address;
  if (!GetAddress(address))
    return false;
  FormatNetAddress(buffer, size, address);
  return true;
}

bool NetServer::GetPlayerAddress(int32_t player, sockaddr_in &address)
{
  ScopeLock<Mutex> lock(_mainMutex);
  Ref<Player> found = FindPlayer(player);
  if (!found)
    return false;
  found->_channel->GetAddress(address);
  return true;
}
