#include "ui/Display.h"

#include <cstring>

bool Display::HasControl(int32_t idc) const
{
  for (int32_t control : _controls)
  {
    if (control == idc)
      return true;
  }
  return false;
}

Ref<Display> CreateResourceDisplay(const char *resource)
{
  Ref<Display> display(new Display());
  if (resource && std::strncmp(resource, "RscMiniMap", 10) == 0)
    display->AddControl(101);
  return display;
}
