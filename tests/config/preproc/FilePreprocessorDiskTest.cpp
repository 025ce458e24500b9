// The front ends over real files: includes found on disk through the file server, wide text
// files, a bank front end that never falls back to the disk, and names that would leave the
// working folder.
#include "config/preproc/BankPreprocessor.h"
#include "config/preproc/FilePreprocessor.h"

#include "tests/config/preproc/PreprocTestSupport.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class FilePreprocessorDiskTest : public BankFixture
{
protected:
  static std::string Run(FilePreprocessor &preprocessor, const char *name, bool expectOk = true)
  {
    QOStrStream out;
    EXPECT_EQ(preprocessor.Process(&out, name), expectOk) << name;
    return OutputText(out);
  }
  CaptureAppFrame _frame;
};

TEST_F(FilePreprocessorDiskTest, IncludesAndEncodingsFromDisk)
{
  WriteBytes("cfg/main.cpp", "#include \"Sub\\Inc.h\"\n#include \"wide.h\"\nA B");
  WriteBytes("cfg/sub/inc.h", "#define A 1");
  static const char wide[] = "\xFF\xFE#\0d\0e\0f\0i\0n\0e\0 \0B\0 \0\xE9\0"; // UTF-16: #define B é
  WriteBytes("cfg/wide.h", std::string(wide, sizeof wide - 1));
  FilePreprocessor preprocessor(true);
  EXPECT_EQ(Run(preprocessor, "CFG\\main.cpp"), "#line 1 \"CFG\\main.cpp\"\n#line 1 \"CFG\\Sub\\Inc.h\"\n"
                                                "#line 1 \"CFG\\main.cpp\"\n\n#line 1 \"CFG\\wide.h\"\n"
                                                "#line 2 \"CFG\\main.cpp\"\n\n1 \xC3\xA9");
  EXPECT_TRUE(_frame.Fatals().empty());
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(FilePreprocessorDiskTest, MissingAndRefusedIncludes)
{
  WriteBytes("cfg/missing.cpp", "#include \"none.h\"\n");
  WriteBytes("cfg/escape.cpp", "#include \"..\\..\\outside.txt\"\n");
  FilePreprocessor missing;
  Run(missing, "cfg\\missing.cpp", false);
  EXPECT_EQ(_frame.Fatals(), std::vector<std::string>{"Include file cfg\\none.h not found."});
  _frame.Clear();
  FilePreprocessor escape;
  Run(escape, "cfg\\escape.cpp", false);
  EXPECT_TRUE(_frame.Fatals().empty());
  ASSERT_FALSE(_frame.Reports().empty());
  EXPECT_NE(_frame.Reports()[0].find("refused"), std::string::npos) << _frame.Reports()[0];
}

TEST_F(FilePreprocessorDiskTest, BankPreprocessorNeverReadsTheDisk)
{
  WriteBytes("cfg/inc.h", "#define A 1");
  MemoryBank bank(Sources{{"cfg\\main.cpp", "#include \"inc.h\"\nA"}});
  BankPreprocessor preprocessor(&bank);
  Run(preprocessor, "cfg\\main.cpp", false);
  EXPECT_EQ(_frame.Fatals(), std::vector<std::string>{"Include file cfg\\inc.h not found."});
  // The same include is found on disk by the file front end.
  _frame.Clear();
  WriteBytes("cfg/main.cpp", "#include \"inc.h\"\nA");
  FilePreprocessor files;
  EXPECT_EQ(Run(files, "cfg\\main.cpp"), "\n1");
  EXPECT_TRUE(_frame.Fatals().empty());
}

} // namespace
