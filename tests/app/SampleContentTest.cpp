// The sample content the project ships (<build>/content): every file parses and holds what
// start-up and server creation read, the banks carry their prefixes and configs, and the
// real server starts on a copy of it and stops cleanly on SIGINT, also with a broken
// server config.
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/QFBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const std::string ContentFolder = std::string(VEXA_BINARY_DIR) + "/content";

// Copies the sample content into the current folder, as scripts/run lays it out.
void CopySampleContent() { fs::copy(ContentFolder, ".", fs::copy_options::recursive); }

// Every line the frame recorded, one per line.
std::string Recorded(const CaptureAppFrame &frame)
{
  std::string text;
  for (const auto &lines : {frame.Logs(), frame.Reports(), frame.Fatals()})
    for (const std::string &line : lines)
      text += line + "\n";
  return text;
}

// Parses the text config at path (a program path, below the current folder); fails the
// test with the parser's lines when it does not parse.
void ParseText(ParamFile &file, const char *path)
{
  CaptureAppFrame frame;
  EXPECT_EQ(file.Parse(path), 0) << path;
  EXPECT_EQ(Recorded(frame), "") << path;
}

class SampleContentTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallPreprocessorFunctions();
    CopySampleContent();
  }

  TempFolder _folder;
};

TEST_F(SampleContentTest, TextFilesHoldWhatStartUpAndServerCreationRead)
{
  ParamFile product;
  ParseText(product, "dta\\product.cpp");
  for (const char *key : {"profilePathDefault", "profilePathCommon", "extensionSave", "extensionProfile",
                          "extensionWizardMission", "extensionAddon"})
    EXPECT_TRUE(product.FindEntry(key)) << key;

  ParamFile parameters;
  ParseText(parameters, "vexa2.par");
  ParamEntryHandle arg = parameters.FindEntry("Arg");
  ASSERT_TRUE(arg && arg->IsClass());

  ParamFile settings;
  ParseText(settings, "vexa2.cfg");
  ParamEntryHandle language = settings.FindEntry("language");
  ASSERT_TRUE(language);
  EXPECT_STREQ(language->GetValue().Text(), "English");
  EXPECT_TRUE(settings.FindEntry("3D_Performance"));

  ParamFile server;
  ParseText(server, "server.cfg");
  for (const char *key : {"hostname", "password", "maxPlayers", "motd"})
    EXPECT_TRUE(server.FindEntry(key)) << key;
  EXPECT_STREQ(server.FindEntry("password")->GetValue().Text(), "");
  EXPECT_GT(server.FindEntry("motd")->GetSize(), 0);
  // Every entry of the mission cycle names a mission folder of the content.
  ParamEntryHandle missions = server.FindEntry("Missions");
  ASSERT_TRUE(missions && missions->IsClass());
  ASSERT_GT(missions->GetEntryCount(), 0);
  for (int32_t i = 0; i < missions->GetEntryCount(); i++)
  {
    ParamEntryHandle mission = missions->GetEntry(i)->FindEntry("template");
    ASSERT_TRUE(mission);
    std::string folder = "mpmissions\\" + std::string(mission->GetValue().Text());
    ParamFile sqm, description;
    ParseText(sqm, (folder + "\\mission.sqm").c_str());
    EXPECT_TRUE(sqm.FindEntry("Mission")) << folder;
    ParseText(description, (folder + "\\description.ext").c_str());
  }
}

TEST_F(SampleContentTest, BanksCarryTheirPrefixesAndConfigs)
{
  const struct
  {
    const char *bank;   // without ".pbo"
    const char *prefix; // as the reader keeps it
    std::vector<const char *> classes; // paths of classes its config.cpp must hold
  } cases[] = {
      {"sample\\dta\\bin",
       "bin\\",
       {"CfgWorlds/DefaultWorld", "CfgInGameUI/DebugFont", "CfgFontFamilies", "CfgAddons/PreloadAddons",
        "CfgDefaultSettings/UserInfo", "CfgDifficulties/Easy/Flags", "PreloadConfig", "PreloadTextures"}},
      {"sample\\addons\\sample_world", "sample\\world\\", {"CfgPatches/Sample_World"}},
      {"sample\\addons\\sample_units", "sample\\units\\", {"CfgPatches/Sample_Units"}},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    Ref<QFBank> bank = new QFBank;
    ASSERT_TRUE(bank->Open(c.bank)) << c.bank;
    EXPECT_STREQ(bank->GetPrefix().Text(), c.prefix);
    ParamFile config;
    EXPECT_EQ(config.ParseBank(*bank, "config.cpp"), 0) << c.bank;
    EXPECT_EQ(Recorded(frame), "") << c.bank;
    for (const char *path : c.classes)
    {
      const ParamEntry *entry = &config;
      ParamEntryHandle handle;
      std::string rest = path;
      while (!rest.empty())
      {
        size_t slash = rest.find('/');
        std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        handle = entry->FindEntry(name.c_str());
        ASSERT_TRUE(handle && handle->IsClass()) << c.bank << ": " << path;
        entry = handle.GetEntry();
      }
    }
  }
  // The debug font names a declared font family.
  Ref<QFBank> core = new QFBank;
  ASSERT_TRUE(core->Open("sample\\dta\\bin"));
  ParamFile config;
  ASSERT_EQ(config.ParseBank(*core, "config.cpp"), 0);
  RefString font = config.FindEntry("CfgInGameUI")->FindEntry("DebugFont")->FindEntry("font")->GetValue();
  EXPECT_TRUE(config.FindEntry("CfgFontFamilies")->FindEntry(font.Text())) << font.Text();
  // The start-up world is a class of CfgWorlds, and the default difficulty is one of the levels.
  ParamEntryHandle worlds = config.FindEntry("CfgWorlds");
  RefString world = worlds->FindEntry("initWorld")->GetValue();
  EXPECT_TRUE(worlds->FindEntry(world.Text())) << world.Text();
  ParamEntryHandle levels = config.FindEntry("CfgDifficulties");
  RefString level = levels->FindEntry("default")->GetValue();
  EXPECT_TRUE(levels->FindEntry(level.Text())) << level.Text();
}

// The server on the sample content, with a fixed port; runs runMs milliseconds once it can
// be stopped, then stops on SIGINT.
struct RunResult
{
  int status = -1;
  std::string out;
  std::string err;
};

RunResult RunSampleServer(int port, const char *config, int runMs = 0)
{
  RunResult result;
  std::string console = "Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n";
  ServerProcess server({"-mod=Sample", std::string("-config=") + config, "-port=" + std::to_string(port)});
  EXPECT_GT(server.Pid(), 0);
  EXPECT_TRUE(server.WaitForOutput(console)) << server.Stdout() << server.Stderr();
  EXPECT_TRUE(server.WaitForSignalHandler(SIGINT));
  std::this_thread::sleep_for(std::chrono::milliseconds(runMs));
  kill(server.Pid(), SIGINT);
  result.status = server.Wait();
  result.out = server.Stdout();
  result.err = server.Stderr();
  return result;
}

TEST_F(SampleContentTest, ServerStartsOnTheSampleAndStopsOnSigint)
{
  int port = FreeUdpPort();
  RunResult run = RunSampleServer(port, "server.cfg");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n"),
            std::string::npos)
      << run.out;
  // No file of the content is reported as broken, and the product information and the
  // settings file gave every key that start-up looks up.
  EXPECT_EQ(run.err.find("File "), std::string::npos) << run.err;
  for (const char *key : {"profilePathDefault", "profilePathCommon", "extensionSave", "extensionProfile",
                          "extensionWizardMission", "extensionAddon", "3D_Performance", "adapter", "Resolution_Bpp"})
    EXPECT_EQ(run.err.find(std::string("No entry '.") + key + "'"), std::string::npos) << key << "\n" << run.err;
  // The core config holds every class and value start-up reads, and the sample's addons
  // register with their requirements met.
  for (const std::string &text : {run.out, run.err})
  {
    EXPECT_EQ(text.find("No entry "), std::string::npos) << text;
    EXPECT_EQ(text.find(" requires addon "), std::string::npos) << text;
  }
  // Complete content gives none of the lines about missing or unusable operator input.
  for (const char *line : {"Mod folder '", "No core config", "Cannot read the server config", "is not a content path",
                           "Cannot write the process id file"})
    EXPECT_EQ(run.err.find(line), std::string::npos) << line << "\n" << run.err;
}

TEST_F(SampleContentTest, ServerRunsTwoHundredFramesAndStopsOnSigint)
{
  // Frames are padded to 20 ms: 200 frames take 4 s; 6 s leave room for slower frames of
  // the sanitizer build. The world steps its entity lists in every frame.
  RunResult run = RunSampleServer(FreeUdpPort(), "server.cfg", 6000);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("precision must be"), std::string::npos) << run.err;
}

TEST_F(SampleContentTest, BrokenServerConfigIsReportedByNameAndTheServerStillStops)
{
  std::string text = ReadFile("server.cfg");
  text = text.substr(0, text.rfind("};")); // the class Missions loses its end
  std::ofstream("server.cfg", std::ios::binary | std::ios::trunc) << text;
  RunResult run = RunSampleServer(FreeUdpPort(), "server.cfg");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("File server.cfg, line "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Missing '}'"), std::string::npos) << run.err;
}

} // namespace
