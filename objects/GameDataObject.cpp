#include "objects/GameDataObject.h"

#include "script/GameValue.h"

const GameTypeType GameObjectTypeRecord = {"OBJECT", nullptr, "object"};

namespace
{
const GameType GameObject(&GameObjectTypeRecord);
}

const GameType &GameDataObject::GetType() const { return GameObject; }

RefString GameDataObject::GetText() const { return RefString(_object.GetLink() ? "object" : "<NULL-object>"); }

bool GameDataObject::IsEqualTo(const GameData *other) const
{
  const GameDataObject *object = dynamic_cast<const GameDataObject *>(other);
  return object && object->GetObject() == GetObject();
}

GameValue GameValueOfObject(Object *object) { return GameValue(new GameDataObject(object)); }

Object *ObjectOfGameValue(const GameValue &value)
{
  const GameDataObject *data = dynamic_cast<const GameDataObject *>(value.GetData());
  return data ? data->GetObject() : nullptr;
}
