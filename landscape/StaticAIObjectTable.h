// The table of static map objects that the AI may take as targets: one entry per listed
// object of the world file with its AI type and position, and the minimal target made for
// it on first use. The landscape owns one.
#pragma once

#include "ai/TargetMinimal.h"
#include "core/AutoArray.h"
#include "core/Vector3P.h"
#include "objects/EntityType.h"

#include <cstdint>

class Landscape;
class Object;

// One static AI object.
class StaticAIObject
{
public:
  using RelocatableTag = void; // handles and numbers; nothing points at the entry

  // An entry for the object id of landscape with its type and position.
  StaticAIObject(Landscape *landscape, int32_t id, EntityAIType *type, const Vector3P &position);

  // The object's target: the cached one, or a new one when the object is an AI entity
  // (reported "No AI type for object %s: %d,%d, property class='%s'" and null otherwise).
  TargetMinimal *GetTarget();
  // The object's identifier, type and position as the world file gave them.
  int32_t GetObjectId() const { return _id; }
  EntityAIType *GetType() const { return _type.GetRef(); }
  const Vector3P &GetPosition() const { return _position; }
  // The object now, found by its identifier in the landscape; null when it is gone.
  Object *GetObject() const;

private:
  Landscape *_landscape;     // the landscape that keeps the object (the soft link's tracker)
  int32_t _id;               // the object's identifier
  int32_t _locks = 0;        // lock count of the soft link
  Ref<EntityAIType> _type;   // the object's AI type
  Vector3P _position;        // the position from the world file
  Ref<TargetMinimal> _target; // made on first use
};

class StaticAIObjectTable
{
public:
  // Appends an entry for object id of landscape with no target yet.
  void Add(Landscape *landscape, int32_t id, EntityAIType *type, const Vector3P &position);
  // Releases every entry's target, type and link and frees the table.
  void Clear() { _objects.Clear(); }
  // The entry of the object id, or null.
  StaticAIObject *Find(int32_t id);
  // Number of entries.
  int32_t Size() const { return _objects.Size(); }

private:
  AutoArray<StaticAIObject> _objects; // in the order added
};
