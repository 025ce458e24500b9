// The bank list, opening banks into it, and the lookup of content paths.
#include "files/BankList.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/FileBufferLoading.h"
#include "files/FileOnDisk.h"
#include "files/OperatorPaths.h"
#include "files/QFBankFunctions.h"
#include "files/QIFileServerFunctions.h"
#include "files/QIStream.h"

#include <cstring>

bool UseBanks = false;

constinit BankList GBankList;

void BankList::Add(QFBank *bank)
{
  _banks.Add(Ref<QFBank>(bank));
  _generation++;
}

bool BankList::Remove(QFBank *bank)
{
  Ref<QFBank> keep = bank; // the callbacks and the removal must not free it under us
  for (ReleaseCallback callback : _releaseCallbacks)
    callback(bank);
  for (int32_t i = 0; i < _banks.Size(); i++)
    if (_banks[i].GetRef() == bank)
    {
      _banks.Delete(i);
      _generation++;
      return true;
    }
  return false;
}

void BankList::UnloadBanksWithPrefix(const char *text)
{
  int32_t length = int32_t(std::strlen(text));
  for (int32_t i = 0; i < _banks.Size();)
  {
    Ref<QFBank> bank = _banks[i];
    const RefString &prefix = bank->GetPrefix();
    if (prefix.GetLength() < length || StrNICmp(prefix.Text(), text, length) != 0)
    {
      i++;
      continue;
    }
    for (ReleaseCallback callback : _releaseCallbacks)
      callback(bank.GetRef());
    _banks.Delete(i); // the walk goes on with the bank that moved into this place
    _generation++;
  }
}

void BankList::MarkBank(const char *prefix, uint8_t value)
{
  for (const Ref<QFBank> &bank : _banks)
    if (std::strcmp(bank->GetPrefix().Text(), prefix) == 0)
    {
      bank->SetMarker(value);
      return;
    }
}

void BankList::Clear()
{
  _banks.Clear();
  _generation++;
}

QFBank *OpenAndAddBank(const char *folder, const char *prefixBase, const char *name, bool nameOnly,
                       QFBank::CheckFunction accept, QFBank::CheckFunction afterOpen, RefCount *context)
{
  Ref<QFBank> bank = new QFBank;
  bank->SetErrorsFatal(true);
  RefString path = RefString(folder) + name;
  if (!bank->Open(path.Text(), accept, context) || bank->IsFailed())
    return nullptr;
  if (bank->GetPrefix().IsEmpty())
    bank->SetPrefix((nameOnly ? RefString(name) : RefString(prefixBase) + name) + "\\");
  if (afterOpen && !afterOpen(bank.GetRef(), context))
    return nullptr;
  GBankList.Add(bank.GetRef());
  return bank.GetRef();
}

RefString OpenBankWithPrefix(const char *path, const char *prefix)
{
  if (!IsSafeContentPath(path))
  {
    LogLine("Bank '%s' is not a content path", path ? path : "");
    return RefString();
  }
  Ref<QFBank> bank = new QFBank;
  if (!bank->Open(path))
  {
    LogLine("Bank '%s' cannot be opened", path);
    return RefString();
  }
  RefString used = prefix;
  if (!IsLowerCase(used))
  {
    RefString lower = RefString::FromChars(used.Text(), used.GetLength());
    StrLwr(lower.GetBlock()->Data());
    used = lower;
  }
  bank->SetPrefix(used);
  GBankList.Add(bank.GetRef());
  return used;
}

QFBank *FindBank(const char *path)
{
  if (!path || !path[0] || path[1] == ':' || GBankList.Size() == 0)
    return nullptr;
  QFBank *best = nullptr;
  int32_t bestLength = 0;
  size_t pathLength = std::strlen(path);
  for (int32_t i = 0; i < GBankList.Size(); i++)
  {
    QFBank *bank = GBankList[i];
    const RefString &prefix = bank->GetPrefix();
    int32_t length = prefix.GetLength();
    if (length <= bestLength || size_t(length) > pathLength)
      continue;
    // The last characters first: most prefixes differ from the path there.
    if (FoldAscii(path[length - 1]) != FoldAscii(prefix.Text()[length - 1]) || StrPrefixICmp(path, prefix.Text()) != 0)
      continue;
    best = bank;
    bestLength = length;
  }
  return best;
}

namespace
{

// The size of a content path's file on disk through the file server; 0 when it cannot be
// opened.
uint32_t DiskFileSize(const char *path)
{
  if (!IsSafeContentPath(path) && !IsOperatorPath(path))
    return 0;
  ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle(path);
  if (!GFileServerFunctions->CheckReadHandle(handle))
    return 0;
  uint32_t size = GFileServerFunctions->GetFileSize(handle);
  GFileServerFunctions->CloseReadHandle(handle);
  return size == 0xFFFFFFFFu ? 0 : size;
}

} // namespace

bool FileExists(const char *path)
{
  if (UseBanks)
    if (QFBank *bank = FindBank(path))
      return bank->Contains(path + bank->GetPrefix().GetLength());
  return (IsSafeContentPath(path) || IsOperatorPath(path)) && FileExistsOnDisk(path);
}

uint32_t GetFileSize(const char *path)
{
  if (UseBanks)
    if (QFBank *bank = FindBank(path))
    {
      // The table loads first: an entry of a bank not yet loaded has its size too.
      if (!bank->OpenBank())
        return 0;
      const BankEntry &entry = bank->FindEntry(path + bank->GetPrefix().GetLength());
      if (QFBank::IsNotFound(entry))
        return 0;
      if (!entry._fromDisk)
        return entry._method != BankMethodStored ? entry._unpackedSize : entry._dataSize;
    }
  return DiskFileSize(path);
}

Ref<IFileBuffer> OpenFilePart(const char *path, uint32_t offset, uint32_t length)
{
  if (UseBanks)
    if (QFBank *bank = FindBank(path))
      return bank->ReadEntry(path + bank->GetPrefix().GetLength(), offset, length);
  if (!IsSafeContentPath(path) && !IsOperatorPath(path))
    return Ref<IFileBuffer>();
  return CreateFileBuffer(path, offset, length);
}

RefString GetBankEntryNameForRange(const ReadHandleInfo *, uint32_t, uint32_t) { return RefString(); }

namespace
{

// The bank list's answer to the file server: a bank lets go of its file when nobody holds
// the file buffer.
class QFBankFunctionsQFBank : public QFBankFunctions
{
public:
  constexpr QFBankFunctionsQFBank() = default;

  bool ReleaseFile(const char *name) override
  {
    for (int32_t i = 0; i < GBankList.Size(); i++)
    {
      QFBank *bank = GBankList[i];
      if (StrICmp(bank->GetFilePath().Text(), name) != 0)
        continue;
      if (!bank->CanUnload())
        return false;
      bank->Unload();
      return true;
    }
    return true;
  }
};

constinit NoDestroy<QFBankFunctionsQFBank> BankFunctions;

// Installs the bank list's answer as the one the file server calls.
struct InstallBankFunctions
{
  InstallBankFunctions() { GlobalBankFunctions = &BankFunctions._value; }
} Install;

} // namespace
