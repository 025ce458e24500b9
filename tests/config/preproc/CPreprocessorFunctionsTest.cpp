// The preprocessor as the config tree's service: macros and markers from the options, the
// two fatal messages of a failed run, the neutral service it replaces, and a config with an
// include and macros whose lines keep their files and numbers.
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/QIPreprocessedStream.h"

#include "tests/config/preproc/PreprocTestSupport.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

const Sources BankFiles = {
    {"top", "#include \"a\\a.h\"\n"},
    {"a\\a.h", "x\n#include \"b.h\"\n"},
    {"a\\b.h", "1\n2\n#include \"missing.h\"\n"},
    {"bad", "ok\n#pragma\n"},
    {"defines", "A B C\n"},
};

TEST(CPreprocessorFunctions, FailedRunsAreFatalAndAnswerFalse)
{
  const struct
  {
    const char *path;
    std::vector<std::string> fatals;
    const char *output;
  } cases[] = {
      {"top", {"Include file a\\missing.h not found.", "Preprocessor failed on file top - error 1 (source a\\b.h, line 3)."},
       "x\n1\n2\n"},
      {"bad", {"Preprocessor failed on file bad - error 7 (source bad, line 2)."}, "ok\n"},
      {"missing", {"Include file missing not found.", "Preprocessor failed on file missing - error 1."}, ""},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    MemoryBank bank(BankFiles);
    CPreprocessorFunctions service;
    QOStrStream out;
    EXPECT_FALSE(service.PreprocessBank(out, bank, c.path, PreprocessParams())) << c.path;
    EXPECT_EQ(frame.Fatals(), c.fatals) << c.path;
    EXPECT_EQ(OutputText(out), c.output) << c.path;
  }
}

TEST(CPreprocessorFunctions, DefinesAndMarkersFromTheOptions)
{
  CaptureAppFrame frame;
  MemoryBank bank(BankFiles);
  const PreprocessDefine defines[] = {{"A", "1"}, {"B", nullptr}, {nullptr, "not read"}, {"C", "3"}};
  PreprocessParams params;
  params._defines = defines;
  params._lineMarkers = true;
  CPreprocessorFunctions service;
  QOStrStream out;
  EXPECT_TRUE(service.PreprocessBank(out, bank, "defines", params));
  EXPECT_EQ(OutputText(out), "#line 1 \"defines\"\n1  C\n");
  EXPECT_TRUE(frame.Fatals().empty());
}

class PreprocessorServiceTest : public BankFixture
{
protected:
  void TearDown() override
  {
    SetPreprocessorFunctions(nullptr);
    BankFixture::TearDown();
  }
  CaptureAppFrame _frame;
};

TEST_F(PreprocessorServiceTest, NeutralServiceCopiesTheFile)
{
  WriteBytes("cfg/plain.cpp", "#define A 1\nA\n");
  QOStrStream out;
  EXPECT_TRUE(GlobalPreprocessorFunctions->Preprocess(out, "cfg\\plain.cpp", PreprocessParams()));
  EXPECT_EQ(OutputText(out), "#define A 1\nA\n");
  QOStrStream none;
  EXPECT_FALSE(GlobalPreprocessorFunctions->Preprocess(none, "cfg\\none.cpp", PreprocessParams()));
  EXPECT_EQ(none.GetLength(), 0u);
}

// Follows the "#line" markers as the config parser does and answers the file and line of
// the first line that holds text.
std::pair<std::string, int> PositionOf(const std::string &preprocessed, const std::string &text)
{
  std::istringstream lines(preprocessed);
  std::string line, file;
  int number = 1;
  while (std::getline(lines, line))
  {
    if (line.rfind("#line ", 0) == 0)
    {
      std::istringstream marker(line.substr(6));
      marker >> number;
      std::string name;
      marker >> std::ws;
      std::getline(marker, name);
      file = name.substr(1, name.size() - 2);
      continue;
    }
    if (line.find(text) != std::string::npos)
      return {file, number};
    number++;
  }
  return {"", 0};
}

TEST_F(PreprocessorServiceTest, ConfigLinesKeepTheirFilesAndNumbers)
{
  WriteBytes("cfg/config.cpp", "#define ARMOR(a) armor = a; \\\n  hit = a\n"
                          "class CfgVehicles\n"
                          "{\n"
                          "  #include \"parts\\car.hpp\"\n"
                          "  /* a comment\n     of two lines */\n"
                          "#ifdef NEVER\n  skipped\n#else\n  taken = 1;\n#endif\n"
                          "  class Tank { ARMOR(900); };\n"
                          "};\n");
  WriteBytes("cfg/parts/car.hpp", "class Car\n{\n  ARMOR(20);\n  speed = 100;\n};\n");
  InstallPreprocessorFunctions();
  QOStrStream out;
  PreprocessParams params;
  params._lineMarkers = true;
  ASSERT_TRUE(GlobalPreprocessorFunctions->Preprocess(out, "cfg\\config.cpp", params));
  std::string text = OutputText(out);
  EXPECT_NE(text.find("armor = 20;   hit = 20"), std::string::npos) << text;
  using Position = std::pair<std::string, int>;
  EXPECT_EQ(PositionOf(text, "class CfgVehicles"), Position("cfg\\config.cpp", 3));
  EXPECT_EQ(PositionOf(text, "class Car"), Position("cfg\\parts\\car.hpp", 1));
  EXPECT_EQ(PositionOf(text, "armor = 20"), Position("cfg\\parts\\car.hpp", 3));
  EXPECT_EQ(PositionOf(text, "speed = 100"), Position("cfg\\parts\\car.hpp", 4));
  EXPECT_EQ(PositionOf(text, "taken = 1"), Position("cfg\\config.cpp", 11));
  EXPECT_EQ(PositionOf(text, "class Tank"), Position("cfg\\config.cpp", 13));
  EXPECT_TRUE(_frame.Fatals().empty());
}

// The config parser reads the preprocessed text and names the original file and line of
// a syntax error.
TEST_F(PreprocessorServiceTest, ConfigParserNamesTheOriginalFileAndLine)
{
  const struct
  {
    const char *name;
    std::string main;
    std::string part;
    const char *error; // the start of the report
  } cases[] = {
      {"error in the included file",
       "#define SPEED(x) speed = x\nclass CfgVehicles\n{\n  #include \"parts\\car.hpp\"\n};\n",
       "class Car\n{\n  SPEED(100);\n  armor 20;\n};\n", "File cfg\\parts\\car.hpp, line 4: "},
      {"error after the include, a continuation, a comment and a skipped branch",
       "#define SPEED(x) \\\n  speed = x\nclass CfgVehicles\n{\n  #include \"parts\\car.hpp\"\n"
       "  /* two\n  lines */\n#ifdef NEVER\n  skipped\n#endif\n  class Tank { SPEED(50); armor 900; };\n};\n",
       "class Car { SPEED(100); };\n", "File cfg\\config.cpp, line 11: "},
  };
  InstallPreprocessorFunctions();
  for (const auto &c : cases)
  {
    _frame.Clear();
    WriteBytes("cfg/config.cpp", c.main);
    WriteBytes("cfg/parts/car.hpp", c.part);
    Reset(); // the file server forgets the files of the previous case
    QOStrStream text;
    PreprocessParams params;
    params._lineMarkers = true;
    ASSERT_TRUE(GlobalPreprocessorFunctions->Preprocess(text, "cfg\\config.cpp", params)) << c.name;
    QIStrStream *inner = new QIStrStream;
    inner->Init(text);
    QIPreprocessedStream in(inner);
    in.DescribeSource(RefString("cfg\\config.cpp"), 1);
    ParamFile file;
    EXPECT_EQ(file.ParseStream(in), 3) << c.name;
    std::string report;
    for (const std::string &line : _frame.Reports())
      if (line.rfind("File ", 0) == 0)
        report = line;
    EXPECT_EQ(report.rfind(c.error, 0), 0u) << c.name << ": " << report;
  }
}

} // namespace
