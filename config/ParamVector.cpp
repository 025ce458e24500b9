#include "config/ParamVector.h"

#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"

bool GetVector(const ParamEntry &entry, Vector3P &vector)
{
  vector = Vector3P();
  if (!entry.IsArray() || entry.GetSize() != 3)
    return false;
  vector = Vector3P(entry[0].GetFloat(), entry[1].GetFloat(), entry[2].GetFloat());
  return true;
}
