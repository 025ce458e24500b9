// The start-up hook list: ascending priority, later registration first among equals, null
// callbacks skipped.
#include "network/StartupHook.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Order;
void HookA() { Order += "a"; }
void HookB() { Order += "b"; }
void HookC() { Order += "c"; }
void HookD() { Order += "d"; }

TEST(StartupHook, RunsInAscendingPriorityLaterFirstAmongEquals)
{
  StartupHook four{nullptr, nullptr, 4, HookA};
  StartupHook one{nullptr, nullptr, 1, HookB};
  StartupHook two{nullptr, nullptr, 2, HookC};
  StartupHook twoLater{nullptr, nullptr, 2, HookD};
  StartupHook none{nullptr, nullptr, 3, nullptr};
  for (StartupHook *hook : {&four, &one, &two, &twoLater, &none})
    RegisterStartupHook(hook);
  Order.clear();
  RunStartupHooks();
  EXPECT_EQ(Order, "bdca");
  RunStartupHooks();
  EXPECT_EQ(Order, "bdcabdca");
  // Registering again moves a hook; unregistered hooks no longer run.
  one._priority = 5;
  RegisterStartupHook(&one);
  UnregisterStartupHook(&four);
  UnregisterStartupHook(&four);
  Order.clear();
  RunStartupHooks();
  EXPECT_EQ(Order, "dcb");
  for (StartupHook *hook : {&one, &two, &twoLater, &none})
    UnregisterStartupHook(hook);
}

} // namespace
