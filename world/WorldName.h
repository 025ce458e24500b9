// The name of the world (the CfgWorlds class) the program starts with, kept in a buffer of
// 79 characters as the start-up, the missions and the saved games use it.
#pragma once

#include <cstdint>

// Characters the world name holds, without its terminating zero.
constexpr int32_t WorldNameLength = 79;

// Sets the world name. A name longer than WorldNameLength is refused with a log line and
// the name becomes empty: a cut name would name another world. True when it was taken.
bool SetWorldName(const char *name);
// The world name; "" until one is set.
const char *GetWorldName();
