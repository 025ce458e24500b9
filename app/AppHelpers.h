// Small services of the application layer that the start-up and the shut-down call: the
// file-cache limit, creating and releasing the engine and the sound system, opening the
// banks of every mod folder, and the file server's set-up and stop.
// Stand-in: no sound system is created yet.
#pragma once

#include <cstdint>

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
// font) and the sound system.
void CreateEngineAndSound();
// Destroys the engine and clears the global pointer.
void ReleaseEngine();
// Opens the banks of every mod folder, last folder first, as the search describes.
void OpenAllModBanks(const AddonBankSearch &search);
