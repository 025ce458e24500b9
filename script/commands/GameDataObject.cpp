#include "script/commands/GameDataObject.h"

#include "config/archive/ParamArchive.h"
#include "core/FormatString.h"
#include "script/GameValue.h"

const GameTypeType GObjectTypeRecord = {"OBJECT", &GameDataObject::CreateObject, "Object"};
const GameType GameObject(&GObjectTypeRecord);

GameData *GameDataObject::CreateObject(ParamArchive *) { return new GameDataObject(); }

const GameType &GameDataObject::GetType() const { return GameObject; }

GameData *GameDataObject::Clone() const { return new GameDataObject(GetObject()); }

RefString GameDataObject::GetText() const
{
  Object *object = GetObject();
  if (!object)
    return RefString("<NULL-object>");
  return FormatString("object %d", int(object->GetObjectId()));
}

bool GameDataObject::IsEqualTo(const GameData *other) const
{
  const GameDataObject *that = dynamic_cast<const GameDataObject *>(other);
  return that && that->GetObject() == GetObject();
}

const char *GameDataObject::GetTypeName() const { return "object"; }

int32_t GameDataObject::Serialize(ParamArchive &archive)
{
  if (int32_t result = GameData::Serialize(archive))
    return result;
  return archive.SerializeRef<Object>("object", _object, 1);
}

GameValue GameValueOfObject(Object *object) { return GameValue(new GameDataObject(object)); }

Object *ObjectOfGameValue(const GameValue &value)
{
  const GameDataObject *data = dynamic_cast<const GameDataObject *>(value.GetData());
  return data ? data->GetObject() : nullptr;
}
