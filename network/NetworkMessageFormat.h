// The formats of the network message types: per type, the named and typed items a message
// carries, by which messages are encoded and decoded.
// Stand-in: no format is registered yet.
#pragma once

// Releases the format of every message type (at shut-down).
void ReleaseMessageFormats();
