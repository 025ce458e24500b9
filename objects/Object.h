// Object, the base of everything placed in the world.
// Stand-in: only the instance drawing that the engine's decals call; no shape, position or
// identifier yet.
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
};
