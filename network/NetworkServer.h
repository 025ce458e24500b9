// The dedicated server's creation and the process-id file it writes; the shut-down deletes
// that file and releases the server's shared registry.
// Least form: creation initializes the network manager, reads "password" and "maxPlayers"
// from the server config, has the manager create the server component and the in-process
// client, prints its line and writes the process-id file.
#pragma once

#include "core/RefString.h"

// Creates the dedicated server with the server config file configName ("maxPlayers" plus
// one transport places, 65 without the key): prints "Vexa 2 Console version 1.10 : port
// %d - %s" with the transport server's port and "Sockets", writes the process id to the
// file of the option "pid=" (when given) and answers true once the server component
// exists; otherwise prints "Server creation failed : %d" with the port and answers false.
bool CreateDedicatedServer(const RefString &configName);
// Whether creation wrote the process-id file.
bool IsProcessIdFileWritten();
// Deletes the process-id file when creation wrote it.
void DeleteProcessIdFile();
// Releases the server's shared registry at shut-down.
void ReleaseServerRegistry();
