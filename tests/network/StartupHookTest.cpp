// The start-up hook list: records run in ascending priority, the last registered first among
// equals; records move when registered again and leave when destroyed; the built-in string
// identifiers register through their hook.
#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "network/BuiltinStringIdsHook.h"
#include "network/StartupHook.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Ran;
void RunA() { Ran += "a"; }
void RunB() { Ran += "b"; }
void RunC() { Ran += "c"; }
void RunD() { Ran += "d"; }
void RunE() { Ran += "e"; }

TEST(StartupHook, HooksRunByPriorityTheLastRegisteredFirstAmongEquals)
{
  StartupHook a(2, RunA), b(1, RunB), c(2, RunC), d(0, RunD);
  RegisterStartupHook(&a);
  RegisterStartupHook(&b);
  RegisterStartupHook(&c);
  RegisterStartupHook(&d);
  {
    StartupHook e(1, RunE);
    RegisterStartupHook(&e);
    Ran.clear();
    RunStartupHooks();
    EXPECT_EQ(Ran, "debca");
  }
  // e left the list with its end; a registered again moves before c.
  RegisterStartupHook(&a);
  UnregisterStartupHook(&d);
  UnregisterStartupHook(&d);
  Ran.clear();
  RunStartupHooks();
  EXPECT_EQ(Ran, "bac");
  // A record without a callback is skipped; running again runs every callback again.
  StartupHook empty(1, nullptr);
  RegisterStartupHook(&empty);
  Ran.clear();
  RunStartupHooks();
  RunStartupHooks();
  EXPECT_EQ(Ran, "bacbac");
}

TEST(StartupHook, BuiltinStringIdsRegisterThroughTheirHook)
{
  CaptureAppFrame frame;
  ClearStringtables();
  AddTestString("Global", "STR_HASH_WRONG", "Wrong hash");
  InstallBuiltinStringIdsHook();
  InstallBuiltinStringIdsHook();
  RunStartupHooks();
  EXPECT_EQ(BuiltinStringIds[IDS_SUNDAY], 0);
  EXPECT_EQ(BuiltinStringIds[IDS_COUNT - 1], IDS_COUNT - 1);
  EXPECT_STREQ(LocalizeStringId(BuiltinStringIds[IDS_HASH_WRONG]).Text(), "Wrong hash");
  ClearStringtables();
}

} // namespace
