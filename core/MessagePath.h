// Paths inside messages with a fixed room (the fatal error message): a long path is
// shortened from its front, so that the reason around it and the file name stay whole.
#pragma once

#include <cstddef>

// Characters a fatal error message holds; FatalErrorMessage cuts a longer one.
constexpr size_t FatalMessageRoom = 254;

// A path of at most room characters is copied whole, a longer one as "..." and its last
// room - 3 characters. Writes at most size - 1 characters and the NUL into buffer and
// returns it; a null path gives "".
const char *PathForMessage(char *buffer, size_t size, const char *path, size_t room);
