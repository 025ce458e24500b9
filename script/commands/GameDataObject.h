// The script data class of type OBJECT: a soft link to an object of the world, which reads as
// the null object once the object is gone.
// Stand-in: no object commands, no text form beyond the null object and an object number yet.
#pragma once

#include "core/Links.h"
#include "objects/Object.h"
#include "script/GameData.h"
#include "script/GameType.h"

class GameValue;

// The OBJECT type record and the type of its values.
extern const GameTypeType GObjectTypeRecord;
extern const GameType GameObject;

// A script value referring to a world object by soft link.
class GameDataObject : public GameData
{
public:
  explicit GameDataObject(Object *object = nullptr) : _object(object) {}
  // The creator of the OBJECT record: the null object.
  static GameData *CreateObject(ParamArchive *archive);

  // The linked object, or null when there is none or it is gone.
  Object *GetObject() const { return _object.GetLink(); }

  const GameType &GetType() const override;
  // A new value linking the same object.
  GameData *Clone() const override;
  // "<NULL-object>" for no object, else "object" and its identifier.
  RefString GetText() const override;
  // Whether both link the same object (two null objects are equal).
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;
  // Writes or reads the link after the "type" header as the class "object" (resolved in the
  // second loading pass).
  int32_t Serialize(ParamArchive &archive) override;

private:
  LLink<Object> _object; // the object; empty when none or gone
};

// A script value holding object.
GameValue GameValueOfObject(Object *object);
// The object a script value holds, or null.
Object *ObjectOfGameValue(const GameValue &value);
