#include "network/NetworkObject.h"

NetworkMessageFormat &NetworkObject::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("objectCreator", DataInteger, CompUnsigned);
  format.AddItem("objectId", DataInteger, CompUnsigned);
  format.AddItem("objectPosition", DataVector, CompPosition);
  format.AddItem("guaranteed", DataBool, CompNone);
  return format;
}
