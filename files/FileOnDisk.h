// Small helpers for files on disk (exists, time, delete, permissions, copy), the creation
// of the folders of a path, and the prefix comparison the bank list matches names with.
// Names are in the program's form and go through the file server or the path conversion.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// Whether the file server can open a read handle for name. A name that failed to open
// stays missing until its handle is flushed (QOFStream::Open does that; other code that
// creates a file outside the streams calls QIFileServerFunctions::FlushReadHandle).
bool FileExistsOnDisk(const char *name);
// The modification time of the file in seconds, 0 when it cannot be opened.
uint32_t FileTimeOnDisk(const char *name);
// Drops the file server's handle of the file, makes it writable and removes it; true
// when it was removed.
bool DeleteFileOnDisk(const char *name);
// DeleteFileOnDisk when the file exists; true when it does not.
bool DeleteFileIfExists(const char *name);
// Whether the file's owner may not write it; false when its status cannot be read.
bool FileIsReadOnly(const char *name);
// Whether the process may read and write path (used as it is, without conversion).
bool FileAccessibleRW(const char *path);
// The size of an open file in bytes, -1 on failure.
int64_t FileSizeOfHandle(int descriptor);
// Copies source to target unless the names are equal ignoring ASCII case. The copy is
// written beside the target and renamed over it when complete, and it keeps the source's
// modification time; the file server's handle of the target is dropped first. Failures
// are not reported.
void CopyFile(const char *source, const char *target);
// Creates the folders that a path in the program's form (backslashes) needs, not the last
// component; a drive part ("D:") stays with the first folder. Failures are ignored.
void CreatePathDirectories(const RefString &path);
// 0 when text begins with prefix, comparing ASCII letters without regard to case; else 1.
// An empty prefix matches.
int StrPrefixICmp(const char *text, const char *prefix);
