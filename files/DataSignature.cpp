// Key and signature files are read through the binary transfer object from disk only;
// every length in them is checked against the bytes that remain, and every field must be
// read whole. Signature arithmetic sees only keys and values that pass the RSA checks.
#include "files/DataSignature.h"

#include "core/MapStringToClass.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/HashCalculator.h"
#include "files/QIFStream.h"
#include "files/QOStream.h"
#include "files/RsaPublicOperation.h"
#include "files/SerializeBinStream.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace
{

// Reads a little-endian 32-bit value; false on a short read.
bool ReadInt32(QIStream &in, int32_t &value)
{
  uint8_t bytes[4] = {};
  bool whole = in.Read(bytes, 4) == 4;
  value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
  return whole;
}

int64_t Remaining(const QIStream &in) { return in.GetDataSize() - in.TellG(); }

bool SameBytes(const AutoArray<uint8_t> &a, const AutoArray<uint8_t> &b)
{
  return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), size_t(a.Size())) == 0);
}

// Opens a disk file (not a bank entry); false when it cannot be opened.
bool OpenDiskFile(QIFStream &in, const char *path)
{
  if (!path || !*path)
    return false;
  in.OpenFile(path);
  return !in.Fail();
}

// Opens a disk file and reads it through transfer; true when transfer succeeded and the
// stream reports no error.
template <class Transfer> bool LoadFile(const char *path, Transfer transfer)
{
  QIFStream in;
  if (!OpenDiskFile(in, path))
    return false;
  SerializeBinStream f(&in);
  return transfer(f) && f.GetError() == 0 && in.GetError() == LSOK;
}

// Splits a bank path at its last backslash into the folder (with the backslash) and the
// bank file name; false when there is no folder part.
bool SplitBankPath(const char *bankPath, RefString &folder, const char *&fileName)
{
  const char *slash = bankPath ? std::strrchr(bankPath, '\\') : nullptr;
  if (!slash)
    return false;
  folder = RefString::FromChars(bankPath, int32_t(slash + 1 - bankPath));
  fileName = slash + 1;
  return true;
}

// Whether a folder entry is a signature file of the bank file bankName: the bank's name
// exactly (ASCII case ignored; "*" and "?" in it are no wildcards), then ".*.jqsign".
bool IsSignatureFileOf(const char *entry, const char *bankName)
{
  size_t length = std::strlen(bankName);
  return StrNICmp(entry, bankName, int32_t(length)) == 0 && MatchWildcard(entry + length, ".*.jqsign");
}

// All signature files are "*.jqsign"; the callbacks then check the bank's part exactly.
const char SignaturePattern[] = "*.jqsign";

RefString JoinPath(const char *folder, const char *name)
{
  return RefString(folder) + "/" + name;
}

// Called with each signature file of a bank that loads; true stops the walk.
using SignatureVisitor = bool (*)(const DataSignature &signature, void *context);

struct SignatureWalk
{
  const char *bankName;
  bool headerOnly; // read only the key part of each file
  SignatureVisitor visit;
  void *context;
};

bool VisitSignatureFile(const char *folder, const char *name, void *context)
{
  SignatureWalk &walk = *static_cast<SignatureWalk *>(context);
  if (!IsSignatureFileOf(name, walk.bankName))
    return false;
  DataSignature signature;
  RefString path = JoinPath(folder, name);
  bool loaded = walk.headerOnly ? LoadSignatureHeader(signature, path.Text()) : LoadSignature(signature, path.Text());
  return loaded && walk.visit(signature, walk.context);
}

// Calls visit with every signature file beside the bank that loads (whole, or only its
// key part), in the order the folder lists them, until visit answers true; answers that.
bool ForEachSignatureOf(const char *bankPath, bool headerOnly, SignatureVisitor visit, void *context)
{
  RefString folder;
  const char *bankName = nullptr;
  if (!SplitBankPath(bankPath, folder, bankName))
    return false;
  SignatureWalk walk = {bankName, headerOnly, visit, context};
  return ForEachMatchingFile(folder.Text(), SignaturePattern, VisitSignatureFile, &walk);
}

struct FindContext
{
  const PublicKey *keys;
  int32_t keyCount;
  int32_t minVersion;
  DataSignature *out;
};

bool TakeIfAccepted(const DataSignature &signature, void *context)
{
  FindContext &find = *static_cast<FindContext *>(context);
  for (int32_t i = 0; i < find.keyCount; i++)
  {
    if (!find.keys[i].IsSameKey(signature._keyName, signature._keyContent) || signature._version < find.minVersion)
      continue;
    *find.out = signature;
    return true;
  }
  return false;
}

// The key names found beside one bank.
struct BankSigners
{
  using RelocatableTag = void; // handles and an array

  RefString _bankPath;
  AutoArray<RefString> _keyNames; // distinct names, in the order found

  const char *GetKey() const { return _bankPath.Text(); }
};

// Bank path (ASCII case ignored) to the key names of its signature files; filled on first
// use per bank and kept for the whole run.
using BankSignerCache = MapStringToClass<BankSigners, AutoArray<BankSigners>, MapClassTraitsNoCase<BankSigners>>;

BankSignerCache &GetBankSignerCache()
{
  static BankSignerCache cache;
  return cache;
}

bool CollectSigner(const DataSignature &signature, void *context)
{
  BankSigners &signers = *static_cast<BankSigners *>(context);
  for (const RefString &known : signers._keyNames)
    if (known == signature._keyName)
      return false;
  signers._keyNames.Add(signature._keyName);
  return false;
}

} // namespace

bool PublicKey::IsSameKey(const RefString &name, const AutoArray<uint8_t> &content) const
{
  return _name == name && SameBytes(_content, content);
}

bool TransferByteArray(SerializeBinStream &f, AutoArray<uint8_t> &bytes)
{
  if (f.IsSaving())
  {
    f.SaveInt(bytes.Size());
    f.TransferBinary(bytes.Data(), uint32_t(bytes.Size()));
    return !f.GetSaveStream()->Fail();
  }
  bytes.Clear();
  QIStream *in = f.GetLoadStream();
  int32_t length = 0;
  if (!in || !ReadInt32(*in, length))
    return false;
  if (length <= 0)
    return true;
  if (length > Remaining(*in))
  {
    f.SetError(LSStructure);
    return false;
  }
  bytes.Resize(length);
  return in->Read(bytes.Data(), size_t(length)) == size_t(length);
}

bool SerializeKeyHeader(SerializeBinStream &f, RefString &name, AutoArray<uint8_t> &content)
{
  if (f.IsSaving())
  {
    f.SaveString(name);
    return TransferByteArray(f, content);
  }
  QIStream *in = f.GetLoadStream();
  if (!in)
    return false;
  name = f.LoadString();
  // The name must end with its NUL inside the data.
  if (in->Eof())
    return false;
  return TransferByteArray(f, content);
}

bool SerializeSignature(SerializeBinStream &f, DataSignature &signature)
{
  if (!SerializeKeyHeader(f, signature._keyName, signature._keyContent) ||
      !TransferByteArray(f, signature._signature[0]))
    return false;
  if (f.IsSaving())
  {
    f.SaveInt(signature._version);
    return TransferByteArray(f, signature._signature[1]) && TransferByteArray(f, signature._signature[2]);
  }
  signature._signature[1].Clear();
  signature._signature[2].Clear();
  QIStream *in = f.GetLoadStream();
  if (Remaining(*in) == 0)
  {
    signature._version = 1; // an old file ends after its first value
    return true;
  }
  return ReadInt32(*in, signature._version) && TransferByteArray(f, signature._signature[1]) &&
         TransferByteArray(f, signature._signature[2]);
}

bool LoadPublicKey(PublicKey &key, const char *path)
{
  return LoadFile(path, [&](SerializeBinStream &f) { return SerializeKeyHeader(f, key._name, key._content); });
}

bool LoadSignatureHeader(DataSignature &signature, const char *path)
{
  return LoadFile(path, [&](SerializeBinStream &f) {
    return SerializeKeyHeader(f, signature._keyName, signature._keyContent);
  });
}

bool LoadSignature(DataSignature &signature, const char *path)
{
  return LoadFile(path, [&](SerializeBinStream &f) { return SerializeSignature(f, signature); });
}

bool HashFile(HashValue &hash, const char *path)
{
  QIFStream in;
  if (!OpenDiskFile(in, path))
    return false;
  HashCalculator calculator;
  uint8_t block[4096];
  for (;;)
  {
    size_t got = in.Read(block, sizeof block);
    if (got == 0)
      break;
    calculator.Add(block, got);
  }
  if (in.GetError() != LSOK || in.TellG() != in.GetDataSize())
    return false;
  return calculator.Finish(hash._content);
}

bool FindSignature(DataSignature &out, const char *bankPath, const PublicKey *keys, int32_t keyCount,
                   int32_t minVersion)
{
  if (!keys || keyCount <= 0)
    return false;
  FindContext context = {keys, keyCount, minVersion, &out};
  return ForEachSignatureOf(bankPath, false, TakeIfAccepted, &context);
}

bool VerifySignature(const HashValue &expectedHash, const DataSignature &signature)
{
  int32_t keyLength = signature._keyContent.Size();
  if (keyLength <= KeyModulusOffset)
    return false;
  size_t modulusLength = size_t(keyLength - KeyModulusOffset);
  const AutoArray<uint8_t> *value = nullptr;
  if (signature._version == 1)
    value = &signature._signature[0];
  else if (signature._version == 2)
    value = &signature._signature[1];
  else
    return false;
  // An empty hash would compare nothing and pass; one longer than the result cannot match.
  size_t hashLength = size_t(expectedHash._content.Size());
  if (hashLength == 0 || hashLength > modulusLength)
    return false;
  const uint8_t *key = signature._keyContent.Data() + KeyExponentOffset;
  if (!IsCheckableRsaInput(value->Data(), size_t(value->Size()), key, modulusLength))
    return false;
  uint8_t result[RsaMaxModulusBytes];
  if (!RsaPublicOperation(result, value->Data(), size_t(value->Size()), key, modulusLength))
    return false;
  // The low hashLength bytes of the result, most significant first, against the hash.
  const uint8_t *hash = expectedHash._content.Data();
  for (size_t i = 0; i < hashLength; i++)
    if (result[hashLength - 1 - i] != hash[i])
      return false;
  return true;
}

bool IsBankSignedBy(const char *bankPath, const RefString *keyNames, int32_t keyCount)
{
  if (!bankPath)
    return false;
  BankSignerCache &cache = GetBankSignerCache();
  const BankSigners *signers = &cache.Find(bankPath);
  if (BankSignerCache::IsNull(*signers))
  {
    BankSigners found;
    found._bankPath = RefString(bankPath);
    ForEachSignatureOf(bankPath, true, CollectSigner, &found);
    cache.Insert(found);
    signers = &cache.Find(bankPath);
  }
  for (int32_t i = 0; i < keyCount; i++)
    for (const RefString &name : signers->_keyNames)
      if (StrICmp(keyNames[i].Text(), name.Text()) == 0)
        return true;
  return false;
}

bool ForEachMatchingFile(const char *folder, const char *pattern, MatchingFileCallback callback, void *context)
{
  UnixPath path(folder);
  if (!path.IsUsable() || !pattern || !callback)
    return false;
  // The folder without its trailing separator; entries are joined to it with "/".
  size_t length = std::strlen(path.Text());
  while (length > 1 && path.Text()[length - 1] == '/')
    path.Data()[--length] = 0;
  DIR *dir = OpenDirUnix(path.Text());
  if (!dir)
    return false;
  bool stopped = false;
  while (!stopped)
  {
    dirent *entry = readdir(dir);
    if (!entry)
      break;
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || !MatchWildcard(name, pattern))
      continue;
    struct stat status;
    if (stat(JoinPath(path.Text(), name).Text(), &status) != 0)
      continue;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
      continue;
    stopped = callback(path.Text(), name, context);
  }
  closedir(dir);
  return stopped;
}
