// The network log named by the server config's "logFile", and the header line of the
// network diagnostics of one component step.
#include "network/NetworkManager.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "core/UnixPath.h"
#include "files/FileOnDisk.h"
#include "network/NetworkComponent.h"

#include <atomic>
#include <mutex>

namespace NetworkManagerLogFile
{
// Set at program start and by every component step; cleared when the header is written.
std::atomic<bool> FrameHeaderPending{true};
} // namespace NetworkManagerLogFile

std::recursive_mutex &NetworkLogMutex()
{
  static NoDestroy<std::recursive_mutex> mutex;
  return mutex._value;
}

FILE *NetworkManager::OpenLogFile()
{
  std::lock_guard<std::recursive_mutex> lock(NetworkLogMutex());
  if (_logFile)
    return _logFile;
  if (_logFileName.IsEmpty())
    return nullptr;
  // "Logs\Server.log" opens "logs/server.log" below the working folder.
  UnixPath path(_logFileName.Text());
  if (!path.IsUsable())
    return nullptr;
  // The folders the name needs are made, so that a fresh installation gets its log.
  CreatePathDirectories(_logFileName);
  bool exists = false;
  if (FILE *probe = std::fopen(path.Text(), "r"))
  {
    exists = true;
    std::fclose(probe);
  }
  // Text mode is the only mode here: "a+" appends at the end whatever was read.
  FILE *file = std::fopen(path.Text(), "a+");
  if (!file)
    return nullptr; // tried again at the next write
  if (!exists)
  {
    static const char byteOrderMark[3] = {char(0xEF), char(0xBB), char(0xBF)};
    std::fwrite(byteOrderMark, 1, sizeof byteOrderMark, file);
    std::fflush(file);
  }
  _logFile = file;
  return file;
}

void NetworkManager::CloseLogFile()
{
  std::lock_guard<std::recursive_mutex> lock(NetworkLogMutex());
  FILE *file = _logFile;
  _logFile = nullptr;
  if (file)
    std::fclose(file);
}

void NetworkManager::SetLogFileName(const RefString &name)
{
  // The log stays inside the working folder: the name is a relative path without "..".
  // An empty name means no log.
  if (!name.IsEmpty() && !IsSafeContentPath(name.Text(), size_t(name.GetLength())))
  {
    LogLine("Log file name '%s' refused: it must be a relative path inside the working folder", name.Text());
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(NetworkLogMutex());
  if (_logFileName == name)
    return;
  CloseLogFile();
  _logFileName = name;
}

void MarkNetworkFrame() { NetworkManagerLogFile::FrameHeaderPending.store(true); }

void PrintNetworkFrameHeader()
{
  if (!NetworkManagerLogFile::FrameHeaderPending.exchange(false))
    return;
  ReportLine("Network simulation, time = %.3f", double(GetGlobalNetworkTime()) * 0.001);
}
