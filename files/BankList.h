// The open banks and the switches of file lookup: whether lookups search the open banks
// before the disk, and whether loose files on disk may stand in for bank entries.
// Stand-in: the switches exist; no bank is opened or searched yet.
#pragma once

#include <atomic>

// Whether file-exists and open operations search the open banks before the disk; false at
// start, set by the start-up before the first bank is opened.
extern std::atomic<bool> UseBanks;
// Whether loose files on disk may stand in for bank entries; true at start, cleared by the
// option "noFilePatching".
extern std::atomic<bool> FilePatchingAllowed;

// Releases every open bank and empties the list of open banks.
void ClearOpenBanks();
