#include "textures/TexMaterial.h"

TexMaterial *GetDefault2DMaterial()
{
  // Held by one reference of its own that is never released, so no caller's release can
  // delete it.
  static TexMaterial *material = [] {
    TexMaterial *created = new TexMaterial(RefString("#default2d"));
    created->AddRef();
    return created;
  }();
  return material;
}
