// Object, the base of everything placed in the world.
// Stand-in: only the instance drawing that the engine's decals call and the presence locks
// that camera effects hold; no shape, position or identifier yet.
#pragma once

#include "core/Links.h"
#include "core/Matrix4P.h"

#include <cstdint>

class Object : public RemoveLLinks
{
public:
  // Draws one instance of the object with the given frame; nothing yet.
  virtual void DrawInstance(int32_t level, int32_t clipFlags, int32_t drawFlags, const Matrix4P &frame,
                            float distance2)
  {
    (void)level, (void)clipFlags, (void)drawFlags, (void)frame, (void)distance2;
  }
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

private:
  int32_t _presenceLocks = 0; // locked links holding the object present
};
