// Entry of the dedicated server: answers the version option, applies the options the
// file system needs, and otherwise keeps a paced loop until SIGINT. The full start-up
// sequence replaces this body.
#include "app/CommandLine.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <thread>

namespace
{

const char *const AppVersionText = "1.10";
const int AppBuildNumber = 80666;

std::atomic<bool> StopRequested{false};

void OnSigInt(int) { StopRequested = true; }

// "-version" behind a leading '-' or '/', so "--version" and "/-version" both match.
bool IsVersionOption(const char *arg)
{
  if (arg[0] != '-' && arg[0] != '/')
    return false;
  return strncasecmp(arg + 1, "-version", 8) == 0;
}

} // namespace

int main(int argc, char **argv)
{
  for (int i = 1; i < argc; i++)
  {
    if (IsVersionOption(argv[i]))
    {
      std::printf("Vexa Linux Server, ver. %s.%d\n", AppVersionText, AppBuildNumber);
      return 0;
    }
  }
  // Pass 1 then pass 2 over every token: the mod list, then file patching.
  for (int i = 1; i < argc; i++)
    ParseEarlyOption(argv[i], argv[i] + std::strlen(argv[i]));
  for (int i = 1; i < argc; i++)
    ParseConfigOption(argv[i], argv[i] + std::strlen(argv[i]));
  std::signal(SIGINT, OnSigInt);
  std::fprintf(stderr, "Vexa Linux Server %s.%d started; press Ctrl+C to stop\n", AppVersionText, AppBuildNumber);
  while (!StopRequested)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 0;
}
