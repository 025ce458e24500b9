#include "network/formats/VariableMessages.h"

#include "config/archive/ParamArchive.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageFormats.h"

int32_t NetworkMessagePublicVariable::Serialize(ParamArchive &archive)
{
  ParamArchive body;
  if (OpenMessageBody(archive, *this, body))
  {
    body.SerializeString("name", _name, 1);
    SerializeMessageBytes(body, "value", _value, 1);
    archive.CloseSubclass(body);
  }
  return 0;
}

NetworkMessageFormat &NetworkMessagePublicVariable::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("name", DataString, CompNone);
  format.AddItem("value", DataRawBytes, CompNone);
  return format;
}

void NetworkMessagePublicVariable::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("name", &NetworkMessagePublicVariable::_name);
  format.Bind("value", &NetworkMessagePublicVariable::_value);
}

NetworkMessage *NetworkMessagePublicVariable::New(int32_t) { return new NetworkMessagePublicVariable(); }

bool InstallVariableMessageTypes()
{
  return InstallMessageType(NMTPublicVariable,
                            {NetworkMessagePublicVariable::CreateFormat, NMCCreate,
                             NetworkMessagePublicVariable::BindFormat, NetworkMessagePublicVariable::New});
}
