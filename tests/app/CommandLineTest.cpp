// The options: tokens of the command line, values of class Arg, the three passes and what
// each option stores.
#include "app/CommandLine.h"

#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "core/JobManager.h"
#include "files/ModFolders.h"
#include "files/QFBank.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// One value of the parameter file: in class Arg (empty path) or in a class nested in it.
struct ArgValue
{
  const char *classPath; // "" for Arg itself, else "Outer" or "Outer/Inner"
  const char *name;
  const char *value;
};

// Runs the three passes as the start-up does, from a fresh state.
void RunPasses(const std::vector<ArgValue> &values, const char *commandLine)
{
  ResetOptions();
  SetModList("DQ");
  FilePatchingAllowed = true;
  ParamFile file;
  const ParamEntry *arg = nullptr;
  if (!values.empty())
  {
    ParamClass *argClass = file.AddClass("Arg", true).GetClass();
    for (const ArgValue &value : values)
    {
      ParamClass *target = argClass;
      std::string path = value.classPath;
      while (!path.empty())
      {
        size_t slash = path.find('/');
        std::string name = path.substr(0, slash);
        ParamEntryHandle existing = target->FindEntryNoInheritance(name.c_str());
        target = existing && existing->IsClass() ? existing.GetClassEntry()
                                                 : target->AddClass(name.c_str(), true).GetClass();
        path = slash == std::string::npos ? "" : path.substr(slash + 1);
      }
      target->AddString(value.name, value.value);
    }
    arg = argClass;
  }
  RunOptionPass(arg, commandLine, ParseEarlyOption);
  RunOptionPass(arg, commandLine, ParseConfigOption);
  RunOptionPass(arg, commandLine, ParseOption);
}

std::string Text(const RefString &text) { return text.Text(); }

TEST(CommandLine, OptionTable)
{
  const std::string longBare(600, 'b');
  const std::string longCommandLine = "-name=x " + std::string(20000, 'z') + " -port=2400";
  using Check = std::function<void(const CommandLineOptions &)>;
  const struct
  {
    const char *what;
    std::vector<ArgValue> arg;
    std::string commandLine;
    Check check;
  } cases[] = {
      // Tokenizer.
      {"quoted token keeps its blanks", {}, "\"-name=John Smith\"",
       [](auto &o) { EXPECT_EQ(Text(o._playerName), "John Smith"); }},
      {"unquoted blank splits", {}, "-name=John Smith", [](auto &o) {
         EXPECT_EQ(Text(o._playerName), "John");
         EXPECT_STREQ(o._fileArgument, "Smith");
       }},
      {"unclosed quote runs to the end", {}, "-port=2400 \"-name=Open end  ", [](auto &o) {
         EXPECT_EQ(Text(o._playerName), "Open end  ");
         EXPECT_EQ(o._currentPort, 2400);
       }},
      {"empty quoted token is ignored", {}, "\"\" -port=2400", [](auto &o) {
         EXPECT_EQ(o._currentPort, 2400);
         EXPECT_STREQ(o._fileArgument, "");
       }},
      {"a quote inside a token is a character", {}, "-name=a\"b", [](auto &o) { EXPECT_EQ(Text(o._playerName), "a\"b"); }},
      {"tabs and line ends separate", {}, "\t-port=2400\r\n-window\f", [](auto &o) {
         EXPECT_EQ(o._currentPort, 2400);
         EXPECT_TRUE(o._windowed);
       }},
      // Prefix against flag, letter case, "/" against "-".
      {"prefix needs its =", {}, "-port2400", [](auto &o) { EXPECT_EQ(o._currentPort, 2302); }},
      {"flag matches exactly", {}, "-windowed", [](auto &o) { EXPECT_FALSE(o._windowOption); }},
      {"flag", {}, "-window", [](auto &o) {
         EXPECT_TRUE(o._windowOption);
         EXPECT_TRUE(o._windowed);
       }},
      {"letter case", {}, "-PORT=2400 -NoPause", [](auto &o) {
         EXPECT_EQ(o._currentPort, 2400);
         EXPECT_EQ(o._configuredPort, 2400);
         EXPECT_FALSE(o._pause);
       }},
      {"slash", {}, "/port=2400 /netlog", [](auto &o) {
         EXPECT_EQ(o._currentPort, 2400);
         EXPECT_TRUE(o._netLog);
       }},
      {"bare -version is no option", {}, "-version", [](auto &o) { EXPECT_STREQ(o._fileArgument, ""); }},
      {"unknown options are ignored", {}, "-nothing -x -y= -world", [](auto &o) {
         EXPECT_EQ(o._screenWidth, 0);
         EXPECT_EQ(Text(o._worldName), "");
       }},
      // The passes and what they store.
      {"pass 2: last bare token, cut to 511", {}, "first " + longBare, [](auto &o) {
         EXPECT_EQ(std::string(o._fileArgument), std::string(511, 'b'));
       }},
      {"pass 2: cfg= and flags", {}, "-cfg=my.cfg -noLauncher -skipintro -noFilePatching", [](auto &o) {
         EXPECT_EQ(Text(o._settingsFileName), "my.cfg");
         EXPECT_TRUE(o._noLauncher);
         EXPECT_TRUE(o._skipIntro);
         EXPECT_FALSE(FilePatchingAllowed);
       }},
      {"pass 2: empty cfg=", {}, "-cfg=", [](auto &o) { EXPECT_EQ(Text(o._settingsFileName), ""); }},
      {"pass 2: noFilePatching in any case", {}, "/NOFILEPATCHING", [](auto &) { EXPECT_FALSE(FilePatchingAllowed); }},
      {"pass 2: noFilePatching is an exact flag", {}, "-noFilePatchingX -noFile noFilePatching", [](auto &o) {
         EXPECT_TRUE(FilePatchingAllowed);
         EXPECT_STREQ(o._fileArgument, "noFilePatching");
       }},
      {"pass 3: texts", {}, "-init=hint 1 -config=server.cfg -pid=s.pid -world=Intro -connect=host -password=p "
                           "-gamertag=g -session=s -name=n",
       [](auto &o) {
         EXPECT_EQ(Text(o._initScript), "hint");
         EXPECT_EQ(Text(o._serverConfigName), "server.cfg");
         EXPECT_EQ(Text(o._pidFileName), "s.pid");
         EXPECT_EQ(Text(o._worldName), "Intro");
         EXPECT_EQ(Text(o._connectAddress), "host");
         EXPECT_EQ(Text(o._sessionPassword), "p");
         EXPECT_EQ(Text(o._gamertag), "g");
         EXPECT_EQ(Text(o._sessionName), "s");
         EXPECT_EQ(Text(o._playerName), "n");
         EXPECT_TRUE(o._playerNameGiven);
         EXPECT_STREQ(o._fileArgument, "1");
       }},
      {"pass 3: numbers and flags", {}, "-x=1024 -y=768 -bandwidth=-5 -privateSlots=3 -noesrb -nopatchcheck "
                                       "-showscripterrors -host -nosplash -download -winxp -xa2sound -noland",
       [](auto &o) {
         EXPECT_EQ(o._screenWidth, 1024);
         EXPECT_EQ(o._screenHeight, 768);
         EXPECT_EQ(o._bandwidth, -5);
         EXPECT_EQ(o._privateSlots, 3);
         EXPECT_FALSE(o._esrb);
         EXPECT_FALSE(o._patchCheck);
         EXPECT_TRUE(o._showScriptErrors);
         EXPECT_TRUE(o._host);
         EXPECT_TRUE(o._noSplash);
         EXPECT_TRUE(o._download);
         EXPECT_TRUE(o._winxp);
         EXPECT_EQ(o._soundDevice, 2);
         EXPECT_TRUE(o._noLandscape);
       }},
      {"maxVRAM below the range", {}, "-maxVRAM=64", [](auto &o) { EXPECT_EQ(o._maxVideoMemory, 128ll << 20); }},
      {"maxVRAM above the range", {}, "-maxvram=4096", [](auto &o) { EXPECT_EQ(o._maxVideoMemory, 2047ll << 20); }},
      {"cpucount above 31", {}, "-cpucount=64", [](auto &) { EXPECT_EQ(GetProcessorCount(), 31); }},
      {"cpucount 0 counts", {}, "-cpucount=0", [](auto &) { EXPECT_GE(GetProcessorCount(), 1); }},
      {"cpucount", {}, "-cpucount=3", [](auto &) { EXPECT_EQ(GetProcessorCount(), 3); }},
      // Ports outside 1..65535 keep the port set so far.
      {"port not a number", {}, "-port=abc", [](auto &o) { EXPECT_EQ(o._currentPort, 2302); }},
      {"port 0", {}, "-port=0", [](auto &o) { EXPECT_EQ(o._currentPort, 2302); }},
      {"port too high", {}, "-port=2400 -port=65536", [](auto &o) { EXPECT_EQ(o._currentPort, 2400); }},
      {"port highest", {}, "-port=65535", [](auto &o) { EXPECT_EQ(o._currentPort, 65535); }},
      // Class Arg before the command line.
      {"the command line wins", {{"", "p", "-port=2400"}}, "-port=2500", [](auto &o) { EXPECT_EQ(o._currentPort, 2500); }},
      {"Arg alone", {{"", "p", "-port=2400"}, {"", "w", "-window"}}, "", [](auto &o) {
         EXPECT_EQ(o._currentPort, 2400);
         EXPECT_TRUE(o._windowed);
       }},
      {"an Arg value is one whole token", {{"", "n", "-name=John Smith"}}, "", [](auto &o) {
         EXPECT_EQ(Text(o._playerName), "John Smith");
         EXPECT_STREQ(o._fileArgument, "");
       }},
      {"nested XBOX and DEBUG are skipped, others read",
       {{"Extra", "p", "-port=2700"}, {"Debug", "p", "-port=2600"}, {"xbox", "w", "-window"},
        {"Extra/Deeper", "n", "-name=deep"}, {"Extra/DEBUG", "x", "-x=5"}},
       "", [](auto &o) {
         EXPECT_EQ(o._currentPort, 2700);
         EXPECT_FALSE(o._windowed);
         EXPECT_EQ(Text(o._playerName), "deep");
         EXPECT_EQ(o._screenWidth, 0);
       }},
      {"mod list: default, Arg, then the command line", {{"", "m1", "-mod=a"}, {"", "m2", "-mod=b;c"}}, "-mod=d",
       [](auto &) { EXPECT_EQ(Text(GetModList()), "DQ;a;b;c;d"); }},
      {"mod=: letter case and slash; near misses add nothing", {}, "-mod=first /MOD=Second;third mod=bare -modx=no -mod",
       [](auto &o) {
         EXPECT_EQ(Text(GetModList()), "DQ;first;Second;third");
         EXPECT_STREQ(o._fileArgument, "mod=bare");
       }},
      // Bad input.
      {"20,000-character command line", {}, longCommandLine, [](auto &o) {
         EXPECT_EQ(o._currentPort, 2400);
         EXPECT_EQ(std::string(o._fileArgument), std::string(511, 'z'));
       }},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    CaptureAppFrame capture;
    RunPasses(c.arg, c.commandLine.c_str());
    c.check(GetOptions());
  }
  SetProcessorCount(0);
  ResetOptions();
  SetModList("DQ");
  FilePatchingAllowed = true;
}

TEST(CommandLine, OutOfRangePortIsNamedInTheLog)
{
  CaptureAppFrame capture;
  RunPasses({}, "-port=abc /Port=99999");
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{
                                "Option -port=abc: port out of range 1 to 65535, keeping port 2302",
                                "Option /Port=99999: port out of range 1 to 65535, keeping port 2302",
                            }));
  ResetOptions();
}

TEST(CommandLine, ParseOptionNumber)
{
  const struct
  {
    const char *text;
    int32_t value;
  } cases[] = {
      {"42", 42}, {"  42", 42}, {"+7", 7}, {"-3", -3}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0},
      {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ParseOptionNumber(c.text, c.text + std::strlen(c.text)), c.value) << c.text;
}

} // namespace
