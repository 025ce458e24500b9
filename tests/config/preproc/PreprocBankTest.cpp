// The preprocessor over banks: the file view takes a path from the bank that owns it before
// the disk, and a bank's own preprocessing never falls back to the disk.
#include "config/preproc/CPreprocessorFunctions.h"
#include "config/preproc/FilePreprocessor.h"

#include "tests/config/preproc/PreprocTestSupport.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using PreprocBankTest = BankFixture;

TEST_F(PreprocBankTest, FileViewTakesTheBankFirst)
{
  WriteBytes("addons/data.pbo", BankBytes::Build({{"main.cpp", "#include \"inc.h\"\nA"}, {"inc.h", "#define A from_bank"}}));
  WriteBytes("cfg/main.cpp", "from disk");
  FilePatchingAllowed = false; // otherwise the loose file would replace the entry
  ASSERT_STREQ(OpenBankWithPrefix("addons\\data", "cfg\\").Text(), "cfg\\");
  CaptureAppFrame frame;
  FilePreprocessor preprocessor;
  QOStrStream out;
  EXPECT_TRUE(preprocessor.Process(&out, "cfg\\main.cpp"));
  EXPECT_EQ(OutputText(out), "\nfrom_bank");
  EXPECT_TRUE(frame.Fatals().empty());
}

TEST_F(PreprocBankTest, BankPreprocessingNeverReadsTheDisk)
{
  WriteBytes("inc.h", "#define A from_disk");
  WriteBytes("mission.pbo", BankBytes::Build({{"description.ext", "#include \"inc.h\"\nA"}, {"other.ext", "B"}}));
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("mission"));
  CPreprocessorFunctions service;

  CaptureAppFrame frame;
  QOStrStream out;
  EXPECT_FALSE(service.PreprocessBank(out, bank.GetRef(), "description.ext", PreprocessParams()));
  EXPECT_EQ(frame.Fatals(), (std::vector<std::string>{
                                "Include file inc.h not found.",
                                "Preprocessor failed on file description.ext - error 1 (source description.ext, line 1).",
                            }));
  QOStrStream other;
  EXPECT_TRUE(service.PreprocessBank(other, bank.GetRef(), "other.ext", PreprocessParams()));
  EXPECT_EQ(OutputText(other), "B");
}

} // namespace
