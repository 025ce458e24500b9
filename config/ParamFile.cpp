#include "config/ParamFile.h"

#include "config/EvaluatorFunctions.h"
#include "config/ParamClassOwner.h"
#include "config/ParamRawValue.h"
#include "config/ParamTextParser.h"
#include "config/ParamTextWriter.h"
#include "core/AtomicFileUnix.h"
#include "core/AppFrameFunctions.h"
#include "files/LSError.h"
#include "files/QIFileServerFunctions.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <cstring>

namespace
{

// Writes the bytes of out to the file name through a temporary file renamed over the old
// one, then has the file server forget what it kept of the old file. 0, or LSUnknownError
// when anything failed (the old file is then untouched).
int32_t WriteConfigFile(const char *name, const QOStrStream &out)
{
  AtomicFileUnix file;
  if (!file.Open(name) || !file.Write(out.GetData(), out.GetLength()) || !file.Commit())
    return LSUnknownError;
  // Open refused a name longer than UnixPath::MaxLength.
  char path[UnixPath::MaxLength + 1];
  size_t i = 0;
  for (; name[i] && i < UnixPath::MaxLength; i++)
    path[i] = name[i] == '\\' ? '/' : name[i];
  path[i] = 0;
  GFileServerFunctions->FlushReadHandle(path);
  return LSOK;
}

} // namespace

ParamFile *ParamFileLinkTraits::FromTracked(RemoveLLinks *object)
{
  return static_cast<ParamFileLinkTarget *>(object)->_file;
}

RemoveLLinks *ParamFileLinkTraits::ToTracked(ParamFile *file) { return &file->_linkTarget; }

ParamFile::ParamFile() { _unloadList.InitHead(); }

ParamFile::~ParamFile()
{
  Clear();
  while (ParamClass *cls = GetFirstUnloadable())
    TakeFromUnloadList(cls);
  SetEvaluator(nullptr);
}

void ParamFile::Clear()
{
  AssertConfigThread();
  UnlinkTree();
  DestroyEntries();
  _name = nullptr;
  SetEvaluator(nullptr);
  if (IsOnUnloadList())
    RemoveFromUnloadList();
  _source.Free();
  UpdateFreeOnDemand(nullptr);
}

void ParamFile::SetEvaluator(Evaluator *evaluator)
{
  if (evaluator == _evaluator)
    return;
  delete _evaluator;
  _evaluator = evaluator;
}

void ParamFile::SetFileSource(IParamClassSource *source)
{
  UpdateFreeOnDemand(source);
  SetSource(source, true);
}

void ParamFile::UpdateFreeOnDemand(IParamClassSource *source)
{
  IMemoryFreeOnDemand *cache = this;
  cache->Unlink();
  if (source && source->CanUnload())
    RegisterFreeOnDemand(cache);
}

int32_t ParamFile::ParseStream(QIStream &in, IParamClassSource *source, GameVarSpace *parent, GameDataNamespace *space)
{
  Clear();
  SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(parent, space, true));
  ParamTextParser parser(in, *this, _syntaxErrorsFatal);
  _evaluator->BeginContext();
  int32_t result = parser.ParseClassBody(*this);
  _evaluator->EndContext();
  SetFile(this);
  Ref<IParamClassSource> owner(source);
  if (source && source->CanUnload())
    owner = new ParamClassOwnerIndirectNoUnload(source);
  SetFileSource(owner.GetRef());
  if (in.Fail())
    return LSBadFile;
  if (result != 0 || parser.Failed())
    return result != 0 ? result : LSStructure;
  // The root ended at a closing brace before the end of the data.
  if (in.Get() >= 0)
  {
    if (_syntaxErrorsFatal)
      FatalErrorMessage("Config %s: some input after EndOfFile.", GetName());
    else
      ReportLine("Config %s: some input after EndOfFile.", GetName());
    return LSStructure;
  }
  return LSOK;
}

int32_t ParamFile::ParseWordList(QIStream &in, GameVarSpace *parent, GameDataNamespace *space)
{
  SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(parent, space, true));
  ParamTextParser parser(in, *this, _syntaxErrorsFatal);
  int32_t result = parser.ParseWordList();
  SetFile(this);
  SetFileSource(new ParamClassOwnerNoUnload());
  return result;
}

void ParamFile::Save(QOStream &out, int32_t level, const char *eol) const { SaveEntries(out, level, eol); }

int32_t ParamFile::Save(const char *name) const
{
  RefString unsavable = FindUnsavableName(*this);
  if (!unsavable.IsEmpty())
  {
    ReportLine("Cannot save %s: the name %s would not read back", name ? name : "", unsavable.Text());
    return LSStructure;
  }
  QOStrStream out;
  Save(out, 0, "\r\n");
  return WriteConfigFile(name, out);
}

ParamClass *ParamFile::GetFirstUnloadable() const
{
  TLinkBidir<0> *link = _unloadList.Next();
  return link == &_unloadList ? nullptr : static_cast<ParamClass *>(link);
}

ParamClass *ParamFile::GetNextUnloadable(const ParamClass *cls) const
{
  TLinkBidir<0> *link = static_cast<const TLinkBidir<0> *>(cls)->Next();
  return link == &_unloadList ? nullptr : static_cast<ParamClass *>(link);
}

void ParamFile::AppendToUnloadList(ParamClass *cls)
{
  static_cast<TLinkBidir<0> *>(cls)->InsertBefore(&_unloadList);
  _unloadCount++;
}

void ParamFile::TakeFromUnloadList(ParamClass *cls)
{
  static_cast<TLinkBidir<0> *>(cls)->Unlink();
  _unloadCount--;
}

uint32_t ParamFile::FreeOneItem()
{
  AssertConfigThread();
  ParamClass *cls = GetFirstUnloadable();
  if (!cls)
    return 0;
  int32_t before = _unloadCount;
  ParamClass *parent = cls->GetParentClass();
  int32_t index = parent ? parent->FindEntryByIdentity(cls) : -1;
  if (index >= 0)
  {
    parent->UnloadEntry(index);
    if (parent->EntryAt(index) != cls) // unloaded (and destroyed)
      return _unloadCount < before ? BytesPerClass * uint32_t(before - _unloadCount) : 1;
  }
  else
  {
    LogLine("%s", "Class not found");
    cls->UnloadAll();
  }
  // The class stayed: it goes off the list, so that the next call makes progress instead of
  // meeting the same class again (releasing calls this until it answers 0).
  if (cls->IsOnUnloadList())
    TakeFromUnloadList(cls);
  return 1;
}

RefString ParamFile::GetDebugName()
{
  const char *name = GetName();
  if (const char *slash = std::strrchr(name, '\\'))
    return RefString(slash + 1);
  if (((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':')
    return RefString(name + 2);
  return RefString(name);
}
