// Where a file a player uploads to the server lands: the upload's name resolved into the
// server's folders, and the check that it lies in the uploader's own folder and nowhere else.
#pragma once

#include "core/RefString.h"

#include <cstddef>

// Resolves name (length bytes, as an upload sends it) the way the server places uploads: a
// leading "$" and the character after it are dropped, a leading "#" becomes the session's
// folder tmpDir, any other name stays as it is. The resolved name must lie in the
// uploader's own folder, tmpDir + "\players\" + safeName + "\": its first parts equal
// those of the folder (ASCII case ignored) and at least one part follows; and the whole
// must be a safe transfer name (IsSafeTransferName: no "..", ":", "/", control byte, empty
// part or leading separator anywhere). True with relative set to the parts below the
// uploader's folder; false (relative emptied) otherwise.
bool ResolveUploadPath(const char *name, size_t length, const char *tmpDir, const char *safeName,
                       RefString &relative);
