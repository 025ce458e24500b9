#include "config/ParamClass.h"

#include "config/ParamArray.h"
#include "config/ParamClassOwner.h"
#include "config/ParamClassPlaceholder.h"
#include "config/ParamEntryArena.h"
#include "config/ParamEntryError.h"
#include "config/ParamEntryIndex.h"
#include "config/ParamFile.h"
#include "config/ParamFileContext.h"
#include "config/ParamTextWriter.h"
#include "config/ParamValue.h"
#include "config/SumCalculatorFunctions.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/QOStream.h"

#include <cstring>

namespace
{

// The text of a name that may be null.
const char *Text(const char *name) { return name ? name : ""; }

// Set while the entries of a tree that was unlinked as a whole are deleted: the classes
// deeper down need not unlink their own entries again.
thread_local bool ParamClassDeletingUnlinkedTree = false;

// Reports a base that would make a class derive from itself.
void ReportBaseCycle(const char *base, const ParamClass &cls)
{
  ReportLine("Cannot use base %s for %s: it derives from that class", base, cls.GetContext().Text());
}

// How many entries ahead a walk over a class's entries asks for them.
const int32_t ParamClassPrefetchDistance = 8;

// Asks for the entry at index of a list of count entries to be brought into the cache: a tree
// walked long after it was read has its nodes out of the cache, and a walk that meets them
// one by one waits for each in turn.
inline void ParamClassPrefetchEntry(ParamEntry *const *entries, int32_t count, int32_t index)
{
  if (index < count)
    __builtin_prefetch(entries[index]);
}

} // namespace

ParamClass::~ParamClass()
{
  RemoveFromUnloadList();
  _source.Free();
  _parent.Free();
  _base.Free();
  DestroyEntries();
}

void ParamClass::DestroyEntries()
{
  // Links between the nested classes (a class deriving from a sibling) go first, so no
  // class is destroyed while another one still holds it. The whole tree below is unlinked
  // once, at the outermost class, not again by each class on the way down.
  bool outermost = !ParamClassDeletingUnlinkedTree;
  int32_t count = _entries.Size();
  if (outermost)
  {
    UnlinkNested();
    ParamClassDeletingUnlinkedTree = true;
  }
  for (int32_t i = 0; i < ParamClassPrefetchDistance; i++)
    ParamClassPrefetchEntry(_entries.Data(), count, i);
  for (int32_t i = 0; i < count; i++)
  {
    ParamClassPrefetchEntry(_entries.Data(), count, i + ParamClassPrefetchDistance);
    delete _entries[i];
  }
  if (outermost)
  {
    ParamClassDeletingUnlinkedTree = false;
    // The chunks the tree emptied go back now, not at the thread's next free elsewhere.
    ParamEntryArena::TakeFrees();
  }
  _entries.Clear();
  delete _index;
  _index = nullptr;
}

// --- Source and identity ---

void ParamClass::ChangeSource(IParamClassSource *source)
{
  bool listed = IsOnUnloadList();
  if (listed)
    RemoveFromUnloadList();
  _source = source;
  if (listed && _lockCount == 0 && CanBeUnloaded())
    AddToUnloadList();
}

void ParamClass::SetSource(IParamClassSource *source, bool deep)
{
  ChangeSource(source);
  if (_lockCount == 0 && CanBeUnloaded() && !IsOnUnloadList())
    AddToUnloadList();
  if (!deep)
    return;
  for (ParamEntry *entry : _entries)
    if (entry->IsClass())
      entry->SetSource(source, true);
}

void ParamClass::CopySource(const ParamEntry &from)
{
  if (!from.IsClass())
  {
    LogLine("%s", "Cannot get a source from non-class");
    return;
  }
  const ParamClass *cls = from.GetClassInterfaceConst();
  if (!cls)
  {
    LogLine("%s", "Not a class?");
    return;
  }
  ChangeSource(cls->_source.GetRef());
  _fileOffset = cls->_fileOffset;
  _fileSize = cls->_fileSize;
}

void ParamClass::DisableStreaming(bool deep)
{
  if (IsOnUnloadList())
    RemoveFromUnloadList();
  _source.Free();
  if (!deep)
    return;
  for (int32_t i = 0; i < _entries.Size(); i++)
  {
    EnsureLoaded(i);
    if (ParamClass *cls = _entries[i]->GetClassInterface())
      cls->DisableStreaming(true);
  }
}

// --- Memory and access mode ---

size_t ParamClass::GetOwnedSize() const
{
  size_t size = size_t(_entries.MaxSize()) * sizeof(ParamEntry *);
  for (const ParamEntry *entry : _entries)
    size += entry->GetOwnSize() + entry->GetOwnedSize();
  return size;
}

void ParamClass::SetAccessModeDeep(int32_t mode)
{
  _access = mode;
  for (ParamEntry *entry : _entries)
    entry->SetAccessModeDeep(mode);
}

// --- Source queries ---

InternedString ParamClass::GetOwnerName() const
{
  if (!_source)
  {
    LogLine("%s", "No owner");
    return InternedString();
  }
  return _source->GetOwnerName();
}

RefString ParamClass::GetOwnerDebugName() const
{
  if (!_source)
  {
    LogLine("%s", "No owner");
    return RefString();
  }
  return _source->GetDebugName();
}

bool ParamClass::IsVisible(const IParamVisibleTest &test) const
{
  const ParamClass *cls = this;
  for (const ParamClass *parent = cls->GetParentClass(); parent; cls = parent, parent = parent->GetParentClass())
    if (!test.IsVisibleInClass(*parent, *cls))
      return false;
  return test.IsVisible(*cls);
}

void ParamClass::SetFile(ParamFile *file)
{
  for (ParamEntry *entry : _entries)
    entry->SetFile(file);
}

// --- Editing ---

int32_t ParamClass::FindForEdit(const char *name, bool &allowed) const
{
  AssertConfigThread();
  allowed = false;
  if (_access >= PAReadOnly)
    return -1;
  int32_t index = FindIndex(name);
  if (index >= 0)
  {
    if (_access == PAReadAndCreate)
      return index;
    EnsureLoaded(index);
  }
  allowed = true;
  return index;
}

void ParamClass::AddString(const char *name, const char *text)
{
  bool allowed;
  int32_t index = FindForEdit(name, allowed);
  if (!allowed)
    return;
  if (index >= 0)
  {
    _entries[index]->SetValueString(text);
    return;
  }
  ParamValueString *value = new ParamValueString(name);
  value->SetValueString(text);
  AddEntry(value);
}

void ParamClass::AddFloat(const char *name, float value)
{
  bool allowed;
  int32_t index = FindForEdit(name, allowed);
  if (!allowed || (index >= 0 && !DeleteEntryAt(index)))
    return;
  ParamValueFloat *entry = new ParamValueFloat(name);
  entry->SetValueFloat(value);
  AddEntry(entry);
}

void ParamClass::AddInt(const char *name, int32_t value)
{
  bool allowed;
  int32_t index = FindForEdit(name, allowed);
  if (!allowed)
    return;
  if (index >= 0)
  {
    _entries[index]->SetValueInt(value);
    return;
  }
  ParamValueInt *entry = new ParamValueInt(name);
  entry->SetValueInt(value);
  AddEntry(entry);
}

ParamClassHandle ParamClass::AddClass(const char *name, bool guaranteedNew, bool declaration)
{
  AssertConfigThread();
  if (_access >= PAReadOnly)
    return ParamClassHandle();
  if (!guaranteedNew)
  {
    int32_t index = FindIndex(name);
    if (index >= 0)
    {
      EnsureLoaded(index);
      return ParamClassHandle(_entries[index]->GetClassInterface());
    }
  }
  ParamClass *cls = declaration ? new ParamClassDecl(name) : new ParamClass(name);
  AddEntry(cls);
  cls->SetParent(this);
  return ParamClassHandle(cls);
}

ParamEntryHandle ParamClass::AddArray(const char *name)
{
  bool allowed;
  int32_t index = FindForEdit(name, allowed);
  if (!allowed)
    return ParamEntryHandle();
  if (index >= 0)
  {
    ParamEntry *entry = _entries[index];
    entry->Clear();
    return MakeHandle(this, entry);
  }
  ParamArray *array = new ParamArray(name);
  AddEntry(array);
  return ParamEntryHandle(this, array);
}

void ParamClass::Delete(const char *name)
{
  AssertConfigThread();
  int32_t index = FindIndex(name);
  if (index < 0 || _access >= PAReadAndCreate)
    return;
  DeleteEntryAt(index);
}

bool ParamClass::DeleteEntryAt(int32_t index)
{
  ParamEntry *entry = _entries[index];
  if (entry->GetClassInterfaceConst())
  {
    ParamClass *cls = entry->GetClassInterface();
    if (cls->IsReferencedOutsideTree())
    {
      ReportLine("Cannot delete class %s, it is referenced somewhere (used as a base class probably).", cls->GetName());
      return false;
    }
    cls->UnlinkTree();
  }
  _entries.Delete(index);
  delete entry;
  // The positions behind the gap moved down by one: the index is built again.
  if (_index)
    BuildIndex();
  return true;
}

// --- Access by index ---

ParamEntryHandle ParamClass::GetEntry(int32_t index) const
{
  if (index < 0 || index >= _entries.Size())
  {
    LogLine("%s", "Array index out of range");
    return GetErrorEntryHandle();
  }
  EnsureLoaded(index);
  return ParamEntryHandle(const_cast<ParamClass *>(this), _entries[index]);
}

void ParamClass::OptimizeFind()
{
  if (CanBeUnloaded())
  {
    ReportLine("%s: Cannot optimize entry find for restorable classes", GetContext().Text());
    return;
  }
  BuildIndex();
}

void ParamClass::BuildIndex()
{
  ParamEntryIndex *index = new ParamEntryIndex();
  index->Reserve(_entries.Size());
  for (int32_t i = 0; i < _entries.Size(); i++)
    index->Add(_entries[i]->GetNameInterned(), i);
  index->Compact();
  delete _index;
  _index = index;
}

void ParamClass::DropIndex()
{
  delete _index;
  _index = nullptr;
}

// --- Lookup ---

int32_t ParamClass::FindIndex(const char *name) const
{
  name = Text(name);
  if (_index)
    return _index->Find(name);
  for (int32_t i = 0; i < _entries.Size(); i++)
    if (StrICmp(_entries[i]->GetName(), name) == 0)
      return i;
  return -1;
}

int32_t ParamClass::FindEntryByIdentity(const ParamEntry *entry) const
{
  for (int32_t i = 0; i < _entries.Size(); i++)
    if (_entries[i] == entry)
      return i;
  return -1;
}

ParamEntry *ParamClass::FindRaw(const char *name, bool scopes, bool bases, const IParamVisibleTest &test, ParamClass *&owner) const
{
  // The bases are searched before the enclosing class, and a base is searched without its
  // own enclosing classes. Base chains have no cycles (SetBase and Update refuse them).
  for (const ParamClass *scope = this; scope; scope = scopes ? scope->GetParentClass() : nullptr)
    for (const ParamClass *cls = scope; cls; cls = bases ? cls->GetBaseClass() : nullptr)
    {
      int32_t index = cls->FindIndex(name);
      if (index < 0 || !test.IsVisibleInClass(*cls, *cls->_entries[index]))
        continue;
      cls->EnsureLoaded(index);
      owner = const_cast<ParamClass *>(cls);
      return cls->_entries[index];
    }
  owner = nullptr;
  return nullptr;
}

ParamEntryHandle ParamClass::MakeHandle(ParamClass *holder, ParamEntry *entry)
{
  if (ParamClass *cls = entry->GetClassInterfaceConst() ? entry->GetClassInterface() : nullptr)
    return ParamEntryHandle(cls, cls);
  return ParamEntryHandle(holder, entry);
}

ParamEntryHandle ParamClass::FindEntryInBases(const char *name, bool scopes, bool bases, const IParamVisibleTest &test) const
{
  ParamClass *owner;
  ParamEntry *entry = FindRaw(name, scopes, bases, test, owner);
  return entry ? MakeHandle(owner, entry) : ParamEntryHandle();
}

ParamEntryHandle ParamClass::FindEntryNoInheritance(const char *name, const IParamVisibleTest &test) const
{
  return FindEntryInBases(name, false, false, test);
}

ParamEntryHandle ParamClass::FindEntry(const char *name, const IParamVisibleTest &test) const
{
  return FindEntryInBases(name, false, true, test);
}

bool ParamClass::FindEntryScoped(const char *name, const IParamScopedCallback &callback) const
{
  const ParamClass *cls = this;
  for (int32_t step = 0; cls && step < MaxScopedSteps; step++)
  {
    int32_t index = cls->FindIndex(name);
    if (index >= 0)
    {
      cls->EnsureLoaded(index);
      if (callback.Accept(*cls, *cls->_entries[index]))
        return true;
    }
    cls = cls->GetBaseClass() ? cls->GetBaseClass() : cls->GetParentClass();
  }
  return false;
}

ParamEntryHandle ParamClass::FindClassByPath(const char *path) const
{
  ParamClassHandle reached(const_cast<ParamClass *>(this));
  path = Text(path);
  while (*path)
  {
    const char *slash = std::strchr(path, '/');
    bool last = !slash || slash == path;
    RefString part = last ? RefString(path) : RefString::FromChars(path, int32_t(slash - path));
    ParamEntryHandle found = reached->FindEntry(part.Text());
    ParamClass *cls = found.GetClassEntry();
    if (!cls)
      break;
    reached = ParamClassHandle(cls);
    if (last)
      break;
    path = slash + 1;
  }
  ParamClass *cls = reached.GetClass();
  return ParamEntryHandle(cls, cls);
}

ParamEntryHandle ParamClass::operator>>(const char *name) const
{
  ParamClass *owner;
  ParamEntry *entry = FindRaw(name, false, true, GParamEntryAllVisible, owner);
  if (!entry)
  {
    WarningMessageLevel(3, "No entry '%s'.", GetContext(Text(name)).Text());
    return GetErrorEntryHandle();
  }
  return MakeHandle(const_cast<ParamClass *>(this), entry);
}

bool ParamClass::CheckIfEntryReady(const char *name, bool withBases) const
{
  if (!_source)
    return true;
  if (!EnsureBaseLoaded(_source.GetRef(), name))
    return false;
  ParamEntryHandle found = FindEntry(name);
  ParamClass *cls = found.GetClassEntry();
  if (!cls)
    return true;
  if (!cls->IsReady(true))
    return false;
  if (withBases)
    for (ParamClass *base = cls->GetBaseClass(); base; base = base->GetBaseClass())
      if (!base->IsReady(true))
        return false;
  return true;
}

ParamEntryHandle ParamClass::GetParent() const
{
  ParamClass *parent = GetParentClass();
  return ParamEntryHandle(parent, parent);
}

ParamEntryHandle ParamClass::GetBase() const
{
  ParamClass *base = GetBaseClass();
  return ParamEntryHandle(base, base);
}

// --- Text, upkeep and check values ---

void ParamClass::Save(QOStream &out, int32_t level, const char *eol) const
{
  WriteIndent(out, level);
  WriteConfigText(out, "class ");
  WriteConfigText(out, GetName());
  if (const ParamClass *base = GetBaseClass())
  {
    WriteConfigText(out, ": ");
    WriteConfigText(out, base->GetName());
  }
  WriteConfigText(out, eol);
  WriteIndent(out, level);
  out.Put('{');
  WriteConfigText(out, eol);
  SaveEntries(out, level + 1, eol);
  WriteIndent(out, level);
  WriteConfigText(out, "};");
  WriteConfigText(out, eol);
}

void ParamClass::SerializeBin(SerializeBinStream &f, ParamFileContext &context)
{
  context.TransferClassBody(f, *this);
}

void ParamClass::SaveEntries(QOStream &out, int32_t level, const char *eol) const
{
  for (int32_t i = 0; i < _entries.Size(); i++)
  {
    EnsureLoaded(i);
    _entries[i]->Save(out, level, eol);
  }
}

void ParamClass::ReserveEntries(int32_t count)
{
  if (count > _entries.MaxSize())
    _entries.Realloc(count);
}

void ParamClass::CalculateCheckValue(SumCalculator &calculator) const
{
  for (int32_t i = 0; i < _entries.Size(); i++)
  {
    EnsureLoaded(i);
    if (_access > PAReadOnly || _entries[i]->IsClass())
      _entries[i]->CalculateCheckValue(calculator);
  }
  if (_access <= PAReadOnly)
    return;
  if (_name.GetLength() > 0)
    calculator.Add(_name.Text(), size_t(_name.GetLength()));
  if (const ParamClass *base = GetBaseClass(); base && base->_name.GetLength() > 0)
    calculator.Add(base->_name.Text(), size_t(base->_name.GetLength()));
}

bool ParamClass::IsCheckValueNeeded() const
{
  if (_access > PAReadOnly)
    return true;
  for (int32_t i = 0; i < _entries.Size(); i++)
  {
    if (!_entries[i]->IsClass())
      continue;
    EnsureLoaded(i);
    if (_entries[i]->IsCheckValueNeeded())
      return true;
  }
  return false;
}

// --- Plain operations ---

int32_t ParamClass::AddEntry(ParamEntry *entry)
{
  AssertConfigThread();
  int32_t index = _entries.Add(entry);
  if (entry->IsClass())
    _holdsClasses = true;
  if (_index)
    _index->Add(entry->GetNameInterned(), index);
  return index;
}

bool ParamClass::CanDeriveFrom(const ParamClass *cls) const
{
  if (!cls->IsDerivedFrom(this))
    return true;
  ReportBaseCycle(cls->GetName(), *this);
  return false;
}

void ParamClass::SetBase(const char *name)
{
  AssertConfigThread();
  if (!name || !*name)
  {
    _base.Free();
    return;
  }
  ParamEntryHandle found;
  if (const ParamClass *parent = GetParentClass())
  {
    int32_t base = parent->FindIndex(name);
    int32_t self = parent->FindIndex(GetName());
    if (base >= 0 && (self < 0 || base < self))
      found = parent->GetEntry(base);
    else
    {
      if (const ParamClass *parentBase = parent->GetBaseClass())
        found = parentBase->FindEntryInBases(name, true, true, GParamEntryAllVisible);
      if (found.IsNull() && parent->GetParentClass())
        found = parent->GetParentClass()->FindEntryInBases(name, true, true, GParamEntryAllVisible);
    }
  }
  if (found.IsNull())
  {
    ReportLine("Cannot find base %s for %s", name, GetContext().Text());
    _base.Free();
    return;
  }
  ParamClass *cls = found.GetClassEntry();
  if (cls && !CanDeriveFrom(cls))
    cls = nullptr;
  _base = ParamClassHandle(cls);
}

void ParamClass::InheritAccessMode()
{
  if (_access != PAAccessDefault)
    return;
  if (const ParamClass *base = GetBaseClass(); base && base->_access >= 0)
  {
    _access = base->_access;
    return;
  }
  for (const ParamClass *scope = GetParentClass(); scope; scope = scope->GetParentClass())
  {
    if (scope->_access >= 0)
    {
      _access = scope->_access;
      return;
    }
    if (const ParamClass *base = scope->GetBaseClass(); base && base->_access >= 0)
    {
      _access = base->_access;
      return;
    }
  }
}

void ParamClass::UnlinkTree()
{
  _parent.Free();
  _base.Free();
  UnlinkNested();
}

void ParamClass::UnlinkNested()
{
  if (!_holdsClasses)
    return;
  int32_t count = _entries.Size();
  for (int32_t i = 0; i < ParamClassPrefetchDistance; i++)
    ParamClassPrefetchEntry(_entries.Data(), count, i);
  for (int32_t i = 0; i < count; i++)
  {
    ParamClassPrefetchEntry(_entries.Data(), count, i + ParamClassPrefetchDistance);
    if (ParamEntry *entry = _entries[i]; entry->GetClassInterfaceConst())
      entry->GetClassInterface()->UnlinkTree();
  }
}

bool ParamClass::IsDerivedFrom(const ParamClass *cls) const
{
  for (const ParamClass *c = this; c; c = c->GetBaseClass())
    if (c == cls)
      return true;
  return false;
}

ParamClassHandle ParamClass::GetClass(const char *name) const
{
  ParamEntryHandle found = FindEntry(name);
  if (ParamClass *cls = found.GetClassEntry())
    return ParamClassHandle(cls);
  WarningMessageLevel(3, "No section '%s' in '%s'", Text(name), GetName());
  return ParamClassHandle(GetErrorEntryHandle().GetClassEntry());
}

// Merging a class S of a later config into this class D:
// 1. With check-access set, D's access mode m governs (else m is 0); a read-only D is left
//    unchanged.
// 2. S's base (looked up from D's parent, never D itself) becomes D's base when D's own mode
//    allows it; a base that exists nowhere is fatal; a change is reported.
// 3. Every entry of S in order: a deletion deletes D's entry (not under m above 0, which stops
//    the merge), a class is merged recursively into D's class of that name (created when
//    absent), an array shares S's items, a value replaces D's (not under m of 1).
// 4. The result is true when the base was not refused and every entry of D came from S.
bool ParamClass::Update(const ParamClass &source, bool checkAccess, bool newClass, bool *removed)
{
  AssertConfigThread();
  bool removedHere = false;
  int32_t mode = checkAccess ? _access : PAReadWrite;
  if (checkAccess && mode >= PAReadOnly)
    return false;

  bool baseRefused = false;
  const ParamClass *sourceBase = source.GetBaseClass();
  if (sourceBase || GetBaseClass())
  {
    ParamClass *newBase = nullptr;
    if (sourceBase)
    {
      const char *baseName = sourceBase->GetName();
      ParamEntryHandle found;
      if (const ParamClass *parent = GetParentClass())
      {
        found = parent->FindEntryInBases(baseName, true, true, GParamEntryAllVisible);
        if (found.GetEntry() == this)
        {
          found.Free();
          if (const ParamClass *parentBase = parent->GetBaseClass())
            found = parentBase->FindEntryInBases(baseName, true, true, GParamEntryAllVisible);
          if (found.IsNull() && parent->GetParentClass())
            found = parent->GetParentClass()->FindEntryInBases(baseName, true, true, GParamEntryAllVisible);
        }
      }
      newBase = found.GetClassEntry();
      if (!newBase)
      {
        ReportLine("Error updating '%s' by '%s', base '%s'", GetContext().Text(), source.GetContext().Text(), baseName);
        FatalErrorMessage("%s: Cannot find base class '%s'", GetContext().Text(), baseName);
        return false;
      }
    }
    if (newBase != GetBaseClass())
    {
      if (!newClass)
        ReportLine("Updating base class %s->%s, by %s", GetBaseClass() ? GetBaseClass()->GetName() : "",
                   newBase ? newBase->GetName() : "", source.GetContext().Text());
      if (_access > PAReadWrite || (newBase && !CanDeriveFrom(newBase)))
        baseRefused = true;
      else
        _base = ParamClassHandle(newBase);
    }
  }

  int32_t takenOver = 0;
  bool completed = true;
  for (int32_t i = 0; i < source._entries.Size(); i++)
  {
    source.EnsureLoaded(i);
    if (!UpdateEntry(*source._entries[i], mode, checkAccess, removedHere, takenOver))
    {
      completed = false;
      break;
    }
  }
  if (removed)
    *removed = *removed || removedHere;
  if (!completed)
    return false;
  Compact();
  return !baseRefused && takenOver == _entries.Size();
}

bool ParamClass::UpdateEntry(const ParamEntry &entry, int32_t mode, bool checkAccess, bool &removed, int32_t &takenOver)
{
  const char *name = entry.GetName();
  int32_t index = FindIndex(name);
  if (index >= 0)
    EnsureLoaded(index);
  ParamEntry *existing = index >= 0 ? _entries[index] : nullptr;

  if (entry.IsDelete())
  {
    if (!existing)
      return true;
    if (mode > PAReadWrite)
      return false;
    DeleteEntryAt(index); // a class still held elsewhere stays, reported
    DisableStreaming(false);
    removed = true;
    return true;
  }

  if (const ParamClass *sourceClass = entry.GetClassInterfaceConst())
  {
    if (!sourceClass->IsDefined() && FindEntry(name).NotNull())
      return true;
    if (existing && !existing->IsClass())
    {
      LogLine("Cannot update non class from class %s", sourceClass->GetContext().Text());
      return false;
    }
    ParamClass *target = existing ? existing->GetClassInterface() : nullptr;
    bool isNew = false;
    int32_t kept = 0;
    if (target)
    {
      if (!target->IsDefined())
      {
        ReportLine("Cannot update undefined class %s", name);
        target->CopySource(*sourceClass);
      }
      else if (target->GetEntryCount() > 0)
        kept = sourceClass->IsDefined() && sourceClass->GetEntryCount() > 0 ? target->GetEntryCount() : 0;
      else
        target->CopySource(*sourceClass);
    }
    else
    {
      target = new ParamClass(name);
      target->CopySource(*sourceClass);
      AddEntry(target);
      isNew = true;
    }
    target->SetParent(this);
    if (!sourceClass->IsDefined())
      return true;
    bool nestedRemoved = false;
    bool merged = target->Update(*sourceClass, checkAccess, isNew, &nestedRemoved);
    removed = removed || nestedRemoved;
    bool sourceHasEntries = sourceClass->GetEntryCount() > 0;
    if (merged)
    {
      takenOver++;
      if (sourceHasEntries && kept > 0 && !nestedRemoved)
        target->CopySource(*sourceClass);
    }
    else if (sourceHasEntries && kept > 0 && target->_source && target->_source->CanUnload())
    {
      // A class mixed from two configs can never be read again from one file.
      target->SetSource(new ParamClassOwnerIndirectNoUnload(target->_source.GetRef()), false);
    }
    return true;
  }

  if (entry.IsArray())
  {
    if (existing && !existing->IsArray())
    {
      ReportLine("%s: Cannot update non array from array", GetContext(name).Text());
      return false;
    }
    if (existing && mode > PAReadWrite)
      return false;
    ParamArray *array = static_cast<ParamArray *>(existing);
    if (!array)
    {
      array = new ParamArray(name);
      AddEntry(array);
    }
    array->ShareItems(static_cast<const ParamArray &>(entry));
    takenOver++;
    return true;
  }

  if (mode == PAReadAndCreate)
    return true;
  if (existing && !DeleteEntryAt(index))
    return true;
  if (ParamEntry *copy = entry.Clone())
  {
    AddEntry(copy);
    takenOver++;
  }
  return true;
}

// --- Locking, unloading and restoring ---

ParamClassId ParamClass::GetId() const
{
  ParamClassId id;
  id._parent = ParamClassHandle(GetParentClass());
  id._name = _name;
  id._source = _source;
  return id;
}

void ParamClass::Lock() const
{
  AssertConfigThread();
  if (_lockCount++ == 0 && IsOnUnloadList())
    RemoveFromUnloadList();
}

void ParamClass::Unlock() const
{
  AssertConfigThread();
  assert(_lockCount > 0 && "a config class is unlocked more often than it was locked");
  if (--_lockCount == 0 && CanBeUnloaded() && !IsOnUnloadList())
    AddToUnloadList();
}

void ParamClass::AddLoadRef() const
{
  Lock();
  for (int32_t i = 0; i < _entries.Size(); i++)
  {
    EnsureLoaded(i);
    if (const ParamClass *cls = _entries[i]->GetClassInterfaceConst())
      cls->AddLoadRef();
  }
  if (const ParamClass *base = GetBaseClass())
    base->AddLoadRef();
}

void ParamClass::ReleaseLoadRef() const
{
  if (const ParamClass *base = GetBaseClass())
    base->ReleaseLoadRef();
  for (const ParamEntry *entry : _entries)
  {
    if (entry->GetPlaceholderInterfaceConst())
    {
      LogLine("%s", "Cannot get interface of unloaded class");
      continue;
    }
    if (const ParamClass *cls = entry->GetClassInterfaceConst())
      cls->ReleaseLoadRef();
  }
  Unlock();
}

bool ParamClass::CanBeUnloaded() const { return _parent.NotNull() && _source && _source->CanUnload(); }

void ParamClass::AddToUnloadList() const
{
  if (_parent.IsNull())
    return;
  ParamFile *file = _source ? _source->GetFile() : nullptr;
  if (!file)
  {
    LogLine("%s", "We need a file for unloading");
    return;
  }
  file->AppendToUnloadList(const_cast<ParamClass *>(this));
}

void ParamClass::RemoveFromUnloadList() const
{
  if (!IsOnUnloadList())
    return;
  ParamFile *file = _source ? _source->GetFile() : nullptr;
  if (!file)
  {
    LogLine("%s", "We need a file for unloading");
    const_cast<ParamClass *>(this)->TLinkBidir<0>::Unlink();
    return;
  }
  file->TakeFromUnloadList(const_cast<ParamClass *>(this));
}

void ParamClass::EnsureLoaded(int32_t index) const
{
  ParamClassPlaceholder *placeholder = _entries[index]->GetPlaceholderInterface();
  if (!placeholder)
    return;
  ParamClass *self = const_cast<ParamClass *>(this);
  Ref<IParamClassSource> source = placeholder->GetSource();
  ParamClass *cls = new ParamClass(placeholder->GetName());
  cls->SetFilePosition(placeholder->GetFileOffset(), placeholder->GetFileSize());
  cls->SetParent(self);
  self->_entries[index] = cls;
  self->_holdsClasses = true;
  delete placeholder;
  cls->SetSource(source.GetRef(), false);
  if (source)
    source->LoadClass(*cls, cls->GetName());
}

bool ParamClass::IsReady(bool deep) const
{
  for (const ParamEntry *entry : _entries)
  {
    if (const ParamClassPlaceholder *placeholder = entry->GetPlaceholderInterfaceConst())
    {
      IParamClassSource *source = placeholder->GetSource();
      if (source && !source->RequestClassData(placeholder->GetFileOffset(), placeholder->GetFileSize()))
        return false;
    }
    else if (const ParamClass *cls = entry->GetClassInterfaceConst(); deep && cls && !cls->IsReady(true))
      return false;
  }
  return true;
}

bool ParamClass::EnsureBaseLoaded(IParamClassSource *source, const char *name) const
{
  return EnsureBaseLoaded(source, name, 0);
}

bool ParamClass::EnsureBaseLoaded(IParamClassSource *source, const char *name, int32_t depth) const
{
  int32_t index = FindIndex(name);
  if (index < 0)
  {
    LogLine("%s", "Base class requested not found");
    return true;
  }
  const ParamClassPlaceholder *placeholder = _entries[index]->GetPlaceholderInterfaceConst();
  if (!placeholder)
    return true;
  if (!source->RequestClassData(placeholder->GetFileOffset(), placeholder->GetFileSize()))
    return false;
  RefString baseName;
  if (!source->LoadBaseName(baseName, *placeholder))
    return false;
  // A base chain that goes on for longer than any real one loops through its own names.
  if (!baseName.IsEmpty() && (depth >= MaxBaseNameDepth || !EnsureBaseLoaded(source, baseName.Text(), depth + 1)))
    return false;
  EnsureLoaded(index);
  return true;
}

int32_t ParamClass::CountLinksInTree(const ParamClass *target) const
{
  int32_t count = (GetBaseClass() == target) + (GetParentClass() == target);
  for (const ParamEntry *entry : _entries)
    if (const ParamClass *cls = entry->GetClassInterfaceConst())
      count += cls->CountLinksInTree(target);
  return count;
}

void ParamClass::UnloadEntry(int32_t index)
{
  ParamEntry *entry = _entries[index];
  if (!entry->GetClassInterfaceConst())
  {
    LogLine("%s", "Cannot unload non-class");
    return;
  }
  ParamClass *cls = entry->GetClassInterface();
  // Checked before anything is released, so a class that stays is still fully linked.
  if (cls->IsReferencedOutsideTree())
  {
    LogLine("%s", "Bug - need to link parents and bases again");
    return;
  }
  cls->UnlinkTree();
  cls->RemoveFromUnloadList();
  _entries[index] = new ParamClassPlaceholder(cls->GetName(), cls->_source.GetRef(), cls->_fileOffset, cls->_fileSize);
  delete cls;
}

void ParamClass::UnloadAll()
{
  for (;;)
  {
    int32_t unloaded = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < _entries.Size(); i++)
    {
      const ParamClass *cls = _entries[i]->GetClassInterfaceConst();
      if (!cls || !cls->CanBeUnloaded())
        continue;
      if (cls->_lockCount == cls->CountLinksInTree(cls))
      {
        UnloadEntry(i);
        unloaded++;
      }
      else
        kept++;
    }
    if (unloaded == 0 || kept == 0)
      return;
  }
}

// --- Declarations and deletions ---

int32_t ParamClassDecl::GetEntryCount() const
{
  WarningMessageLevel(3, "class '%s' is not defined", GetContext().Text());
  return 0;
}

ParamEntryHandle ParamClassDecl::GetEntry(int32_t) const
{
  WarningMessageLevel(3, "class '%s' is not defined", GetContext().Text());
  return GetErrorEntryHandle();
}

ParamEntryHandle ParamClassDecl::operator>>(const char *name) const
{
  WarningMessageLevel(3, "class '%s' is not defined ('%s' accessed)", GetContext().Text(), Text(name));
  return GetErrorEntryHandle();
}

void ParamClassDecl::Save(QOStream &out, int32_t level, const char *eol) const
{
  WriteIndent(out, level);
  WriteConfigText(out, IsDelete() ? "delete " : "class ");
  WriteConfigText(out, GetName());
  out.Put(';');
  WriteConfigText(out, eol);
}
