// The game's answers to the file server's read errors.
#include "app/FileServerGameFunctions.h"

#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(FileServerGameFunctions, ReadErrorsAreReportedAndTheFatalOneEndsWithTheDiscText)
{
  ClearStringtables();
  GetStringtable().AddTable(RefString("Global"), 0)->AddItem(RefString("STR_DAMAGED_DISC"), RefString("Disc 100% damaged %s"));
  RegisterBuiltinStringIds();
  {
    CaptureAppFrame capture;
    GFileServerGameFunctions->OnReadError(0x20, "dta\\core.pbo", false);
    EXPECT_EQ(capture.Reports(), std::vector<std::string>{"Error 20 reading file 'dta\\core.pbo'"});
    EXPECT_TRUE(capture.Fatals().empty());
  }
  {
    CaptureAppFrame capture;
    GFileServerGameFunctions->OnReadError(-1, "a%sb", true);
    EXPECT_EQ(capture.Reports(), std::vector<std::string>{"Error ffffffff reading file 'a%sb'"});
    // The localized text is shown as it is, never used as a format.
    EXPECT_EQ(capture.Fatals(), std::vector<std::string>{"Disc 100% damaged %s"});
  }
  ClearStringtables();
  RegisterBuiltinStringIds(); // no "Global" table: the ids are -1 again
  {
    CaptureAppFrame capture;
    GFileServerGameFunctions->OnReadError(1, "x", true);
    EXPECT_EQ(capture.Fatals(), std::vector<std::string>{""});
  }
}

} // namespace
