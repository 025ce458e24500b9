// The fixed texts of the load and save error codes, and which codes log.
#include "files/LSError.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

namespace
{

TEST(LSError, TextsAndTheCodesThatLog)
{
  const struct
  {
    int32_t code;
    const char *text;
    bool logs;
  } cases[] = {
      {LSOK, "No error", false},
      {LSFileNotFound, "No such file", false},
      {LSBadFile, "Bad file (CRC, ...)", false},
      {LSStructure, "Bad file structure", false},
      {LSUnsupportedFormat, "Unsupported format", false},
      {LSVersionTooNew, "Version is too new", false},
      {LSVersionTooOld, "Version is too old", false},
      {LSNoSuchFile, "No such file", false},
      {LSAccessDenied, "Access denied", false},
      {LSDiskError, "Disk error", false},
      {LSNoEntry, "No entry", false},
      {LSReserved, "Unknown error", true},
      {LSUnknownError, "Unknown error", false},
      {13, "Unknown error", true},
      {-1, "Unknown error", true},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.code);
    CaptureAppFrame capture;
    EXPECT_STREQ(LSErrorText(c.code), c.text);
    EXPECT_EQ(capture.Logs(), c.logs ? std::vector<std::string>{"LSError"} : std::vector<std::string>{});
  }
}

} // namespace
