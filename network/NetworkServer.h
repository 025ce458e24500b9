// The dedicated server's creation and the process-id file it writes; the shut-down deletes
// that file and releases the server's shared registry.
// Least form: creation initializes the network manager, reads "password" and "maxPlayers"
// from the server config, has the manager create the server component and the in-process
// client, prints its line and writes the process-id file.
#pragma once

#include "core/RefString.h"

#include <cstdint>

class ParamFile;

// Creates the dedicated server with the server config file configName ("maxPlayers" plus
// one transport places, 65 without the key): prints "Vexa 2 Console version 1.10 : port
// %d - %s" with the transport server's port and "Sockets", writes the process id to the
// file of the option "pid=" (when given) and answers true once the server component
// exists; otherwise prints "Server creation failed : %d" with the port and answers false.
bool CreateDedicatedServer(const RefString &configName);
// Parses the server config file path into config, emptied first. No path, a missing file or
// one that is no readable regular file leaves it empty (with report, a warning names the
// file and the reason); a file that does not parse is reported by the parser with its name
// and line and leaves it empty too, so every key keeps its default.
void ParseServerConfig(ParamFile &config, const RefString &path, bool report);
// The session keys creation reads from the parsed server config: "password" (empty when
// absent) and the transport's places, "maxPlayers" plus one for the server's own client
// (65 when absent).
void ReadServerSessionKeys(const ParamFile &config, RefString &password, int32_t &transportPlayers);
// Whether creation wrote the process-id file.
bool IsProcessIdFileWritten();
// Deletes the process-id file when creation wrote it.
void DeleteProcessIdFile();
// Releases the server's shared registry at shut-down.
void ReleaseServerRegistry();
