// Looking up script files by name: the mission's folder first, then "scripts\", and names
// that could leave those folders refused.
#include "ui/FindScript.h"

#include "ui/MissionFolder.h"

#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class FindScriptTest : public BankFixture
{
protected:
  void TearDown() override
  {
    ForgetCurrentMissionFolder();
    BankFixture::TearDown();
  }
  CaptureAppFrame _frame;
};

} // namespace

TEST_F(FindScriptTest, FindsInTheMissionFolderThenUnderScriptsAndRefusesUnsafeNames)
{
  WriteBytes("missions\\m1\\both.sqs", "a");
  WriteBytes("scripts\\both.sqs", "b");
  WriteBytes("scripts\\sub\\only.sqs", "c");
  WriteBytes("secret.sqs", "d");
  SetMissionDirectory(false, "missions\\m1", false);
  struct Case
  {
    const char *name;
    const char *path;   // "" when refused or not found
    const char *report; // "" when none
  } cases[] = {
      {"both.sqs", "missions\\m1\\both.sqs", ""},
      {"sub\\only.sqs", "scripts\\sub\\only.sqs", ""},
      {"nothere.sqs", "", "Script nothere.sqs not found"},
      {"..\\secret.sqs", "", "Invalid path (only relative paths supported): '..\\secret.sqs'"},
      {"sub/../../secret.sqs", "", "Invalid path (only relative paths supported): 'sub/../../secret.sqs'"},
      {"\\secret.sqs", "", "Invalid path (only relative paths supported): '\\secret.sqs'"},
      {"c:secret.sqs", "", "Invalid path (only relative paths supported): 'c:secret.sqs'"},
      {"", "", "Invalid path (only relative paths supported): ''"},
  };
  for (const Case &c : cases)
  {
    _frame.Clear();
    EXPECT_EQ(std::string(FindScript(c.name).Text()), c.path) << c.name;
    std::vector<std::string> expected;
    if (*c.report)
      expected.push_back(c.report);
    EXPECT_EQ(_frame.Reports(), expected) << c.name;
  }
  ForgetCurrentMissionFolder();
  EXPECT_EQ(std::string(FindScript("both.sqs").Text()), "scripts\\both.sqs");
}
