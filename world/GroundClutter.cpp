#include "world/GroundClutter.h"

bool PreloadGroundClutter(const Vector3P &position, float radius, bool flag)
{
  (void)position, (void)radius, (void)flag;
  return true;
}
