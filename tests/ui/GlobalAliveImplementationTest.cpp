// The keep-alive object: callbacks run in registration order, once each, and the
// installed object receives every keep-alive call.
#include "core/GlobalAliveInterface.h"
#include "ui/GlobalAliveImplementation.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Calls;

void A() { Calls += 'a'; }
void B() { Calls += 'b'; }
void C() { Calls += 'c'; }
// Unregisters itself and registers C while a pass runs.
void SelfRemoving()
{
  Calls += 's';
  GlobalAliveRemoveCallback(SelfRemoving);
  GlobalAliveAddCallback(C);
}

TEST(GlobalAliveImplementation, CallbacksRunInOrderOnce)
{
  GlobalAliveAddCallback(A); // the neutral default ignores it
  GlobalAlive();

  GlobalAliveImplementation alive;
  GlobalAliveInterface *previous = SetGlobalAliveInterface(&alive);
  Calls.clear();
  GlobalAliveAddCallback(B);
  GlobalAliveAddCallback(A);
  GlobalAliveAddCallback(B); // already there
  GlobalAlive();
  EXPECT_EQ(Calls, "ba");

  Calls.clear();
  GlobalAliveRemoveCallback(B);
  GlobalAliveRemoveCallback(C); // absent
  GlobalAliveAddCallback(SelfRemoving);
  GlobalAliveAddCallback(B);
  // a, s (removes itself and adds c; b moves into its place and waits for the next
  // pass), c; then a, b, c. Nothing runs twice and nothing reads past the array.
  GlobalAlive();
  GlobalAlive();
  EXPECT_EQ(Calls, "ascabc");

  SetGlobalAliveInterface(previous);
  Calls.clear();
  GlobalAlive();
  EXPECT_EQ(Calls, "");
  EXPECT_EQ(SetGlobalAliveInterface(nullptr), previous); // null restores the default
}

} // namespace
