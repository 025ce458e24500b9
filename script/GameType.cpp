#include "script/GameType.h"

#include "core/AppFrameFunctions.h"
#include "script/GameDataArray.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"

#include <cstdint>

namespace
{

// Records are ordered by address.
bool Before(const GameTypeType *a, const GameTypeType *b) { return uintptr_t(a) < uintptr_t(b); }

// The ANY record makes no object: a value of the any-type is a nil (GameState::CreateGameData).
GameData *CreateAny(ParamArchive *)
{
  LogLine("%s", "Instance of any should never be created");
  return nullptr;
}

} // namespace

void CompoundGameType::Merge(const CompoundGameType &a, const CompoundGameType &b, CompoundGameType &result)
{
  result.Resize(0);
  result.Reserve(a.Size() + b.Size(), a.Size() + b.Size());
  int32_t i = 0, j = 0;
  while (i < a.Size() && j < b.Size())
  {
    if (Before(a[i], b[j]))
      result.Add(a[i++]);
    else if (Before(b[j], a[i]))
      result.Add(b[j++]);
    else
    {
      result.Add(a[i++]);
      j++;
    }
  }
  while (i < a.Size())
    result.Add(a[i++]);
  while (j < b.Size())
    result.Add(b[j++]);
}

void CompoundGameType::Common(const CompoundGameType &a, const CompoundGameType &b, CompoundGameType &result)
{
  result.Resize(0);
  int32_t i = 0, j = 0;
  while (i < a.Size() && j < b.Size())
  {
    if (Before(a[i], b[j]))
      i++;
    else if (Before(b[j], a[i]))
      j++;
    else
    {
      result.Add(a[i++]);
      j++;
    }
  }
}

void CompoundGameType::UnionWith(const CompoundGameType &other)
{
  CompoundGameType result;
  Merge(*this, other, result);
  *this = std::move(result);
}

void CompoundGameType::IntersectWith(const CompoundGameType &other)
{
  CompoundGameType result;
  Common(*this, other, result);
  *this = std::move(result);
}

bool CompoundGameType::Contains(const GameTypeType *record) const
{
  int32_t low = 0, high = Size();
  while (low < high)
  {
    int32_t middle = low + (high - low) / 2;
    if (Before((*this)[middle], record))
      low = middle + 1;
    else
      high = middle;
  }
  return low < Size() && (*this)[low] == record;
}

GameType::GameType(const GameType &other) : _single(other._single)
{
  if (other._compound)
    _compound = new CompoundGameType(*other._compound);
}

GameType::GameType(GameType &&other) noexcept : _single(other._single), _compound(other._compound)
{
  other._single = nullptr;
  other._compound = nullptr;
}

GameType &GameType::operator=(const GameType &other)
{
  if (this != &other)
  {
    CompoundGameType *compound = other._compound ? new CompoundGameType(*other._compound) : nullptr;
    delete _compound;
    _compound = compound;
    _single = other._single;
  }
  return *this;
}

GameType &GameType::operator=(GameType &&other) noexcept
{
  if (this != &other)
  {
    delete _compound;
    _single = other._single;
    _compound = other._compound;
    other._single = nullptr;
    other._compound = nullptr;
  }
  return *this;
}

GameType::~GameType() { delete _compound; }

bool GameType::IsEqual(const GameType &a, const GameType &b)
{
  if (a._compound && b._compound)
  {
    if (a._compound->Size() != b._compound->Size())
      return false;
    for (int32_t i = 0; i < a._compound->Size(); i++)
      if ((*a._compound)[i] != (*b._compound)[i])
        return false;
    return true;
  }
  if (!a._compound && !b._compound)
    return a._single == b._single;
  return false;
}

GameType GameType::Intersect(const GameType &a, const GameType &b)
{
  if (a.IsAny())
    return b;
  if (b.IsAny())
    return a;
  GameType result(a);
  result.IntersectWith(b);
  return result;
}

GameType GameType::Union(const GameType &a, const GameType &b)
{
  if (a.IsAny() || b.IsAny())
    return GameAny;
  GameType result(a);
  result.UnionWith(b);
  return result;
}

bool GameType::Intersects(const GameType &a, const GameType &b)
{
  if (a.IsEmpty() || b.IsEmpty())
    return false;
  if (a.IsAny() || b.IsAny())
    return true;
  if (a._single && b._single)
    return a._single == b._single;
  if (a._single)
    return b._compound->Contains(a._single);
  if (b._single)
    return a._compound->Contains(b._single);
  const CompoundGameType &x = *a._compound, &y = *b._compound;
  int32_t i = 0, j = 0;
  while (i < x.Size() && j < y.Size())
  {
    if (Before(x[i], y[j]))
      i++;
    else if (Before(y[j], x[i]))
      j++;
    else
      return true;
  }
  return false;
}

void GameType::UnionWith(const GameType &other)
{
  if (IsAny())
    return;
  if (other.IsAny())
  {
    *this = GameAny;
    return;
  }
  if (IsEmpty())
  {
    *this = other;
    return;
  }
  if (other.IsEmpty())
    return;
  if (_single && other._single)
  {
    if (_single == other._single)
      return;
    _compound = new CompoundGameType;
    _compound->Add(Before(_single, other._single) ? _single : other._single);
    _compound->Add(Before(_single, other._single) ? other._single : _single);
    _single = nullptr;
  }
  else if (_single)
  {
    CompoundGameType own;
    own.Add(_single);
    _compound = new CompoundGameType;
    CompoundGameType::Merge(own, *other._compound, *_compound);
    _single = nullptr;
  }
  else if (other._single)
  {
    CompoundGameType one;
    one.Add(other._single);
    _compound->UnionWith(one);
  }
  else
    _compound->UnionWith(*other._compound);
  Normalize();
}

void GameType::IntersectWith(const GameType &other)
{
  if (IsEmpty() || other.IsEmpty())
  {
    *this = GameType();
    return;
  }
  if (_single && other._single)
  {
    if (_single != other._single)
      _single = nullptr;
  }
  else if (_single)
  {
    if (!other._compound->Contains(_single))
      _single = nullptr;
  }
  else if (other._single)
  {
    const GameTypeType *record = _compound->Contains(other._single) ? other._single : nullptr;
    delete _compound;
    _compound = nullptr;
    _single = record;
  }
  else
  {
    _compound->IntersectWith(*other._compound);
    Normalize();
  }
}

void GameType::Normalize()
{
  if (!_compound)
    return;
  if (_compound->Size() >= 2)
    return;
  _single = _compound->Size() == 1 ? (*_compound)[0] : nullptr;
  delete _compound;
  _compound = nullptr;
}

bool GameType::IsAny() const { return _single == &GCoreTypeRecords[CoreTypeAny] && !_compound; }

bool GameType::LiesWithin(const GameType &other) const { return IsEqual(Intersect(*this, other), *this); }

int32_t GameType::GetRecordCount() const
{
  if (_compound)
    return _compound->Size();
  return _single ? 1 : 0;
}

const GameTypeType *GameType::GetRecord(int32_t i) const
{
  if (_compound)
    return i >= 0 && i < _compound->Size() ? (*_compound)[i] : nullptr;
  return i == 0 ? _single : nullptr;
}

const GameTypeType GCoreTypeRecords[CoreTypeCount] = {
    {"SCALAR", &GameDataScalar::CreateObject, "@STR_EVAL_TYPESCALAR"},
    {"BOOL", &GameDataBool::CreateObject, "@STR_EVAL_TYPEBOOL"},
    {"ARRAY", &GameDataArray::CreateObject, "@STR_EVAL_TYPEARRAY"},
    {"STRING", &GameDataString::CreateObject, "@STR_EVAL_TYPESTRING"},
    {"NOTHING", &GameDataNothing::CreateObject, "@STR_EVAL_TYPENOTHING"},
    {"ANY", &CreateAny, "@STR_EVAL_TYPEANY"},
    {"NAMESPACE", &GameDataNamespace::CreateObject, "@STR_EVAL_TYPENAMESPACE"},
    {"IF", &GameDataIf::CreateObject, "if"},
    {"WHILE", &GameDataWhile::CreateObject, "while"},
    {"FOR", &GameDataForClass::CreateObject, "for"},
    {"SWITCH", &GameDataSwitch::CreateObject, "switch"},
    {"EXCEPTION", &GameDataException::CreateObject, "exception"},
    {"WITH", &GameDataWith::CreateObject, "with"},
    {"CODE", &GameDataCode::CreateObject, "code"},
};

const GameTypeType *const GCoreTypeRecordList[CoreTypeCount] = {
    &GCoreTypeRecords[0], &GCoreTypeRecords[1], &GCoreTypeRecords[2],  &GCoreTypeRecords[3],  &GCoreTypeRecords[4],
    &GCoreTypeRecords[5], &GCoreTypeRecords[6], &GCoreTypeRecords[7],  &GCoreTypeRecords[8],  &GCoreTypeRecords[9],
    &GCoreTypeRecords[10], &GCoreTypeRecords[11], &GCoreTypeRecords[12], &GCoreTypeRecords[13],
};

const GameType GameScalar(&GCoreTypeRecords[CoreTypeScalar]);
const GameType GameBool(&GCoreTypeRecords[CoreTypeBool]);
const GameType GameArray(&GCoreTypeRecords[CoreTypeArray]);
const GameType GameString(&GCoreTypeRecords[CoreTypeString]);
const GameType GameNothing(&GCoreTypeRecords[CoreTypeNothing]);
const GameType GameAny(&GCoreTypeRecords[CoreTypeAny]);
const GameType GameNamespace(&GCoreTypeRecords[CoreTypeNamespace]);
const GameType GameIf(&GCoreTypeRecords[CoreTypeIf]);
const GameType GameWhile(&GCoreTypeRecords[CoreTypeWhile]);
const GameType GameFor(&GCoreTypeRecords[CoreTypeFor]);
const GameType GameSwitch(&GCoreTypeRecords[CoreTypeSwitch]);
const GameType GameException(&GCoreTypeRecords[CoreTypeException]);
const GameType GameWith(&GCoreTypeRecords[CoreTypeWith]);
const GameType GameCode(&GCoreTypeRecords[CoreTypeCode]);

namespace
{

GameType MakeHelpTypes()
{
  GameType help(GameIf);
  help.UnionWith(GameWhile);
  help.UnionWith(GameFor);
  help.UnionWith(GameSwitch);
  help.UnionWith(GameException);
  help.UnionWith(GameWith);
  return help;
}

} // namespace

const GameType GameHelpTypes = MakeHelpTypes();

bool IsHelpType(const GameType &type) { return !type.IsAny() && GameType::Intersects(type, GameHelpTypes); }
