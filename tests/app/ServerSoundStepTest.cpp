// The server on the sample content runs the world's sound step every frame over the stub
// back end: the stubs log once, so standard error does not grow with the frames, and the
// shut-down report counts the listener placed in every frame.
#include "config/preproc/CPreprocessorFunctions.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

// The count of the shut-down line "OAL API function <name> was called <n> times", or 0.
unsigned long StubCalls(const std::string &err, const std::string &name)
{
  std::string line = "OAL API function " + name + " was called ";
  size_t at = err.find(line);
  return at == std::string::npos ? 0 : std::strtoul(err.c_str() + at + line.size(), nullptr, 10);
}

TEST(ServerSoundStepTest, StandardErrorDoesNotGrowWithTheFrames)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
  int port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-config=server.cfg", "-port=" + std::to_string(port)});
  ASSERT_GT(server.Pid(), 0);
  ASSERT_TRUE(server.WaitForOutput("Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n"))
      << server.Stderr();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  size_t early = server.Stderr().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  size_t late = server.Stderr().size();
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  std::string err = server.Stderr();
  EXPECT_EQ(late, early) << err.substr(early);
  // The server's world does not simulate before a game session runs, so the listener is
  // placed only while the sound system starts; the per-frame placement is checked with a
  // simulating world in the world tests.
  EXPECT_LE(StubCalls(err, "alListener3f"), 2u) << err;
}

} // namespace
