// Object, the base of everything placed in the world.
// Stand-in: the instance drawing that the engine's decals call, the presence locks that
// camera effects hold, an identifier that archives save links by and a position; no shape yet.
#pragma once

#include "core/Links.h"
#include "core/Matrix4P.h"
#include "core/Vector3P.h"

#include <cstdint>

class ParamArchive;

class Object : public RemoveLLinks
{
  int32_t _id = 0; // the identifier saved links resolve by; 0 for none

public:
  Object() = default;
  explicit Object(int32_t id);
  ~Object() override;

  int32_t GetObjectId() const { return _id; }
  // Draws one instance of the object with the given frame; nothing yet.
  virtual void DrawInstance(int32_t level, int32_t clipFlags, int32_t drawFlags, const Matrix4P &frame,
                            float distance2)
  {
    (void)level, (void)clipFlags, (void)drawFlags, (void)frame, (void)distance2;
  }
  // Writes the reference to the object as "oid".
  int32_t SaveRef(ParamArchive &archive);
  // The object whose identifier "oid" holds, or null (absent entry, no such object).
  static Object *LoadRef(ParamArchive &archive);

  // A locked link keeps the object present (not unloaded) while it holds it.
  void LockPresence() { _presenceLocks++; }
  // A locked link lets go of the object.
  void UnlockPresence()
  {
    if (_presenceLocks > 0)
      _presenceLocks--;
  }
  // The number of locked links holding the object.
  int32_t GetPresenceLocks() const { return _presenceLocks; }

  // Placement in the world (stand-in for the visual state): the position in metres.
  const Vector3P &WorldPosition() const { return _position; }
  void SetPosition(const Vector3P &position) { _position = position; }
  Vector3P _position; // position in the world, in metres

private:
  int32_t _presenceLocks = 0; // locked links holding the object present
};
