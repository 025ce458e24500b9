#include "app/AppHelpers.h"

#include "app/ModBanks.h"
#include "app/engine/EngineDummy.h"
#include "core/MemoryFreeOnDemand.h"
#include "files/BankList.h"
#include "files/FileServer.h"
#include "files/ModFolders.h"

namespace
{

const int64_t MiB = 1048576;
const int64_t FileCacheReserve = 448 * MiB;
const int64_t MinFileCacheLimit = 64 * MiB;
const int64_t MaxFileCacheLimit = 0xFFFFFFFFll;

uint32_t FileCacheLimit = 0;

bool OpenModFolder(const char *folder, void *context)
{
  OpenModFolderBanks(folder, *static_cast<const AddonBankSearch *>(context));
  return false;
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
}

void ReleaseEngine()
{
  delete GEngine;
  GEngine = nullptr;
}

void OpenAllModBanks(const AddonBankSearch &search)
{
  ForEachModFolder(OpenModFolder, const_cast<AddonBankSearch *>(&search));
}
