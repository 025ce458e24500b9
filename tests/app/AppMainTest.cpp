// The start-up's joined command line.
#include "app/AppMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(AppMain, JoinCommandLineGrowsWithTheArguments)
{
  std::string big(20000, 'q');
  const struct
  {
    std::vector<std::string> args;
    std::string joined; // with its two closing NUL bytes
  } cases[] = {
      {{}, std::string("\0\0", 2)},
      {{"a"}, std::string("a \0\0", 4)},
      {{"-name=John Smith", "x"}, std::string("-name=John Smith x \0\0", 21)},
      {{big, big}, big + " " + big + " " + std::string("\0\0", 2)},
  };
  for (const auto &c : cases)
  {
    std::vector<std::string> storage{"vexa_server"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char *> argv;
    for (std::string &arg : storage)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    AutoArray<char> joined = JoinCommandLine(int(storage.size()), argv.data());
    EXPECT_EQ(std::string(joined.Data(), size_t(joined.Size())), c.joined);
  }
}

} // namespace
