// The messages that carry script variables: public variables, and variables of a team
// member, an object or a group, each a name and the variable's value in its serialized
// form. The public, object and group variables are among the classes that save into
// archives. Each type has its data class and its message object; the object and group
// links come back empty when the received id names an object of another class.
#pragma once

#include "ai/AIGroup.h"
#include "network/NetworkObject.h"
#include "network/formats/MessageItems.h"
#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"
#include "objects/Object.h"

#include <cstdint>

constexpr int32_t NMTPublicVariable = 10;
constexpr int32_t NMTTeamMemberSetVariable = 11;
constexpr int32_t NMTObjectSetVariable = 219;
constexpr int32_t NMTGroupSetVariable = 223;

// Type 10: a public script variable.
class NetworkMessagePublicVariable : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTPublicVariable; }
  bool CanSerialize() const override { return true; }
  // "type", then "name" and "value" in "MsgBody".
  int32_t Serialize(ParamArchive &archive) override;

  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _name;
  RawBytes _value; // the serialized script value
};

// Type 11: a variable of a team member, named by its NetworkId (id first on the wire).
class NetworkMessageTeamMemberSetVariable
    : public NetworkMessageItems<NetworkMessageTeamMemberSetVariable, NMTTeamMemberSetVariable>
{
public:
  int32_t _id = 0;
  int32_t _creator = 0;
  RefString _name;
  RawBytes _value;
  template <class V> static void Items(V &&v)
  {
    v("id", &NetworkMessageTeamMemberSetVariable::_id, DataInteger, CompUnsigned);
    v("creator", &NetworkMessageTeamMemberSetVariable::_creator, DataInteger, CompUnsigned);
    v("name", &NetworkMessageTeamMemberSetVariable::_name, DataString, CompNone);
    v("value", &NetworkMessageTeamMemberSetVariable::_value, DataRawBytes, CompNone);
  }
};

// Type 219: a variable of an object; saved as "type", then "object", "name" and "value" in
// "MsgBody".
class NetworkMessageObjectSetVariable
    : public NetworkMessageSavedItems<NetworkMessageObjectSetVariable, NMTObjectSetVariable>
{
public:
  NetworkId _object;
  RefString _name;
  RawBytes _value;
  template <class V> static void Items(V &&v)
  {
    v("object", &NetworkMessageObjectSetVariable::_object, DataNetworkId, CompNone);
    v("name", &NetworkMessageObjectSetVariable::_name, DataString, CompNone);
    v("value", &NetworkMessageObjectSetVariable::_value, DataRawBytes, CompNone);
  }
};

// Type 223: a variable of a group; saved as "type", then "group", "name" and "value" in
// "MsgBody".
class NetworkMessageGroupSetVariable
    : public NetworkMessageSavedItems<NetworkMessageGroupSetVariable, NMTGroupSetVariable>
{
public:
  NetworkId _group;
  RefString _name;
  RawBytes _value;
  template <class V> static void Items(V &&v)
  {
    v("group", &NetworkMessageGroupSetVariable::_group, DataNetworkId, CompNone);
    v("name", &NetworkMessageGroupSetVariable::_name, DataString, CompNone);
    v("value", &NetworkMessageGroupSetVariable::_value, DataRawBytes, CompNone);
  }
};

// The message object of type 10; also an argument of a conversation reaction (type 218).
class PublicVariableMessage : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // a string handle and an array; nothing points at it

  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _name;
  RawBytes _value; // the script value as its sender serialized it
};

// The message object of type 11.
class TeamMemberSetVariableMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _id = 0; // the team member's NetworkId
  int32_t _creator = 0;
  RefString _name;
  RawBytes _value;
};

// The message object of type 219.
class ObjectSetVariableMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  SoftLink<Object> _object;
  RefString _name;
  RawBytes _value;
};

// The message object of type 223.
class GroupSetVariableMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  SoftLink<AIGroup> _group;
  RefString _name;
  RawBytes _value;
};

// Installs the rows of these message types into the registry (before it is built).
bool InstallVariableMessageTypes();
