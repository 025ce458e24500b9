// The material an animated model puts on the sections of a selection whose texture
// coordinates scroll: a copy of the section's material that adds the coordinate offset and
// answers it as its texture-coordinate transform. Its name begins with "$", so it is deleted
// with its last reference instead of waiting in the material bank's cache.
#pragma once

#include "textures/TexMaterial.h"

class TexMaterialUVChange : public TexMaterial
{
public:
  // A scratch material with the defaults, offset (0, 0).
  TexMaterialUVChange() = default;
  // The copy of source under the key, offset (0, 0).
  TexMaterialUVChange(const TexMaterialKey &key, TexMaterial &source) : TexMaterial(key, source) {}

  // The identity except direction and position (u, v, 0); always true.
  bool GetUVTransform(Matrix4P &transform) const override;

  // The texture-coordinate offset.
  void SetUVOffset(float u, float v) { _u = u, _v = v; }
  float GetU() const { return _u; }
  float GetV() const { return _v; }

private:
  float _u = 0;
  float _v = 0;
};
