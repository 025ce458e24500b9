#include "network/formats/VariableMessages.h"

#include "config/archive/ParamArchive.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

namespace VariableMessagesFile
{

// "name" and "value", the items every variable message ends with.
void AddNameAndValue(NetworkMessageFormat &format)
{
  format.AddItem("name", DataString, CompNone);
  format.AddItem("value", DataRawBytes, CompNone);
}

// The members of a variable message after its NetworkId: "name" and "value" in "MsgBody".
void SerializeNameAndValue(ParamArchive &body, RefString &name, RawBytes &value)
{
  body.SerializeString("name", name, 1);
  SerializeMessageBytes(body, "value", value, 1);
}

// The name and value of a variable message object and its data.
int32_t TransferNameAndValue(const NetworkMessageContext &context, RefString &name, RawBytes &value,
                             RefString &dataName, RawBytes &dataValue)
{
  TransferValue(context, name, dataName);
  return TransferValue(context, value, dataValue);
}

} // namespace VariableMessagesFile

int32_t NetworkMessagePublicVariable::Serialize(ParamArchive &archive)
{
  ParamArchive body;
  if (OpenMessageBody(archive, *this, body))
  {
    VariableMessagesFile::SerializeNameAndValue(body, _name, _value);
    archive.CloseSubclass(body);
  }
  return 0;
}

NetworkMessageFormat &NetworkMessagePublicVariable::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  VariableMessagesFile::AddNameAndValue(format);
  return format;
}

void NetworkMessagePublicVariable::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("name", &NetworkMessagePublicVariable::_name);
  format.Bind("value", &NetworkMessagePublicVariable::_value);
}

NetworkMessage *NetworkMessagePublicVariable::New(int32_t)
{
  return new NetworkMessagePublicVariable();
}

int32_t PublicVariableMessage::GetMessageType(int32_t) const
{
  return NMTPublicVariable;
}

int32_t PublicVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePublicVariable>(context);
  return data ? VariableMessagesFile::TransferNameAndValue(context, _name, _value, data->_name, data->_value)
              : -1;
}

int32_t TeamMemberSetVariableMessage::GetMessageType(int32_t) const
{
  return NMTTeamMemberSetVariable;
}

int32_t TeamMemberSetVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageTeamMemberSetVariable>(context);
  if (!data)
    return -1;
  TransferValue(context, _id, data->_id);
  TransferValue(context, _creator, data->_creator);
  return VariableMessagesFile::TransferNameAndValue(context, _name, _value, data->_name, data->_value);
}

int32_t ObjectSetVariableMessage::GetMessageType(int32_t) const
{
  return NMTObjectSetVariable;
}

int32_t ObjectSetVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageObjectSetVariable>(context);
  if (!data)
    return -1;
  int32_t result = context.TransferRef(data->_object, _object);
  if (!TransferGoesOn(result))
    return result;
  return VariableMessagesFile::TransferNameAndValue(context, _name, _value, data->_name, data->_value);
}

int32_t GroupSetVariableMessage::GetMessageType(int32_t) const
{
  return NMTGroupSetVariable;
}

int32_t GroupSetVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageGroupSetVariable>(context);
  if (!data)
    return -1;
  int32_t result = context.TransferRef(data->_group, _group);
  if (!TransferGoesOn(result))
    return result;
  return VariableMessagesFile::TransferNameAndValue(context, _name, _value, data->_name, data->_value);
}

bool InstallVariableMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTPublicVariable,
                           {NetworkMessagePublicVariable::CreateFormat, NMCCreate,
                            NetworkMessagePublicVariable::BindFormat, NetworkMessagePublicVariable::New});
  ok &= InstallMessageType(NMTTeamMemberSetVariable, NetworkMessageTeamMemberSetVariable::Row());
  ok &= InstallMessageType(NMTObjectSetVariable, NetworkMessageObjectSetVariable::Row());
  ok &= InstallMessageType(NMTGroupSetVariable, NetworkMessageGroupSetVariable::Row());
  return ok;
}
