// The bank list and content lookup: the longest prefix wins, drive paths and paths that
// leave the content folder never reach a bank or the disk, an entry missing under a bank
// is not looked for on disk, sizes come from the entry (after loading the table), banks
// enter and leave the list with their callbacks, and the file server's release request.
#include "files/BankFileIterator.h"
#include "files/BankList.h"
#include "files/OperatorPaths.h"
#include "files/QFBankFunctions.h"
#include "files/QFBankPointer.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using BankListTest = BankFixture;

// Writes a bank with a prefix property and the given stored entries, and opens it into the
// list.
QFBank *AddBank(const std::string &file, const std::string &prefix, const std::vector<BankBytesEntry> &entries)
{
  std::vector<std::pair<std::string, std::string>> properties;
  if (!prefix.empty())
    properties.push_back({"prefix", prefix});
  BankFixture::WriteBytes(file + ".pbo", BankBytes::Build(entries, properties.empty() ? nullptr : &properties));
  return OpenAndAddBank("", "", file.c_str(), true, nullptr, nullptr, nullptr);
}

TEST_F(BankListTest, FindBankTakesTheLongestPrefix)
{
  QFBank *a = AddBank("a", "a", {{"x", "1"}});
  QFBank *ab = AddBank("ab", "a\\b", {{"x", "2"}});
  QFBank *twin = AddBank("twin", "A", {{"x", "3"}});
  QFBank *noPrefix = AddBank("noprefix", "", {{"x", "4"}});
  noPrefix->SetPrefix(""); // a bank with an empty prefix is never chosen
  ASSERT_TRUE(a && ab && twin && noPrefix);

  const struct
  {
    const char *path;
    QFBank *bank;
  } cases[] = {
      {"a\\b\\c", ab}, {"A\\B\\C", ab}, {"a\\c", a},  {"a\\b", a},   {"a\\", a},
      {"a", nullptr},  {"b\\c", nullptr}, {"", nullptr}, {"c:\\a\\b\\c", nullptr}, {"a:\\b", nullptr},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FindBank(c.path), c.bank) << c.path;

  GBankList.Clear();
  EXPECT_EQ(FindBank("a\\b\\c"), nullptr);
}

TEST_F(BankListTest, LookupGoesToTheOwningBankOrToTheDisk)
{
  BankBytesEntry packed = BankBytes::Compressed("packed.bin", std::string(5000, 'p'));
  ASSERT_TRUE(AddBank("content", "content", {{"stored.txt", "stored"}, packed}));
  WriteBytes("content/ondisk.txt", "the bank does not have me");
  WriteBytes("loose/file.txt", "loose");
  WriteBytes("secret.txt", "outside");

  const struct
  {
    const char *path;
    bool exists;
    uint32_t size;
    std::string content;
  } cases[] = {
      {"content\\stored.txt", true, 6, "stored"},
      {"CONTENT\\Stored.TXT", true, 6, "stored"},
      {"content\\packed.bin", true, 5000, std::string(5000, 'p')},
      {"content\\ondisk.txt", false, 0, "<null>"}, // under a bank: the disk is not tried
      {"loose\\file.txt", true, 5, "loose"},
      {"loose/file.txt", true, 5, "loose"},
      {"loose\\missing.txt", false, 0, "<null>"},
      // Paths that leave the content folder are refused on disk.
      {"loose\\..\\secret.txt", false, 0, "<null>"},
      {"\\secret.txt", false, 0, "<null>"},
      {"c:\\secret.txt", false, 0, "<null>"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
    EXPECT_EQ(GetFileSize(c.path), c.size) << c.path;
    EXPECT_EQ(Content(OpenFilePart(c.path)), c.content) << c.path;
    QIFStreamB stream;
    stream.AutoOpen(c.path);
    EXPECT_EQ(stream.Fail(), c.content == "<null>") << c.path;
  }
  EXPECT_EQ(Content(OpenFilePart("content\\stored.txt", 2, 3)), "ore");
  EXPECT_EQ(Content(OpenFilePart("loose\\file.txt", 1, 2)), "oo");

  // Without banks every path goes to the disk.
  UseBanks = false;
  EXPECT_TRUE(FileExists("content\\ondisk.txt"));
  EXPECT_FALSE(FileExists("content\\stored.txt"));
  EXPECT_EQ(GetFileSize("content\\ondisk.txt"), 25u);
  EXPECT_FALSE(FileExists("loose\\..\\secret.txt"));
}

TEST_F(BankListTest, OnlyThePathsTheOperatorGaveBypassTheContentCheck)
{
  WriteBytes("loose/secret.txt", "operator file");
  WriteBytes("content/other.txt", "");
  const char *given = "content\\..\\loose\\secret.txt";
  EXPECT_FALSE(FileExists(given));
  AddOperatorPath(given);
  EXPECT_TRUE(IsOperatorPath("CONTENT/../Loose/Secret.txt")); // compared as the disk sees it
  EXPECT_TRUE(FileExists(given));
  EXPECT_EQ(GetFileSize(given), 13u);
  EXPECT_EQ(Content(OpenFilePart(given, 0, 8)), "operator");
  // Any other path that leaves the content folder stays refused.
  EXPECT_FALSE(FileExists("loose\\..\\loose\\secret.txt"));
  // An operator's path keeps its letters on the way to the disk, in whatever case it is
  // asked for later; a content path would be looked up in lower case.
  WriteBytes("Ops/Server.cfg", "cased");
  AddOperatorPath("Ops\\Server.cfg");
  EXPECT_TRUE(FileExists("Ops\\Server.cfg"));
  EXPECT_EQ(GetFileSize("ops/server.cfg"), 5u);
  ClearOperatorPaths();
  EXPECT_FALSE(FileExists(given));
}

TEST_F(BankListTest, FileSizeLoadsTheTableAndFollowsPatchedEntries)
{
  ASSERT_TRUE(AddBank("sized", "sized", {{"a.txt", "12345"}, {"b.txt", "bank"}}));
  WriteBytes("sized/b.txt", "the loose file");
  ASSERT_FALSE(GBankList[0]->IsLoaded());
  EXPECT_EQ(GetFileSize("sized\\a.txt"), 5u);
  EXPECT_EQ(GetFileSize("sized\\b.txt"), 14u);
  EXPECT_EQ(Content(OpenFilePart("sized\\b.txt")), "the loose file");
}

TEST_F(BankListTest, OpeningBanksIntoTheList)
{
  WriteBytes("addons/noprefix.pbo", BankBytes::Build({{"a.txt", "a"}}));
  QFBank *nameOnly = OpenAndAddBank("addons/", "base\\", "noprefix", true, nullptr, nullptr, nullptr);
  QFBank *based = OpenAndAddBank("addons/", "base\\", "noprefix", false, nullptr, nullptr, nullptr);
  ASSERT_TRUE(nameOnly && based);
  EXPECT_STREQ(nameOnly->GetPrefix().Text(), "noprefix\\");
  EXPECT_STREQ(based->GetPrefix().Text(), "base\\noprefix\\");
  EXPECT_TRUE(based->GetErrorsFatal());

  auto refuse = [](QFBank *, RefCount *) { return false; };
  EXPECT_EQ(OpenAndAddBank("addons/", "", "noprefix", true, refuse, nullptr, nullptr), nullptr);
  EXPECT_EQ(OpenAndAddBank("addons/", "", "noprefix", true, nullptr, refuse, nullptr), nullptr);
  EXPECT_EQ(GBankList.Size(), 2);
  {
    CaptureAppFrame capture;
    EXPECT_EQ(OpenAndAddBank("addons/", "", "missing", true, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(capture.Fatals(), std::vector<std::string>{"Cannot open file 'addons/missing.pbo'"});
  }

  // A bank from outside: a failure fails only that bank, and it stays out of the list.
  WriteBytes("mpmissions/mission.pbo", BankBytes::Build({{"mission.sqm", "m"}}));
  EXPECT_STREQ(OpenBankWithPrefix("mpmissions\\mission", "MPMissions\\Cur\\").Text(), "mpmissions\\cur\\");
  EXPECT_TRUE(FileExists("mpmissions\\cur\\mission.sqm"));
  CaptureAppFrame capture;
  EXPECT_TRUE(OpenBankWithPrefix("mpmissions\\gone", "gone\\").IsEmpty());
  EXPECT_TRUE(OpenBankWithPrefix("..\\mission", "up\\").IsEmpty());
  EXPECT_TRUE(capture.Fatals().empty());
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Cannot open file 'mpmissions\\gone.pbo'",
                                                       "Bank 'mpmissions\\gone' cannot be opened",
                                                       "Bank '..\\mission' is not a content path"}));
  EXPECT_EQ(GBankList.Size(), 3);
}

std::vector<std::string> Released;

void RecordRelease(QFBank *bank) { Released.push_back(bank->GetPrefix().Text()); }

TEST_F(BankListTest, BanksLeaveTheListWithTheirCallbacks)
{
  QFBank *a = AddBank("one", "mods\\one", {{"x", "1"}});
  AddBank("two", "mods\\two", {{"x", "2"}});
  AddBank("other", "other", {{"x", "3"}});
  ASSERT_EQ(GBankList.Size(), 3);
  GBankList.ReleaseCallbacks().Add(RecordRelease);
  Released.clear();

  Ref<QFBank> outside = new QFBank;
  outside->SetPrefix("outside\\");
  EXPECT_FALSE(GBankList.Remove(outside.GetRef()));
  EXPECT_TRUE(GBankList.Remove(a));
  GBankList.MarkBank("OTHER\\", 1); // exact prefixes only
  GBankList.MarkBank("other\\", 2);
  EXPECT_EQ(GBankList[1]->GetMarker(), 2);
  GBankList.UnloadBanksWithPrefix("MODS\\");
  EXPECT_EQ(Released, (std::vector<std::string>{"outside\\", "mods\\one\\", "mods\\two\\"}));
  ASSERT_EQ(GBankList.Size(), 1);
  GBankList.UnloadBanksWithPrefix("");
  EXPECT_EQ(GBankList.Size(), 0);
  EXPECT_EQ(Released.size(), 4u);

  AddBank("one", "mods\\one", {{"x", "1"}});
  GBankList.Clear(); // shut-down: no callbacks
  EXPECT_EQ(Released.size(), 4u);
}

TEST_F(BankListTest, TheFileServerReleasesOnlyBanksNobodyHolds)
{
  QFBank *bank = AddBank("held", "held", {{"a.txt", "abc"}});
  ASSERT_TRUE(bank->OpenBank());
  EXPECT_TRUE(GlobalBankFunctions->ReleaseFile("no-such-bank.pbo"));
  {
    Ref<IFileBuffer> held = OpenFilePart("held\\a.txt");
    EXPECT_FALSE(GlobalBankFunctions->ReleaseFile("HELD.pbo"));
    EXPECT_TRUE(bank->IsLoaded());
  }
  EXPECT_TRUE(GlobalBankFunctions->ReleaseFile("held.pbo"));
  EXPECT_FALSE(bank->IsLoaded());
  EXPECT_EQ(Content(OpenFilePart("held\\a.txt")), "abc");
}

TEST_F(BankListTest, DeferredPointersAndTheirParts)
{
  ASSERT_TRUE(AddBank("ptr", "ptr", {{"model.p3d", "0123456789"}}));
  Ref<QFBankPointer> whole = GetFilePointer("ptr\\model.p3d", 0, 0xFFFFFFFEu);
  Ref<QFBankPointer> part = GetFilePointer("ptr\\model.p3d", 2, 6);
  EXPECT_EQ(Content(whole->OpenBuffer()), "0123456789");
  EXPECT_EQ(Content(part->OpenBuffer()), "234567");
  EXPECT_STREQ(part->GetName().Text(), "ptr\\model.p3d");

  const struct
  {
    uint32_t offset, length;
    std::string content;
  } subs[] = {{1, 2, "34"}, {4, 100, "67"}, {10, 5, ""}};
  for (const auto &s : subs)
    EXPECT_EQ(Content(part->SubPointer(s.offset, s.length)->OpenBuffer()), s.content) << s.offset;
  Ref<QFBankPointer> beyond = part->SubPointer(10, 5);
  EXPECT_EQ(static_cast<QFBankPointerToAny *>(beyond.GetRef())->GetOffset(), 8u); // an empty part at the end
  EXPECT_EQ(static_cast<QFBankPointerToAny *>(beyond.GetRef())->GetSize(), 0u);

  QIFStreamB stream;
  stream.OpenFromPointer(part.GetRef());
  EXPECT_EQ(stream.GetDataSize(), 6);
  stream.OpenFromPointer(nullptr);
  EXPECT_TRUE(stream.Fail());
}

TEST_F(BankListTest, BankFileIteratorListsBankFiles)
{
  for (const char *name : {"a.pbo", "B.PBO", "c.pbo.txt", "d.pbo"})
    WriteBytes(std::string("addons/") + name, "");
  std::filesystem::create_directory("addons/.pbo");
  std::vector<std::string> names;
  BankFileIterator iterator;
  for (bool more = iterator.Open("Addons"); more; more = iterator.Next())
    names.push_back(iterator.GetName());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.pbo", "d.pbo"}));
  EXPECT_STREQ(iterator.GetName(), "");
  EXPECT_FALSE(iterator.Open("no-such-folder"));
}

} // namespace
