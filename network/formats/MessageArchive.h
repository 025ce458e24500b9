// Message data objects in archives: the saved form of the selected data classes ("type",
// then the class "MsgBody" with their members), byte arrays as arrays of signed byte
// numbers, embedded data objects as classes of their own, and the creation of a saved
// message from its "type".
#pragma once

#include "network/formats/NetworkMessage.h"

#include <cstdint>

class ParamArchive;

// Saving: writes "type" with the message's type (from version 1 on). Opens "MsgBody" into
// body (created when saving, looked up when loading); false when it is not there.
bool OpenMessageBody(ParamArchive &archive, NetworkMessage &message, ParamArchive &body);

// Bytes as an array entry of signed byte numbers, written only when not empty; loading
// reads the array (empty when absent).
int32_t SerializeMessageBytes(ParamArchive &archive, const char *name, RawBytes &bytes, int32_t minVersion);
// Integers as an array entry, the same way.
int32_t SerializeMessageInts(ParamArchive &archive, const char *name, IntArray &numbers, int32_t minVersion);

// A NetworkId as the class name holding "creator" and "id" (each written only when not 0;
// missing ones load as 0). Nothing is saved for no object (creator 0) or a static map
// object (creator 1), and nothing is done in the archives of versions 0x10000 to 0x1FFFF;
// loading without the class leaves id as it is.
int32_t SerializeMessageNetworkId(ParamArchive &archive, const char *name, NetworkId &id, int32_t minVersion);

// An embedded data object as the class name holding its own "type" and "MsgBody". Loading
// makes it from the saved "type", accepted only when that equals embeddedType (otherwise
// dropped with a log line); a missing class leaves the member none.
int32_t SerializeNestedMessage(ParamArchive &archive, const char *name, Ref<NetworkMessage> &member,
                               int32_t embeddedType, int32_t minVersion);

// A saved message: reads "type", creates the data object of that type and lets it load
// itself. None when "type" is missing or names no data class (logged).
Ref<NetworkMessage> LoadSavedNetworkMessage(ParamArchive &archive);
