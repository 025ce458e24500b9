#include "network/NetworkServerMission.h"

#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/CheckedFormat.h"
#include "core/StringFunctions.h"
#include "files/BankList.h"
#include "network/NetworkServerComponent.h"
#include "network/transport/NetSocket.h"

#include <cstring>

namespace NetworkServerMissionFile
{
// Host names are cut to this many bytes with their terminating NUL.
constexpr size_t HostNameBytes = 128;
} // namespace NetworkServerMissionFile

RefString OpenCurrentMissionBank(const char *bankFile, const char *world)
{
  GBankList.UnloadBanksWithPrefix(CurrentMissionBankPrefix);
  RefString prefix = RefString(CurrentMissionBankPrefix) + (world ? world : "") + "\\";
  RefString opened = OpenBankWithPrefix(bankFile, prefix.Text());
  if (opened.IsEmpty())
    return opened;
  // The bank's table is read now: a damaged mission fails here, not at its first file.
  for (int32_t i = GBankList.Size() - 1; i >= 0; i--)
  {
    QFBank *bank = GBankList[i];
    if (!(bank->GetPrefix() == opened))
      continue;
    if (bank->OpenBank())
      return opened;
    LogLine("Mission bank '%s' is damaged", bankFile);
    GBankList.Remove(bank);
    return RefString();
  }
  return opened;
}

bool IsMissionNamePlain(const char *name)
{
  if (!name || !name[0])
    return false;
  return !std::strchr(name, '\\') && !std::strchr(name, '/') && !std::strchr(name, ':') && !std::strstr(name, "..");
}

bool NetworkServer::SetMission(const RefString &mission, const RefString &world)
{
  if (mission.IsEmpty())
  {
    _missionName = mission;
    GBankList.UnloadBanksWithPrefix(CurrentMissionBankPrefix);
    return true;
  }
  // Names may come from votes: only plain names become part of a bank path, and a refused
  // one leaves the current mission as it is.
  if (!IsMissionNamePlain(mission.Text()) || !IsMissionNamePlain(world.Text()))
  {
    LogLine("Server: mission '%s' on world '%s' refused: not a plain name", mission.Text(), world.Text());
    return false;
  }
  _missionName = mission;
  RefString bank = RefString("mpmissions\\") + mission + "." + world;
  if (OpenCurrentMissionBank(bank.Text(), world.Text()).IsEmpty())
  {
    LogLine("Server: mission bank '%s' cannot be opened", bank.Text());
    return false;
  }
  return true;
}

LocalizedString MakeClientLocalizable(const RefString &text, const RefString &owner)
{
  LocalizedString result;
  const char *chars = text.Text();
  if (!chars || chars[0] != '@')
  {
    result.text = text;
    result.kind = 0;
    return result;
  }
  RefString table;
  RefString resolved = LocalizeAtStringWithTable(chars, table);
  if (!table.IsEmpty() && StrICmp(table.Text(), "global") == 0)
  {
    result.text = RefString(chars + 1);
    result.kind = 1;
    return result;
  }
  result.text = resolved;
  result.kind = 0;
  LogLine("%s: string %s cannot be localized client-side - move to global stringtable", owner.Text(), chars);
  return result;
}

RefString GetDefaultSessionName(const RefString &playerName)
{
  char host[NetworkServerMissionFile::HostNameBytes];
  if (!GetLocalHostName(host, sizeof host))
    return LocalizeStringId(BuiltinStringIds[IDS_SESSION_NAME_INIT]);
  if (playerName.IsEmpty())
    return RefString(host);
  const CheckedFormatArg args[] = {CheckedFormatArg(playerName), CheckedFormatArg(host)};
  RefString format = LocalizeStringId(BuiltinStringIds[IDS_SESSION_NAME_FORMAT]);
  return FormatCheckedString(format.Text(), args, 2);
}
