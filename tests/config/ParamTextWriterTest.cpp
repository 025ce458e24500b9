// Trees written as config text: the exact text of values, strings with their escapes, classes,
// declarations and deletions, the one-line and block forms of item lists; text that reads back
// into the same tree (whole floats become integers); names that would not read back refused,
// and files replaced only once they are written whole.
#include "config/ParamArray.h"
#include "config/ParamFile.h"
#include "config/ParamTextWriter.h"
#include "config/ParamValue.h"
#include "files/QIPreprocessedStream.h"
#include "files/QOStream.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::string SaveText(const ParamEntry &entry)
{
  QOStrStream out;
  entry.Save(out, 0, "\r\n");
  return std::string(out.GetData(), out.GetLength());
}

std::string ReadFile(const std::string &name)
{
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ParamTextWriter, ValuesStringsAndClassesHaveTheirExactText)
{
  CaptureAppFrame frame;
  ParamFile file;
  file.AddInt("x", 1);
  file.AddString("s", "say \"hi\"\r\nbye");
  AddNestedClass(file, "B");
  ParamClass *k = AddDerivedClass(file, "K", "B");
  k->AddFloat("f", 0.5f);
  k->AddClass("D", true, true);
  ParamClass *inner = AddNestedClass(*k, "Inner");
  inner->AddInt("deep", -7);
  file.AddString("empty", "");
  ParamValueExpression *expression = new ParamValueExpression("e");
  expression->SetValueString("a + \"b\"");
  file.AddEntry(expression);
  file.AddEntry(new ParamClassDelete("Gone"));
  EXPECT_EQ(SaveText(file), "x=1;\r\n"
                            "s=\"say \"\"hi\"\"\" \\n \"bye\";\r\n"
                            "class B\r\n{\r\n};\r\n"
                            "class K: B\r\n{\r\n\tf=0.5;\r\n\tclass D;\r\n"
                            "\tclass Inner\r\n\t{\r\n\t\tdeep=-7;\r\n\t};\r\n};\r\n"
                            "empty=\"\";\r\n"
                            "e=@\"a + \"\"b\"\"\";\r\n"
                            "delete Gone;\r\n");
}

TEST(ParamTextWriter, NumbersKeepAtMostEightDigits)
{
  const struct
  {
    float value;
    const char *text;
  } cases[] = {
      {5.0f, "5"}, {0.5f, "0.5"}, {0.1f, "0.1"}, {1.0f / 3, "0.33333334"}, {1e10f, "1e+10"}, {-2.5e-7f, "-2.5e-07"},
      {16777217.0f, "16777216"},
  };
  for (const auto &c : cases)
  {
    ParamValueFloat value("f");
    value.SetValueFloat(c.value);
    EXPECT_EQ(SaveText(value), std::string("f=") + c.text + ";\r\n");
  }
  ParamValueInt negative("i");
  negative.SetValueInt(INT32_MIN);
  EXPECT_EQ(SaveText(negative), "i=-2147483648;\r\n");
}

TEST(ParamTextWriter, ItemListsTakeOneLineOnlyWhenEveryItemIsANumber)
{
  CaptureAppFrame frame;
  const struct
  {
    const char *text; // the array as read
    const char *saved;
  } cases[] = {
      {"arr[] = {1, 2, 3};", "arr[]={1,2,3};\r\n"},
      {"arr[] = {};", "arr[]={};\r\n"},
      {"arr[] = {1.5, \"2\", -3e2};", "arr[]={1.5,\"2\",-300};\r\n"},
      {"arr[] = {1, \"a\"};", "arr[]=\r\n{\r\n\t1,\r\n\t\"a\"\r\n};\r\n"},
      {"arr[] = {\"\"};", "arr[]=\r\n{\r\n\t\"\"\r\n};\r\n"},
      {"arr[] = {1, {2, 3}};", "arr[]=\r\n{\r\n\t1,\r\n\t{2,3}\r\n};\r\n"},
      {"arr[] = {{\"x\"}};", "arr[]=\r\n{\r\n\t\r\n\t{\r\n\t\t\"x\"\r\n\t}\r\n};\r\n"},
      // Expressions decide by their evaluated text (the default evaluator copies it) and
      // are written as expressions.
      {"arr[] = {@\"5\", @\"6\"};", "arr[]={@\"5\",@\"6\"};\r\n"},
      {"arr[] = {@\"a\"};", "arr[]=\r\n{\r\n\t@\"a\"\r\n};\r\n"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    ParamFile file;
    ASSERT_EQ(ParseText(file, c.text), 0);
    EXPECT_EQ(SaveText(file), c.saved);
  }
}

TEST(ParamTextWriter, SavedTextReadsBackIntoTheSameTree)
{
  CaptureAppFrame frame;
  ParamFile file;
  const std::string text = "x = 1; y = -2.25; big = 1e10; whole = 5.0; s = \"12\"; e = \"\";\n"
                           "q = \"a \"\"quoted\"\" line\" \\n \"and the next\";\n"
                           "expr = @\"a + 1\";\n"
                           "class Base { v[] = {1, 2.5, \"t\", {3, {}}, @\"x\"}; };\n"
                           "class Outer { class Derived: Base { class Decl; delete Gone; }; };\n"
                           "class Other { class Derived2: Base {}; };\n";
  ASSERT_EQ(ParseText(file, text), 0);
  std::string saved = SaveText(file);
  ParamFile again;
  ASSERT_EQ(ParseText(again, saved), 0) << saved;
  std::string expected = DumpEntries(file);
  // A float holding a whole number is written without a point and reads back as an integer.
  size_t at = expected.find("whole=f5");
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, 8, "whole=i5");
  EXPECT_EQ(DumpEntries(again), expected);
  EXPECT_EQ(SaveText(again), saved);
  EXPECT_TRUE(frame.Reports().empty());
  // A carriage return in a string is lost; a line feed comes back.
  ParamFile crlf;
  crlf.AddString("s", "a\r\nb");
  ParamFile read;
  ASSERT_EQ(ParseText(read, SaveText(crlf)), 0);
  EXPECT_STREQ((read >> "s")->GetValueRaw().Text(), "a\nb");
}

TEST(ParamTextWriter, SaveRefusesNamesThatWouldNotReadBack)
{
  TempFolder folder;
  CaptureAppFrame frame;
  {
    ParamFile good;
    good.AddInt("kept", 1);
    ASSERT_EQ(good.Save("config.cpp"), 0);
  }
  const std::string before = ReadFile("config.cpp");
  ASSERT_EQ(before, "kept=1;\r\n");
  const struct
  {
    const char *name;
    bool isClass;
    const char *report;
  } cases[] = {
      {"a=b", false, "Cannot save config.cpp: the name .a=b would not read back"},
      {"a;b", false, "Cannot save config.cpp: the name .a;b would not read back"},
      {"a}b", true, "Cannot save config.cpp: the name .a}b would not read back"},
      {"a\nb", false, "Cannot save config.cpp: the name .a\nb would not read back"},
      {"a b", false, "Cannot save config.cpp: the name .a b would not read back"},
      {"class", false, "Cannot save config.cpp: the name .class would not read back"},
      {"__EXEC", false, "Cannot save config.cpp: the name .__EXEC would not read back"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    frame.Clear();
    ParamFile file;
    ParamClass *holder = AddNestedClass(file, "Holder");
    (void)holder;
    if (c.isClass)
      file.AddClass(c.name, true);
    else
      file.AddInt(c.name, 1);
    EXPECT_EQ(file.Save("config.cpp"), 3);
    EXPECT_EQ(frame.Reports(), std::vector<std::string>{c.report});
    EXPECT_EQ(ReadFile("config.cpp"), before);
  }
  // Inside a class, and as the name of a base.
  ParamFile nested;
  ParamClass *outer = AddNestedClass(nested, "Outer");
  outer->AddString("bad name", "x");
  frame.Clear();
  EXPECT_EQ(nested.Save("config.cpp"), 3);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Cannot save config.cpp: the name /Outer.bad name would not read back"});
  ParamFile based;
  ParamClass *odd = AddNestedClass(based, "odd-base");
  (void)odd;
  // A class named as a word is fine; a class whose name can never be written is refused
  // even when it only appears as a base.
  ParamClass *user = AddNestedClass(based, "User");
  user->SetBaseClass(odd);
  EXPECT_EQ(based.Save("config.cpp"), 3);
  // A class named class and an empty name read back and are written.
  ParamFile words;
  words.AddClass("class", true);
  words.AddInt("", 2);
  EXPECT_EQ(words.Save("config.cpp"), 0);
  ParamFile read;
  ASSERT_EQ(ParseText(read, ReadFile("config.cpp")), 0);
  EXPECT_EQ(DumpEntries(read), "class class{} =i2");
}

TEST(ParamTextWriter, AFailedWriteLeavesNoFileBehind)
{
  TempFolder folder;
  CaptureAppFrame frame;
  ParamFile file;
  file.AddInt("x", 1);
  EXPECT_EQ(file.Save("missing-folder\\config.cpp"), 12);
  EXPECT_EQ(file.Save(""), 12);
}

} // namespace
