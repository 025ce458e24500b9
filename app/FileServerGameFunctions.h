// The game's answers to the file server: the text shown when a data file cannot be read,
// and the reaction to a read error. One object exists for the whole run, next to the file
// server, reached through GFileServerGameFunctions.
#pragma once

#include "core/RefString.h"

#include <cstdint>

class FileServerGameFunctions
{
public:
  constexpr FileServerGameFunctions() = default;
  virtual ~FileServerGameFunctions() = default;

  // The text of a fatal read error: the localized "STR_DAMAGED_DISC".
  virtual RefString GetReadErrorText();
  // Reports "Error %x reading file '%s'"; when fatal, ends the program with
  // GetReadErrorText (passed as text, never as a format).
  virtual void OnReadError(int32_t code, const char *path, bool fatal);
};

// The callbacks object; never null.
extern FileServerGameFunctions *GFileServerGameFunctions;
