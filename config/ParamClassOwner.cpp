#include "config/ParamClassOwner.h"

#include "config/ParamClass.h"
#include "config/ParamClassPlaceholder.h"
#include "config/ParamFile.h"
#include "config/ParamFileContext.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/QIFStreamB.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <cstring>

namespace
{

// The name with A-Z lower-cased, as an interned string.
InternedString LowerCaseOwner(const char *name)
{
  if (!name)
    return InternedString();
  const char *p = name;
  while (*p && !(*p >= 'A' && *p <= 'Z'))
    p++;
  if (!*p)
    return InternedString(name);
  RefStringData *block = RefStringData::New(std::strlen(name));
  std::memcpy(block->Data(), name, size_t(block->GetLength()));
  StrLwr(block->Data());
  InternedString owner;
  owner.Assign(RefString::FromBlock(block));
  return owner;
}

// A new stream over the file name, from the bank that owns it or from disk.
QIStream *OpenFile(const char *name)
{
  QIFStreamB *stream = new QIFStreamB();
  stream->AutoOpen(name);
  return stream;
}

RefString DebugName(const InternedString &owner, const RefString &source)
{
  return owner.GetString() + ":" + source;
}

} // namespace

ParamClassOwner::ParamClassOwner(const char *name) : _owner(LowerCaseOwner(name)) {}

RefString ParamClassOwner::GetDebugName() const { return DebugName(_owner, GetSourceName()); }

void ParamClassOwner::SetOwnerName(const char *name) { _owner = LowerCaseOwner(name); }

void ParamClassOwnerNoUnload::LoadClass(ParamClass &, const char *) { LogLine("%s", "Not implemented"); }

bool ParamClassOwnerNoUnload::LoadBaseName(RefString &, const ParamClassPlaceholder &)
{
  LogLine("%s", "Not implemented");
  return true;
}

RefString ParamClassOwnerNoUnload::GetSourceName() const { return RefString("(no unload)"); }

void ParamClassOwnerIndirectNoUnload::LoadClass(ParamClass &, const char *) { LogLine("%s", "Not implemented"); }

bool ParamClassOwnerIndirectNoUnload::LoadBaseName(RefString &, const ParamClassPlaceholder &)
{
  LogLine("%s", "Not implemented");
  return true;
}

InternedString ParamClassOwnerIndirectNoUnload::GetOwnerName() const
{
  return _source ? _source->GetOwnerName() : InternedString();
}

RefString ParamClassOwnerIndirectNoUnload::GetDebugName() const { return DebugName(GetOwnerName(), GetSourceName()); }

RefString ParamClassOwnerIndirectNoUnload::GetSourceName() const
{
  RefString inner = _source ? _source->GetSourceName() : RefString();
  return RefString("(") + inner + " - no unload)";
}

void ParamClassOwnerIndirectNoUnload::SetOwnerName(const char *)
{
  LogLine("%s", "SetOwnerName should never be used on indirect classes");
}

ParamClassOwnerFilename::ParamClassOwnerFilename(const char *owner, ParamFile *file, const char *fileName)
    : ParamClassOwnerFilename(owner, file, fileName, OpenFile(fileName))
{
}

ParamClassOwnerFilename::ParamClassOwnerFilename(const char *owner, ParamFile *file, const char *fileName,
                                                 QIStream *stream)
    : ParamClassOwner(owner), _file(file), _stream(stream), _fileName(fileName)
{
}

ParamClassOwnerFilename::~ParamClassOwnerFilename() { delete _stream; }

bool ParamClassOwnerFilename::RequestClassData(int32_t offset, int32_t size)
{
  if (size < 1)
    return true;
  return _stream->PreRead(nullptr, nullptr, 100, offset, size);
}

bool ParamClassOwnerFilename::PrepareContext(ParamFileContext &context, SerializeBinStream &f, const ParamEntry &entry)
{
  if (GetFileContext(context))
    return true;
  context._source = this;
  _stream->SeekG(0);
  if (!context.CheckMagic(f))
  {
    FatalErrorMessage("Bad format while loading %s", entry.GetContext().Text());
    return false;
  }
  if (!ReadConfigVersion(context, f))
  {
    FatalErrorMessage("Error while loading %s", entry.GetContext().Text());
    return false;
  }
  return true;
}

void ParamClassOwnerFilename::LoadClass(ParamClass &cls, const char *)
{
  ParamFileContext context;
  SerializeBinStream f(_stream);
  if (!PrepareContext(context, f, cls))
    return;
  // The root of the tree the class belongs to, and the class's depth in it.
  const ParamClass *root = &cls;
  int32_t depth = 0;
  while (root->GetParentClass())
  {
    root = root->GetParentClass();
    depth++;
  }
  context._root = root->GetFile();
  context._classDepth = depth;
  int64_t size = _stream->GetDataSize();
  int64_t offset = cls.GetFileOffset();
  context._limit = cls.GetFileSize() > 0 && offset + cls.GetFileSize() <= size ? offset + cls.GetFileSize() : size;
  if (offset < 0 || offset >= size)
    context.StructureError(f, "a class offset outside the file");
  else
  {
    _stream->SeekG(offset);
    cls.SerializeBin(f, context);
  }
  if (f.GetError() != 0)
    LogLine("Error while loading %s", cls.GetContext().Text());
  if (context._root)
    cls.SetFile(context._root);
}

bool ParamClassOwnerFilename::LoadBaseName(RefString &name, const ParamClassPlaceholder &placeholder)
{
  ParamFileContext context;
  SerializeBinStream f(_stream);
  if (PrepareContext(context, f, placeholder) && context._version > 7)
  {
    _stream->SeekG(placeholder.GetFileOffset());
    name = f.LoadString();
  }
  return true;
}

bool ParamClassOwnerFilename::GetFileContext(ParamFileContext &context) const
{
  if (_version <= 7)
    return false;
  context._source = const_cast<ParamClassOwnerFilename *>(this);
  context._loadNested = _loadNested;
  context._version = _version;
  context._varTableOffset = _varTableOffset;
  return true;
}

void ParamClassOwnerFilename::SetFileContext(const ParamFileContext &context)
{
  _version = context._version;
  _loadNested = context._loadNested;
  _varTableOffset = context._varTableOffset;
}
