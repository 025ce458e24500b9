#include "script/GameValueSerialize.h"

#include "config/archive/ClassDbFunctions.h"
#include "config/archive/ParamArchive.h"
#include "script/GameDataArray.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"
#include "script/GameState.h"

#include <cstdio>

namespace
{

// Nesting of data objects being read or written; a deeper archive is refused.
int32_t DataDepth = 0;

struct DepthScope
{
  DepthScope() { DataDepth++; }
  ~DepthScope() { DataDepth--; }
};

GameState *StateOf(ParamArchive &archive) { return static_cast<GameState *>(archive.GetParams()); }

// A type and a value as saveable objects (the "type" class, value items).
using TypeObject = SerializeMember<GameType>;
using ValueObject = SerializeMember<GameValue>;

// Reads the class "type" in pass 1 whatever the archive's pass.
int32_t LoadType(ParamArchive &archive, GameType &type)
{
  int32_t pass = archive.GetPass();
  archive.SetPass(1);
  TypeObject object(type);
  int32_t result = archive.SerializeObject("type", object, 1);
  archive.SetPass(pass);
  return result;
}

int32_t StructureCode() { return GlobalClassDbFunctions->StructureError() ? GlobalClassDbFunctions->StructureError() : 3; }

} // namespace

int32_t CompoundGameType::Serialize(ParamArchive &archive)
{
  if (archive.GetArVersion() < 1)
    return 0;
  if (archive.IsSaving())
  {
    ClassEntry *array = archive.OpenArray("type");
    if (!array)
      return 0;
    for (const GameTypeType *record : *this)
      array->AddStringValue(record ? record->_name.Text() : "");
    archive.CloseArray(array);
    delete array;
    return 0;
  }
  if (archive.GetPass() != 1)
    return 0;
  Clear();
  ClassEntry *array = archive.OpenArray("type");
  if (!array)
    return 0;
  GameState *state = StateOf(archive);
  int32_t size = array->GetSize();
  for (int32_t i = 0; i < size; i++)
  {
    ClassArrayItem *item = array->GetItem(i);
    RefString name = item ? item->GetValue() : RefString();
    delete item;
    if (name.GetLength() == 0)
    {
      Clear();
      Add(GameAny.GetSingle());
      break;
    }
    const GameTypeType *record = state ? state->FindType(name.Text()) : nullptr;
    if (!record)
    {
      ReportLine("Unknown variable type %s", name.Text());
      continue;
    }
    CompoundGameType one;
    one.Add(record);
    UnionWith(one);
  }
  delete array;
  return 0;
}

int32_t GameType::Serialize(ParamArchive &archive)
{
  if (archive.IsSaving())
  {
    if (_compound)
      return _compound->Serialize(archive);
    CompoundGameType one;
    one.Add(_single);
    return one.Serialize(archive);
  }
  *this = GameType();
  CompoundGameType *loaded = new CompoundGameType();
  int32_t result = loaded->Serialize(archive);
  _compound = loaded;
  Normalize();
  return result;
}

int32_t GameData::Serialize(ParamArchive &archive)
{
  if (archive.IsSaving())
  {
    GameType type = GetType();
    TypeObject object(type);
    return archive.SerializeObject("type", object, 1);
  }
  GameType loaded;
  LoadType(archive, loaded);
  if (GameType::IsEqual(loaded, GetType()))
    return 0;
  archive.SetErrorContext("");
  GameState *state = StateOf(archive);
  RefString a = state ? state->GetTypeName(loaded) : RefString("?");
  RefString b = state ? state->GetTypeName(GetType()) : RefString("?");
  ReportLine("%s: Value type not matching: %s != %s", ParamArchive::LastErrorContext().Text(), a.Text(), b.Text());
  return StructureCode();
}

int32_t GameDataScalar::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  return archive.SerializeFloat("value", _value, 1);
}

int32_t GameDataBool::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  return archive.SerializeBool("value", _value, 1);
}

int32_t GameDataString::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  return archive.SerializeString("value", _value, 1);
}

int32_t GameDataArray::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  return SerializeGameValueArray(archive, "value", _value, 1);
}

int32_t GameDataCode::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  RefString text = _string;
  if (int32_t r = archive.SerializeString("value", text, 1))
    return r;
  if (archive.IsLoading() && archive.GetPass() == 1)
  {
    GameState *state = StateOf(archive);
    if (!state)
      return StructureCode();
    GameDataCode compiled(state, text, nullptr);
    _string = compiled._string;
    _code = compiled._code;
    _compiled = compiled._compiled;
    _run.Clear();
    _runMade = false;
  }
  return 0;
}

int32_t GameDataNil::Serialize(ParamArchive &archive)
{
  bool nil = true;
  if (int32_t r = archive.SerializeBool("nil", nil, 1))
    return r;
  if (archive.IsSaving())
  {
    TypeObject object(_type);
    return archive.SerializeObject("type", object, 1);
  }
  return LoadType(archive, _type);
}

int32_t GameDataWhile::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  if (archive.IsSaving() && !_condition)
    _condition = new GameDataNothing();
  int32_t result = SerializeGameDataRef(archive, "code", _condition, 1);
  if (_condition && GameType::IsEqual(_condition->GetType(), GameNothing))
    _condition.Free();
  return result;
}

int32_t GameDataWith::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  Ref<GameData> space(_namespace.GetRef());
  int32_t result = SerializeGameDataRef(archive, "namespace", space, 1);
  if (archive.IsLoading())
    _namespace = dynamic_cast<GameDataNamespace *>(space.GetRef());
  return result;
}

int32_t GameDataNamespace::Serialize(ParamArchive &archive)
{
  if (int32_t r = GameData::Serialize(archive))
    return r;
  if (archive.IsSaving())
    return archive.SerializeString("name", _name, 1);
  return 0;
}

int32_t GameValue::Serialize(ParamArchive &archive)
{
  // The archive reads and writes a counted data object: a held number is given one.
  Ref<GameData> data = GetData();
  if (archive.IsSaving() && !data)
    data = new GameDataNothing();
  int32_t result = SerializeGameDataRef(archive, "data", data, 1);
  if (data && GameType::IsEqual(data->GetType(), GameNothing))
    data.Free();
  *this = GameValue(data.GetRef());
  return result;
}

int32_t SerializeGameDataRef(ParamArchive &archive, const char *key, Ref<GameData> &data, int32_t minVersion)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  if (DataDepth >= GameValueWalk::MaxDepth)
  {
    archive.SetErrorContext(key);
    ReportLine("%s: Values nested too deep", ParamArchive::LastErrorContext().Text());
    return StructureCode();
  }
  DepthScope depth;
  ParamArchive sub;
  if (archive.IsSaving() || archive.GetPass() != 1)
  {
    if (!data)
      return 0;
    if (!archive.OpenSubclass(key, sub))
    {
      archive.SetErrorContext(key);
      return ParamArchive::NoEntryCode();
    }
    int32_t result = data->Serialize(sub);
    archive.CloseSubclass(sub);
    return result;
  }
  if (!archive.OpenSubclass(key, sub))
  {
    data.Free();
    return 0;
  }
  bool nil = false;
  GameType type;
  Ref<GameData> made;
  if (sub.SerializeBoolWithDefault("nil", nil, 1, false) == 0 && LoadType(sub, type) == 0)
  {
    if (nil)
      made = new GameDataNil(type);
    else if (GameState *state = StateOf(archive))
      made = state->CreateGameData(type, &sub);
  }
  data = made;
  int32_t result = data ? data->Serialize(sub) : 0;
  archive.CloseSubclass(sub);
  return result;
}

int32_t SerializeGameValueItem(ParamArchive &archive, const char *key, GameValue &value, int32_t minVersion)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  ValueObject object(value);
  return archive.SerializeObject(key, object, minVersion);
}

namespace
{

// Both value containers, script arrays and the value stack, in one form.
template <class Array> int32_t SerializeValues(ParamArchive &archive, const char *key, Array &array, int32_t minVersion)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  if (archive.IsSaving() && array.Size() == 0)
    return 0;
  ParamArchive sub;
  if (!archive.OpenSubclass(key, sub))
  {
    if (archive.IsLoading() && (archive.GetPass() == 1 || array.Size() == 0))
    {
      array.Clear();
      return 0;
    }
    archive.SetErrorContext(key);
    return ParamArchive::NoEntryCode();
  }
  char name[32];
  int32_t result = 0;
  if (archive.IsSaving())
  {
    int32_t count = array.Size();
    result = sub.SerializeInt("items", count, 1);
    for (int32_t i = 0; result == 0 && i < count; i++)
    {
      std::snprintf(name, sizeof(name), "Item%d", int(i));
      result = SerializeGameValueItem(sub, name, array[i], 1);
    }
    archive.CloseSubclass(sub);
    return result;
  }
  // The count is checked against the entries present before anything is sized by it.
  int32_t entries = sub.GetEntryCount();
  int32_t count = 0;
  int32_t pass = sub.GetPass();
  sub.SetPass(1);
  result = sub.SerializeInt("items", count, 1);
  sub.SetPass(pass);
  bool named = true;
  if (result != 0 && result == ParamArchive::NoEntryCode())
  {
    ParamArchive::ClearErrorContext();
    named = false;
    count = entries;
    result = 0;
  }
  else if (result == 0 && (count < 0 || count >= entries || count > ArchiveMaxItems))
  {
    sub.SetErrorContext("items");
    ReportLine("%s: Item count %d out of range", ParamArchive::LastErrorContext().Text(), int(count));
    result = StructureCode();
  }
  if (result == 0)
  {
    if (archive.GetPass() == 1)
      array.Resize(count);
    else if (count > array.Size())
      count = array.Size();
    for (int32_t i = 0; result == 0 && i < count; i++)
    {
      if (named)
      {
        std::snprintf(name, sizeof(name), "Item%d", int(i));
        result = SerializeGameValueItem(sub, name, array[i], 1);
      }
      else
      {
        ClassEntry *entry = sub.GetEntry()->GetEntry(i);
        ParamArchive element;
        sub.MakeSubArchive(entry, element);
        result = element.GetEntry() ? array[i].Serialize(element) : ParamArchive::NoEntryCode();
      }
    }
  }
  archive.CloseSubclass(sub);
  return result;
}

} // namespace

int32_t SerializeGameValueArray(ParamArchive &archive, const char *key, GameArrayType &array, int32_t minVersion)
{
  return SerializeValues(archive, key, array, minVersion);
}

int32_t SerializeGameValueArray(ParamArchive &archive, const char *key,
                                AutoArray<GameValue, MemAllocLocal<GameValue, 32>> &array, int32_t minVersion)
{
  return SerializeValues(archive, key, array, minVersion);
}

namespace
{

// A data member of one type, saved as a value: pass 1 of loading keeps the data only when
// it has that type.
template <class Data>
int32_t SerializeTypedRef(ParamArchive &archive, const char *key, Ref<Data> &member, const GameType &type,
                          int32_t minVersion)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  if (archive.IsSaving() || archive.GetPass() != 1)
  {
    GameValue value(static_cast<GameData *>(member.GetRef()));
    return SerializeGameValueItem(archive, key, value, minVersion);
  }
  GameValue value;
  if (int32_t result = SerializeGameValueItem(archive, key, value, minVersion))
    return result;
  GameData *data = value.GetData();
  member = data && GameType::IsEqual(data->GetType(), type) ? static_cast<Data *>(data) : nullptr;
  return 0;
}

} // namespace

int32_t SerializeCodeRef(ParamArchive &archive, const char *key, Ref<GameDataCode> &code, int32_t minVersion)
{
  return SerializeTypedRef(archive, key, code, GameCode, minVersion);
}

int32_t SerializeArrayRef(ParamArchive &archive, const char *key, Ref<GameData> &array, int32_t minVersion)
{
  return SerializeTypedRef(archive, key, array, GameArray, minVersion);
}
