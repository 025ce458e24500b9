#include "config/ParamFile.h"

#include "config/EvaluatorFunctions.h"
#include "config/ParamRawValue.h"
#include "core/AppFrameFunctions.h"

#include <cstring>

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
