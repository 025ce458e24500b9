// The dedicated server's creation and the process-id file it writes; the shut-down deletes
// that file and releases the server's shared registry.
// Stand-in: no server or client component is created yet; creation reads the session keys
// of the server config, creates the transport server, prints its line and writes the
// process-id file.
#pragma once

#include "core/RefString.h"

// Creates the server with the server config file configName: prints "Vexa 2 Console
// version 1.10 : port %d - %s" with the transport server's port and "Sockets", writes the process id to the
// file of the option "pid=" (when given) and answers true; on failure prints "Server
// creation failed : %d" with the port and answers false.
bool CreateServer(const RefString &configName);
// Whether creation wrote the process-id file.
bool IsProcessIdFileWritten();
// Deletes the process-id file when creation wrote it.
void DeleteProcessIdFile();
// Releases the server's shared registry at shut-down.
void ReleaseServerRegistry();
