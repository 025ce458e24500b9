#include "network/NetworkServer.h"

#include "app/CommandLine.h"
#include "app/ConsolePrint.h"
#include "app/SettingsFile.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/AtomicFileUnix.h"
#include "core/MemFunctions.h"
#include "core/UnixPath.h"
#include "network/NetworkManager.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::atomic<bool> ProcessIdFileWritten{false};

RefString &ProcessIdFileName()
{
  static NoDestroy<RefString> name;
  return name._value;
}

// Writes "%d\n" with the process id to the file; readable by everyone, written whole or
// not at all. A file that cannot be written gives one warning naming it.
void WriteProcessIdFile(const RefString &name)
{
  if (name.IsEmpty())
    return;
  AtomicFileUnix file;
  bool written = file.Open(name.Text());
  int error = errno;
  if (written)
  {
    char text[32];
    int length = std::snprintf(text, sizeof text, "%d\n", int(getpid()));
    written = file.Write(text, size_t(length)) && fchmod(file.Descriptor(), 0644) == 0 && file.Commit();
    error = errno;
  }
  if (!written)
  {
    WarningMessage("Cannot write the process id file '%s': %s", name.Text(), std::strerror(error));
    return;
  }
  ProcessIdFileName() = name;
  ProcessIdFileWritten.store(true);
}

// Whether the server config file can be read: it exists, is a regular file (a named pipe
// would hold the start-up) and is readable. Otherwise one warning names it and the reason.
bool IsServerConfigReadable(const RefString &name)
{
  UnixPath path(name.Text());
  struct stat status;
  const char *reason = nullptr;
  if (!path.IsUsable())
    reason = "the name is too long";
  else if (stat(path.Text(), &status) != 0)
    reason = std::strerror(errno);
  else if (!S_ISREG(status.st_mode))
    reason = "not a regular file";
  else if (access(path.Text(), R_OK) != 0)
    reason = std::strerror(errno);
  if (!reason)
    return true;
  WarningMessage("Cannot read the server config '%s': %s", name.Text(), reason);
  return false;
}

// The same without a word: whether the file is there to be parsed.
bool IsServerConfigParsable(const RefString &name)
{
  UnixPath path(name.Text());
  struct stat status;
  return path.IsUsable() && stat(path.Text(), &status) == 0 && S_ISREG(status.st_mode) && access(path.Text(), R_OK) == 0;
}

// The transport's creation failure on the operator's console.
void PrintTransportLine(const char *text) { ConsolePrint("%s", text); }

// The text of a key of the server config ("" when absent).
RefString ServerConfigText(const ParamFile &config, const char *key)
{
  ParamEntryHandle entry = config.FindEntry(key);
  return entry ? entry->GetValue() : RefString("");
}

} // namespace

bool CreateDedicatedServer(const RefString &configName)
{
  // With a process-id file the server binds its own port only: a supervisor that watches
  // the file expects the server on that port.
  SetTransportPorts(GetNetworkPort(), !GetPidFileName().IsEmpty());
  SetNetServerConsolePrint(&PrintTransportLine);
  NetworkManager &manager = GetNetworkManager();
  manager.InitForServer();
  // The server config is parsed as creation parses it before reading its keys: a file that
  // does not parse is reported by the parser with its name and line, and reads as empty;
  // one that cannot be read at all is reported once and also reads as empty.
  ParamFile config;
  ParseServerConfig(config, configName, true);
  RefString password;
  int32_t maxPlayers = 0;
  ReadServerSessionKeys(config, password, maxPlayers);
  // The session name comes from the config's "hostname" when the transport is made.
  manager.CreateServer(RefString(), password, maxPlayers, false, GetNetworkPort(), true, configName, &config);
  if (!manager.GetServer())
  {
    PrintLine("Server creation failed : %d", GetNetworkPort());
    return false;
  }
  NetTranspServer *transport = manager.GetTransportServer();
  PrintLine("Vexa 2 Console version 1.10 : port %d - %s", transport ? int32_t(transport->GetPort()) : GetNetworkPort(),
            "Sockets");
  WriteProcessIdFile(GetPidFileName());
  return true;
}

void ParseServerConfig(ParamFile &config, const RefString &path, bool report)
{
  config.Clear();
  if (path.IsEmpty())
    return;
  if (report ? !IsServerConfigReadable(path) : !IsServerConfigParsable(path))
    return;
  if (config.Parse(path.Text()) != 0)
    config.Clear();
}

void ReadServerSessionKeys(const ParamFile &config, RefString &password, int32_t &transportPlayers)
{
  password = ServerConfigText(config, "password");
  // The transport counts the server's own player among its places.
  ParamEntryHandle maxPlayersEntry = config.FindEntry("maxPlayers");
  transportPlayers = maxPlayersEntry ? int32_t(std::min<int64_t>(int64_t(maxPlayersEntry->GetInt()) + 1, INT32_MAX)) : 65;
}

bool IsProcessIdFileWritten() { return ProcessIdFileWritten.load(); }

void DeleteProcessIdFile()
{
  if (!ProcessIdFileWritten.exchange(false))
    return;
  DeleteFileUnix(ProcessIdFileName().Text());
}

void ReleaseServerRegistry() {}
