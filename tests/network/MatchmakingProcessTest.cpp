// The server program without a matchmaking kit: with "reportingIP" unset and with
// "noreport" it starts, says once that matchmaking is not available, and stops.
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

TEST(MatchmakingProcess, TheNullKitLeavesTheServerRunningWithOneLine)
{
  for (const char *reporting : {"", "reportingIP = \"noreport\";\n", "reportingIP = \"NOREPORT\";\n"})
  {
    SCOPED_TRACE(reporting);
    TempFolder folder;
    std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".",
                          std::filesystem::copy_options::recursive);
    std::ofstream("matchmaking.cfg") << "hostname = \"Matchmaking\";\nmaxPlayers = 4;\n" << reporting;
    int32_t port = FreeUdpPort();
    ServerProcess server({"-mod=Sample", "-config=matchmaking.cfg", "-port=" + std::to_string(port)});
    ASSERT_GT(server.Pid(), 0);
    EXPECT_EQ(server.StopOnceListening(port), 0) << server.Stdout() << server.Stderr();
    const std::string output = server.Stdout() + server.Stderr();
    size_t lines = 0;
    for (size_t at = output.find("Matchmaking is not available"); at != std::string::npos;
         at = output.find("Matchmaking is not available", at + 1))
      lines++;
    EXPECT_EQ(lines, 1u) << output;
  }
}
