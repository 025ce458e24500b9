#include "files/LSError.h"

#include "core/AppFrameFunctions.h"

const char *LSErrorText(int32_t code)
{
  static const char *const Texts[] = {
      "No error",           "No such file",       "Bad file (CRC, ...)",
      "Bad file structure", "Unsupported format", "Version is too new",
      "Version is too old", "No such file",       "Access denied",
      "Disk error",         "No entry",
  };
  if (code >= 0 && code < int32_t(sizeof Texts / sizeof Texts[0]))
    return Texts[code];
  if (code != LSUnknownError)
    LogLine("LSError");
  return "Unknown error";
}
