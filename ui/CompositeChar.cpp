#include "ui/CompositeChar.h"

bool DecodeCompositeChar(char first, char second, int32_t parts[3])
{
  (void)first, (void)second;
  parts[0] = parts[1] = parts[2] = CompositeCharNone;
  return true;
}
