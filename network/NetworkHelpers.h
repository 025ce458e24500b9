// Small routines the network code shares: the folders of temporary and downloaded files,
// the local player's name, the size of a file on disk, the version check of a session found
// by a search, and the body of a background download.
#pragma once

#include "core/RefString.h"

#include <cstddef>
#include <cstdint>

struct SessionInfo;

// The client's own temporary folder, "tmp" (relative to the working folder): emptied when
// the client component is created, deleted with its contents when it is destroyed.
RefString GetClientTmpFolder();
// The session's folder of downloaded files, "Tmp" and the port (empty until a component's
// transport started); relative to the working folder.
RefString GetNetworkTmpDir();
// Sets the session's folder to "Tmp%d" with port (each component when its transport starts).
void SetNetworkTmpDir(int32_t port);

// Whether a file name that arrived over the network may name a file below a receiver's
// folder: a safe content path (IsSafeContentPath) whose parts are separated by backslashes
// only, with no empty, "." or ".." part, no colon and no control character anywhere.
bool IsSafeTransferName(const char *name, size_t length);

// The local player's name: the client component's player name when a client exists, else
// the "name=" option (also when that is empty).
RefString GetLocalPlayerName();

// The size in bytes of the file at path (program form: backslashes and any letter case) on
// disk, clamped to 2147483647; 2147483647 when it has no status. Unlike the bank-aware
// size of files/, banks are not searched.
int32_t GetFileSize(const RefString &path);

// The version this program reports: 1.10.
constexpr int32_t NetworkProgramVersion = 110;

