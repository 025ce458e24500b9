#include "network/transport/NetClient.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "core/Progress.h"
#include "network/transport/NetLogger.h"
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetPool.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetSessionEnum.h"
#include "network/transport/NetSocket.h"
#include "network/transport/NetTransport.h"
#include "network/transport/NetTransportParams.h"
#include "network/transport/TransportClock.h"
#include "network/voice/VoNSystem.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace NetClientFile
{
// The current client; changed under the transport mutex.
NetClient *Current = nullptr;
// The client that completion callbacks report to; guarded by CallbackMutex, taken inside
// any other transport lock and around nothing but the finished-send list.
NoDestroy<Mutex> CallbackMutex;
NetClient *CallbackClient = nullptr;
std::atomic<NetClientConsolePrint> ConsolePrinter{nullptr};
NoDestroy<Ref<NetPeer>> ClientPeer;

void Console(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Console(const char *format, ...)
{
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (NetClientConsolePrint print = ConsolePrinter.load())
    print(text);
  else
    ReportLine("%s", text);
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

// The client-side peer hands the kit's NAT-negotiation datagrams to the kit.
bool ClientRawDatagram(const uint8_t *bytes, uint32_t length, const sockaddr_in &from)
{
  return OfferNatDatagram(bytes, length, from);
}

// What a NAT negotiation ended with: result -1 until the kit reports; the address is written
// before the result, both under the kit mutex.
struct NatOutcome
{
  std::atomic<int32_t> _result{-1};
  sockaddr_in _address{};
  bool _hasAddress = false;
};

void NatDone(int32_t result, const sockaddr_in *address, void *context)
{
  auto *outcome = static_cast<NatOutcome *>(context);
  if (!outcome || outcome->_result.load() != -1)
    return;
  if (address)
  {
    outcome->_address = *address;
    outcome->_hasAddress = true;
  }
  outcome->_result = result;
}

// Lets the kit work on its negotiations.
void KitThink()
{
  LockNatNegotiation();
  GetMatchmakingKit().Think();
  UnlockNatNegotiation();
}

// Lets a shown loading-progress display redraw during a wait.
void RefreshProgress()
{
  Progress::Refresh();
}
} // namespace NetClientFile

// Completion of an unreliable send: the message goes to the front of the finished list
// (the list is kept oldest first, so the front is its end).
int32_t NetClientSendDone(NetMessage *message, int32_t, void *)
{
  ScopeLock<Mutex> lock(NetClientFile::CallbackMutex._value);
  if (NetClient *client = NetClientFile::CallbackClient)
    if (!client->_disconnected.load())
    {
      ScopeLock<Mutex> sent(client->_sentMutex);
      client->_finished.Add(Ref<NetMessage>(message));
    }
  return MsgCallbackIgnoreCancel;
}

// ---------------------------------------------------------------------------------------
// Module operations

NetPeer *GetClientPeer()
{
  ScopeLock<Mutex> lock(GetTransportMutex());
  Ref<NetPeer> &peer = NetClientFile::ClientPeer._value;
  if (!peer)
  {
    BitMask ports;
    MakePortComb(ports, GetTransportGamePort() + 2, 15, 12);
    peer = GetNetPool()->CreatePeer(&ports, &NetClientFile::ClientRawDatagram);
    if (peer)
      if (NetChannel *control = peer->GetDefaultChannel())
        control->SetDefaultHandler(&SessionEnumControlReceive, nullptr);
  }
  return peer.GetRef();
}

void ReleaseClientPeer()
{
  Ref<NetPeer> peer;
  {
    ScopeLock<Mutex> lock(GetTransportMutex());
    peer = static_cast<Ref<NetPeer> &&>(NetClientFile::ClientPeer._value);
  }
  if (peer)
    GetNetPool()->RemovePeer(peer.GetRef());
}

NetClient *GetCurrentNetClient()
{
  ScopeLock<Mutex> lock(GetTransportMutex());
  return NetClientFile::Current;
}

NetClientConsolePrint SetNetClientConsolePrint(NetClientConsolePrint print)
{
  return NetClientFile::ConsolePrinter.exchange(print);
}

NetClient *CreateNetClient(const ParamEntry &settings)
{
  NetTransportParams params;
  LoadTransportParams(params, settings);
  InstallTransportParams(params);
  return new NetClient;
}

// ---------------------------------------------------------------------------------------
// Life cycle

NetClient::NetClient()
{
  _lastActivity = TransportTimeMicroseconds();
  {
    ScopeLock<Mutex> lock(NetClientFile::CallbackMutex._value);
    NetClientFile::CallbackClient = this;
  }
  ScopeLock<Mutex> lock(GetTransportMutex());
  NetClientFile::Current = this;
  NetPeer *peer = GetClientPeer();
  NetLogLine("Pe(%u):cli", peer ? peer->GetId() : 0u);
}

NetClient::~NetClient()
{
  if (Ref<VoNSystem> voice = GetVoiceSystem())
    voice->SetClient(nullptr);
  Ref<NetChannel> channel = GetChannel();
  if (!_disconnected.exchange(true))
  {
    _disconnectReason = NetKickServerShutdown;
    if (channel)
    {
      if (Ref<NetMessage> leaving = GetNetMessagePool()->newMessage(4, channel.GetRef()))
      {
        uint8_t data[4];
        WriteLE32(data, MagicPlayerLeaving);
        leaving->SetFlags(0xffff, MsgFlagControl);
        leaving->SetData(data, sizeof(data));
        leaving->Send(true);
      }
      usleep(500000);
    }
  }
  {
    ScopeLock<Mutex> lock(GetTransportMutex());
    if (NetClientFile::Current == this)
      NetClientFile::Current = nullptr;
  }
  {
    ScopeLock<Mutex> lock(NetClientFile::CallbackMutex._value);
    if (NetClientFile::CallbackClient == this)
      NetClientFile::CallbackClient = nullptr;
  }
  DiscardReceivedMessages();
  DiscardSendResults();
  NetLogLine("Ch(%u):~cli", channel ? channel->GetId() : 0u);
  {
    ScopeLock<Mutex> lock(_mainMutex);
    _channel.Free();
  }
  if (channel)
    GetNetPool()->RemoveChannel(channel.GetRef());
  ScopeLock<Mutex> lock(_receiveMutex);
  _normal.Drop();
  _urgent.Drop();
}

Ref<NetChannel> NetClient::GetChannel()
{
  ScopeLock<Mutex> lock(_mainMutex);
  return _channel;
}

// ---------------------------------------------------------------------------------------
// Connection

bool NetClient::AwaitAnswer(const uint8_t *data, uint32_t size, double &seconds, bool kitWork)
{
  uint64_t first = TransportTimeMicroseconds();
  uint64_t lastSend = 0;
  bool sent = false;
  for (;;)
  {
    uint64_t now = TransportTimeMicroseconds();
    if (!sent || now - lastSend >= RequestInterval)
    {
      if (Ref<NetMessage> request = GetNetMessagePool()->newMessage(size, _channel.GetRef()))
      {
        request->SetFlags(0xffff, MsgFlagControl | MsgFlagToDefault);
        request->SetData(data, size);
        request->Send(true);
      }
      lastSend = now;
      sent = true;
    }
    // The receive thread delivers the answer under these locks.
    _mainMutex.Unlock();
    GetTransportMutex().Unlock();
    usleep(100000);
    GetTransportMutex().Lock();
    _mainMutex.Lock();
    NetClientFile::RefreshProgress();
    if (kitWork)
      NetClientFile::KitThink();
    now = TransportTimeMicroseconds();
    if (_connectResult.load() != -1 || now - first >= AnswerWait)
    {
      seconds = double(now - first) * 1e-6;
      return _connectResult.load() != -1;
    }
  }
}

bool NetClient::Init(int32_t &result, RefString &address, const RefString &password, bool local,
                     int32_t &port, const RefString &playerName, const NetVersionInfo &version,
                     uint32_t applicationMagic, NetClientWaitCallback wait)
{
  NetLogLine("Cli(%s,%d)", address.IsEmpty() || address.GetLength() == 0 ? "none" : address.Text(), port);
  result = NetConnectFailed;
  ScopeLock<Mutex> transport(GetTransportMutex());
  ScopeLock<Mutex> main(_mainMutex);
  NetPeer *peer = GetClientPeer();
  if (_channel || !peer)
    return false;
  _applicationMagic = applicationMagic;
  if (address.GetLength() == 0)
  {
    char text[32];
    std::snprintf(text, sizeof(text), "127.0.0.1:%d", port);
    address = RefString(text);
  }
  sockaddr_in server{};
  const char *text = address.Text();
  const char *hash = std::strrchr(text, '#');
  bool negotiated = false;
  char plain[256];
  if (hash)
  {
    int32_t cookie = int32_t(std::strtol(hash + 1, nullptr, 10));
    IMatchmakingKit &kit = GetMatchmakingKit();
    NetClientFile::NatOutcome outcome;
    LockNatNegotiation();
    int32_t error = kit.BeginNegotiation(peer->GetSocket(), cookie, 0, &NetClientFile::NatDone, &outcome);
    UnlockNatNegotiation();
    if (error != 0)
    {
      NetClientFile::Console("  NAT Negotiation failed (NNBeginNegotiationWithSocket) - error %d", error);
      return false;
    }
    int32_t negotiation = -1;
    uint64_t start = TransportTimeMicroseconds();
    while (negotiation == -1)
    {
      NetClientFile::KitThink();
      negotiation = outcome._result.load();
      if (negotiation != -1)
        break;
      _mainMutex.Unlock();
      GetTransportMutex().Unlock();
      usleep(5000);
      GetTransportMutex().Lock();
      _mainMutex.Lock();
      negotiation = outcome._result.load();
      if (negotiation == -1 && wait && !wait())
        negotiation = 4;
      NetClientFile::RefreshProgress();
      if (negotiation == -1 && TransportTimeMicroseconds() - start >= NegotiationWait)
        negotiation = 2;
    }
    if (outcome._result.load() == -1)
    {
      // Ended here (cancelled or timed out): the kit forgets the outcome before it goes.
      LockNatNegotiation();
      kit.CancelNegotiation(cookie);
      UnlockNatNegotiation();
    }
    if (negotiation != 0)
    {
      NetClientFile::Console("  NAT Negotiation failed (NNThink - result %d)", negotiation);
      return false;
    }
    if (outcome._hasAddress)
    {
      server = outcome._address;
      negotiated = true;
    }
    else
    {
      // Success without an address: the address before the cookie is the server's.
      size_t length = size_t(hash - text);
      if (length >= sizeof(plain))
        return false;
      std::memcpy(plain, text, length);
      plain[length] = 0;
      text = plain;
    }
  }
  if (!negotiated)
  {
    const char *colon = std::strrchr(text, ':');
    char host[256];
    size_t hostLength = colon ? size_t(colon - text) : std::strlen(text);
    if (hostLength >= sizeof(host))
      return false;
    std::memcpy(host, text, hostLength);
    host[hostLength] = 0;
    if (colon)
    {
      char *end = nullptr;
      long value = std::strtol(colon + 1, &end, 10);
      if (end == colon + 1 || *end || value < 1 || value > 65535)
      {
        WarningMessage("Server address '%s': the port is not a number from 1 to 65535", text);
        return false;
      }
      port = int32_t(value);
    }
    if (port < 1 || port > 65535 || hostLength == 0 || !ResolveAddress(server, host, port))
      return false;
  }
  Ref<NetChannel> channel = GetNetPool()->CreateChannel(server, peer);
  if (!channel)
    return false;
  _channel = channel;
  channel->SetDefaultHandler(&NetClientFile::ChannelReceive, nullptr);
  _local = local;

  uint8_t request[ConnectRequestSize] = {};
  WriteLE32(request, MagicConnectRequest);
  WriteLE32(request + 4, applicationMagic);
  WriteTextField(request + ConnectNameOffset, 40, playerName.Text());
  WriteTextField(request + ConnectPasswordOffset, 40, password.Text());
  WriteTextField(request + ConnectModsOffset, 80, version._modList);
  WriteLE32(request + ConnectActualOffset, uint32_t(version._actualVersion));
  WriteLE32(request + ConnectRequiredOffset, uint32_t(version._requiredVersion));
  WriteLE16(request + ConnectFlagsOffset, local ? 1 : 0);
  // Unsigned, and folded below the highest proposal the server takes: the ids it tries
  // from the proposal stay within the int32 range.
  uint32_t clock = uint32_t(TransportTimeMicroseconds()) & 0x7FFFFFFFu;
  uint32_t proposed = clock % 0x7FFFFFE0u + uint32_t(NetServer::MinPlayerId);
  WriteLE32(request + ConnectProposedIdOffset, proposed);
  uint8_t a[4];
  std::memcpy(a, &server.sin_addr.s_addr, 4);
  char name[40];
  std::snprintf(name, sizeof(name), "%s", playerName.Text());
  NetLogLine("Ch(%u):cli(%u.%u.%u.%u:%u,'%s',%d,%d)", channel->GetId(), a[0], a[1], a[2], a[3],
             unsigned(ntohs(server.sin_port)), name, int32_t(proposed), local ? 1 : 0);

  _connectResult = -1;
  double seconds = 0;
  bool answered = AwaitAnswer(request, ConnectRequestSize, seconds, true);
  if (answered)
  {
    channel->Tick(0);
    sockaddr_in remote;
    channel->GetAddress(remote);
    port = ntohs(remote.sin_port);
  }
  NetLogLine("Ch(%u):cli(%s,%.3f,%d)", channel->GetId(), answered ? "connected" : "failed", seconds,
             _playerId.load());
  result = answered ? _connectResult.load() : NetConnectFailed;
  return result == NetConnectAccepted;
}

bool NetClient::Reconnect(int32_t &result)
{
  result = NetConnectFailed;
  ScopeLock<Mutex> transport(GetTransportMutex());
  ScopeLock<Mutex> main(_mainMutex);
  if (!_channel)
    return false;
  Ref<NetChannel> channel = _channel;
  uint8_t request[8];
  WriteLE32(request, MagicReconnectRequest);
  WriteLE32(request + 4, uint32_t(_playerId.load()));
  _connectResult = -1;
  double seconds = 0;
  bool answered = AwaitAnswer(request, sizeof(request), seconds, false);
  if (answered)
    channel->Tick(0);
  NetLogLine("Ch(%u):cli-re(%s,%.3f,%d)", channel->GetId(), answered ? "reconnected" : "failed", seconds,
             _playerId.load());
  result = answered ? _connectResult.load() : NetConnectFailed;
  return result == NetConnectAccepted;
}

// ---------------------------------------------------------------------------------------
// Sending

Ref<NetMessage> NetClient::BuildMessage(const uint8_t *data, uint32_t size, uint16_t headerFlags,
                                        bool guaranteed, bool urgent)
{
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(size, _channel.GetRef());
  if (!m)
    return m;
  if (guaranteed)
  {
    m->SetFlags(0xffff, headerFlags);
    m->LinkToChain();
  }
  else
  {
    m->SetCallback(&NetClientSendDone, MsgStatusSent, nullptr);
    m->SetTimeToLive(NetServer::UnreliableTimeToLive);
  }
  m->SetData(data, size);
  m->Send(urgent);
  return m;
}

bool NetClient::SendMsg(const uint8_t *data, uint32_t size, uint32_t &messageId, int32_t flags)
{
  ScopeLock<Mutex> lock(_mainMutex);
  if (!_channel || !data || size < 1)
    return false;
  uint32_t limit = _channel->GetMaxPayload();
  bool urgent = (flags & NetSendUrgent) != 0;
  if (!(flags & NetSendGuaranteed))
  {
    if (size > limit)
    {
      NetLogLine("Ch(%u):tooLargeC(%d,%x)", _channel->GetId(), int32_t(size), unsigned(flags));
      NetClientFile::Console("NetClient: trying to send too large non-guaranteed message (%d bytes long)",
                             int32_t(size));
      return false;
    }
    Ref<NetMessage> m = BuildMessage(data, size, 0, false, false);
    if (!m)
      return false;
    messageId = m->_allocationNumber;
    return true;
  }
  uint16_t headerFlags = uint16_t(MsgFlagGuaranteed | (urgent ? MsgFlagUrgent : 0));
  if (size <= limit)
  {
    Ref<NetMessage> m = BuildMessage(data, size, headerFlags, true, urgent);
    if (!m)
      return false;
    messageId = m->_allocationNumber;
    return true;
  }
  NetLogLine("Ch(%u):sMerC(%d,%x)", _channel->GetId(), int32_t(size), unsigned(flags));
  for (uint32_t offset = 0; offset < size; offset += limit)
  {
    uint32_t piece = size - offset < limit ? size - offset : limit;
    bool last = offset + piece == size;
    uint16_t pieceFlags = uint16_t(headerFlags | MsgFlagSplit | (last ? MsgFlagSplitLast : 0));
    Ref<NetMessage> m = BuildMessage(data + offset, piece, pieceFlags, true, urgent);
    if (!m)
      return false;
    messageId = m->_allocationNumber;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Receiving

void NetClient::HandleChannelMessage(NetMessage *message)
{
  _lastActivity = message->GetTime();
  uint32_t length = message->GetDataLength();
  uint16_t flags = message->GetFlags();
  if (length == 0 || (flags & MsgFlagVoice))
    return;
  NetChannel *channel = message->GetChannel();
  {
    ScopeLock<Mutex> lock(_mainMutex);
    if (!channel || channel != _channel.GetRef())
      return;
  }
  if (!(flags & MsgFlagControl))
  {
    FileDataMessage(message);
    return;
  }
  if (length < 4)
    return;
  const uint8_t *data = message->GetData();
  uint32_t magic = ReadLE32(data);
  NetLogLine("Ch(%u):rCtrlC(%u,%u,%04x,%x)", channel->GetId(), length, message->GetSerial(), unsigned(flags),
             magic);
  if (magic == MagicKick)
    HandleKick(data, length);
  else if (magic == MagicConnectAnswer && length == ConnectAnswerSize)
  {
    ScopeLock<Mutex> lock(_mainMutex);
    if (_connectResult.load() != -1)
      return;
    int32_t result = int32_t(ReadLE32(data + 4));
    int32_t id = int32_t(ReadLE32(data + 8));
    // No peer holds an id below the lowest player id: such an acceptance is no admission.
    if (result == NetConnectAccepted && id < NetServer::MinPlayerId)
      result = NetConnectFailed;
    else
      _playerId = id;
    _connectResult = result;
  }
}

void NetClient::HandleKick(const uint8_t *data, uint32_t length)
{
  int32_t reason = length >= 8 ? int32_t(ReadLE32(data + 4)) : NetKickOther;
  uint32_t textLength = length >= 12 ? ReadLE32(data + 8) : 0;
  uint32_t room = length > 12 ? length - 12 : 0;
  if (textLength > room)
    textLength = room;
  if (textLength > DisconnectTextSize - 1)
    textLength = DisconnectTextSize - 1;
  {
    ScopeLock<Mutex> lock(_receiveMutex);
    std::memset(_disconnectText, 0, sizeof(_disconnectText));
    if (textLength)
      std::memcpy(_disconnectText, data + 12, textLength);
  }
  ScopeLock<Mutex> lock(_mainMutex);
  _disconnectReason = reason;
  _disconnected = true;
}

void NetClient::FileDataMessage(NetMessage *message)
{
  uint16_t flags = message->GetFlags();
  ScopeLock<Mutex> lock(_receiveMutex);
  NetChannel *channel = message->GetChannel();
  if (!(flags & MsgFlagSplit))
  {
    InsertReceived(message);
    return;
  }
  // Parts are joined only on guaranteed messages: their order is certain.
  if (!(flags & MsgFlagGuaranteed))
  {
    NetLogLine("Ch(%u):rPartX(%u,%x)", channel->GetId(), message->GetSerial(), unsigned(flags));
    return;
  }
  MessagePartChain &chain = (flags & MsgFlagUrgent) ? _urgent : _normal;
  uint32_t length = message->GetDataLength();
  bool last = (flags & MsgFlagSplitLast) != 0;
  if (chain._bytes + length > MessagePartChain::MaxBytes || (last && chain._parts.Size() == 0))
  {
    NetLogLine("Ch(%u):rPartX(%u,%x)", channel->GetId(), message->GetSerial(), unsigned(flags));
    chain.Drop();
    return;
  }
  MessagePartChain::Joined joined = chain.Add(message, last, channel);
  if (!joined._message)
    return;
  NetLogLine("Ch(%u):rMerC(%u,%u,%x,%x)", channel->GetId(), uint32_t(joined._bytes), joined._firstSerial,
             unsigned(joined._message->GetFlags()), joined._message->_allocationNumber);
  InsertReceived(joined._message.GetRef());
}

void NetClient::InsertReceived(NetMessage *message)
{
  int32_t n = _received.Size();
  uint32_t serial = message->GetSerial();
  if (_receivedHead == n || _received[n - 1]->GetSerial() < serial)
  {
    _received.Add(Ref<NetMessage>(message));
    return;
  }
  int32_t low = _receivedHead, high = n;
  while (low < high)
  {
    int32_t middle = low + (high - low) / 2;
    if (_received[middle]->GetSerial() < serial)
      low = middle + 1;
    else
      high = middle;
  }
  _received.Insert(low, Ref<NetMessage>(message));
}

int32_t NetClient::GetReceivedCount()
{
  ScopeLock<Mutex> lock(_receiveMutex);
  return _received.Size() - _receivedHead;
}

void NetClient::ProcessReceivedMessages(NetClientReceiveCallback callback, void *context)
{
  NetMessagePool *pool = GetNetMessagePool();
  for (;;)
  {
    Ref<NetMessage> message;
    {
      ScopeLock<Mutex> lock(_receiveMutex);
      if (_receivedHead >= _received.Size())
      {
        _received.Resize(0);
        _receivedHead = 0;
        return;
      }
      message = static_cast<Ref<NetMessage> &&>(_received[_receivedHead++]);
    }
    if (callback)
      callback(message->GetData(), message->GetDataLength(), context);
    pool->ReleaseMessage(message.GetRef());
  }
}

void NetClient::DiscardReceivedMessages()
{
  ScopeLock<Mutex> lock(_receiveMutex);
  NetMessagePool *pool = GetNetMessagePool();
  for (int32_t i = _receivedHead; i < _received.Size(); i++)
    pool->ReleaseMessage(_received[i].GetRef());
  _received.Resize(0);
  _receivedHead = 0;
}

void NetClient::ProcessSendResults(NetSendResultCallback callback, void *context)
{
  ScopeLock<Mutex> lock(_sentMutex);
  ::ReportSendResults(_finished, callback, context);
}

void NetClient::DiscardSendResults()
{
  ScopeLock<Mutex> lock(_sentMutex);
  ::DiscardSendResults(_finished);
}

// ---------------------------------------------------------------------------------------
// Queries

bool NetClient::IsSessionLost()
{
  ScopeLock<Mutex> lock(_mainMutex);
  if (!_channel)
    return true;
  if (!_local && !_disconnected.load() && _channel->IsDropped())
  {
    _disconnectReason = 0;
    _disconnected = true;
  }
  return _disconnected.load();
}

RefString NetClient::GetDisconnectMessage()
{
  ScopeLock<Mutex> lock(_receiveMutex);
  return _disconnectText[0] ? RefString(_disconnectText) : RefString();
}

void NetClient::GetSendQueueInfo(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                                 uint32_t &guaranteedBytes)
{
  normalCount = normalBytes = guaranteedCount = guaranteedBytes = 0;
  ScopeLock<Mutex> lock(_mainMutex);
  if (_channel)
    _channel->GetQueueSizes(normalCount, normalBytes, guaranteedCount, guaranteedBytes);
}

bool NetClient::GetConnectionInfo(int32_t &latencyMs, int32_t &bandwidth)
{
  ScopeLock<Mutex> lock(_mainMutex);
  if (!_channel)
    return false;
  latencyMs = int32_t(_channel->GetLatency(nullptr, nullptr) / 1000);
  bandwidth = int32_t(_channel->GetBandwidthInfo(nullptr));
  return true;
}

void NetClient::ReloadParams(const ParamEntry &settings)
{
  NetTransportParams params;
  LoadTransportParams(params, settings);
  ScopeLock<Mutex> lock(_mainMutex);
  if (_channel)
    _channel->SetParameters(params);
}

bool NetClient::GetLocalIPAddress(in_addr &address)
{
  sockaddr_in local;
  if (!GetLocalHostAddress(local, 0))
    return false;
  address = local.sin_addr;
  return true;
}

bool NetClient::GetServerIPAddress(in_addr &address)
{
  sockaddr_in remote;
  if (!GetServerAddress(remote))
    return false;
  address = remote.sin_addr;
  return true;
}

bool NetClient::GetServerAddress(sockaddr_in &address)
{
  ScopeLock<Mutex> lock(_mainMutex);
  if (!_channel)
    return false;
  _channel->GetAddress(address);
  return true;
}

float NetClient::GetTimeSinceLastMessage()
{
  ScopeLock<Mutex> lock(_mainMutex);
  if (!_channel)
    return 1.0f;
  uint64_t last = _channel->GetLastArrivalTime();
  uint64_t now = TransportTimeMicroseconds();
  return now <= last ? 0.0f : float(double(now - last) * 1e-6);
}

float NetClient::GetTimeSinceActivity()
{
  uint64_t last = _lastActivity.load();
  uint64_t now = TransportTimeMicroseconds();
  return now <= last ? 0.0f : float(double(now - last) * 1e-6);
}

void NetClient::MarkTime()
{
  _lastActivity = TransportTimeMicroseconds();
}

RefString NetClient::GetStatistics()
{
  ScopeLock<Mutex> lock(_mainMutex);
  if (!_channel)
    return RefString("No NetChannel is connected to this NetClient");
  return FormatChannelStatistics(*_channel);
}

int32_t NetClient::TidyMessagePool()
{
  return int32_t(GetNetMessagePool()->FreeAll());
}

// ---------------------------------------------------------------------------------------
// Voice

int32_t GetVoicePeerToPeerBasePort()
{
  return GetTransportGamePort() + 3;
}

bool NetClient::InitVoice(const sockaddr_in *server, int32_t port, bool flag)
{
  Ref<VoNSystem> voice = EnsureVoiceSystem();
  if (server)
    voice->SetServerAddress(*server);
  Ref<VoNClient> client = new VoNClient(voice.GetRef(), flag);
  Ref<NetPeerToPeerChannel> peerToPeer = new PcPeerToPeerChannel;
  if (!peerToPeer->Init(GetVoicePeerToPeerBasePort()))
  {
    NetClientFile::Console("Peer to peer channel init failed");
    peerToPeer.Free();
  }
  client->Connect(peerToPeer.GetRef(), port);
  client->_playerId = _playerId.load();
  voice->SetClient(client.GetRef());
  if (!voice->GetServer())
    client->SetRelayChannel(GetChannel().GetRef());
  else
    voice->Refresh();
  return true;
}

int32_t NetClient::GetVoicePort()
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  Ref<VoNClient> client = voice ? voice->GetClient() : Ref<VoNClient>();
  return client && client->GetPeerToPeer() ? client->GetPeerToPeer()->GetPort() : 0;
}

int32_t NetClient::GetVoiceChannelState()
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  Ref<VoNClient> client = voice ? voice->GetClient() : Ref<VoNClient>();
  return client && client->GetPeerToPeer() ? client->GetPeerToPeer()->GetSocket() : -1;
}

void NetClient::SetVoiceOption1(uint8_t value)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  if (Ref<VoNClient> client = voice ? voice->GetClient() : Ref<VoNClient>())
    client->_option1 = value;
}

void NetClient::SetVoiceOption2(uint8_t value)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  if (Ref<VoNClient> client = voice ? voice->GetClient() : Ref<VoNClient>())
    client->_option2 = value;
}

bool NetClient::HasVoiceValue(int32_t player)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  Ref<VoNServer> server = voice ? voice->GetServer() : Ref<VoNServer>();
  return server && server->GetPlayerValue(player) > 0;
}

bool NetClient::GetVoiceServerState()
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  Ref<VoNServer> server = voice ? voice->GetServer() : Ref<VoNServer>();
  return server && server->GetState();
}

bool NetClient::GetVoicePlayerFlags(int32_t player, bool &first, bool &second)
{
  first = second = false;
  Ref<VoNSystem> voice = GetVoiceSystem();
  return voice && voice->GetPlayerFlags(player, first, second);
}

void NetClient::QueryVoicePlayerFlags(int32_t player, bool &first, bool &second)
{
  first = second = false;
  if (Ref<VoNSystem> voice = GetVoiceSystem())
    voice->QueryPlayerFlags(player, first, second);
}

int32_t NetClient::GetVoiceBufferSize(int32_t)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  if (!voice)
    return 0;
  int32_t size = 0;
  return voice->GetSoundBuffer(size) ? size : 0;
}

void NetClient::ResetVoicePlayer(int32_t player)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  if (Ref<VoNServer> server = voice ? voice->GetServer() : Ref<VoNServer>())
    server->ResetPlayer(player);
}
