#include "textures/TexMaterialUVChange.h"

bool TexMaterialUVChange::GetUVTransform(Matrix4P &transform) const
{
  Vector3P offset(_u, _v, 0);
  transform = Matrix4P(Matrix3P(Vector3P(1, 0, 0), Vector3P(0, 1, 0), offset), offset);
  return true;
}
