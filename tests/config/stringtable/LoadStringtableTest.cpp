// Loading table files: CSV text goes through the preprocessor (includes, macros, comments),
// an XML table beside a requested CSV table is taken instead, and a missing or broken file
// loads nothing.
#include "config/stringtable/LoadStringtable.h"
#include "config/stringtable/Stringtable.h"

#include "tests/config/stringtable/StringtableFileFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class LoadStringtableTest : public StringtableFileFixture
{
protected:
  CaptureAppFrame _frame;
};

TEST_F(LoadStringtableTest, CsvIsPreprocessed)
{
  WriteBytes("tables/stringtable.csv", "#define HELLO Hello there\n"
                                  "LANGUAGE,English,German\n"
                                  "   STR_A,HELLO,Hallo\n"
                                  "STR_B,\"HELLO // kept\",x\n"
                                  "STR_C,text // the rest is a comment, more\n"
                                  "STR_E,GREETING\n"
                                  "#include \"more.csv\"\n");
  WriteBytes("tables/more.csv", "STR_D,d,dd\n");
  const PreprocessDefine defines[] = {{"GREETING", "Hi"}, {nullptr, nullptr}};
  EXPECT_TRUE(LoadStringtable("Global", "tables\\stringtable.csv", 0, false, defines));
  EXPECT_EQ(Text("STR_A"), "Hello there");
  EXPECT_EQ(Text("STR_B"), "HELLO // kept");
  EXPECT_EQ(Text("STR_C"), "text ");
  EXPECT_EQ(Text("STR_D"), "d");
  EXPECT_EQ(Text("STR_E"), "Hi");
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(LoadStringtableTest, XmlBesideCsvIsTakenInstead)
{
  const char *xml = "<Project><Key ID=\"STR_A\"><English>from xml</English></Key></Project>";
  const char *csv = "LANGUAGE,English\nSTR_A,from csv\n";
  WriteBytes("m/stringtable.csv", csv);
  WriteBytes("m/stringtable.xml", xml);
  WriteBytes("m/table.txt", csv);
  WriteBytes("m/table.xml", xml);
  const struct
  {
    const char *path;
    const char *text;
  } cases[] = {
      {"m\\stringtable.csv", "from xml"},
      {"m\\STRINGTABLE.CSV", "from xml"},
      {"m\\table.txt", "from csv"}, // only a .csv name looks for XML
  };
  for (const auto &c : cases)
  {
    ClearStringtables();
    EXPECT_TRUE(LoadStringtable("Temporary", c.path, 10, true)) << c.path;
    EXPECT_EQ(Text("STR_A"), c.text) << c.path;
  }
}

TEST_F(LoadStringtableTest, TablesOfOneBank)
{
  WriteBytes("plain.pbo", BankBytes::Build({{"stringtable.csv", "LANGUAGE,English\n#include \"more.csv\"\n"},
                                            {"more.csv", "STR_A,csv in bank\n"}}));
  WriteBytes("withxml.pbo",
             BankBytes::Build({{"stringtable.csv", "LANGUAGE,English\nSTR_A,csv\n"},
                               {"stringtable.xml", "<Key ID=\"STR_A\"><English>xml in bank</English></Key>"}}));
  WriteBytes("stringtable.xml", "<Key ID=\"STR_A\"><English>xml on disk</English></Key>");
  Ref<QFBank> plain = new QFBank;
  Ref<QFBank> withXml = new QFBank;
  ASSERT_TRUE(plain->Open("plain") && withXml->Open("withxml"));

  EXPECT_TRUE(LoadStringtableFromBank("Template", plain.GetRef(), "stringtable.csv", 3, true));
  EXPECT_EQ(Text("STR_A"), "csv in bank");
  EXPECT_TRUE(LoadStringtableFromBank("Template", withXml.GetRef(), "stringtable.csv", 3, true));
  EXPECT_EQ(Text("STR_A"), "xml in bank");
  EXPECT_FALSE(LoadStringtableFromBank("Template", plain.GetRef(), "none.csv", 3, true));
  EXPECT_TRUE(_frame.Reports().empty());
  EXPECT_TRUE(_frame.Fatals().empty());
}

TEST_F(LoadStringtableTest, MissingOrBrokenFilesLoadNothing)
{
  EXPECT_FALSE(LoadStringtable("Global", "nowhere\\stringtable.csv", 0, false));
  EXPECT_TRUE(_frame.Reports().empty());
  EXPECT_TRUE(_frame.Fatals().empty());
  EXPECT_EQ(GetStringtable().TableCount(), 0);

  WriteBytes("bad/stringtable.csv", "LANGUAGE,English\n#include \"none.csv\"\n");
  EXPECT_FALSE(LoadStringtable("Global", "bad\\stringtable.csv", 0, false));
  EXPECT_EQ(_frame.Fatals(), (std::vector<std::string>{
                                 "Include file bad\\none.csv not found.",
                                 "Preprocessor failed on file bad\\stringtable.csv - error 1 (source bad\\stringtable.csv, line 2).",
                             }));
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"Stringtable bad\\stringtable.csv: preprocessor error"});
  EXPECT_EQ(GetStringtable().TableCount(), 0);
}

} // namespace
