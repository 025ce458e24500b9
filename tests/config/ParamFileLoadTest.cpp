// Config files loaded and saved by name: text through the installed preprocessor with the file
// named in messages, binarized files with their evaluator variables, the choice between the
// two forms by the first four bytes, files and entries of banks, missing files, and classes of
// a streamed file read again from the file on disk.
#include "config/EvaluatorFunctions.h"
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "config/ParamFileContext.h"
#include "config/PreprocessorFunctions.h"
#include "files/QOStream.h"
#include "script/GameStateEvaluator.h"
#include "tests/config/ConfigTestSupport.h"
#include "files/BankList.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

class ParamFileLoad : public BankFixture
{
protected:
  CaptureAppFrame _frame;

  // Writes a file outside the file server and lets the server forget what it knew of it.
  static void Write(const char *name, const std::string &bytes)
  {
    WriteBytes(name, bytes);
    GFileServerFunctions->FlushReadHandle(name);
  }
};

// A preprocessor that puts a line directive and a define of its own before the text.
class MarkingPreprocessor : public PreprocessorFunctions
{
public:
  bool _fail = false;
  bool Preprocess(QOStream &out, const char *name, const PreprocessParams &params) override
  {
    if (_fail || !params._lineMarkers || params._defines)
      return false;
    const char *head = "marked = 1;\n#line 1 \"inner.h\"\n";
    out.Write(head, std::strlen(head));
    return PreprocessorFunctions::Preprocess(out, name, params);
  }
};

TEST_F(ParamFileLoad, MissingFilesAreReportedAsMissing)
{
  ParamFile file;
  file.AddInt("kept", 1);
  EXPECT_EQ(file.Parse("nowhere.cpp"), 7);
  EXPECT_STREQ(file.GetName(), "nowhere.cpp");
  EXPECT_EQ(DumpEntries(file), "kept=i1"); // not emptied
  EXPECT_EQ(file.ParseWordListFile("nowhere.txt"), 7);
  EXPECT_FALSE(file.Load("nowhere.bin"));
  EXPECT_FALSE(file.ParseBin("nowhere.bin"));
  ParamFileContext context;
  EXPECT_EQ(file.ParseBinContext("nowhere.bin", nullptr, context), 7);
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(ParamFileLoad, TextFilesReadThroughThePreprocessorAndNameTheFileInMessages)
{
  Write("mission.sqm", "a = 1;\nb = 2\nclass C { d = 3; };\n");
  ParamFile file;
  EXPECT_EQ(file.Parse("mission.sqm"), 0);
  EXPECT_STREQ(file.GetName(), "mission.sqm");
  EXPECT_EQ(DumpEntries(file), "a=i1 b=i2 class C{d=i3}");
  EXPECT_EQ(_frame.Reports(), Lines{"File mission.sqm, line 2: '.b': Missing ';' at the end of line"});

  // A broken file fails its load, names itself and the server goes on.
  _frame.Clear();
  Write("description.ext", "x = 1;\n\nclass Broken { y = 2; \n");
  EXPECT_EQ(file.Parse("description.ext"), 3);
  EXPECT_EQ(_frame.Reports(), Lines{"File description.ext, line 4: /Broken/: Missing '}'"});
  EXPECT_TRUE(_frame.Fatals().empty());

  // The installed preprocessor is used, with no defines and the flag set.
  _frame.Clear();
  MarkingPreprocessor marking;
  PreprocessorFunctions *previous = SetPreprocessorFunctions(&marking);
  EXPECT_EQ(file.Parse("mission.sqm"), 0);
  EXPECT_EQ(DumpEntries(file), "marked=i1 a=i1 b=i2 class C{d=i3}");
  EXPECT_EQ(_frame.Reports(), Lines{"File inner.h, line 2: '.b': Missing ';' at the end of line"});
  marking._fail = true;
  EXPECT_EQ(file.Parse("mission.sqm"), 3);
  SetPreprocessorFunctions(previous);
}

TEST_F(ParamFileLoad, WordListFiles)
{
  Write("hosts.txt", "first.example.com\n  second.example.com third\n");
  ParamFile file;
  EXPECT_EQ(file.ParseWordListFile("hosts.txt"), 0);
  EXPECT_EQ(DumpEntries(file), "Line1=\"first.example.com\" Line2=\"second.example.com\" Line3=\"third\"");
}

TEST_F(ParamFileLoad, LoadChoosesTheFormByTheFirstFourBytes)
{
  ParamFile source;
  source.AddInt("x", 1);
  AddNestedClass(source, "Cfg")->AddString("s", "t");
  ASSERT_EQ(source.Save("text.cpp"), 0);
  ASSERT_TRUE(source.SaveBin("binary.bin"));
  Write("empty.cpp", "");
  // The binarized magic with version 6: refused, and never read as text.
  Write("version6.cpp", std::string("\0raP\0\0\0\0\6\0\0\0x = 1;", 17));
  const struct
  {
    const char *name;
    bool loaded;
    const char *tree;
  } cases[] = {
      {"text.cpp", true, "x=i1 class Cfg{s=\"t\"}"},
      {"binary.bin", true, "x=i1 class Cfg{s=\"t\"}"},
      {"empty.cpp", true, ""},
      {"version6.cpp", false, ""},
      {"missing.cpp", false, ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    _frame.Clear();
    ParamFile file;
    file.AddInt("old", 1);
    EXPECT_EQ(file.Load(c.name), c.loaded);
    EXPECT_EQ(DumpEntries(file), c.tree); // every load empties the file first
    EXPECT_STREQ(file.GetName(), c.name);
  }
  EXPECT_EQ(_frame.Reports(), Lines{});
  // Version 6 was warned about when it was met.
  _frame.Clear();
  ParamFile file;
  EXPECT_FALSE(file.Load("version6.cpp"));
  EXPECT_EQ(_frame.Reports(), Lines{"Warning Message: Bad version 6 in ParamFile No source"});
}

TEST_F(ParamFileLoad, BinarizedFilesKeepTheTreeAndTheVariables)
{
  EvaluatorFunctions *previous = GlobalEvaluatorFunctions;
  InstallGameStateEvaluatorFunctions();
  Write("config.cpp", "enum {One = 1, Two};\nclass CfgA { a[] = {1, \"b\"}; class Sub { c = @\"Two\"; }; };\n"
                      "class CfgB: CfgA { d = 2.5; };\n");
  ParamFile text;
  ASSERT_EQ(text.Parse("config.cpp"), 0);
  ASSERT_TRUE(text.SaveBin("config.bin"));

  ParamFile file;
  ASSERT_TRUE(file.ParseBin("config.bin"));
  EXPECT_EQ(DumpEntries(file), DumpEntries(text));
  EXPECT_STREQ(file.GetName(), "config.bin");
  auto *evaluator = dynamic_cast<GameStateEvaluator *>(file.GetEvaluator());
  ASSERT_NE(evaluator, nullptr);
  float two = 0;
  EXPECT_TRUE(evaluator->GetVariable("Two", two));
  EXPECT_EQ(two, 2);
  EXPECT_EQ((file >> "CfgA" >> "Sub" >> "c")->GetInt(), 2);
  EXPECT_GT((file >> "CfgB").GetClassEntry()->GetFileOffset(), 16);
  SetEvaluatorFunctions(previous);
}

TEST_F(ParamFileLoad, StreamedClassesAreReadAgainFromTheFile)
{
  ParamFile built;
  for (int i = 0; i < 20; i++)
  {
    ParamClass *cls = AddNestedClass(built, ("Cfg" + std::to_string(i)).c_str());
    cls->AddInt("value", i);
    AddNestedClass(*cls, "Inner")->AddString("text", ("inner " + std::to_string(i)).c_str());
  }
  ASSERT_EQ(mkdir("bin", 0700), 0);
  ASSERT_TRUE(built.SaveBin("bin\\config.bin"));
  const std::string expected = DumpEntries(built);

  ParamFile file;
  Ref<ParamClassOwnerFilename> source = new ParamClassOwnerFilename("core", &file, "bin\\config.bin");
  ASSERT_TRUE(file.Load("bin\\config.bin", source.GetRef()));
  // The classes that nothing holds wait on the list: the inner ones (the outer ones are held
  // by the parent links of theirs until those go).
  EXPECT_EQ(UnloadListNames(file), Lines(20, "Inner"));
  while (file.FreeOneItem() > 0)
    ;
  for (int32_t i = 0; i < file.GetEntryCount(); i++)
    EXPECT_NE(file.EntryAt(i)->GetPlaceholderInterfaceConst(), nullptr);
  EXPECT_TRUE(file.IsReady(false)); // the file's bytes are at hand
  EXPECT_STREQ((file >> "Cfg7" >> "Inner" >> "text")->GetValueRaw().Text(), "inner 7");
  EXPECT_EQ(DumpEntries(file), expected);
  EXPECT_TRUE(_frame.Logs().empty());
  EXPECT_TRUE(_frame.Fatals().empty());

  // Saving a file whose classes are unloaded loads them first: the text is complete.
  while (file.FreeOneItem() > 0)
    ;
  ASSERT_EQ(file.Save("config.cpp"), 0);
  ParamFile text;
  ASSERT_EQ(text.Parse("config.cpp"), 0);
  EXPECT_EQ(DumpEntries(text), expected);
}

TEST_F(ParamFileLoad, FailedBinarizedWritesLeaveNothingBehind)
{
  ParamFile file;
  file.AddInt("x", 1);
  EXPECT_FALSE(file.SaveBin("no-such-folder\\config.bin"));
  EXPECT_FALSE(file.SaveBin(""));
}

TEST_F(ParamFileLoad, EntriesOfBanksLoadInEitherForm)
{
  ParamFile source;
  source.AddInt("x", 1);
  AddNestedClass(source, "Cfg")->AddString("s", "t");
  QOStrStream binary;
  ASSERT_TRUE(source.SaveBinStream(binary));
  std::vector<std::pair<std::string, std::string>> properties = {{"prefix", "addon"}};
  WriteBytes("addon.pbo", BankBytes::Build({{"config.bin", std::string(binary.GetData(), binary.GetLength())},
                                            {"config.cpp", "x = 1; class Cfg { s = \"t\"; };"},
                                            {"broken.cpp", "x = 1;\ny ="},
                                            {"version6.bin", std::string("\0raP\0\0\0\0\6\0\0\0", 12)}},
                                           &properties));
  QFBank *bank = OpenAndAddBank("", "", "addon", true, nullptr, nullptr, nullptr);
  ASSERT_NE(bank, nullptr);
  const struct
  {
    const char *name;
    bool loaded;
    const char *tree;
  } cases[] = {
      {"config.bin", true, "x=i1 class Cfg{s=\"t\"}"},
      {"config.cpp", true, "x=i1 class Cfg{s=\"t\"}"},
      {"broken.cpp", false, "x=i1"},
      {"version6.bin", false, ""},
      {"missing.cpp", false, ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    ParamFile file;
    EXPECT_EQ(file.LoadBank(*bank, c.name), c.loaded);
    EXPECT_EQ(DumpEntries(file), c.tree);
  }
  ParamFile file;
  EXPECT_EQ(file.ParseBank(*bank, "missing.cpp"), 7);
  EXPECT_EQ(file.ParseBinBank(*bank, "missing.bin"), 7);
  EXPECT_EQ(file.ParseBank(*bank, "broken.cpp"), 3);
  EXPECT_EQ(_frame.Reports().back(), "File broken.cpp, line 2: '.y': '?' encountered instead of ';'");
  // Classes read from a bank entry are never unloaded.
  ASSERT_EQ(file.ParseBinBank(*bank, "config.bin"), 0);
  EXPECT_FALSE(file.GetSource()->CanUnload());
  EXPECT_TRUE(UnloadListNames(file).empty());
  // Paths under the bank's prefix are read from the bank.
  EXPECT_TRUE(file.Load("addon\\config.cpp"));
  EXPECT_EQ(DumpEntries(file), "x=i1 class Cfg{s=\"t\"}");
  EXPECT_TRUE(file.Load("addon\\config.bin"));
  EXPECT_FALSE(file.Load("addon\\other.bin"));
}

} // namespace
