// Texture names as written and as loaded: a texture named with the extension ".tga" or
// ".png" loads as ".paa". Beside it the replaceable hook that would build a missing file on
// request; the only hook there is cannot make files.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// The name of the texture to load for name: when the extension of its file-name part (after
// the last backslash, or after a drive prefix "x:") is exactly ".tga" or ".png", the same
// name ending in ".paa"; otherwise name itself, not copied.
RefString ConvertedTextureName(const RefString &name);

// The hook that makes a missing file. The default refuses every request.
class FileMakeFunctions
{
public:
  virtual ~FileMakeFunctions() = default;
  // Makes the file name; -1 when it was not made. The default writes the level-3 warning
  // "Make not available (requested by '%s')" and answers -1.
  virtual int32_t Make(const char *name);
};

// The active hook: the default one unless another was installed at start-up.
FileMakeFunctions *GetFileMakeFunctions();
// Installs a hook (null restores the default); set once during start-up.
void SetFileMakeFunctions(FileMakeFunctions *functions);
