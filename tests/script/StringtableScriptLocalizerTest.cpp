// The string tables behind the script state's localized texts, once installed.
#include "script/StringtableScriptLocalizer.h"

#include "config/stringtable/Stringtable.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(StringtableScriptLocalizer, ScriptTextsComeFromTheTables)
{
  CaptureAppFrame frame;
  StringtableSection *table = GetStringtable().AddTable(RefString("Global"), 0);
  table->AddItem(RefString("STR_EVAL_TYPEANY"), RefString("Anything"));
  EXPECT_STREQ(LocalizeScriptText("STR_EVAL_TYPEANY").Text(), "STR_EVAL_TYPEANY"); // not installed yet

  InstallStringtableScriptLocalizer();
  EXPECT_STREQ(LocalizeScriptText("str_eval_typeany").Text(), "Anything");
  EXPECT_STREQ(LocalizeScriptText("STR_EVAL_NONE").Text(), "");
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"String STR_EVAL_NONE not found"});

  SetScriptLocalizer(nullptr);
  ClearStringtables();
}

} // namespace
