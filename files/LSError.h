// The load and save error codes that every loader and writer stores (never raises), and
// their fixed texts for messages.
#pragma once

#include <cstdint>

// A load or save result. Code 12 is also what the streams set for a source that could not
// be opened, a short write and a failed close.
enum LSError : int32_t
{
  LSOK = 0,                // "No error"
  LSFileNotFound = 1,      // "No such file"
  LSBadFile = 2,           // "Bad file (CRC, ...)"
  LSStructure = 3,         // "Bad file structure"
  LSUnsupportedFormat = 4, // "Unsupported format"
  LSVersionTooNew = 5,     // "Version is too new"
  LSVersionTooOld = 6,     // "Version is too old"
  LSNoSuchFile = 7,        // "No such file"
  LSAccessDenied = 8,      // "Access denied"
  LSDiskError = 9,         // "Disk error"
  LSNoEntry = 10,          // "No entry"
  LSReserved = 11,         // no text of its own: "Unknown error", logged as unexpected
  LSUnknownError = 12,     // "Unknown error"
};

// The text of a code. Code 11 and codes outside 0..12 log "LSError" and answer
// "Unknown error"; code 12 answers "Unknown error" without a log line.
const char *LSErrorText(int32_t code);
