// AppendToFile: adds a block of bytes at the end of a file named in the program's path form.
#pragma once

#include <cstdint>

// Appends size bytes of data to the file path (converted to the POSIX form), creating it
// with the mode the umask gives a new file when absent. A negative size or a path too long to hold are refused; a
// failed open or write is logged. True when every byte was written.
bool AppendToFile(const void *data, int32_t size, const char *path);
