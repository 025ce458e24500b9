// The data class of public script variables: a name and the variable's value in its
// serialized form. It is one of the classes that save into archives.
#pragma once

#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

constexpr int32_t NMTPublicVariable = 10;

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

// Installs the rows of these message types into the registry (before it is built).
bool InstallVariableMessageTypes();
