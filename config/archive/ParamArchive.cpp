#include "config/archive/ParamArchive.h"

#include "config/ParamClass.h"
#include "config/archive/ClassDbFunctions.h"
#include "config/archive/ParamClassDb.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"

#include <cmath>
#include <cstring>

namespace
{

RefString &ErrorContext()
{
  static NoDestroy<RefString> context;
  return context._value;
}

const int32_t *GameClockMs = nullptr;

int32_t NowMs() { return GameClockMs ? *GameClockMs : 0; }

// Deletes a found entry when the scope ends.
struct EntryScope
{
  ClassEntry *entry;
  ~EntryScope() { delete entry; }
};

int64_t Saturate(int64_t value, int64_t limit) { return value > limit ? limit : (value < -limit ? -limit : value); }

// trunc(seconds * 1000) in 64 bits, saturated to the 64-bit range for huge or NaN inputs.
int64_t SecondsToMs(float seconds)
{
  double ms = std::trunc(double(seconds) * 1000.0);
  if (!(ms == ms))
    return 0;
  if (ms > 9.0e18)
    return int64_t(9000000000000000000);
  if (ms < -9.0e18)
    return -int64_t(9000000000000000000);
  return int64_t(ms);
}

} // namespace

ParamArchive::ParamArchive(ParamClass &cls, bool saving, int32_t version)
    : _entry(new ParamClassEntry(ParamEntryHandle(&cls, &cls))), _version(version), _pass(saving ? 0 : 1),
      _saving(saving)
{
}

ParamArchive::~ParamArchive() { delete _entry; }

int32_t ParamArchive::NoEntryCode() { return GlobalClassDbFunctions->NoEntryError(); }
int32_t ParamArchive::StructureCode() { return GlobalClassDbFunctions->StructureError(); }

void ParamArchive::SetEntry(ClassEntry *entry)
{
  delete _entry;
  _entry = entry;
}

void ParamArchive::ReadVersion()
{
  _version = 0;
  if (!_entry)
    return;
  EntryScope found{_entry->FindEntry("version")};
  if (found.entry)
    _version = found.entry->GetInt();
}

const RefString &ParamArchive::LastErrorContext() { return ErrorContext(); }
void ParamArchive::ClearErrorContext() { ErrorContext().Free(); }
void ParamArchive::SetGameClock(const int32_t *clockMs) { GameClockMs = clockMs; }

int32_t ParamArchive::GetGameClock() { return NowMs(); }

void ParamArchive::SetErrorContext(const char *name)
{
  ErrorContext() = _entry ? _entry->GetContext(name) : RefString(name);
}

bool ParamArchive::OpenSubclass(const char *name, ParamArchive &sub, bool guaranteedUnique)
{
  sub._version = _version;
  sub._saving = _saving;
  sub._pass = _pass;
  sub._params = _params;
  ClassEntry *entry = nullptr;
  if (_entry)
    entry = _saving ? _entry->AddClass(name, guaranteedUnique) : _entry->FindEntry(name);
  sub.SetEntry(entry);
  return entry != nullptr;
}

void ParamArchive::CloseSubclass(ParamArchive &sub)
{
  if (_saving && sub._entry)
    sub._entry->Compact();
  sub.SetEntry(nullptr);
}

void ParamArchive::MakeSubArchive(ClassEntry *&entry, ParamArchive &sub)
{
  sub._version = _version;
  sub._saving = _saving;
  sub._pass = _pass;
  sub._params = _params;
  sub.SetEntry(entry);
  entry = nullptr;
}

int32_t ParamArchive::GetEntryCount() const
{
  if (_saving)
  {
    LogLine("%s", "No entry count available when saving");
    return 0;
  }
  return _entry ? _entry->GetEntryCount() : 0;
}

bool ParamArchive::HasEntry(const char *name) const
{
  if (_saving)
    return true;
  EntryScope found{_entry ? _entry->FindEntry(name) : nullptr};
  return found.entry != nullptr;
}

ClassEntry *ParamArchive::OpenArray(const char *name)
{
  if (!_entry)
    return nullptr;
  return _saving ? _entry->AddArray(name) : _entry->FindEntry(name);
}

void ParamArchive::CloseArray(ClassEntry *array)
{
  if (_saving && array)
    array->Compact();
}

template <class Save, class Load>
int32_t ParamArchive::Transfer(const char *name, int32_t minVersion, Save save, Load load)
{
  if (_version < minVersion)
    return 0;
  if (_saving)
  {
    if (_entry)
      save(*_entry);
    return 0;
  }
  if (_pass != 1)
    return 0;
  EntryScope found{_entry ? _entry->FindEntry(name) : nullptr};
  if (!found.entry)
  {
    SetErrorContext(name);
    return NoEntryCode();
  }
  return load(*found.entry);
}

int32_t ParamArchive::SerializeString(const char *name, RefString &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ClassEntry &e) { e.AddString(name, value.Text()); },
      [&](ClassEntry &e) {
        value = e.GetValueCopy();
        return 0;
      });
}

int32_t ParamArchive::SerializeFloat(const char *name, float &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ClassEntry &e) { e.AddFloat(name, value); },
      [&](ClassEntry &e) {
        value = e.GetFloat();
        return 0;
      });
}

int32_t ParamArchive::SerializeInt(const char *name, int32_t &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ClassEntry &e) { e.AddInt(name, value); },
      [&](ClassEntry &e) {
        value = e.GetInt();
        return 0;
      });
}

int32_t ParamArchive::SerializeUInt(const char *name, uint32_t &value, int32_t minVersion)
{
  int32_t v = int32_t(value);
  int32_t result = SerializeInt(name, v, minVersion);
  value = uint32_t(v);
  return result;
}

int32_t ParamArchive::SerializeBool(const char *name, bool &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ClassEntry &e) { e.AddInt(name, value ? 1 : 0); },
      [&](ClassEntry &e) {
        value = e.GetInt() != 0;
        return 0;
      });
}

int32_t ParamArchive::SerializeByte(const char *name, uint8_t &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ClassEntry &e) { e.AddInt(name, int32_t(value)); },
      [&](ClassEntry &e) {
        value = uint8_t(e.GetInt());
        return 0;
      });
}

int32_t ParamArchive::SerializeSignedByte(const char *name, int8_t &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ClassEntry &e) { e.AddInt(name, int32_t(value)); },
      [&](ClassEntry &e) {
        value = int8_t(uint8_t(e.GetInt()));
        return 0;
      });
}

int32_t ParamArchive::SerializeEnum(const char *name, int32_t &value, int32_t minVersion, const EnumName *table)
{
  if (_version < minVersion)
    return 0;
  if (_saving)
  {
    RefString text("ERROR");
    int32_t rows = 0;
    bool found = false;
    for (const EnumName *row = table; row && !row->IsEnd(); row++, rows++)
      if (!found && row->value == value)
      {
        text = RefString(row->name.Text());
        found = true;
      }
    if (!found)
    {
      RefString context = _entry ? _entry->GetContext(name) : RefString(name);
      ReportLine("Saving undefined enum value %d / %d, context %s", int(value), int(rows), context.Text());
    }
    return SerializeString(name, text, minVersion);
  }
  if (_pass != 1)
    return 0;
  RefString text;
  int32_t result = SerializeString(name, text, minVersion);
  if (result != 0)
    return result;
  int32_t found = FindEnumValue(table, text.Text());
  if (found == EnumValueNotFound)
  {
    SetErrorContext(name);
    ReportLine("%s: Unknown enum value %s", LastErrorContext().Text(), text.Text());
  }
  value = found;
  return 0;
}

int32_t ParamArchive::SerializeVector3(const char *name, Vector3P &value, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  if (_saving)
  {
    EntryScope array{OpenArray(name)};
    if (array.entry)
    {
      array.entry->Reserve(3);
      array.entry->AddFloatValue(value.x);
      array.entry->AddFloatValue(value.y);
      array.entry->AddFloatValue(value.z);
    }
    return 0;
  }
  if (_pass != 1)
    return 0;
  EntryScope array{OpenArray(name)};
  int32_t size = array.entry ? array.entry->GetSize() : 0;
  if (size <= 0)
  {
    SetErrorContext(name);
    return 10;
  }
  if (size < 3)
  {
    // One or two items cannot make a vector: refused, the vector kept.
    SetErrorContext(name);
    return 3;
  }
  float c[3];
  for (int32_t i = 0; i < 3; i++)
  {
    ClassArrayItem *item = array.entry->GetItem(i);
    c[i] = item ? item->GetFloat() : 0;
    delete item;
  }
  value.x = c[0];
  value.y = c[1];
  value.z = c[2];
  return 0;
}

int32_t ParamArchive::SerializeTime(const char *name, int32_t &timeMs, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  if (_saving)
  {
    float seconds = float(double(int64_t(timeMs) - int64_t(NowMs())) * 0.001);
    return SerializeFloat(name, seconds, minVersion);
  }
  if (_pass != 1)
    return 0;
  float seconds = 0;
  int32_t result = SerializeFloat(name, seconds, minVersion);
  if (result != 0)
    return result;
  timeMs = int32_t(Saturate(int64_t(NowMs()) + SecondsToMs(seconds), INT32_MAX));
  return 0;
}

int32_t ParamArchive::SerializeTimeShort(const char *name, int16_t &timeS, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  if (_saving)
  {
    float seconds = float(double(int64_t(timeS) * 1000 - int64_t(NowMs())) * 0.001);
    return SerializeFloat(name, seconds, minVersion);
  }
  if (_pass != 1)
    return 0;
  float seconds = 0;
  int32_t result = SerializeFloat(name, seconds, minVersion);
  if (result != 0)
    return result;
  timeS = int16_t(Saturate((int64_t(NowMs()) + SecondsToMs(seconds)) / 1000, INT16_MAX));
  return 0;
}

int32_t ParamArchive::SerializeBitSet(const char *name, AutoArray<uint32_t> &bits, int32_t minVersion, int32_t maxBits)
{
  if (_version < minVersion)
    return 0;
  if (_saving)
  {
    int32_t set = 0;
    for (uint32_t word : bits)
      set += __builtin_popcount(word);
    if (set == 0)
      return 0;
    EntryScope array{OpenArray(name)};
    if (!array.entry)
      return 0;
    array.entry->Reserve(set);
    for (int32_t w = 0; w < bits.Size(); w++)
      for (int32_t b = 0; b < 32; b++)
        if (bits[w] & (1u << b))
          array.entry->AddIntValue(w * 32 + b);
    CloseArray(array.entry);
    return 0;
  }
  if (_pass != 1)
    return 0;
  for (uint32_t &word : bits)
    word = 0;
  EntryScope array{OpenArray(name)};
  if (!array.entry)
    return 0;
  int32_t size = array.entry->GetSize();
  for (int32_t i = 0; i < size; i++)
  {
    ClassArrayItem *item = array.entry->GetItem(i);
    int32_t index = item ? item->GetInt() : -1;
    delete item;
    if (index < 0 || index >= maxBits)
    {
      SetErrorContext(name);
      ReportLine("%s: Bit index %d out of range", LastErrorContext().Text(), int(index));
      return StructureCode();
    }
    while (bits.Size() <= index / 32)
      bits.Add(0u);
    bits[index / 32] |= 1u << (index % 32);
  }
  return 0;
}

int32_t ParamArchive::SerializeObject(const char *name, SerializeClass &object, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  ParamArchive sub;
  if (!OpenSubclass(name, sub))
  {
    SetErrorContext(name);
    return NoEntryCode();
  }
  int32_t result = object.Serialize(sub);
  CloseSubclass(sub);
  return result;
}

int32_t ParamArchive::SerializeObjectDef(const char *name, SerializeClass &object, int32_t minVersion)
{
  if (_version < minVersion)
    return 0;
  if (_saving && object.IsDefaultValue(*this))
    return 0;
  ParamArchive sub;
  if (!OpenSubclass(name, sub))
  {
    if (_saving)
    {
      SetErrorContext(name);
      return NoEntryCode();
    }
    object.LoadDefaultValues(*this);
    return 0;
  }
  int32_t result = object.Serialize(sub);
  CloseSubclass(sub);
  return result;
}

int32_t ParamArchive::ReadItemCount(ParamArchive &sub, int32_t &count, bool &named)
{
  named = true;
  int32_t pass = sub._pass;
  sub._pass = 1;
  int32_t result = sub.SerializeInt("items", count, 0);
  sub._pass = pass;
  if (result == NoEntryCode() && result != 0)
  {
    ClearErrorContext();
    named = false;
    count = sub.GetEntryCount();
    return 0;
  }
  if (result != 0)
    return result;
  return sub.CheckItemCount(count);
}

int32_t ParamArchive::SerializeItemCount(int32_t &count)
{
  int32_t pass = _pass;
  _pass = 1;
  int32_t result = SerializeInt("items", count, 1);
  _pass = pass;
  if (result != 0 || IsSaving())
    return result;
  return CheckItemCount(count);
}

int32_t ParamArchive::CheckItemCount(int32_t count)
{
  // A count must be backed by the entries present ("items" itself among them).
  if (count >= 0 && count <= GetEntryCount() && count <= ArchiveMaxItems)
    return 0;
  SetErrorContext("items");
  ReportLine("%s: Item count %d out of range", LastErrorContext().Text(), int(count));
  return StructureError();
}

template <class TransferMember, class IsDefault, class SetDefault>
int32_t ParamArchive::TransferWithDefault(int32_t minVersion, TransferMember transfer, IsDefault isDefault,
                                          SetDefault setDefault, bool valuesPassOnly)
{
  if (_version < minVersion)
  {
    if (!_saving && (!valuesPassOnly || _pass == 1))
      setDefault();
    return 0;
  }
  if (_saving && isDefault())
    return 0;
  int32_t result = transfer();
  // A missing entry takes the default. (The null class database answers 0 for it, which is
  // success, and then the member keeps what it has.)
  if (result != 0 && result == NoEntryCode())
  {
    setDefault();
    ClearErrorContext();
    return 0;
  }
  return result;
}

int32_t ParamArchive::SerializeIntDefVal(const char *name, int32_t &value, int32_t minVersion, int32_t defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeInt(name, value, minVersion); }, [&] { return value == defaultValue; },
      [&] { value = defaultValue; });
}

int32_t ParamArchive::SerializeBoolWithDefault(const char *name, bool &value, int32_t minVersion, bool defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeBool(name, value, minVersion); }, [&] { return value == defaultValue; },
      [&] { value = defaultValue; });
}

int32_t ParamArchive::SerializeStringDef(const char *name, RefString &value, int32_t minVersion,
                                         const RefString &defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeString(name, value, minVersion); },
      [&] { return std::strcmp(value.Text(), defaultValue.Text()) == 0; }, [&] { value = defaultValue; });
}

int32_t ParamArchive::SerializeStringDefCStr(const char *name, RefString &value, int32_t minVersion,
                                             const char *defaultValue)
{
  return SerializeStringDef(name, value, minVersion, RefString(defaultValue ? defaultValue : ""));
}

int32_t ParamArchive::SerializeFloatDef(const char *name, float &value, int32_t minVersion, float defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeFloat(name, value, minVersion); }, [&] { return value == defaultValue; },
      [&] { value = defaultValue; });
}

int32_t ParamArchive::SerializeFloatDefDouble(const char *name, float &value, int32_t minVersion, double defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeFloat(name, value, minVersion); },
      [&] { return double(value) == defaultValue; }, [&] { value = float(defaultValue); });
}

int32_t ParamArchive::SerializeFloatDefInt(const char *name, float &value, int32_t minVersion, int32_t defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeFloat(name, value, minVersion); },
      [&] { return double(value) == double(defaultValue); }, [&] { value = float(defaultValue); });
}

int32_t ParamArchive::SerializeVectorDef(const char *name, Vector3P &value, int32_t minVersion,
                                         const Vector3P &defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeVector3(name, value, minVersion); },
      [&] { return value.x == defaultValue.x && value.y == defaultValue.y && value.z == defaultValue.z; },
      [&] { value = defaultValue; }, true);
}

int32_t ParamArchive::SerializePointDef(const char *name, Vector3P &value, int32_t minVersion,
                                        const Vector3P &defaultValue)
{
  Vector3P point = value;
  if (int32_t result = SerializeVectorDef(name, point, minVersion, defaultValue))
    return result;
  if (!_saving && !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)))
  {
    SetErrorContext(name);
    ReportLine("%s: Value out of range", LastErrorContext().Text());
    return StructureError();
  }
  value = point;
  return 0;
}

int32_t ParamArchive::SerializeTimeDef(const char *name, int32_t &timeMs, int32_t minVersion, int32_t defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeTime(name, timeMs, minVersion); }, [&] { return timeMs == defaultValue; },
      [&] { timeMs = defaultValue; }, true);
}
