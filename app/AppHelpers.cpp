#include "app/AppHelpers.h"

#include "app/ConsolePrint.h"
#include "app/MainLoop.h"
#include "app/ModBanks.h"
#include "app/engine/EngineDummy.h"
#include "config/BuiltinStringIds.h"
#include "config/ParamFile.h"
#include "config/stringtable/Stringtable.h"
#include "core/Crc.h"
#include "core/GlobalAliveInterface.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/StringFunctions.h"
#include "core/TimeFunctions.h"
#include "files/BankList.h"
#include "files/FileServer.h"
#include "files/ModFolders.h"
#include "files/QIFStreamB.h"
#include "sound/SoundSystem.h"
#include "ui/Progress.h"
#include "world/World.h"

#include <cstring>

namespace
{

const int64_t MiB = 1048576;
const int64_t FileCacheReserve = 448 * MiB;
const int64_t MinFileCacheLimit = 64 * MiB;
const int64_t MaxFileCacheLimit = 0xFFFFFFFFll;

uint32_t FileCacheLimit = 0;

// Bytes read at a time for a file checksum.
const size_t CrcPieceSize = 4096;
// Milliseconds between two full checks of a connecting client's wait.
const int32_t ConnectCheckIntervalMs = 200;
uint32_t LastConnectCheckMs = 0;

// The length of the folder part of a config file name (see CompareConfigFolders).
size_t ConfigFolderLength(const char *name)
{
  if (const char *slash = std::strrchr(name, '\\'))
    return size_t(slash - name);
  return name[0] && name[1] == ':' ? 2 : 0;
}

bool OpenModFolder(const char *folder, void *context)
{
  return OpenModFolderBanks(folder, *static_cast<AddonBankSearch *>(context));
}

} // namespace

uint32_t ComputeFileCacheLimit(int64_t memoryLimit)
{
  int64_t limit = memoryLimit - FileCacheReserve;
  if (limit < MinFileCacheLimit)
    limit = MinFileCacheLimit;
  if (limit > MaxFileCacheLimit)
    limit = MaxFileCacheLimit;
  return uint32_t(limit);
}

void SetFileCacheLimit()
{
  FileCacheLimit = ComputeFileCacheLimit(GetMemoryLimit());
  GFileServer->SetCacheLimit(FileCacheLimit);
  GFileServer->Start();
}

uint32_t GetFileCacheLimit() { return FileCacheLimit; }

void FileServerSetListFiles()
{
  GFileServer->LoadPreloadList("preload.ini");
  GFileServer->LoadDiscLayout("dvd.ini");
}

void FileServerDropBankCaches()
{
  for (int32_t i = 0; i < GBankList.Size(); i++)
    GFileServer->FlushBank(GBankList[i]);
}

void FileServerStop()
{
  GFileServer->Stop();
  GFileServer->Clear();
  GFileServer->Shutdown();
}

void CreateEngineAndSound()
{
  GEngine = CreateEngine();
  if (GEngine)
    GEngine->Init();
  if (GWorld)
    GWorld->UnloadSounds();
  CreateSoundSystem();
  ConsolePrint("%s", LocalizeStringId(BuiltinStringIds[IDS_DS_SERVER_CREATED]).Text());
}

void ReleaseEngine()
{
  delete GEngine;
  GEngine = nullptr;
}

void OpenAllModBanks(AddonBankSearch &search) { ForEachModFolder(OpenModFolder, &search); }

void KeepAlive()
{
  GlobalAlive();
  RefreshCurrentProgress();
}

void MarkAddonBank(const char *bankName) { GBankList.MarkBank(bankName, 1); }

uint32_t ComputeFileCrc(const char *path)
{
  if (!path || path[0] == '\\' || path[0] == '/' || std::strstr(path, "..") || std::strchr(path, ':'))
    return 0;
  // A player asks: only entries of the open banks are answered, never other files.
  QFBank *bank = FindBank(path);
  if (!bank)
    return 0;
  const char *entry = path + bank->GetPrefix().GetLength();
  if (!bank->Contains(entry))
    return 0;
  QIFStreamB in;
  in.OpenFromBank(bank, entry);
  if (in.Fail())
    return 0;
  CRCCalculator crc;
  char piece[CrcPieceSize];
  for (size_t got; (got = in.Read(piece, sizeof piece)) > 0;)
    crc.Add(piece, got);
  return crc.GetResult(); // 0 for an empty entry

}

RefString GetLocalPlayerId() { return RefString("999"); }

bool ConnectWaitCallback() { return ConnectWaitCallbackAt(GetTickCountMs()); }

bool ConnectWaitCallbackAt(uint32_t nowMs)
{
  if (int32_t(nowMs - LastConnectCheckMs) < ConnectCheckIntervalMs)
    return true;
  LastConnectCheckMs = nowMs;
  return !IsQuitRequested();
}

int CompareConfigFolders(const char *nameA, const char *nameB)
{
  size_t lengthA = ConfigFolderLength(nameA);
  size_t lengthB = ConfigFolderLength(nameB);
  for (size_t i = 0;; i++)
  {
    int a = i < lengthA ? (unsigned char)FoldAscii(nameA[i]) : 0;
    int b = i < lengthB ? (unsigned char)FoldAscii(nameB[i]) : 0;
    if (a != b || a == 0)
      return a - b;
  }
}

int CompareConfigFolders(const ParamFile &a, const ParamFile &b) { return CompareConfigFolders(a.GetName(), b.GetName()); }
