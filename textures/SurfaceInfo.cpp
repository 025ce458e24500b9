#include "textures/SurfaceInfo.h"

SurfaceInfo *GetDefaultSurface()
{
  // Holds a reference of its own, so it is never deleted through its count.
  static SurfaceInfo *surface = [] {
    SurfaceInfo *s = new SurfaceInfo();
    s->AddRef();
    return s;
  }();
  return surface;
}
