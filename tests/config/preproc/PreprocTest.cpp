// The preprocessor over sources held in memory: one table of sources and expected outputs
// for lines, continuations, comments, macros, conditionals, includes and every error code,
// and the limits that stop hostile sources.
#include "config/preproc/Preproc.h"

#include "tests/config/preproc/PreprocTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

struct Case
{
  const char *name;
  std::map<std::string, std::string> sources; // "top" is processed
  std::string output;
  bool ok;
  int32_t error;
};

std::string Repeat(const std::string &text, int n)
{
  std::string result;
  for (int i = 0; i < n; i++)
    result += text;
  return result;
}

const std::string Long127(127, 'a');
const std::string Long200(200, 'a');

const Case Cases[] = {
    // Lines, blanks and continuations.
    {"define then use", {{"top", "#define A 1\nA\n"}}, "\n1\n", true, 0},
    {"leading blanks dropped", {{"top", "  a\n\t b  \n"}}, "a\nb  \n", true, 0},
    {"carriage returns dropped", {{"top", "a\r\nb\r"}}, "a\nb", true, 0},
    {"continuation keeps line count", {{"top", "a \\\nb\nc"}}, "a b\n\nc", true, 0},
    {"continuation with carriage return", {{"top", "a\\\r\nb\nc"}}, "ab\n\nc", true, 0},
    {"backslash elsewhere", {{"top", "a\\b \\ \\"}}, "a\\b \\ \\", true, 0},
    {"__LINE__ counts from 0", {{"top", "__LINE__\na\nb\nc\n__LINE__"}}, "0\na\nb\nc\n4", true, 0},
    {"__FILE__", {{"top", "__FILE__ x"}}, "\"top\" x", true, 0},
    {"hash inside a line is text", {{"top", "a # b ## c"}}, "a # b ## c", true, 0},
    {"directive after blanks", {{"top", "  \t#define A 1\nA"}}, "\n1", true, 0},

    // Comments.
    {"comments", {{"top", "a // c\nb /* x\ny */ c"}}, "a \nb \n c", true, 0},
    {"comment marks inside quotes stay", {{"top", "\"a // b /* c\" d"}}, "\"a // b /* c\" d", true, 0},
    {"unterminated block comment", {{"top", "a /* b\nc"}}, "a \n", true, 0},
    {"line comment continuation is not followed", {{"top", "a // b \\\nc"}}, "a \nc", true, 0},
    {"star slash needs no blank", {{"top", "a/**/b/***/c"}}, "abc", true, 0},

    // Macros without parameters.
    {"self reference", {{"top", "#define A A+1\nA"}}, "\nA+1", true, 0},
    {"mutual reference", {{"top", "#define A B\n#define B A\nA B"}}, "\n\nA B", true, 0},
    {"redefinition replaces", {{"top", "#define A 1\n#define A 2\nA"}}, "\n\n2", true, 0},
    {"undef", {{"top", "#define A 1\n#undef A\nA #undef"}}, "\n\nA #undef", true, 0},
    {"empty body", {{"top", "#define A\n[A]"}}, "\n[]", true, 0},
    {"tab starts the body", {{"top", "#define A\t1\n[A]"}}, "\n[\t1]", true, 0},
    {"trailing blanks stay", {{"top", "#define A 1  \n[A]"}}, "\n[1  ]", true, 0},
    {"quoted names not expanded", {{"top", "#define A 1\n\"A\" A"}}, "\n\"A\" 1", true, 0},
    {"comment marks in body even in quotes", {{"top", "#define U \"http://x\"\nU"}}, "\n\"http:", true, 0},
    {"block comment in body", {{"top", "#define A 1 /* x\ny */ 2\nA"}}, "\n\n1  2", true, 0},
    {"continued body", {{"top", "#define A 1 \\\n 2\nA"}}, "\n\n1  2", true, 0},
    {"keywords are never macros", {{"top", "#define include x\ninclude"}}, "\ninclude", true, 0},
    {"200-character identifier splits at 127",
     {{"top", "#define " + Long127 + " X\n" + Long200}},
     "\nX" + std::string(73, 'a'), true, 0},
    {"unclosed quote switches everything off", {{"top", "\"A\n#define B\n#pragma\nA"}}, "\"A\n#define B\n#pragma\nA", true, 0},

    // Macros with parameters.
    {"stringizing", {{"top", "#define S(x) #x\nS(abc)"}}, "\n\"abc\"", true, 0},
    {"stringizing keeps inner quotes", {{"top", "#define S(x) #x\nS(\"q\")"}}, "\n\"\"q\"\"", true, 0},
    {"pasting", {{"top", "#define J(a,b) a##b\nJ(x,y)"}}, "\nxy", true, 0},
    {"commas between parameters optional", {{"top", "#define J(a b) b-a\nJ(1,2)"}}, "\n2-1", true, 0},
    {"parenthesised argument", {{"top", "#define F(x) [x]\nF((1,2))"}}, "\n[(1,2)]", true, 0},
    {"quoted argument", {{"top", "#define F(x) [x]\nF(\"a,b\")"}}, "\n[\"a,b\"]", true, 0},
    {"blanks around arguments stay", {{"top", "#define F(x,y) [x|y]\nF( 1 , 2 )"}}, "\n[ 1 | 2 ]", true, 0},
    {"empty parameter list", {{"top", "#define G() g\nG()"}}, "\ng", true, 0},
    {"no parameter substitution in quoted body", {{"top", "#define F(x) \"x\" x\nF(1)"}}, "\n\"x\" 1", true, 0},
    {"quoted text in arguments not expanded", {{"top", "#define F(x) x\n#define B y\nF(\"B\" B)"}}, "\n\n\"B\" y", true, 0},
    {"arguments expanded before binding", {{"top", "#define A 1\n#define F(x) [x]\nF(A)"}}, "\n\n[1]", true, 0},
    {"dynamic scoping", {{"top", "#define IN y\n#define OUT(y) IN\nOUT(5)"}}, "\n\n5", true, 0},
    {"nested calls", {{"top", "#define F(x) (x)\n#define G(x) F(x)F(x)\nG(F(1))"}}, "\n\n((1))((1))", true, 0},
    {"argument across lines", {{"top", "#define F(x) [x]\nF(a\nb)\n__LINE__"}}, "\n[a\nb]\n3", true, 0},
    {"comments are not recognised in arguments", {{"top", "#define F(x) [x]\nF(a//b)"}}, "\n[a//b]", true, 0},

    // Conditionals.
    {"ifdef taken", {{"top", "#define X\n#ifdef X\na\n#else\nb\n#endif\nc"}}, "\n\na\n\n\n\nc", true, 0},
    {"ifdef not taken", {{"top", "#ifdef X\na\n#else\nb\n#endif\nc"}}, "\n\n\nb\n\nc", true, 0},
    {"ifndef", {{"top", "#ifndef X\na\n#endif\nb"}}, "\na\n\nb", true, 0},
    {"nested taken", {{"top", "#define X\n#ifdef X\n#ifdef X\na\n#endif\n#endif\nb"}}, "\n\n\na\n\n\nb", true, 0},
    {"nested in skipped branch ends early",
     {{"top", "#ifdef X\n#ifdef Y\n#endif\n#endif\n"}},
     "\n\n\n",
     false,
     Preproc::ErrorElseEndif},
    {"skipped branch ignores directives", {{"top", "#ifdef X\n#define A 1\n#include <none>\n#endif\nA"}}, "\n\n\n\nA", true, 0},
    {"unknown directive in skipped branch", {{"top", "#ifdef X\n#pragma\n#endif"}}, "\n", false, Preproc::ErrorUnknownDirective},
    {"end of input inside a branch", {{"top", "#define X\n#ifdef X\na"}}, "\n\na", false, 0},

    // Includes.
    {"include keeps macros and lines",
     {{"top", "a\n#include \"inc\"\n__LINE__ __FILE__ B"}, {"inc", "__LINE__ __FILE__\n#define B 2"}},
     "a\n0 \"inc\"\n\n2 \"top\" 2",
     true,
     0},
    {"include with angle brackets", {{"top", "#include <inc>x"}, {"inc", "i"}}, "ix", true, 0},

    // Error codes.
    {"1: missing include", {{"top", "a\n#include \"missing\"\nb"}}, "a\n", false, Preproc::ErrorCannotOpen},
    {"2: include without quote", {{"top", "#include inc"}, {"inc", ""}}, "", false, Preproc::ErrorIncludeSyntax},
    {"4: parameter list not closed", {{"top", "#define F(a,1) a\nF"}}, "", false, Preproc::ErrorParamList},
    {"6: endif outside a conditional", {{"top", "a\n#endif\nb"}}, "a\n", false, Preproc::ErrorElseEndif},
    {"7: blank after hash", {{"top", "# define A 1"}}, "", false, Preproc::ErrorUnknownDirective},
    {"7: unknown directive", {{"top", "#pragma once"}}, "", false, Preproc::ErrorUnknownDirective},
    {"8: end of input in arguments", {{"top", "#define F(x) x\nF(1"}}, "\n", true, Preproc::ErrorArgumentsEnd},
    {"9: too many arguments", {{"top", "#define F(x) x\nF(1,2,3)"}}, "\n3)", true, Preproc::ErrorTooManyArguments},
    {"9: arguments to an empty list", {{"top", "#define G() g\nG(1)"}}, "\n", true, Preproc::ErrorTooManyArguments},
    {"10: blank before the parenthesis", {{"top", "#define F(x) [x]\nF (1)"}}, "\n (1)", true, Preproc::ErrorMissingArguments},
    {"10: no arguments", {{"top", "#define F(x) [x]\nF()"}}, "\n", true, Preproc::ErrorMissingArguments},
    {"10: too few arguments", {{"top", "#define F(x,y) [x]\nF(1)z"}}, "\nz", true, Preproc::ErrorMissingArguments},
    {"10 inside arguments ends the outer call",
     {{"top", "#define F(x) [x]\n#define G(x) <x>\nG(F)"}},
     "\n\n",
     true,
     Preproc::ErrorMissingArguments},
    {"11: ifdef without identifier", {{"top", "#ifdef 1\n#endif"}}, "", false, Preproc::ErrorIdentifierExpected},
    {"11: undef without identifier", {{"top", "#undef \"x\""}}, "", false, Preproc::ErrorIdentifierExpected},
    {"12: second else", {{"top", "#ifdef X\na\n#else\nb\n#else\nc\n#endif"}}, "\n\n\nb\n", false, Preproc::ErrorEndifExpected},
};

TEST(Preproc, Table)
{
  for (const Case &c : Cases)
  {
    CaptureAppFrame frame;
    MemoryPreprocessor preprocessor(c.sources);
    std::string output;
    bool ok = preprocessor.Run("top", output);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(output, c.output) << c.name;
    EXPECT_EQ(preprocessor.GetError(), c.error) << c.name;
    EXPECT_EQ(preprocessor.OpenCount(), 0) << c.name << ": every opened source is closed";
  }
}

TEST(Preproc, MissingSourceIsReported)
{
  CaptureAppFrame frame;
  MemoryPreprocessor preprocessor(Sources{{"top", "#include \"nowhere\""}});
  std::string output;
  EXPECT_FALSE(preprocessor.Run("top", output));
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Cannot include file nowhere"});
}

TEST(Preproc, PredefinedMacrosAndLookup)
{
  CaptureAppFrame frame;
  MemoryPreprocessor preprocessor(Sources{{"top", "A B\n#ifdef B\nyes\n#endif"}});
  preprocessor.Define("A", "1");
  preprocessor.Define("B", "");
  std::string output;
  EXPECT_TRUE(preprocessor.Run("top", output));
  EXPECT_EQ(output, "1 \n\nyes\n");
  EXPECT_STREQ(preprocessor.FindDefine("A"), "1");
  EXPECT_STREQ(preprocessor.FindDefine("B"), "");
  EXPECT_EQ(preprocessor.FindDefine("C"), nullptr);
}

// Sources that would recurse without end, or write without end, stop with a named code.
TEST(Preproc, Limits)
{
  std::string deepCall = "#define F(x) x\n" + Repeat("F(", 1000) + "1" + Repeat(")", 1000);
  std::string chain;
  for (int i = 0; i < 1000; i++)
    chain += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  chain += "M0";
  std::string deepIf = "#define X\n" + Repeat("#ifdef X\n", 1000) + Repeat("#endif\n", 1000);
  std::string laughs = "#define L0 ha\n";
  for (int i = 1; i < 40; i++)
    laughs += "#define L" + std::to_string(i) + " L" + std::to_string(i - 1) + " L" + std::to_string(i - 1) + "\n";
  laughs += "L39";

  const struct
  {
    const char *name;
    std::map<std::string, std::string> sources;
    int32_t error;
    const char *report;
  } cases[] = {
      {"self include", {{"top", "#include \"top\""}}, Preproc::ErrorIncludeDepth, "Includes nested deeper than 32 levels"},
      {"mutual include", {{"top", "#include \"a\""}, {"a", "#include \"b\""}, {"b", "x\n#include \"a\""}},
       Preproc::ErrorIncludeDepth, "Includes nested deeper than 32 levels"},
      {"nested calls", {{"top", deepCall}}, Preproc::ErrorMacroDepth, "Macro calls nested deeper than 128 levels"},
      {"macro chain", {{"top", chain}}, Preproc::ErrorMacroDepth, "Macro calls nested deeper than 128 levels"},
      {"nested conditionals", {{"top", deepIf}}, Preproc::ErrorConditionalDepth, "Conditionals nested deeper than 256 levels"},
      {"exponential expansion", {{"top", laughs}}, Preproc::ErrorOutputLimit, "Preprocessor output larger than 1048576 bytes"},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    MemoryPreprocessor preprocessor(c.sources);
    preprocessor.SetOutputLimit(1 << 20);
    std::string output;
    EXPECT_FALSE(preprocessor.Run("top", output)) << c.name;
    EXPECT_EQ(preprocessor.GetError(), c.error) << c.name;
    EXPECT_EQ(preprocessor.OpenCount(), 0) << c.name;
    ASSERT_FALSE(frame.Reports().empty()) << c.name;
    EXPECT_EQ(frame.Reports()[0].rfind(c.report, 0), 0u) << c.name << ": " << frame.Reports()[0];
  }
}

} // namespace
