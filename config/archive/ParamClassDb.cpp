#include "config/archive/ParamClassDb.h"

#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

namespace
{

// Entries from which a class looked up by name gets an index.
constexpr int32_t IndexedClassSize = 64;

// A handle for entry, or null for the null entry handle.
ClassEntry *Wrap(ParamEntryHandle entry)
{
  if (entry.GetEntry() == nullptr)
    return nullptr;
  return new ParamClassEntry(static_cast<ParamEntryHandle &&>(entry));
}

} // namespace

float ParamClassArrayItem::GetFloat() const { return _item->GetFloat(); }
int32_t ParamClassArrayItem::GetInt() const { return _item->GetInt(); }
RefString ParamClassArrayItem::GetValue() const { return _item->GetValue(); }

RefString ParamClassArrayItem::GetValueCopy() const
{
  RefString value = _item->GetValue();
  return RefString::FromChars(value.Text(), value.GetLength());
}

int32_t ParamClassEntry::GetEntryCount() const { return _entry.GetEntry()->GetEntryCount(); }

ClassEntry *ParamClassEntry::GetEntry(int32_t index) const
{
  if (index < 0 || index >= GetEntryCount())
    return nullptr;
  return Wrap(_entry.GetEntry()->GetEntry(index));
}

ClassEntry *ParamClassEntry::FindEntry(const char *name) const
{
  // Archive classes may hold many thousands of entries read one by one by name: a class that
  // big gets an index, so loading stays linear.
  ParamEntry *entry = _entry.GetEntry();
  if (ParamClass *cls = entry->GetClassInterface();
      cls && !cls->GetIndex() && cls->GetEntryCount() >= IndexedClassSize && !cls->CanBeUnloaded())
    cls->OptimizeFind();
  return Wrap(entry->FindEntry(name));
}

float ParamClassEntry::GetFloat() const { return _entry.GetEntry()->GetFloat(); }
int32_t ParamClassEntry::GetInt() const { return _entry.GetEntry()->GetInt(); }
RefString ParamClassEntry::GetValue() const { return _entry.GetEntry()->GetValue(); }

RefString ParamClassEntry::GetValueCopy() const
{
  RefString value = GetValue();
  return RefString::FromChars(value.Text(), value.GetLength());
}

bool ParamClassEntry::GetBool() const { return _entry.GetEntry()->GetBool(); }
RefString ParamClassEntry::GetContext(const char *member) const { return _entry.GetEntry()->GetContext(member); }
void ParamClassEntry::Reserve(int32_t count) { _entry.GetEntry()->ReserveArrayElements(count); }
void ParamClassEntry::AddFloatValue(float value) { _entry.GetEntry()->AddValueFloat(value); }
void ParamClassEntry::AddIntValue(int32_t value) { _entry.GetEntry()->AddValueInt(value); }
void ParamClassEntry::AddStringValue(const char *value) { _entry.GetEntry()->AddValueString(value); }
int32_t ParamClassEntry::GetSize() const { return _entry.GetEntry()->GetSize(); }

ClassArrayItem *ParamClassEntry::GetItem(int32_t index) const
{
  if (index < 0 || index >= GetSize())
    return nullptr;
  return new ParamClassArrayItem(_entry, &(*_entry.GetEntry())[index]);
}

ClassEntry *ParamClassEntry::AddArray(const char *name) { return Wrap(_entry.GetEntry()->AddArray(name)); }

ClassEntry *ParamClassEntry::AddClass(const char *name, bool unique)
{
  ParamClassHandle cls = _entry.GetEntry()->AddClass(name, unique);
  if (cls.IsNull())
    return nullptr;
  return new ParamClassEntry(ParamEntryHandle(cls.GetClass(), cls.GetClass()));
}

void ParamClassEntry::AddString(const char *name, const char *value) { _entry.GetEntry()->AddString(name, value); }
void ParamClassEntry::AddFloat(const char *name, float value) { _entry.GetEntry()->AddFloat(name, value); }
void ParamClassEntry::AddInt(const char *name, int32_t value) { _entry.GetEntry()->AddInt(name, value); }
void ParamClassEntry::Compact() { _entry.GetEntry()->Compact(); }

ClassEntry *ParamClassDb::GetRootEntry() { return new ParamClassEntry(ParamEntryHandle(&_file, &_file)); }

bool ParamClassDb::LoadFile(const char *name, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space)
{
  (void)hint;
  if (binary)
    return _file.ParseBin(name, nullptr, vars, space);
  return _file.Parse(name, nullptr, vars, space) == 0;
}

bool ParamClassDb::LoadStream(QIStream &in, bool binary, bool hint, GameVarSpace *vars, GameDataNamespace *space)
{
  (void)hint;
  if (binary)
    return _file.ParseBinStream(in, nullptr, vars, space);
  // A syntax error fails the load too, not only an error of the stream.
  int32_t result = _file.ParseStream(in, nullptr, vars, space);
  return result == 0 && !in.Fail();
}

bool ParamClassDb::SaveFile(const char *name, bool binary, bool hint)
{
  (void)hint;
  if (binary)
    return _file.SaveBin(name);
  return _file.Save(name) == 0;
}

bool ParamClassDb::SaveStream(QOStream &out, bool binary, bool hint)
{
  (void)hint;
  if (binary)
    return _file.SaveBinStream(out);
  _file.Save(out, 0, "\r\n");
  return true;
}

void ParamClassDb::Clear() { _file.Clear(); }
