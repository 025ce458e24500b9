#include "config/archive/AppendToFile.h"
#include "config/archive/ClassDbFunctions.h"
#include "config/archive/DynEnum.h"
#include "config/archive/EnumName.h"
#include "config/archive/ParamClassDb.h"
#include "core/RefCount.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{

std::string ReadAll(const char *path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(EnumNameTable, LookupsFoldOnlyAsciiAndStopAtTheEndRow)
{
  EnumName table[4];
  table[0].value = 7;
  table[0].name = "WEST";
  table[1].value = 9;
  table[1].name = "\xC3\x89st"; // É + "st"
  table[2].value = 11;
  table[2].name = "hidden"; // after the end row below? no: table[3] ends it
  EnumName stopped[3];
  stopped[0].value = 1; // empty name ends the table at once
  stopped[1].value = 2;
  stopped[1].name = "west";

  struct Case
  {
    const EnumName *table;
    const char *text;
    int32_t value;
  } cases[] = {
      {table, "west", 7},         {table, "WeSt", 7},        {table, "\xC3\xA9st", INT32_MIN},
      {table, "\xC3\x89ST", 9},   {table, "hidden", 11},     {table, "", INT32_MIN},
      {stopped, "west", INT32_MIN}, {nullptr, "west", INT32_MIN},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FindEnumValue(c.table, c.text), c.value) << c.text;
  EXPECT_EQ(FindEnumValueByRString(table, RefString("west")), 7);
  EXPECT_EQ(FindEnumValueByRString(table, RefString()), INT32_MIN);
  EXPECT_STREQ(FindEnumName(table, 9).Text(), "\xC3\x89st");
  EXPECT_STREQ(FindEnumName(table, 8).Text(), "");
}

TEST(DynEnumTable, AddsLooksUpClosesAndClears)
{
  CaptureAppFrame frame;
  DynEnum e;
  EXPECT_EQ(e.AddValue(RefString("a")), 0);
  EXPECT_EQ(e.AddValue(RefString("b")), 1);
  EXPECT_EQ(e.AddValue(RefString("a")), 0);
  EXPECT_EQ(e.AddValueLowerCase("MiXed"), 2);
  struct Case
  {
    const char *text;
    int32_t exact, lower;
  } cases[] = {{"a", 0, 0}, {"A", -1, 0}, {"mixed", 2, 2}, {"MIXED", -1, 2}, {"c", -1, -1}};
  for (const Case &c : cases)
  {
    EXPECT_EQ(e.GetValue(c.text), c.exact) << c.text;
    EXPECT_EQ(e.GetValueLowerCase(c.text), c.lower) << c.text;
  }
  std::string longName(300, 'Q');
  EXPECT_EQ(e.AddValueLowerCase(longName.c_str()), 3);
  EXPECT_EQ(e.GetValue(std::string(255, 'q').c_str()), 3);
  EXPECT_EQ(e.GetValueLowerCase((longName + "tail").c_str()), 3);

  e.Close();
  ASSERT_EQ(e.GetRowCount(), 5);
  EXPECT_EQ(e.GetTable()[4].value, -1);
  EXPECT_TRUE(e.GetTable()[4].IsEnd());
  EXPECT_EQ(FindEnumValue(e.GetTable(), "B"), 1);
  EXPECT_EQ(e.AddValue(RefString("a")), 0);
  EXPECT_EQ(e.AddValue(RefString("c")), -1);
  EXPECT_EQ(e.AddValueLowerCase("D"), -1); // guarded: never writes past the end row
  EXPECT_EQ(e.GetRowCount(), 5);
  ASSERT_EQ(frame.Logs().size(), 3u); // "a" is answered but logged too
  EXPECT_EQ(frame.Logs()[0], "DynEnum has already been closed, cannot add more items");
  EXPECT_STREQ(e.GetName(1).Text(), "b");
  EXPECT_STREQ(e.GetName(99).Text(), "");
  EXPECT_STREQ(e.GetName(-1).Text(), "");

  e.Clear();
  EXPECT_FALSE(e.IsClosed());
  EXPECT_EQ(e.AddValue(RefString("z")), 0);
}

TEST(ClassDatabase, NullAndConfigDatabasesAnswerAsSet)
{
  ClassDbFunctions null;
  Ref<ClassDb> nullDb(null.CreateDb());
  std::unique_ptr<ClassEntry> nullRoot(nullDb->GetRootEntry());
  nullRoot->AddInt("x", 1);
  EXPECT_EQ(nullRoot->FindEntry("x"), nullptr);
  EXPECT_EQ(nullRoot->AddClass("c", true), nullptr);
  EXPECT_EQ(null.NoEntryError(), 0);
  EXPECT_EQ(null.StructureError(), 0);
  EXPECT_EQ(GlobalClassDbFunctions->NoEntryError(), 10);
  EXPECT_EQ(GlobalClassDbFunctions->StructureError(), 3);

  Ref<ClassDb> db(GlobalClassDbFunctions->CreateDb());
  {
    std::unique_ptr<ClassEntry> root(db->GetRootEntry());
    root->AddInt("i", 5);
    root->AddFloat("f", 2.5f);
    root->AddString("s", "text");
    std::unique_ptr<ClassEntry> cls(root->AddClass("Inner", true));
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<ClassEntry> array(cls->AddArray("list"));
    array->Reserve(3);
    array->AddIntValue(1);
    array->AddFloatValue(0.5f);
    array->AddStringValue("two");
    array->Compact();
    EXPECT_EQ(array->GetSize(), 3);
    EXPECT_EQ(array->GetItem(3), nullptr);
    EXPECT_EQ(array->GetItem(-1), nullptr);
    EXPECT_STREQ(cls->GetContext("list").Text(), "/Inner.list"); // the root file has no name
    EXPECT_EQ(root->GetEntryCount(), 4);
    EXPECT_EQ(root->GetEntry(4), nullptr);
  }
  TempFolder folder;
  for (bool binary : {false, true})
  {
    ASSERT_TRUE(db->SaveFile("saved.cfg", binary, false));
    QOStrStream out;
    ASSERT_TRUE(db->SaveStream(out, binary, true));
    std::string bytes(out.GetData(), out.GetLength());
    if (!binary)
      EXPECT_NE(bytes.find("i=5;\r\n"), std::string::npos) << bytes;
    for (int viaStream = 0; viaStream < 2; viaStream++)
    {
      Ref<ClassDb> loaded(GlobalClassDbFunctions->CreateDb());
      QIStrStream in(bytes.data(), bytes.size());
      ASSERT_TRUE(viaStream ? loaded->LoadStream(in, binary, false, nullptr, nullptr)
                            : loaded->LoadFile("saved.cfg", binary, true, nullptr, nullptr));
      std::unique_ptr<ClassEntry> root(loaded->GetRootEntry());
      std::unique_ptr<ClassEntry> i(root->FindEntry("i")), f(root->FindEntry("f")), s(root->FindEntry("s"));
      ASSERT_TRUE(i && f && s);
      EXPECT_EQ(i->GetInt(), 5);
      EXPECT_FLOAT_EQ(f->GetFloat(), 2.5f);
      EXPECT_EQ(s->GetValueCopy(), RefString("text"));
      std::unique_ptr<ClassEntry> cls(root->FindEntry("Inner"));
      std::unique_ptr<ClassEntry> list(cls->FindEntry("list"));
      ASSERT_EQ(list->GetSize(), 3);
      std::unique_ptr<ClassArrayItem> a(list->GetItem(0)), b(list->GetItem(1)), c(list->GetItem(2));
      EXPECT_EQ(a->GetInt(), 1);
      EXPECT_TRUE(a->GetBool());
      EXPECT_FLOAT_EQ(b->GetFloat(), 0.5f);
      EXPECT_EQ(c->GetValue(), RefString("two"));
      EXPECT_EQ(root->FindEntry("missing"), nullptr);
    }
  }
  Ref<ClassDb> broken(GlobalClassDbFunctions->CreateDb());
  const char text[] = "class A { x = ; ";
  QIStrStream in(text, sizeof(text) - 1);
  CaptureAppFrame quiet;
  EXPECT_FALSE(broken->LoadStream(in, false, false, nullptr, nullptr));
  EXPECT_FALSE(broken->LoadFile("absent.cfg", true, false, nullptr, nullptr));
  db->Clear();
  std::unique_ptr<ClassEntry> root(db->GetRootEntry());
  EXPECT_EQ(root->GetEntryCount(), 0);
}

TEST(AppendToFile, AppendsCreatesConvertsAndRefuses)
{
  TempFolder folder;
  CaptureAppFrame frame;
  mode_t previousMask = umask(022);
  EXPECT_TRUE(AppendToFile("ab", 2, "Clip.TXT"));
  umask(previousMask);
  EXPECT_TRUE(AppendToFile("cd", 2, "clip.txt"));
  EXPECT_TRUE(AppendToFile("", 0, "clip.txt"));
  EXPECT_EQ(ReadAll("clip.txt"), "abcd");
  struct stat st{};
  ASSERT_EQ(stat("clip.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u); // the mode the umask gives a new file
  EXPECT_NE(stat("Clip.TXT", &st), 0);

  ASSERT_EQ(mkdir("sub", 0700), 0);
  EXPECT_TRUE(AppendToFile("x", 1, "SUB\\Out.txt"));
  EXPECT_EQ(ReadAll("sub/out.txt"), "x");
  EXPECT_TRUE(AppendToFile("", 0, "empty.txt"));
  EXPECT_EQ(stat("empty.txt", &st), 0);
  EXPECT_TRUE(frame.Logs().empty());

  std::string longPath(2100, 'a');
  EXPECT_FALSE(AppendToFile("x", 1, longPath.c_str()));
  EXPECT_FALSE(AppendToFile("x", -1, "clip.txt"));
  EXPECT_FALSE(AppendToFile("x", 1, "nodir/file.txt"));
  EXPECT_EQ(frame.Logs().size(), 3u);
  EXPECT_EQ(ReadAll("clip.txt"), "abcd");
}
