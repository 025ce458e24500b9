// Whole-program checks of the server executable, started as a child process in an empty
// temporary folder: the start-up on nothing, SIGINT, the process-id file, the options that
// end the program at once, and bad input.
#include "tests/support/PackedBank.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{

// Runs the server to its end and answers its exit status.
int RunToEnd(const std::vector<std::string> &args, std::string &out, std::string &err)
{
  ServerProcess server(args);
  int status = server.Wait();
  out = server.Stdout();
  err = server.Stderr();
  return status;
}

bool EndsWith(const std::string &text, const std::string &tail)
{
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ServerMain, StartsOnNothingLoopsAndStopsOnSigint)
{
  TempFolder folder;
  ServerProcess server({"-pid=server.pid"});
  ASSERT_GT(server.Pid(), 0);
  ASSERT_TRUE(server.WaitForFile("server.pid"));
  EXPECT_EQ(ReadFile("server.pid"), std::to_string(server.Pid()) + "\n");
  // Let it run a few paced frames, then stop it the way an operator does.
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_FALSE(Exists("server.pid"));

  std::string out = server.Stdout();
  std::string err = server.Stderr();
  // No product information: every key logs its "No entry" line; the first is also shown.
  for (const char *key : {"profilePathDefault", "profilePathCommon", "extensionSave", "extensionProfile",
                          "extensionWizardMission", "extensionAddon"})
    EXPECT_NE(err.find(std::string("Warning Message: No entry '.") + key + "'."), std::string::npos) << key;
  EXPECT_NE(out.find("No entry '.profilePathDefault'.\n"), std::string::npos);
  // The helper gave the server a free port of its own.
  EXPECT_NE(out.find("Vexa 2 Console version 1.10 : port "), std::string::npos);
  EXPECT_NE(out.find(" - Sockets\n"), std::string::npos);
  // Without string tables the finished line is the time alone: "hh:mm:ss \n".
  ASSERT_GE(out.size(), 10u);
  std::string last = out.substr(out.size() - 10);
  EXPECT_TRUE(last[2] == ':' && last[5] == ':' && last[8] == ' ' && last[9] == '\n') << out;
}

TEST(ServerMain, SigtermStopsTheServerAsSigintDoes)
{
  // Service managers and containers stop a server with SIGTERM: the same shut-down runs,
  // the process-id file goes and the last line is the finished line.
  for (int signal : {SIGINT, SIGTERM})
  {
    TempFolder folder;
    ServerProcess server({"-pid=server.pid"});
    ASSERT_TRUE(server.WaitForFile("server.pid")) << signal;
    ASSERT_TRUE(server.WaitForSignalHandler(signal)) << signal;
    kill(server.Pid(), signal);
    EXPECT_EQ(server.Wait(), 0) << signal;
    EXPECT_FALSE(Exists("server.pid")) << signal;
    std::string out = server.Stdout();
    ASSERT_GE(out.size(), 10u);
    std::string last = out.substr(out.size() - 10);
    EXPECT_TRUE(last[2] == ':' && last[5] == ':' && last[8] == ' ' && last[9] == '\n') << out;
  }
}

TEST(ServerMain, AStopSignalDuringTheStartUpEndsItAtOnce)
{
  // The parameter file is a named pipe that nobody writes: the start-up waits on it, and
  // only a signal that ends the process at once gets it back.
  for (int signal : {SIGINT, SIGTERM})
  {
    TempFolder folder;
    ASSERT_EQ(mkfifo("vexa2.par", 0600), 0);
    ServerProcess server({"-pid=server.pid"});
    ASSERT_TRUE(server.WaitForOutput("No entry '.profilePathDefault'.")) << signal;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(server.Pid(), signal);
    EXPECT_EQ(server.Wait(), -1) << signal;
    EXPECT_EQ(server.EndSignal(), signal);
    EXPECT_FALSE(Exists("server.pid")) << signal;
    EXPECT_EQ(server.Stdout().find("Vexa 2 Console"), std::string::npos) << signal;
  }
}

// How often text occurs in all.
size_t CountInServerOutput(const std::string &all, const std::string &text)
{
  size_t count = 0;
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
    count++;
  return count;
}

TEST(ServerMain, OperatorMistakesGiveOneLineEach)
{
  TempFolder folder;
  // An absolute server config is read as given, capitals and all (its syntax error is
  // reported with its name).
  std::string outside = "/tmp/Vexa-Operator-" + std::to_string(getpid());
  std::filesystem::create_directories(outside);
  std::string config = outside + "/server.cfg";
  std::ofstream(config) << "hostname = \"x\"\nmaxPlayers = 4;\n";
  ServerProcess server({"-config=" + config, "-pid=nodir/server.pid", "-mod=missingmod"});
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  std::filesystem::remove_all(outside);
  std::string err = server.Stderr();
  EXPECT_EQ(CountInServerOutput(err, "File " + config + ", line 2: '.hostname': Missing ';'"), 1u) << err;
  EXPECT_EQ(CountInServerOutput(err, "Cannot write the process id file 'nodir/server.pid': No such file or directory"), 1u)
      << err;
  // The missing mod folder and the missing core config come before the per-key lines.
  size_t mod = err.find("Mod folder 'missingmod' not found: nothing is read from it\n");
  size_t core = err.find("No core config (bin\\config.cpp or bin\\config.bin) in the mod folders 'DQ;missingmod'");
  size_t strings = err.find("Cannot register string");
  ASSERT_NE(mod, std::string::npos) << err;
  ASSERT_NE(core, std::string::npos) << err;
  EXPECT_LT(mod, core);
  EXPECT_LT(core, strings);
  EXPECT_EQ(CountInServerOutput(err, "Mod folder '"), 1u);
  EXPECT_EQ(CountInServerOutput(err, "No core config"), 1u);
}

TEST(ServerMain, AServerConfigThatCannotBeReadIsNamedOnce)
{
  const struct
  {
    const char *name;
    const char *reason;
  } cases[] = {
      {"missing.cfg", "No such file or directory"},
      {"folder", "not a regular file"},
      {"pipe.cfg", "not a regular file"}, // would hold the start-up if it were opened
  };
  for (const auto &c : cases)
  {
    TempFolder folder;
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe.cfg", 0600), 0);
    ServerProcess server({std::string("-config=") + c.name, "-pid=server.pid"});
    ASSERT_TRUE(server.WaitForFile("server.pid")) << c.name;
    ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
    kill(server.Pid(), SIGINT);
    EXPECT_EQ(server.Wait(), 0);
    std::string line = std::string("Cannot read the server config '") + c.name + "': " + c.reason;
    EXPECT_EQ(CountInServerOutput(server.Stderr(), line), 1u) << server.Stderr();
    EXPECT_NE(server.Stdout().find(" - Sockets"), std::string::npos);
  }
}

TEST(ServerMain, VersionAndDoNothingEndAtOnce)
{
  const struct
  {
    const char *option;
    const char *tail; // what standard output ends with
  } cases[] = {
      {"--version", "Vexa Linux Server, ver. 1.10.80666\n"},
      {"/-version", "Vexa Linux Server, ver. 1.10.80666\n"},
      {"--VERSION", "Vexa Linux Server, ver. 1.10.80666\n"},
      {"-donothingatall", "No entry '.profilePathDefault'.\n"},
      {"/DoNothing", "No entry '.profilePathDefault'.\n"},
  };
  for (const auto &c : cases)
  {
    TempFolder folder;
    std::string out, err;
    EXPECT_EQ(RunToEnd({c.option, "-pid=server.pid"}, out, err), 0) << c.option;
    EXPECT_TRUE(EndsWith(out, c.tail)) << c.option << ": " << out;
    EXPECT_EQ(out.find("Vexa 2 Console"), std::string::npos) << c.option;
    EXPECT_FALSE(Exists("server.pid")) << c.option;
  }
}

TEST(ServerMain, BadInputNeverStopsTheStart)
{
  TempFolder folder;
  std::ofstream("Vexa2.par") << "class Arg { x = \"-port=2400; class { ;;; \n";
  std::vector<std::string> args{std::string(20000, 'a'), "-port=abc", "-port=70000", "-unknownOption",
                                "/what=ever", "-version", "-pid=server.pid"};
  for (int i = 0; i < 2000; i++)
    args.push_back("-x" + std::to_string(i));
  args.push_back("\"-name=an unclosed quote"); // runs to the end of the command line
  ServerProcess server(args);
  ASSERT_TRUE(server.WaitForFile("server.pid"));
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  std::string out = server.Stdout();
  std::string err = server.Stderr();
  // Port 2302 may be taken by another server of this machine: then the next of the comb.
  EXPECT_TRUE(out.find("port 2302 - Sockets") != std::string::npos || out.find("port 2314 - Sockets") != std::string::npos)
      << out;
  EXPECT_NE(err.find("Option -port=abc: port out of range 1 to 65535, keeping port 2302"), std::string::npos);
  EXPECT_NE(err.find("Option -port=70000: port out of range 1 to 65535, keeping port 2302"), std::string::npos);
  // The bare token -version is not the version option.
  EXPECT_EQ(out.find("Vexa Linux Server, ver."), std::string::npos);
}

TEST(ServerMain, StartsOnTheBanksOfItsModFolders)
{
  TempFolder folder;
  // The core config lies in the mod's core data bank "bin": its PreloadConfig names a flag
  // that the preload walk reports, so the log shows that the bank was opened and the
  // config read from it.
  PackBank("sample/dta/bin.pbo", {{"config.cpp", "class CfgSample { x = 1; };\nclass PreloadConfig { CfgSample = "
                                                 "\"sample\"; };\n"}});
  PackBank("sample/dta/data.pbo", {{"readme.txt", "sample data"}});
  ServerProcess server({"-mod=sample;missing", "-pid=server.pid"});
  ASSERT_TRUE(server.WaitForFile("server.pid"));
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  std::string err = server.Stderr();
  EXPECT_NE(err.find("Unknown preload flag sample in CfgSample"), std::string::npos) << err;
  EXPECT_EQ(err.find("Cannot open"), std::string::npos) << err;
  EXPECT_NE(server.Stdout().find(" - Sockets"), std::string::npos);
}

TEST(ServerMain, StartsWithItsAddonsMerged)
{
  TempFolder folder;
  // Two addon banks declaring the same addon (reported), b requiring it; the new user
  // profile is written from a's CfgDefaultSettings, changed by b, so it shows both merged.
  PackBank("sample/addons/a.pbo", {{"config.cpp", "class CfgPatches { class SampleA {}; };\n"
                                                  "class CfgDefaultSettings { class UserInfo { headBob = 0.5; }; };\n"}});
  PackBank("sample/addons/b.pbo", {{"config.cpp", "class CfgPatches { class SampleA {}; class SampleB { "
                                                  "requiredAddons[] = {\"samplea\"}; }; };\n"
                                                  "class CfgDefaultSettings { class UserInfo { blood = 0; }; };\n"}});
  ServerProcess server({"-mod=sample", "-pid=server.pid"});
  ASSERT_TRUE(server.WaitForFile("server.pid"));
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  std::string err = server.Stderr();
  // The banks open in the order the folder lists them, so either may come first.
  EXPECT_NE(err.find("Conflicting addon SampleA in '"), std::string::npos) << err;
  std::string profile = ReadFile("users/player/player");
  EXPECT_NE(profile.find("headBob=0.5"), std::string::npos) << profile;
  EXPECT_NE(profile.find("blood=0"), std::string::npos) << profile;
}

TEST(ServerMain, AnUnreadableBankStopsTheStart)
{
  TempFolder folder;
  PackBank("sample/dta/data.pbo", {{"readme.txt", "sample data"}});
  std::filesystem::create_symlink("gone.pbo", "sample/dta/broken.pbo");
  std::string out, err;
  EXPECT_EQ(RunToEnd({"-mod=sample", "-pid=server.pid"}, out, err), 1);
  EXPECT_NE(err.find("Cannot open file 'sample\\dta\\broken.pbo'"), std::string::npos) << err;
  EXPECT_EQ(out.find("Vexa 2 Console"), std::string::npos);
}

} // namespace
