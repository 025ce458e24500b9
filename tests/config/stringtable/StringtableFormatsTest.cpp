// The two file forms of a string table read through Stringtable::Load: CSV fields and rows,
// and XML items with their language fallbacks.
#include "config/stringtable/Stringtable.h"

#include "files/QIStream.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using Texts = std::map<std::string, std::string>;

// A table text, the language it is read in, and the items and report lines it gives.
struct FormatCase
{
  const char *name;
  std::string text;
  const char *language;
  Texts texts;
  std::vector<std::string> reports;
};

class StringtableFormatsTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    ClearStringtables();
    CurrentLanguage = RefString();
  }

  // Loads text into the table "Test" and answers its items.
  static Texts Load(const std::string &text, const char *language, bool external, bool clear = false)
  {
    CurrentLanguage = RefString(language);
    QIStrStream in(text.data(), text.size());
    GetStringtable().Load("Test", in, 0, clear, external);
    return Items("Test");
  }
  static Texts Items(const char *name)
  {
    Texts texts;
    StringtableSection *table = GetStringtable().FindTable(name);
    if (!table)
      return texts;
    for (const char *key : Keys)
      if (const StringtableItem *item = table->Find(key))
        texts[item->_key.Text()] = item->_text.Text();
    EXPECT_EQ(int32_t(texts.size()), table->ItemCount()) << "an item under a key the test does not know";
    return texts;
  }
  // Loads each case's text into an empty table and compares items and reports.
  template <size_t N> void Run(const FormatCase (&cases)[N], bool external)
  {
    for (const FormatCase &c : cases)
    {
      _frame.Clear();
      ClearStringtables();
      EXPECT_EQ(Load(c.text, c.language, external), c.texts) << c.name;
      EXPECT_EQ(_frame.Reports(), c.reports) << c.name;
    }
  }
  static constexpr const char *Keys[] = {"STR_A", "STR_A ", "STR_B", "STR_C", "STR_D", "STR_E", "COMMENTS", "k", "K2"};

  CaptureAppFrame _frame;
};

TEST_F(StringtableFormatsTest, Csv)
{
  const std::string longText(5000, 'x');
  const FormatCase cases[] = {
      {"chosen column", "LANGUAGE,English,German\nSTR_A,eng,ger\nSTR_B,b,\"gb\"\n", "German",
       {{"STR_A", "ger"}, {"STR_B", "gb"}}, {}},
      {"language case ignored", "language,ENGLISH\nSTR_A,eng\n", "English", {{"STR_A", "eng"}}, {}},
      {"unknown language takes the first column", "LANGUAGE,English,German\nSTR_A,eng,ger\nSTR_B,b\n", "French",
       {{"STR_A", "eng"}, {"STR_B", "b"}}, {"Unsupported language French in stringtable"}},
      {"header ends at an empty field", "LANGUAGE,English,,German\nSTR_A,eng,x,ger\n", "German", {{"STR_A", "eng"}},
       {"Unsupported language German in stringtable"}},
      {"quoted field", "LANGUAGE,English\nSTR_A,\"two\nlines, \"\"quoted\"\"\"\nSTR_B,b\n", "English",
       {{"STR_A", "two\nlines, \"quoted\""}, {"STR_B", "b"}}, {}},
      {"text after the closing quote is dropped", "LANGUAGE,English,German\nSTR_A,\"e\" junk,g\n", "German",
       {{"STR_A", "g"}}, {}},
      {"unterminated quote runs to the end", "LANGUAGE,English\nSTR_A,\"open\nSTR_B,b", "English",
       {{"STR_A", "open\nSTR_B,b"}}, {}},
      {"blanks", "LANGUAGE,English\n  STR_A ,\t text  ,x\n", "English", {{"STR_A ", "text  "}}, {}},
      {"short row gives an empty text", "LANGUAGE,English,German\nSTR_E\nSTR_A,a\n", "German",
       {{"STR_E", ""}, {"STR_A", ""}}, {}},
      {"rows without a key or commented", "x,y\nLANGUAGE,English\n,lost\nComment,lost\nCOMMENT,lost\nCOMMENTS,kept\n",
       "English", {{"COMMENTS", "kept"}}, {}},
      {"no header loads nothing", "STR_A,a\nSTR_B,b\n", "English", {}, {}},
      {"line ends", "LANGUAGE,English\rSTR_A,a\r\nSTR_B,b\n\nSTR_C,c", "English",
       {{"STR_A", "a"}, {"STR_B", "b"}, {"STR_C", "c"}}, {}},
      {"duplicate key keeps its first text", "LANGUAGE,English\nSTR_A,first\nstr_a,second\n", "English",
       {{"STR_A", "first"}}, {"Item str_a listed twice"}},
      {"long field cut at 4095", "LANGUAGE,English\nSTR_A," + longText + ",x\nSTR_B,b", "English",
       {{"STR_A", longText.substr(0, 4095)}, {"STR_B", "b"}}, {}},
  };
  Run(cases, false);
}

TEST_F(StringtableFormatsTest, LoadIntoAnExistingTable)
{
  Load("LANGUAGE,English\nSTR_A,a\nSTR_B,b\n", "English", false);
  GetStringtable().AddTable(RefString("Later"), 5);
  _frame.Clear();

  // Without clearing, keys already present are reported and keep their texts.
  EXPECT_EQ(Load("LANGUAGE,English\nSTR_A,new\nSTR_C,c\n", "English", false),
            (Texts{{"STR_A", "a"}, {"STR_B", "b"}, {"STR_C", "c"}}));
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Item STR_A listed twice"});

  // Clearing replaces the contents; the table keeps its place and first priority.
  QIStrStream in("LANGUAGE,English\nSTR_D,d\n", 25);
  GetStringtable().Load("TEST", in, 10, true, false);
  EXPECT_EQ(Items("Test"), (Texts{{"STR_D", "d"}}));
  EXPECT_EQ(GetStringtable().TableCount(), 2);
  EXPECT_STREQ(GetStringtable().GetTable(0)->GetName().Text(), "Later");
  EXPECT_EQ(GetStringtable().FindTable("Test")->GetPriority(), 0);
}

TEST_F(StringtableFormatsTest, Xml)
{
  const char *unsupported = "Unsupported language French in stringtable";
  const FormatCase cases[] = {
      {"wanted language",
       "<?xml version=\"1.0\"?><Project><Package name=\"p\"><Key ID=\"STR_A\"><English>eng</English>"
       "<German>ger</German></Key><Text ID=\"STR_B\"><German>gb</German></Text></Package></Project>",
       "German", {{"STR_A", "ger"}, {"STR_B", "gb"}}, {}},
      {"English when the language is missing",
       "<Key ID=\"STR_A\"><English>eng</English><German>ger</German></Key>"
       "<Key ID=\"STR_B\"><German>gb</German></Key>",
       "French", {{"STR_A", "eng"}, {"STR_B", "gb"}}, {unsupported}},
      {"Original before English", "<Key ID=\"STR_A\"><English>e</English><original>o</original><English>e2</English></Key>",
       "French", {{"STR_A", "o"}}, {unsupported}},
      {"later English replaces earlier", "<Key ID=\"STR_A\"><English>e1</English><English>e2</English></Key>", "French",
       {{"STR_A", "e2"}}, {unsupported}},
      {"first other language", "<Key ID=\"STR_A\"><Czech>c</Czech><Polish>p</Polish></Key>", "French",
       {{"STR_A", "c"}}, {unsupported}},
      {"item without languages", "<Key ID=\"STR_A\"></Key><Key ID=\"STR_B\"><French>f</French></Key>", "French",
       {{"STR_A", ""}, {"STR_B", "f"}}, {unsupported}},
      {"text in several runs", "<Key ID=\"STR_A\"><French>one<!-- note -->two<?pi?>three</French></Key>", "French",
       {{"STR_A", "onetwothree"}}, {}},
      {"entities and blanks", "<Key ID=\"STR_A\"><French>  a &amp; b\n   &lt;c&gt;  </French></Key>", "French",
       {{"STR_A", "a & b    <c>"}}, {}},
      {"not items", "<key ID=\"STR_A\"><French>x</French></key><Key id=\"STR_B\"><French>y</French></Key>"
       "<Key ID=\"k\"><French>z</French></Key>", "French", {{"k", "z"}}, {}},
      {"empty ID", "<Key ID=\"\"><French>x</French></Key><Key ID=\"K2\"><French>y</French></Key>", "French",
       {{"K2", "y"}}, {}},
      {"nested language elements",
       "<Key ID=\"STR_A\"><English><French>x</French></English></Key><Key ID=\"STR_B\"><French>y</French></Key>",
       "French", {{"STR_A", "x"}, {"STR_B", "y"}},
       {"Unexpected stringtable format inside <Text ID=\"STR_A\"><English>"}},
      {"language element left open",
       "<Key ID=\"STR_A\"><French>x</Key><Key ID=\"STR_B\"><French>y</French></Key>", "French",
       {{"STR_A", ""}, {"STR_B", "y"}}, {"Unexpected stringtable format inside <Text ID=\"STR_A\"><French>", unsupported}},
      {"duplicate key", "<Key ID=\"STR_A\"><French>1</French></Key><Key ID=\"str_a\"><French>2</French></Key>", "French",
       {{"STR_A", "1"}}, {"Item str_a listed twice"}},
      {"empty document", "", "French", {}, {}},
      {"broken markup", "<Key ID=\"STR_A\"><French>x</French></Key><Key ID=\"STR_B\"<French>y", "French",
       {{"STR_A", "x"}}, {}},
  };
  Run(cases, true);
}

} // namespace
