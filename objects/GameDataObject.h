// GameDataObject, the script value of a world object (type "OBJECT"): a weak link that
// reads null once the object is gone. The world sets "this" to one when it runs init
// statements.
// Stand-in: not yet registered with the script state's types or saved in archives.
#pragma once

#include "objects/Object.h"
#include "script/GameData.h"
#include "script/GameType.h"

// The record of the object type.
extern const GameTypeType GameObjectTypeRecord;

class GameDataObject : public GameData
{
public:
  explicit GameDataObject(Object *object = nullptr) : _object(object) {}

  // The object, or null once it is gone.
  Object *GetObject() const { return _object.GetLink(); }

  const GameType &GetType() const override;
  // A new value linking the same object.
  GameData *Clone() const override { return new GameDataObject(_object.GetLink()); }
  // "<NULL-object>" for a missing object, else "object".
  RefString GetText() const override;
  // The same object.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override { return "object"; }

private:
  LLink<Object> _object; // the object
};

// A script value holding object.
GameValue GameValueOfObject(Object *object);
// The object a script value holds, or null.
Object *ObjectOfGameValue(const GameValue &value);
