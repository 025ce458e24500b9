#include "network/NetworkServerConsole.h"

#include "app/ConsolePrint.h"
#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "core/CheckedFormat.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/SessionMessages.h"
#include "ui/chat/ChatList.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace NetworkServerConsoleFile
{

struct NameRow
{
  int32_t value;
  const char *name;
};

// The EnumName table of rows, built on first use; the end row (value -1, empty name) is
// added. One table per row array: the array is the template argument.
template <const auto &Rows> const EnumName *TableOf()
{
  constexpr size_t N = std::size(Rows);
  static EnumName table[N + 1];
  static const EnumName *made = [] {
    for (size_t i = 0; i < N; i++)
    {
      table[i].value = Rows[i].value;
      table[i].name = Rows[i].name;
    }
    table[N].value = -1;
    return table;
  }();
  return made;
}

constexpr NameRow DebugOutputRows[] = {
    {0, "TotalSent"}, {1, "UserSent"}, {2, "Console"}, {3, "UserInfo"}, {4, "UserQueue"},
};
constexpr NameRow RespawnModeRows[] = {
    {0, "NONE"}, {1, "BIRD"}, {2, "INSTANT"}, {3, "BASE"}, {4, "GROUP"}, {5, "SIDE"},
};
constexpr NameRow ServerStateRows[] = {
    {0, "NONE"},
    {1, "SELECTING MISSION"},
    {2, "EDITING MISSION"},
    {3, "ASSIGNING ROLES"},
    {4, "SENDING MISSION"},
    {5, "LOADING GAME"},
    {6, "BRIEFING"},
    {7, "PLAYING"},
    {8, "DEBRIEFING"},
    {9, "MISSION ABORTED"},
};
constexpr NameRow EventScriptRows[] = {
    {0, "DoubleIdDetected"}, {1, "OnUserConnected"}, {2, "OnUserDisconnected"}, {3, "OnHackedData"},
    {4, "OnDifferentData"},  {5, "OnUnsignedData"},  {6, "RegularCheck"},
};

// The longest line the administrator's console receives.
constexpr size_t AdminConsoleLineMax = 510;
// The longest notice text built here.
constexpr size_t NoticeTextMax = 1024;
// The network command that carries a console line to the administrator.
constexpr int32_t NetworkCommandAdminConsole = 19;
// The most arguments a localized notice passes to its format.
constexpr int32_t LocalizedNoticeMaxArgs = 16;

// The text of one element of a localized message: a key's table text, else the text.
RefString LocalizedElementText(const LocalizedString &element)
{
  return element.kind == 1 ? LocalizeStringKey(element.text.Text()) : element.text;
}

} // namespace NetworkServerConsoleFile

const EnumName *GetDebugOutputNames()
{
  return NetworkServerConsoleFile::TableOf<NetworkServerConsoleFile::DebugOutputRows>();
}

const EnumName *GetRespawnModeNames()
{
  return NetworkServerConsoleFile::TableOf<NetworkServerConsoleFile::RespawnModeRows>();
}

const EnumName *GetServerStateNames()
{
  return NetworkServerConsoleFile::TableOf<NetworkServerConsoleFile::ServerStateRows>();
}

const EnumName *GetServerEventScriptNames()
{
  return NetworkServerConsoleFile::TableOf<NetworkServerConsoleFile::EventScriptRows>();
}

RefString SplitFirstWord(RefString &text)
{
  const char *all = text.Text();
  const char *blank = std::strchr(all, ' ');
  if (!blank)
  {
    RefString word = text;
    text = RefString();
    return word;
  }
  RefString word = RefString::FromChars(all, int32_t(blank - all));
  text = blank[1] ? RefString(blank + 1) : RefString();
  return word;
}

void NetworkServer::ConsolePrint(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  if (IsDebugOutputEnabled(DebugOutputConsole))
  {
    char line[NetworkServerConsoleFile::AdminConsoleLineMax + 1];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    SendToAdminConsole(line);
  }
  ::ConsolePrintV(format, args);
  va_end(args);
}

void NetworkServer::BroadcastNotice(const char *text)
{
  const char *notice = text ? text : "";
  ConsolePrint("%s", notice);
  GetChatList().Add(0, nullptr, notice);
  if (NetworkManager *manager = GetManager())
    manager->ChatFromName(0, RefString(""), nullptr, RefString(notice));
}

void NetworkServer::BroadcastLocalizedNotice(const AutoArray<LocalizedString> &message)
{
  using namespace NetworkServerConsoleFile;
  // The format and its arguments in the server's language; the arguments only ever fill
  // "%s" conversions, so a table text cannot read more than it was given.
  RefString text;
  if (message.Size() > 0)
  {
    RefString format = LocalizedElementText(message[0]);
    RefString values[LocalizedNoticeMaxArgs];
    CheckedFormatArg args[LocalizedNoticeMaxArgs];
    int32_t count = 0;
    for (int32_t i = 1; i < message.Size() && count < LocalizedNoticeMaxArgs; i++, count++)
    {
      values[count] = LocalizedElementText(message[i]);
      args[count] = CheckedFormatArg(values[count]);
    }
    text = FormatCheckedString(format.Text(), args, count);
  }
  ConsolePrint("%s", text.Text());
  GetChatList().Add(0, nullptr, text.Text());
  if (NetworkManager *manager = GetManager())
    manager->LocalizedChatFromName(0, RefString(""), nullptr, message);
}

void NetworkServer::ReportInvalidData(int32_t player, int32_t variant, const char *extra, bool broadcast)
{
  using namespace NetworkServerConsoleFile;
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  if (!record)
    return;
  static constexpr int32_t Keys[3] = {IDS_MP_VALIDERROR, IDS_MP_VALIDERROR_1, IDS_MP_VALIDERROR_2};
  if (variant < 0 || variant > 2)
    variant = 0;
  RefString format = LocalizeStringId(BuiltinStringIds[Keys[variant]]);
  // The player's name is an argument, never part of the format.
  CheckedFormatArg name(record->_name);
  char text[NoticeTextMax];
  int32_t length = FormatChecked(text, sizeof text, format.Text(), &name, 1);
  if (extra && *extra && size_t(length) < sizeof text)
    std::snprintf(text + length, sizeof text - size_t(length), " - %s", extra);
  if (broadcast)
    if (NetworkManager *manager = GetManager())
      manager->ChatFromName(0, RefString(""), nullptr, RefString(text));
  GetChatList().Add(0, nullptr, text);
  ConsolePrint("%s", text);
}

void NetworkServer::SendToAdminConsole(const char *text)
{
  if (_gameMaster == NoAdministrator || !GetFormat(NMTNetworkCommand))
    return;
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTNetworkCommand);
  auto *made = dynamic_cast<NetworkMessageNetworkCommand *>(created.GetRef());
  if (!made)
    return;
  auto &message = *made;
  message._time = GetGlobalNetworkTime();
  message._type = NetworkServerConsoleFile::NetworkCommandAdminConsole;
  const char *line = text ? text : "";
  size_t size = std::strlen(line) + 1;
  message._content.Resize(int32_t(size));
  std::memcpy(message._content.Data(), line, size);
  SendMessageData(_gameMaster, &message, NMTNetworkCommand, SendGuaranteed);
}

void NetworkServer::EnableDebugOutput(int32_t output)
{
  if (!IsDebugOutputEnabled(output))
    _debugOutputs.Add(output);
}

bool NetworkServer::IsDebugOutputEnabled(int32_t output) const
{
  for (int32_t value : _debugOutputs)
    if (value == output)
      return true;
  return false;
}
