// Config text read into a tree: the kind every value takes, quoting and continued strings,
// arrays with their separators, classes with bases, declarations and deletions, enumerations
// and __EVAL through the evaluator, #line directives and the line numbers of messages, and
// every syntax error with its message, reported or fatal, after which the parse stops.
#include "config/EvaluatorFunctions.h"
#include "config/ParamFile.h"
#include "config/ParamTextParser.h"
#include "files/QIPreprocessedStream.h"
#include "script/GameStateEvaluator.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// Parses text as the preprocessed file "test.cpp" into file.
int32_t ParseTestCpp(ParamFile &file, const std::string &text)
{
  return ParseText(file, text, "test.cpp");
}

std::string Repeat(const std::string &text, int count)
{
  std::string out;
  for (int i = 0; i < count; i++)
    out += text;
  return out;
}

TEST(ParamTextParser, ValuesArraysAndClassesReadIntoTheirKinds)
{
  const struct
  {
    const char *text;
    const char *tree;
    Lines reports;
  } cases[] = {
      {"x = 12;", "x=i12", {}},
      {"x = 12.0;", "x=f12", {}},
      {"x = \"12\";", "x=\"12\"", {}},
      {"x = 0x1f; y = -3; z = +7;", "x=i31 y=i-3 z=i7", {}},
      {"x = 3000000000; y = -3000000000;", "x=i2147483647 y=i-2147483648", {}},
      {"x = 1e3; y = .5; z = db-20;", "x=f1000 y=f0.5 z=f0.1", {}},
      {"x = abc; y = ;", "x=\"abc\" y=\"\"", {}},
      {"x =   hello world  ;", "x=\"hello world\"", {}},
      {"x = \"a\"\"b\"; y = \"\";", "x=\"a\"b\" y=\"\"", {}},
      {"x = \"a\" \\n \"b\";", "x=\"a\nb\"", {}},
      {"x = \"a\"\n  \\n\n  \"b\";", "x=\"a\nb\"", {}},
      {"x = \"a\\b\";", "x=\"a\\b\"", {}},
      {"x = @\"1+1\"; y = @ 2*a;", "x=@\"1+1\" y=@\"2*a\"", {}},
      {"x = 5\ny = 6;", "x=i5 y=i6", {"File test.cpp, line 1: '.x': Missing ';' at the end of line"}},
      {"x = \"a\" y = 6;", "x=\"a\" y=i6", {"File test.cpp, line 1: '.x': Missing ';' at the end of line"}},
      {"x = \"a\"", "x=\"a\"", {"File test.cpp, line 1: '.x': Missing ';' at the end of line"}},
      {"class A { x = 1 };", "class A{x=i1}", {"File test.cpp, line 1: '/A.x': Missing ';' prior '}'"}},
      {"a[] = {1, 2.5, \"x\", abc, {3, {}}, @\"1+1\"};", "a[]={i1,f2.5,\"x\",\"abc\",{i3,{}},@\"1+1\"}", {}},
      {"a[] = {}; b[]={1,2,}; c[]={1,,2}; d[] = { \"\" };", "a[]={} b[]={i1,i2} c[]={i1,\"\",i2} d[]={\"\"}", {}},
      {"a[] = {1;2};", "a[]={i1,i2}", {"File test.cpp, line 1: Config: ';' used as a separator in the array"}},
      {"a[] =\n{\n  1,\n  2\n  , 3\n};", "a[]={i1,i2,i3}", {}},
      {"a[] = {one two, \"q\"\"\"};", "a[]={\"one two\",\"q\"\"}", {}},
      {"class A; delete B; class C {};", "class A; delete B; class C{}", {}},
      {"class A {}; class B: A {}; class C : B{};", "class A{} class B:A{} class C:B{}", {}},
      {"class A {}; class B { class A: A {}; class C: A {}; };", "class A{} class B{class A:A{} class C:A{}}", {}},
      {"class A { x = 1; }; ;; ; y = 2;", "class A{x=i1} y=i2", {}},
      {"Class = 1; classes = 2; deleted[] = {};", "Class=i1 classes=i2 deleted[]={}", {}},
      {"enum {X, Y = 5, Z}; enum Named { W };", "", {}},
      {"x = __EVAL(1+2);", "x=\"(1+2)\"", {}},
      {"__EXEC(a = 1); x = 1;", "x=i1", {}},
      {"class A {};};", "class A{}", {}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    CaptureAppFrame frame;
    ParamFile file;
    EXPECT_EQ(ParseTestCpp(file, c.text), 0);
    EXPECT_EQ(DumpEntries(file), c.tree);
    EXPECT_EQ(frame.Reports(), c.reports);
    EXPECT_TRUE(frame.Fatals().empty());
  }
}

TEST(ParamTextParser, SyntaxErrorsStopTheParseWithFileAndLine)
{
  const struct
  {
    const char *text;
    const char *message;
    int32_t result;
  } cases[] = {
      {"class A { x = 1;", "File test.cpp, line 1: /A/: Missing '}'", 3},
      {"x = 1;\nX = 2;", "File test.cpp, line 2: .X: Member already defined.", 3},
      {"class A {};\nclass a {};", "File test.cpp, line 2: .a: Member already defined.", 3},
      {"class B: Q {};", "File test.cpp, line 1: .B: Undefined base class 'Q'", 3},
      {"x = 1; class B: x {};", "File test.cpp, line 1: .B: 'x' is not class", 3},
      {"class A: x;", "File test.cpp, line 1: .A: Undefined base class 'x'", 3},
      {"class A x", "File test.cpp, line 1: /: 'x' encountered instead of '{'", 3},
      {"delete A x", "File test.cpp, line 1: /: 'x' encountered instead of ';'", 3},
      {"x 5;", "File test.cpp, line 1: '.x': '5' encountered instead of '='", 3},
      {"x = 5", "File test.cpp, line 1: '.x': '?' encountered instead of ';'", 3},
      {"a [] = {1};", "File test.cpp, line 1: '.a': '[' encountered instead of '='", 3},
      {"a[ = {1};", "File test.cpp, line 1: Config: .a: '=' encountered instead of ']'", 3},
      {"a[] {1};", "File test.cpp, line 1: Config: .a: '{' encountered instead of '='", 3},
      {"a[] = 1;", "File test.cpp, line 1: Config: '1' encountered instead of '{'", 3},
      {"a[] = {1}", "File test.cpp, line 1: .a: '?' encountered instead of ';'", 3},
      {"a[] = {1,", "File test.cpp, line 1: EOF encountered.", 3},
      {"a[] = {\"x\" y};", "File test.cpp, line 1: Config: 'y' encountered instead of ','", 3},
      {"a[] = {1\n2};", "File test.cpp, line 2: Config: '2' after 1", 3},
      {"a[] = {1, #lines 2\n};", "File test.cpp, line 1: Config: Wrong # directive", 3},
      {"#lines 12\n", "File test.cpp, line 1: /: Wrong # directive", 3},
      {"#line x\n", "File test.cpp, line 1: /: Wrong # directive", 3},
      {"x = \"abc", "File test.cpp, line 1: Config: End of file encountered after abc", 3},
      {"x = \"ab\ncd\";", "File test.cpp, line 1: Config: End of line encountered after ab", 3},
      {"x = \"a\" \\t \"b\";", "File test.cpp, line 1: Config: Unsupported escape sequence \\t after a", 3},
      {"x = \"a\" \\n b;", "File test.cpp, line 1: Config: '\"' expected after a", 3},
      {"enum {A B};", "File test.cpp, line 1: /: 'B' encountered instead of '}'", 3},
      {"enum A B", "File test.cpp, line 1: /: 'B' encountered instead of '{'", 3},
      {"__EXEC x", "File test.cpp, line 1: /: 'x' encountered instead of '('", 3},
      {"__EXEC(x;", "File test.cpp, line 1: /: '?' encountered instead of ')'", 3},
      {"class A {};\n}\nx = 1;", "Config : some input after EndOfFile.", 3},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    CaptureAppFrame frame;
    ParamFile file;
    EXPECT_EQ(ParseTestCpp(file, c.text), c.result);
    Lines reports = frame.Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.message);
    EXPECT_TRUE(frame.Fatals().empty());
  }
}

TEST(ParamTextParser, StartupContentEndsOnTheFirstErrorAndKeepsWhatCameBefore)
{
  CaptureAppFrame frame; // its fatal handler returns, so the parse must stop by itself
  ParamFile file;
  file.SetSyntaxErrorsFatal(true);
  EXPECT_EQ(ParseTestCpp(file, "a = 1;\nclass B { b = 2; b = 3; c = 4; };\nd = 5;"), 3);
  EXPECT_EQ(frame.Fatals(), Lines{"File test.cpp, line 2: /B.b: Member already defined."});
  EXPECT_EQ(DumpEntries(file), "a=i1");
  EXPECT_TRUE(frame.Reports().empty());
  // A file name too long for the fatal message is shortened from its front: the reason and
  // the end of the name stay whole.
  std::string deep = Repeat("folder\\", 40) + "config.cpp";
  EXPECT_EQ(ParseText(file, "#line 1 \"" + deep + "\"\nx = 1;\nx = 2;"), 3);
  std::string fatal = frame.Fatals().back();
  EXPECT_LE(fatal.size(), 254u);
  EXPECT_EQ(fatal.substr(0, 8), "File ...");
  EXPECT_NE(fatal.find("\\config.cpp, line 2: .x: Member already defined."), std::string::npos) << fatal;
  // The flag stays for the next load of the same file.
  EXPECT_EQ(ParseTestCpp(file, "}x"), 3);
  EXPECT_EQ(frame.Fatals().back(), "Config : some input after EndOfFile.");
}

TEST(ParamTextParser, LineDirectivesSetTheFileAndLineOfMessages)
{
  CaptureAppFrame frame;
  ParamFile file;
  std::string text = "a = 1;\n#line 12 \"inc\\\\other.hpp\"\nb = 2\n\nc = 3\n  #line 40\nd = 4\n#line 7 plain.h\ne[] = {\n#line 90 \"q.h\"\n1;2};";
  EXPECT_EQ(ParseTestCpp(file, text), 0);
  EXPECT_EQ(DumpEntries(file), "a=i1 b=i2 c=i3 d=i4 e[]={i1,i2}");
  EXPECT_EQ(frame.Reports(), (Lines{
                                 "File inc\\\\other.hpp, line 12: '.b': Missing ';' at the end of line",
                                 "File inc\\\\other.hpp, line 14: '.c': Missing ';' at the end of line",
                                 "File inc\\\\other.hpp, line 40: '.d': Missing ';' at the end of line",
                                 "File q.h, line 90: Config: ';' used as a separator in the array",
                             }));
  // A directive inside a value, after its line break, is applied too.
  frame.Clear();
  EXPECT_EQ(ParseTestCpp(file, "a[] = {1\n#line 5 \"x.h\"\n, 2\nthree};"), 3);
  EXPECT_EQ(frame.Reports(), Lines{"File x.h, line 6: Config: 't' after 2"});
  // A number past the line range saturates, and the count stays at the top on the lines after.
  frame.Clear();
  EXPECT_EQ(ParseText(file, "#line 4444444444 \"x\"\na = 1\n\n\nb = 2\nc = 3;"), 0);
  EXPECT_EQ(frame.Reports(), (Lines{"File x, line 2147483647: '.a': Missing ';' at the end of line",
                                    "File x, line 2147483647: '.b': Missing ';' at the end of line"}));
}

TEST(ParamTextParser, EnumerationsAndEvalUseTheScriptEvaluator)
{
  ScriptEvaluator script;
  const struct
  {
    const char *text;
    std::vector<std::pair<const char *, float>> variables;
  } cases[] = {
      {"enum {X, Y = 5, Z};", {{"X", 0}, {"Y", 5}, {"Z", 6}}},
      {"enum E {X, Y = 2.5, Z};", {{"X", 0}, {"Y", 3}, {"Z", 4}}},
      {"enum {Y = -2.5, Z};", {{"Y", -2}, {"Z", -1}}},
      {"enum {Y = 1e30, Z, W = -1e30};", {{"Y", 2147483647.0f}, {"Z", 2147483647.0f}, {"W", -2147483648.0f}}},
      {"enum {Y = nan, Z};", {{"Y", 0}, {"Z", 1}}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    CaptureAppFrame frame;
    ParamFile file;
    ASSERT_EQ(ParseTestCpp(file, c.text), 0);
    EXPECT_EQ(file.GetEntryCount(), 0);
    auto *evaluator = dynamic_cast<GameStateEvaluator *>(file.GetEvaluator());
    ASSERT_NE(evaluator, nullptr);
    EXPECT_EQ(evaluator->GetVariableCount(), int32_t(c.variables.size()));
    for (auto [name, expected] : c.variables)
    {
      float value = -1;
      EXPECT_TRUE(evaluator->GetVariable(name, value)) << name;
      EXPECT_EQ(value, expected) << name;
    }
  }
  CaptureAppFrame frame;
  ParamFile file;
  ASSERT_EQ(ParseTestCpp(file, "enum {A = 7, B}; x = __EVAL A; y = __EVAL 2.5; z = __EVAL nothing; a[] = {__EVAL 4};"
                            " w = __EVAL(B * 2 - 6); s = __EVAL(\"text\"); t = __EVAL(1 + 1);"
                            " __EXEC(_sum = A + B); u = __EVAL(_sum);"),
            0);
  // An expression without a value gives the text of nil.
  EXPECT_EQ(DumpEntries(file), "x=i7 y=f2.5 z=\"any\" a[]={i4} w=i10 s=\"text\" t=i2 u=i15");
}

TEST(ParamTextParser, EnumerationsWithTheDefaultEvaluatorCountOnFromZero)
{
  CaptureAppFrame frame;
  ParamFile file;
  // The default evaluator gives 0 for any value and keeps no variables; nothing is added.
  ASSERT_EQ(ParseTestCpp(file, "enum {X, Y = 5, Z}; x = 1;"), 0);
  EXPECT_EQ(DumpEntries(file), "x=i1");
}

TEST(ParamTextParser, AccessEntriesSetTheModeOfTheirClass)
{
  CaptureAppFrame frame;
  ParamFile file;
  ASSERT_EQ(ParseTestCpp(file, "class A { access = 1; x = 1; }; class B: A {}; class C { access = \"2\"; };"), 0);
  EXPECT_EQ((file >> "A").GetClassEntry()->GetAccessMode(), 1);
  EXPECT_EQ((file >> "B").GetClassEntry()->GetAccessMode(), 1); // inherited at its end
  EXPECT_EQ((file >> "C").GetClassEntry()->GetAccessMode(), 2);
}

TEST(ParamTextParser, NestingIsCappedForClassesAndArrays)
{
  const struct
  {
    std::string text;
    const char *message;
  } cases[] = {
      {Repeat("class A{", 200),
       "Classes nested deeper than 128"},
      {"a[] = " + std::string(100, '{') + std::string(100, '}') + ";", "Config: arrays nested deeper than 64"},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    ParamFile file;
    EXPECT_EQ(ParseTestCpp(file, c.text), 3);
    ASSERT_FALSE(frame.Reports().empty());
    EXPECT_NE(frame.Reports().back().find(c.message), std::string::npos) << frame.Reports().back();
  }
  // Up to the caps, nesting reads.
  CaptureAppFrame frame;
  ParamFile file;
  std::string text = "arr[] = " + std::string(64, '{') + std::string(64, '}') + ";";
  text += Repeat("class A{", 128) + std::string(128, '}');
  EXPECT_EQ(ParseTestCpp(file, text), 0);
  EXPECT_TRUE(frame.Reports().empty());
}

TEST(ParamTextParser, LongTokensAndLargeClassesRead)
{
  CaptureAppFrame frame;
  ParamFile file;
  std::string longText(5000, 'q');
  std::string text = "s = \"" + longText + "\";\n";
  for (int i = 0; i < 300; i++)
    text += "e" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  text += "E150 = 1;";
  EXPECT_EQ(ParseTestCpp(file, text), 3);
  EXPECT_EQ(file.GetEntryCount(), 301);
  EXPECT_EQ(std::string((file >> "s")->GetValueRaw().Text()), longText);
  EXPECT_EQ(frame.Reports().back(), "File test.cpp, line 302: .E150: Member already defined.");
}

TEST(ParamTextParser, WordListsMakeOneStringPerWord)
{
  CaptureAppFrame frame;
  ParamFile file;
  file.AddInt("kept", 1);
  std::string text = "alpha  beta\n\tgamma 12 \"two words\" last";
  QIStrStream in(text.data(), text.size());
  EXPECT_EQ(file.ParseWordList(in), 0);
  EXPECT_EQ(DumpEntries(file),
            "kept=i1 Line1=\"alpha\" Line2=\"beta\" Line3=\"gamma\" Line4=\"12\" Line5=\"two words\" Line6=\"last\"");
  EXPECT_TRUE(frame.Reports().empty());
}

} // namespace
