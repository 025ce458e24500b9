// Small services of the application layer that the start-up, the shut-down, the addon
// handling and the network code call: the file-cache limit, creating and releasing the
// engine and the sound system, opening the banks of every mod folder, marking addon banks,
// the checksum of a data file, the local player's identifier, the wait callback of a
// connecting client, the comparison of config folders, and the file server's set-up and stop.
#pragma once

#include "core/RefString.h"

#include <cstdint>

class ParamFile;
struct AddonBankSearch;

// The file-cache limit for a memory limit (bytes): 448 MiB less, at least 64 MiB, at most
// 4 GiB - 1.
uint32_t ComputeFileCacheLimit(int64_t memoryLimit);
// Gives the file server its cache limit from the memory limit and starts it.
void SetFileCacheLimit();
// The cache limit given to the file server (bytes; 0 before SetFileCacheLimit).
uint32_t GetFileCacheLimit();
// Names the file server's two list files, "preload.ini" and "dvd.ini".
void FileServerSetListFiles();
// Drops the file server's cached pages of every open bank.
void FileServerDropBankCaches();
// Stops the file server, clears its caches and stops its worker thread (joined), so no
// file-server thread outlives the shut-down. Reads after it run on the calling thread.
void FileServerStop();

// Creates the engine that draws nothing (stored in GEngine, then initialised: its debug
// font); lets the world release its sounds; replaces the sound system and scene with new
// ones (the OpenAL back end over its stubs) and places the listener; prints the localized
// "STR_DS_SERVER_CREATED" line.
void CreateEngineAndSound();
// Destroys the engine and clears the global pointer.
void ReleaseEngine();
// Opens the banks of every mod folder, last folder first, as the search describes (its
// config folders collected into it).
void OpenAllModBanks(AddonBankSearch &search);
// Between long steps: the keep-alive callbacks (GlobalAlive), then a refresh of the current
// loading-progress block.
void KeepAlive();
// Sets the addon mark of the open bank whose prefix equals bankName exactly; nothing when
// none does.
void MarkAddonBank(const char *bankName);
// The CRC-32 (most significant bit first, polynomial 0x04C11DB7, from 0xFFFFFFFF,
// complemented) of the content of path, read in pieces of 4096 bytes; 0 for a path that
// begins with "\" or "/" or holds ".." or ":", and 0 unless the path is an entry of an open
// bank (a player asks for it: files outside the banks, such as the server config, are never
// read). An empty entry also gives 0.
uint32_t ComputeFileCrc(const char *path);
// The local player's identifier: "999".
RefString GetLocalPlayerId();
// The wait callback of a connecting client: true (keep waiting) unless, at a full check,
// the application's cancel flag is set; a full check happens only when 200 ms have passed
// since the last one (the monotonic tick).
bool ConnectWaitCallback();
// The same at the tick nowMs (milliseconds).
bool ConnectWaitCallbackAt(uint32_t nowMs);
// Compares the folder parts of two config file names (the text before the last "", or a
// leading drive "X:" when there is none, else nothing), ASCII letters folded to lower
// case, the end counting as character 0: the difference of the first differing
// characters, 0 for equal folders.
int CompareConfigFolders(const char *nameA, const char *nameB);
// The same for the file names of two configs.
int CompareConfigFolders(const ParamFile &a, const ParamFile &b);
