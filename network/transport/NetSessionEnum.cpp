#include "network/transport/NetSessionEnum.h"

#include "config/stringtable/LocalizedString.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetSocket.h"
#include "network/transport/NetTransportParams.h"
#include "network/transport/TransportClock.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace NetSessionEnumFile
{
// The current enumeration; the answer handler holds CurrentMutex while it uses it.
NoDestroy<Mutex> CurrentMutex;
NetSessionEnum *Current = nullptr;

uint32_t NowMs()
{
  return uint32_t(TransportTimeMicroseconds() / 1000);
}

// A text field of the entry (terminated within its bytes) as a string; null when empty.
RefString FieldText(const uint8_t *field)
{
  return field[0] ? RefString(reinterpret_cast<const char *>(field)) : RefString();
}
} // namespace NetSessionEnumFile

int32_t SessionEnumControlReceive(NetMessage *message, int32_t event, void *)
{
  if (event != MsgStatusReceived || !message)
    return MsgStatusReceived;
  bool client = GetCurrentNetClient() != nullptr;
  ScopeLock<Mutex> lock(NetSessionEnumFile::CurrentMutex._value);
  if (NetSessionEnum *current = NetSessionEnumFile::Current)
    if (current->IsSearching() || client)
      current->HandleAnswer(message);
  return MsgStatusReceived;
}

NetSessionEnum *CreateNetSessionEnum(const ParamEntry &settings)
{
  NetTransportParams params;
  LoadTransportParams(params, settings);
  InstallTransportParams(params);
  return new NetSessionEnum;
}

NetSessionEnum::NetSessionEnum()
{
  ScopeLock<Mutex> lock(NetSessionEnumFile::CurrentMutex._value);
  NetSessionEnumFile::Current = this;
}

NetSessionEnum::~NetSessionEnum()
{
  {
    ScopeLock<Mutex> lock(NetSessionEnumFile::CurrentMutex._value);
    if (NetSessionEnumFile::Current == this)
      NetSessionEnumFile::Current = nullptr;
  }
  ClearSessions();
}

bool NetSessionEnum::Init(uint32_t applicationMagic)
{
  _applicationMagic = applicationMagic;
  {
    ScopeLock<Mutex> lock(NetSessionEnumFile::CurrentMutex._value);
    NetSessionEnumFile::Current = this;
  }
  GetClientPeer();
  return true;
}

RefString NetSessionEnum::MakeAddressText(const RefString &host, int32_t port)
{
  char text[300];
  std::snprintf(text, sizeof(text), "%s:%d", host.Text(), port);
  return RefString(text);
}

void NetSessionEnum::ClearSessions()
{
  ScopeLock<Mutex> lock(_mutex);
  StopSearch();
  _count = 0;
}

int32_t NetSessionEnum::GetSessionCount()
{
  ScopeLock<Mutex> lock(_mutex);
  return _count;
}

// ---------------------------------------------------------------------------------------
// Searching

void NetSessionEnum::SendRequest(const sockaddr_in &address)
{
  NetPeer *peer = GetClientPeer();
  NetChannel *channel = peer ? peer->GetDefaultChannel() : nullptr;
  if (!channel)
    return;
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(8, channel);
  if (!m)
    return;
  uint8_t data[8];
  WriteLE32(data, MagicEnumRequest);
  WriteLE32(data + 4, _applicationMagic);
  m->SetData(data, sizeof(data));
  m->SetFlags(0xffff, MsgFlagControl | MsgFlagToDefault);
  m->SetAddress(address);
  m->Send(false);
}

bool NetSessionEnum::Query(uint32_t address, int32_t port)
{
  {
    ScopeLock<Mutex> lock(_mutex);
    uint32_t now = NetSessionEnumFile::NowMs();
    for (int32_t i = 0; i < _count; i++)
    {
      const Entry &entry = _sessions[i];
      int32_t offset = int32_t(ReadLE16(entry._fields + SessionField::Port)) - port;
      if (entry._address != address || offset < 0 || offset % PortStep || offset / PortStep >= PortsPerHost)
        continue;
      if (now - entry._lastAnswer < ReaskInterval)
        return true;
      break;
    }
  }
  for (int32_t k = 0; k < PortsPerHost; k++)
  {
    int32_t p = port + k * PortStep;
    if (p > 65535)
      break;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(uint16_t(p));
    SendRequest(to);
  }
  return true;
}

bool NetSessionEnum::QueryHost(const char *text, int32_t port)
{
  char host[256];
  const char *colon = std::strrchr(text, ':');
  size_t length = colon ? size_t(colon - text) : std::strlen(text);
  if (length == 0 || length >= sizeof(host))
    return false;
  std::memcpy(host, text, length);
  host[length] = 0;
  if (colon)
  {
    char *end = nullptr;
    long value = std::strtol(colon + 1, &end, 10);
    port = end == colon + 1 || *end ? 0 : int32_t(value < 0 || value > 65535 ? 0 : value);
  }
  if (port < 1 || port > 65535)
  {
    WarningMessage("Session search: '%s' has no port from 1 to 65535, skipped", text);
    return false;
  }
  sockaddr_in address;
  if (!ResolveAddress(address, host, port))
    return false;
  return Query(address.sin_addr.s_addr, port);
}

bool NetSessionEnum::StartSearch(const RefString &host, int32_t port,
                                 const AutoArray<SessionSearchHost> *hosts)
{
  _searching = true;
  {
    ScopeLock<Mutex> lock(NetSessionEnumFile::CurrentMutex._value);
    NetSessionEnumFile::Current = this;
  }
  if (!GetClientPeer())
  {
    ReportLine("Error: createPeer failed");
    return false;
  }
  bool queried = false;
  if (host.GetLength() == 0)
  {
    if (port < 1 || port > 65535)
      WarningMessage("Session search: port %d is not from 1 to 65535, skipped", port);
    else
    {
      queried |= Query(htonl(INADDR_BROADCAST), port);
      sockaddr_in own;
      if (GetLocalHostAddress(own, port))
        queried |= Query(own.sin_addr.s_addr, port);
    }
  }
  else
    queried |= QueryHost(host.Text(), port);
  if (hosts)
    for (int32_t i = 0; i < hosts->Size() && _searching.load(); i++)
      queried |= QueryHost((*hosts)[i]._host.Text(), (*hosts)[i]._port);
  return queried;
}

// ---------------------------------------------------------------------------------------
// Answers

bool NetSessionEnum::HandleAnswer(NetMessage *message)
{
  uint32_t length = message->GetDataLength();
  if (!(message->GetFlags() & MsgFlagControl) || length < 4 ||
      (length != SessionShortAnswerSize && length != SessionDescriptionSize))
    return false;
  const uint8_t *data = message->GetData();
  if (ReadLE32(data) != MagicEnumAnswer)
    return false;
  sockaddr_in from;
  message->GetAddress(from);
  uint16_t port = ntohs(from.sin_port);
  uint32_t sample = 0;
  if (NetChannel *channel = message->GetChannel())
  {
    uint64_t sent = channel->GetSendTime(ReadLE32(data + SessionField::Serial));
    if (sent && message->GetTime() >= sent)
      sample = uint32_t((message->GetTime() - sent) / 1000);
  }
  ScopeLock<Mutex> lock(_mutex);
  Entry *entry = nullptr;
  for (int32_t i = 0; i < _count && !entry; i++)
    if (_sessions[i]._address == from.sin_addr.s_addr &&
        ReadLE16(_sessions[i]._fields + SessionField::Port) == port)
      entry = &_sessions[i];
  if (!entry)
  {
    if (_count >= MaxSessions)
      return true;
    entry = &_sessions[_count++];
    *entry = Entry();
    entry->_address = from.sin_addr.s_addr;
    entry->_roundTrip = sample;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, dotted, sizeof(dotted));
    std::snprintf(entry->_addressText, sizeof(entry->_addressText), "%s:%u", dotted, unsigned(port));
  }
  uint8_t *f = entry->_fields;
  std::memset(f, 0, sizeof(entry->_fields));
  std::memcpy(f, data, length);
  // Every text ends within its field, whatever the answer holds.
  f[SessionField::Name + 255] = 0;
  f[SessionField::Text8 + 7] = 0;
  f[SessionField::LocalizedText + 38] = 0;
  f[SessionField::Text16 + 15] = 0;
  f[SessionField::Mods + 79] = 0;
  WriteLE16(f + SessionField::EqualMods, ReadLE16(f + SessionField::EqualMods) & 1);
  WriteLE16(f + SessionField::Port, port);
  entry->_lastAnswer = NetSessionEnumFile::NowMs();
  entry->_roundTrip = (3 * entry->_roundTrip + sample + 2) / 4;
  return true;
}

void NetSessionEnum::GetSessions(AutoArray<SessionInfo> &sessions)
{
  ScopeLock<Mutex> lock(_mutex);
  uint32_t now = NetSessionEnumFile::NowMs();
  int32_t kept = 0;
  for (int32_t i = 0; i < _count; i++)
    if (now - _sessions[i]._lastAnswer <= SessionLife)
    {
      if (kept != i)
        _sessions[kept] = _sessions[i];
      kept++;
    }
  _count = kept;
  // Every element is filled whole: old values of a reused element do not survive.
  sessions.Resize(0);
  sessions.Resize(_count);
  for (int32_t i = 0; i < _count; i++)
  {
    const Entry &e = _sessions[i];
    const uint8_t *f = e._fields;
    SessionInfo &s = sessions[i];
    s._address = RefString(e._addressText);
    s._name = RefString(reinterpret_cast<const char *>(f + SessionField::Name));
    s._lastAnswer = int32_t(e._lastAnswer);
    s._actualVersion = int32_t(ReadLE32(f + SessionField::ActualVersion));
    s._requiredVersion = int32_t(ReadLE32(f + SessionField::RequiredVersion));
    s._password = ReadLE16(f + SessionField::Password) != 0;
    s._text8 = NetSessionEnumFile::FieldText(f + SessionField::Text8);
    uint8_t c = f[SessionField::LocalizedKind];
    int32_t kind = c == 32 || c == 33 ? c - 32 : (c > 33 ? 1 : 0);
    LocalizedString localized(kind,
                              RefString(reinterpret_cast<const char *>(f + SessionField::LocalizedText)));
    s._localizedText = localized.GetLocalizedText();
    s._text16 = RefString(reinterpret_cast<const char *>(f + SessionField::Text16));
    s._value1 = int32_t(ReadLE32(f + SessionField::Value1));
    s._roundTrip = int32_t(e._roundTrip);
    s._playerCount = int32_t(ReadLE32(f + SessionField::PlayerCount));
    s._maxPlayers = int32_t(ReadLE32(f + SessionField::MaxPlayers));
    s._value4 = int32_t(ReadLE32(f + SessionField::Value4));
    s._separator = RefString(" ");
    s._mods = NetSessionEnumFile::FieldText(f + SessionField::Mods);
    s._equalMods = (ReadLE16(f + SessionField::EqualMods) & 1) != 0;
    s._value2 = int32_t(ReadLE32(f + SessionField::Value2));
    s._value3 = int32_t(ReadLE32(f + SessionField::Value3));
  }
}
