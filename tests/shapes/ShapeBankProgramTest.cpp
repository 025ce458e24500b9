// The whole program with the shape bank: the server runs on the sample content (its world's
// models shared through the bank), and at SIGINT it clears the bank and ends cleanly, with
// nothing left for the leak check.
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UdpPorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace ShapeBankProgramTestFile
{

TEST(ShapeBankProgram, AtSigintTheBankIsClearedAndTheServerEndsCleanly)
{
  TempFolder folder;
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
  int port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-config=server.cfg", "-port=" + std::to_string(port)});
  ASSERT_GT(server.Pid(), 0);
  // Listening first, then a couple of seconds of frames before the interrupt.
  ASSERT_TRUE(server.WaitForOutput("Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n"))
      << server.Stdout() << server.Stderr();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(server.StopOnceListening(port), 0) << server.Stdout() << server.Stderr();
  std::string err = server.Stderr();
  EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
  EXPECT_EQ(err.find("AddressSanitizer"), std::string::npos) << err;
}

} // namespace ShapeBankProgramTestFile
