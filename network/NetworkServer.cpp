#include "network/NetworkServer.h"

#include "app/CommandLine.h"
#include "app/ConsolePrint.h"
#include "config/ParamFile.h"
#include "core/AtomicFileUnix.h"
#include "core/MemFunctions.h"
#include "core/UnixPath.h"

#include <atomic>
#include <cstdio>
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
// not at all. A file that cannot be written is skipped without a message.
void WriteProcessIdFile(const RefString &name)
{
  if (name.IsEmpty())
    return;
  AtomicFileUnix file;
  if (!file.Open(name.Text()))
    return;
  char text[32];
  int length = std::snprintf(text, sizeof text, "%d\n", int(getpid()));
  if (!file.Write(text, size_t(length)) || fchmod(file.Descriptor(), 0644) != 0 || !file.Commit())
    return;
  ProcessIdFileName() = name;
  ProcessIdFileWritten.store(true);
}

} // namespace

bool CreateServer(const RefString &configName)
{
  // The server config is parsed as creation parses it before reading its keys: a file that
  // does not parse is reported by the parser with its name and line, and reads as empty.
  // No key is read yet: the transport, the session and the mission cycle do not exist.
  ParamFile config;
  if (!configName.IsEmpty())
    config.Parse(configName.Text());
  PrintLine("Vexa 2 Console version 1.10 : port %d - %s", GetNetworkPort(), "Sockets");
  WriteProcessIdFile(GetPidFileName());
  return true;
}

bool IsProcessIdFileWritten() { return ProcessIdFileWritten.load(); }

void DeleteProcessIdFile()
{
  if (!ProcessIdFileWritten.exchange(false))
    return;
  DeleteFileUnix(ProcessIdFileName().Text());
}

void ReleaseServerRegistry() {}
