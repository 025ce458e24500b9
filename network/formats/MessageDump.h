// Message dumps: one message data object written item by item, recursively through its
// embedded objects, as report lines, for the diagnosis of a message that broke the game
// state.
#pragma once

#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

class NetworkComponent;

// Writes "<indent>id (time = %.3f)" and, from level 3 on, one or more lines per item of
// format (embedded objects by the format of their type that component gives, one more tab
// of indent per level, at most MaxMessageNesting deep). An item without a member shows its
// default; an unknown data type gives "Bad data type %d" and the dump goes on.
void DumpMessage(NetworkComponent &component, const NetworkMessage &message, const NetworkMessageFormatBase &format,
                 int32_t level, const char *indent);
