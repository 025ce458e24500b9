// The registry of message types: for each of the 242 types its format (built once, in type
// order, by the type's format definition and then its data class's binder), the factory of
// its data class and its name. Owners of message types install their rows before the
// registry is built.
#pragma once

#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

// A format definition: adds the items of a message class to format, returns format.
using CreateFormatFunction = NetworkMessageFormat &(*)(int32_t messageClass, NetworkMessageFormat &format);
// A binder: binds the members of a data class to the items of format by name.
using BindFormatFunction = void (*)(NetworkMessageFormatBase &format);
// A factory: a new, empty data object of the type.
using CreateMessageFunction = NetworkMessage *(*)(int32_t type);

// What the registry build uses of one message type.
struct MessageTypeRow
{
  CreateFormatFunction createFormat = nullptr;   // none: the format has no items
  int32_t messageClass = NMCCreate;              // passed to the format definition
  BindFormatFunction bindFormat = nullptr;       // none: no item is bound
  CreateMessageFunction createMessage = nullptr; // none: a data object without members
};

// Installs the row of type (0 to 241) before the registry is built; a later install, or
// one for a type without a data class, is refused with a log line (false).
bool InstallMessageType(int32_t type, const MessageTypeRow &row);
// The installed row of type (an empty row for numbers outside 0 to 241).
const MessageTypeRow &GetMessageTypeRow(int32_t type);

// Builds the registry once; later calls do nothing. False when a binder met a member of the
// wrong type (logged): the program cannot talk to peers then.
bool BuildMessageFormats();
// Whether the registry holds its 242 formats.
bool AreMessageFormatsBuilt();
// The registered format of type; null outside 0 to 241 or before the build.
NetworkMessageFormat *GetMessageFormat(int32_t type);
// Binds a format received for type to the members of type's data class.
void BindReceivedFormat(int32_t type, NetworkMessageFormatBase &format);
// Empties the 242 formats at shut-down; a later initialisation builds them again.
void ReleaseMessageFormats();

// A new, empty data object of type's data class; for a number without one, the line
// "Unregistered message type %s" and null.
Ref<NetworkMessage> CreateNetworkMessage(int32_t type);
// The name of a type in log lines: "Type_%d" with its number.
RefString GetMessageTypeName(int32_t type);
// Whether type has a data class (0 to 241 except 193 to 196 and 214).
bool HasMessageDataClass(int32_t type);

// A message type and the message class its format definition is called with.
struct MessageTypeClass
{
  int32_t type;
  int32_t messageClass;
};
// Installs rows whose data class does not exist yet: the format definition createFormat,
// the head of replicated objects' data (NetworkMessageNetworkObject) as data class and its
// binder. False when a row was refused.
bool InstallHeadMessageTypes(const MessageTypeClass *rows, int32_t count, CreateFormatFunction createFormat);
