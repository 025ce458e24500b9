// Whole-program checks of the server executable started as a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

std::string RunServer(const std::string &args, int &status)
{
  std::string command = std::string(VEXA_BINARY_DIR) + "/vexa_server " + args + " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  std::string out;
  if (!pipe)
  {
    status = -1;
    return out;
  }
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
    out.append(buffer, n);
  status = pclose(pipe);
  return out;
}

TEST(ServerMain, VersionOptionPrintsVersionAndExits)
{
  for (const char *form : {"--version", "/-version", "--VERSION"})
  {
    int status = 0;
    EXPECT_EQ(RunServer(form, status), "Vexa Linux Server, ver. 1.10.80666\n") << form;
    EXPECT_EQ(status, 0) << form;
  }
}

} // namespace
