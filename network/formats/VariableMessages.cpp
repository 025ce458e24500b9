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

NetworkMessageFormat &NetworkMessageTeamMemberSetVariable::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("id", DataInteger, CompUnsigned);
  format.AddItem("creator", DataInteger, CompUnsigned);
  VariableMessagesFile::AddNameAndValue(format);
  return format;
}

void NetworkMessageTeamMemberSetVariable::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("id", &NetworkMessageTeamMemberSetVariable::_id);
  format.Bind("creator", &NetworkMessageTeamMemberSetVariable::_creator);
  format.Bind("name", &NetworkMessageTeamMemberSetVariable::_name);
  format.Bind("value", &NetworkMessageTeamMemberSetVariable::_value);
}

NetworkMessage *NetworkMessageTeamMemberSetVariable::New(int32_t)
{
  return new NetworkMessageTeamMemberSetVariable();
}

int32_t NetworkMessageObjectSetVariable::Serialize(ParamArchive &archive)
{
  ParamArchive body;
  if (OpenMessageBody(archive, *this, body))
  {
    SerializeMessageNetworkId(body, "object", _object, 1);
    VariableMessagesFile::SerializeNameAndValue(body, _name, _value);
    archive.CloseSubclass(body);
  }
  return 0;
}

NetworkMessageFormat &NetworkMessageObjectSetVariable::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("object", DataNetworkId, CompNone);
  VariableMessagesFile::AddNameAndValue(format);
  return format;
}

void NetworkMessageObjectSetVariable::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("object", &NetworkMessageObjectSetVariable::_object);
  format.Bind("name", &NetworkMessageObjectSetVariable::_name);
  format.Bind("value", &NetworkMessageObjectSetVariable::_value);
}

NetworkMessage *NetworkMessageObjectSetVariable::New(int32_t)
{
  return new NetworkMessageObjectSetVariable();
}

int32_t NetworkMessageGroupSetVariable::Serialize(ParamArchive &archive)
{
  ParamArchive body;
  if (OpenMessageBody(archive, *this, body))
  {
    SerializeMessageNetworkId(body, "group", _group, 1);
    VariableMessagesFile::SerializeNameAndValue(body, _name, _value);
    archive.CloseSubclass(body);
  }
  return 0;
}

NetworkMessageFormat &NetworkMessageGroupSetVariable::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("group", DataNetworkId, CompNone);
  VariableMessagesFile::AddNameAndValue(format);
  return format;
}

void NetworkMessageGroupSetVariable::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("group", &NetworkMessageGroupSetVariable::_group);
  format.Bind("name", &NetworkMessageGroupSetVariable::_name);
  format.Bind("value", &NetworkMessageGroupSetVariable::_value);
}

NetworkMessage *NetworkMessageGroupSetVariable::New(int32_t)
{
  return new NetworkMessageGroupSetVariable();
}

int32_t PublicVariableMessage::GetMessageType(int32_t) const
{
  return NMTPublicVariable;
}

int32_t PublicVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessagePublicVariable &>(*context._message);
  return VariableMessagesFile::TransferNameAndValue(context, _name, _value, data._name, data._value);
}

int32_t TeamMemberSetVariableMessage::GetMessageType(int32_t) const
{
  return NMTTeamMemberSetVariable;
}

int32_t TeamMemberSetVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageTeamMemberSetVariable &>(*context._message);
  TransferValue(context, _id, data._id);
  TransferValue(context, _creator, data._creator);
  return VariableMessagesFile::TransferNameAndValue(context, _name, _value, data._name, data._value);
}

int32_t ObjectSetVariableMessage::GetMessageType(int32_t) const
{
  return NMTObjectSetVariable;
}

int32_t ObjectSetVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageObjectSetVariable &>(*context._message);
  context.TransferRef(data._object, _object);
  return VariableMessagesFile::TransferNameAndValue(context, _name, _value, data._name, data._value);
}

int32_t GroupSetVariableMessage::GetMessageType(int32_t) const
{
  return NMTGroupSetVariable;
}

int32_t GroupSetVariableMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageGroupSetVariable &>(*context._message);
  context.TransferRef(data._group, _group);
  return VariableMessagesFile::TransferNameAndValue(context, _name, _value, data._name, data._value);
}

bool InstallVariableMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTPublicVariable,
                           {NetworkMessagePublicVariable::CreateFormat, NMCCreate,
                            NetworkMessagePublicVariable::BindFormat, NetworkMessagePublicVariable::New});
  ok &= InstallMessageType(NMTTeamMemberSetVariable,
                           {NetworkMessageTeamMemberSetVariable::CreateFormat, NMCCreate,
                            NetworkMessageTeamMemberSetVariable::BindFormat,
                            NetworkMessageTeamMemberSetVariable::New});
  ok &= InstallMessageType(NMTObjectSetVariable, {NetworkMessageObjectSetVariable::CreateFormat, NMCCreate,
                                                  NetworkMessageObjectSetVariable::BindFormat,
                                                  NetworkMessageObjectSetVariable::New});
  ok &= InstallMessageType(NMTGroupSetVariable,
                           {NetworkMessageGroupSetVariable::CreateFormat, NMCCreate,
                            NetworkMessageGroupSetVariable::BindFormat, NetworkMessageGroupSetVariable::New});
  return ok;
}
