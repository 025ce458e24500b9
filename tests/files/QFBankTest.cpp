// One bank on disk: the worked example and a bank built in the test read back entry by
// entry and in parts; entries that cannot be read; files that do not hold their tables,
// failing the program for content banks and only the bank otherwise; the acceptance check;
// unloading while an entry is held; and file patching with its limits.
#include "files/QFBank.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

using QFBankTest = BankFixture;

std::string WorkedExample()
{
  return BankBytes::Header("a.txt", 0, 0, 0, 1600000000, 3) + std::string(21, '\0') + "abc" + std::string(1, '\0') +
         std::string(20, 'D');
}

const std::string BigContent = std::string(3000, 'x') + "middle" + std::string(2000, 'y');

std::vector<BankBytesEntry> BuiltEntries()
{
  return {
      {"Config.cpp", "class CfgPatches {};"},
      BankBytes::Compressed("data/big.bin", BigContent),
      {"empty.txt", ""},
      {"dup.txt", "first"},
      {"next.txt", "next entry"},
      {"DUP.TXT", "second"},
  };
}

std::string BuiltBank(const std::string &prefix = "mods\\built")
{
  std::vector<std::pair<std::string, std::string>> properties = {{"prefix", prefix}, {"version", "3"}};
  return BankBytes::Build(BuiltEntries(), &properties, std::string(1, '\0') + std::string(20, 'H'));
}

TEST_F(QFBankTest, WorkedExampleReadsBack)
{
  WriteBytes("example.pbo", WorkedExample());
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("example"));
  EXPECT_FALSE(bank->IsLoaded()); // opening reads only the properties
  EXPECT_EQ(Entry(*bank, "a.txt"), "abc");
  EXPECT_EQ(Entry(*bank, "A.TXT"), "abc");
  EXPECT_TRUE(bank->IsLoaded());
  int64_t start, end;
  EXPECT_TRUE(bank->GetDataRange(start, end));
  EXPECT_EQ(start, 47);
  EXPECT_EQ(end, 50);
  AutoArray<char> hash;
  EXPECT_TRUE(bank->GetStoredHash(hash));
  EXPECT_EQ(std::string(hash.Data(), size_t(hash.Size())), std::string(20, 'D'));
}

TEST_F(QFBankTest, BuiltBankReadsBackEntryByEntryAndInParts)
{
  WriteBytes("built.pbo", BuiltBank());
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("built"));
  EXPECT_STREQ(bank->GetPrefix().Text(), "mods\\built\\");
  EXPECT_STREQ(bank->GetProperty("VERSION").Text(), "3");
  EXPECT_TRUE(bank->GetProperty("prefix").IsEmpty()); // the prefix is not kept as a property

  const struct
  {
    const char *name;
    std::string content;
  } entries[] = {
      {"config.cpp", "class CfgPatches {};"}, {"data\\big.bin", BigContent}, {"empty.txt", ""},
      {"dup.txt", "second"},                  {"next.txt", "next entry"},    {"data/big.bin", "<null>"},
      {"missing.txt", "<null>"},
  };
  for (const auto &e : entries)
    EXPECT_EQ(Entry(*bank, e.name), e.content) << e.name;

  QIFStreamB stream;
  stream.OpenFromBank(bank.GetRef(), "next.txt");
  EXPECT_FALSE(stream.Fail());
  EXPECT_EQ(stream.GetDataSize(), 10);

  const BankEntry &big = bank->FindEntry("data\\big.bin");
  ASSERT_FALSE(QFBank::IsNotFound(big));
  const struct
  {
    const char *name;
    uint32_t offset, length;
    std::string content;
  } parts[] = {
      {"next.txt", 5, 3, "ent"},
      {"next.txt", 5, 0xFFFFFFFEu, "entry"},
      {"next.txt", 8, 100, "ry"},
      // An offset past the entry gives nothing, never the entries that follow it.
      {"dup.txt", 7, 100, ""},
      {"dup.txt", 0xFFFFFFF0u, 100, ""},
      {"data\\big.bin", 3000, 6, "middle"},
      // Longer than the packed data but shorter than the file: only the bytes asked for.
      {"data\\big.bin", 0, big._dataSize + 10, BigContent.substr(0, big._dataSize + 10)},
      {"data\\big.bin", 0, uint32_t(BigContent.size()), BigContent},
  };
  for (const auto &p : parts)
    EXPECT_EQ(Content(bank->ReadEntry(p.name, p.offset, p.length)), p.content) << p.name << " " << p.offset;

  std::set<std::string> visited;
  bank->ForEachEntry([](const BankEntry &entry, BankEntryTable &, void *context) {
    static_cast<std::set<std::string> *>(context)->insert(entry._name.Text());
  }, &visited);
  EXPECT_EQ(visited, (std::set<std::string>{"config.cpp", "data\\big.bin", "empty.txt", "dup.txt", "next.txt"}));
}

TEST_F(QFBankTest, UnreadableEntriesLeaveTheBankUsable)
{
  BankBytesEntry unknown{"unknown.bin", "data", 0x12345678};
  BankBytesEntry header{"header.bin", "", BankMethodHeader};
  BankBytesEntry encoded{"encoded.bin", "xxxx", BankMethodEncoded, 4};
  BankBytesEntry badSum = BankBytes::Compressed("badsum.bin", std::string(2000, 'q'));
  badSum.data.back() ^= 1;
  BankBytesEntry tooLarge = BankBytes::Compressed("large.bin", std::string(2000, 'q'));
  tooLarge.unpackedSize = 0x7FFFFFFF; // more than the packed bytes can hold
  std::vector<std::pair<std::string, std::string>> properties = {{"prefix", "u"}};
  WriteBytes("unreadable.pbo", BankBytes::Build({unknown, header, encoded, badSum, tooLarge, {"good.txt", "good"}},
                                                &properties));
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("unreadable"));

  const struct
  {
    const char *name;
    std::vector<std::string> logs;
    std::vector<std::string> reports;
  } cases[] = {
      {"unknown.bin", {"Unknown compression manager"}, {}},
      {"header.bin", {"Unknown compression manager"}, {}},
      {"encoded.bin", {"Unknown encryption "}, {"Error decoding encoded.bin from u\\"}},
      {"badsum.bin", {"Checksum"}, {"Error decoding badsum.bin from u\\"}},
      {"large.bin", {}, {"Error decoding large.bin from u\\"}},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame capture;
    EXPECT_EQ(Entry(*bank, c.name), "<null>") << c.name;
    EXPECT_EQ(capture.Logs(), c.logs) << c.name;
    EXPECT_EQ(capture.Reports(), c.reports) << c.name;
    EXPECT_TRUE(capture.Fatals().empty());
  }
  EXPECT_EQ(Entry(*bank, "good.txt"), "good");
}

TEST_F(QFBankTest, FilesThatDoNotHoldTheirTablesFailTheBank)
{
  std::string full = BankBytes::Build({{"a.txt", "abcdef"}});
  std::string wrapped =
      BankBytes::Header("a", 0, 0, 0, 0, 0xFFFFFFF0u) + BankBytes::Header("b", 0, 0, 0, 0, 0x20) + std::string(21, '\0');
  const struct
  {
    const char *name;
    std::string bytes;
    std::string line;
  } cases[] = {
      {"short", full.substr(0, full.size() - 2), "Data file too short 'short.pbo'. Expected 53 B, got 51 B"},
      {"cutheader", full.substr(0, 10), "Data file too short 'cutheader.pbo'. Expected 26 B, got 10 B"},
      {"wrapped", wrapped + "0123456789abcdef",
       "Data file too short 'wrapped.pbo'. Expected 4294967377 B, got 81 B"},
  };
  for (const auto &c : cases)
    for (bool fatal : {true, false})
    {
      WriteBytes(std::string(c.name) + ".pbo", c.bytes);
      CaptureAppFrame capture;
      Ref<QFBank> bank = new QFBank;
      bank->SetErrorsFatal(fatal);
      ASSERT_TRUE(bank->Open(c.name)) << c.name;
      EXPECT_FALSE(bank->Contains("a.txt")) << c.name;
      EXPECT_TRUE(bank->IsFailed()) << c.name;
      EXPECT_EQ(fatal ? capture.Fatals() : capture.Logs(), std::vector<std::string>{c.line}) << c.name;
      EXPECT_TRUE((fatal ? capture.Logs() : capture.Fatals()).empty()) << c.name;
    }
}

TEST_F(QFBankTest, MissingBankFile)
{
  for (bool fatal : {true, false})
  {
    CaptureAppFrame capture;
    Ref<QFBank> bank = new QFBank;
    bank->SetErrorsFatal(fatal);
    EXPECT_FALSE(bank->Open("Addons/Missing"));
    std::vector<std::string> lines = {"Cannot open file 'Addons/Missing.pbo'",
                                      "The filename 'Addons/Missing.pbo' is not lowercase. Run ./install to convert it!"};
    EXPECT_EQ(fatal ? capture.Fatals() : capture.Logs(), lines);
    EXPECT_TRUE(bank->IsFailed());
  }
}

// An acceptance check for the tests: refuses banks whose "refuse" property is set and
// counts its calls in the context.
class CheckCount : public RefCount
{
public:
  int _calls = 0;
};

bool RefuseMarked(QFBank *bank, RefCount *context)
{
  static_cast<CheckCount *>(context)->_calls++;
  return bank->GetProperty("refuse").IsEmpty();
}

TEST_F(QFBankTest, AcceptanceCheckAndPrefixRules)
{
  std::vector<std::pair<std::string, std::string>> refused = {{"refuse", "1"}};
  WriteBytes("refused.pbo", BankBytes::Build({{"a.txt", "a"}}, &refused));
  WriteBytes("plain.pbo", BankBytes::Build({{"a.txt", "a"}}));
  Ref<CheckCount> count = new CheckCount;

  Ref<QFBank> bank = new QFBank;
  EXPECT_FALSE(bank->Open("refused", RefuseMarked, count.GetRef()));
  EXPECT_TRUE(bank->IsFailed());
  EXPECT_FALSE(bank->Contains("a.txt"));

  // A bank without a header entry is asked again when its table loads.
  Ref<QFBank> plain = new QFBank;
  EXPECT_TRUE(plain->Open("plain", RefuseMarked, count.GetRef()));
  EXPECT_TRUE(plain->Contains("a.txt"));
  EXPECT_EQ(count->_calls, 3);
  EXPECT_EQ(count->RefCounter(), 3); // the test's handle and one per bank

  // A prefix set before opening stays; so does the first of two "prefix" properties.
  std::vector<std::pair<std::string, std::string>> two = {{"prefix", "first"}, {"PREFIX", "second"}};
  WriteBytes("two.pbo", BankBytes::Build({{"a.txt", "a"}}, &two));
  Ref<QFBank> preset = new QFBank;
  preset->SetPrefix("mine\\");
  ASSERT_TRUE(preset->Open("two"));
  EXPECT_STREQ(preset->GetPrefix().Text(), "mine\\");
  Ref<QFBank> first = new QFBank;
  ASSERT_TRUE(first->Open("two"));
  EXPECT_STREQ(first->GetPrefix().Text(), "first\\");
  EXPECT_TRUE(first->ContainsPath("FIRST\\A.txt"));
  EXPECT_FALSE(first->ContainsPath("first\\b.txt"));
  EXPECT_FALSE(first->ContainsPath("firs"));
}

TEST_F(QFBankTest, UnloadWaitsForHeldEntries)
{
  WriteBytes("unload.pbo", BuiltBank());
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("unload"));
  AutoArray<char> hash;
  EXPECT_FALSE(bank->GetStoredHash(hash)); // not loaded yet
  {
    Ref<IFileBuffer> held = bank->ReadEntry("next.txt");
    EXPECT_FALSE(bank->CanUnload());
    bank->Unload();
    EXPECT_TRUE(bank->IsLoaded());
  }
  EXPECT_TRUE(bank->CanUnload());
  bank->Unload();
  EXPECT_FALSE(bank->IsLoaded());
  EXPECT_EQ(Entry(*bank, "next.txt"), "next entry"); // reloads on use
}

TEST_F(QFBankTest, FilePatchingReplacesOnlyEntriesTheBankHas)
{
  WriteBytes("patched.pbo", BuiltBank("patch\\me"));
  WriteBytes("patch/me/next.txt", "loose next");
  WriteBytes("patch/me/data/big.bin", "loose big");
  WriteBytes("patch/me/extra.txt", "not in the bank");
  std::filesystem::create_directory_symlink(".", "patch/me/loop"); // must not be followed
  std::filesystem::create_symlink("../../example.pbo", "patch/me/dup.txt"); // a link is no loose file

  for (bool allowed : {true, false})
  {
    FilePatchingAllowed = allowed;
    Ref<QFBank> bank = new QFBank;
    ASSERT_TRUE(bank->Open("patched"));
    EXPECT_EQ(Entry(*bank, "next.txt"), allowed ? "loose next" : "next entry");
    EXPECT_EQ(Entry(*bank, "data\\big.bin"), allowed ? "loose big" : BigContent);
    EXPECT_EQ(Content(bank->ReadEntry("next.txt", 6, 100)), allowed ? "next" : "ntry");
    EXPECT_EQ(Entry(*bank, "dup.txt"), "second");
    EXPECT_EQ(Entry(*bank, "extra.txt"), "<null>");
    EXPECT_EQ(bank->IsPatched(), allowed);
  }

  // A loose file that disappeared after the scan: the bank's own data serves.
  FilePatchingAllowed = true;
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("patched"));
  ASSERT_TRUE(bank->OpenBank());
  std::remove("patch/me/next.txt");
  GFileServerFunctions->FlushReadHandle("patch\\me\\next.txt");
  EXPECT_EQ(Entry(*bank, "next.txt"), "next entry");
}

TEST_F(QFBankTest, FilePatchingStaysInsideAContentFolderAndItsDepth)
{
  // A prefix that leaves the content folder is not scanned.
  WriteBytes("outside/next.txt", "outside");
  WriteBytes("inside/escape.pbo", BuiltBank("..\\outside"));
  {
    CaptureAppFrame capture;
    Ref<QFBank> bank = new QFBank;
    ASSERT_TRUE(bank->Open("inside/escape"));
    EXPECT_EQ(Entry(*bank, "next.txt"), "next entry");
    EXPECT_FALSE(bank->IsPatched());
    EXPECT_EQ(capture.Logs().size(), 1u);
  }

  // Folders below the depth limit are not scanned.
  std::string deep, shallow;
  for (int i = 0; i < MaxPatchFolderDepth; i++)
  {
    deep += "d\\";
    if (i < MaxPatchFolderDepth - 1)
      shallow += "d\\";
  }
  std::vector<std::pair<std::string, std::string>> properties = {{"prefix", "p"}};
  WriteBytes("deep.pbo", BankBytes::Build({{deep + "f.txt", "bank deep"}, {shallow + "f.txt", "bank shallow"}},
                                          &properties));
  WriteBytes("p\\" + deep + "f.txt", "loose deep");
  WriteBytes("p\\" + shallow + "f.txt", "loose shallow");
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("deep"));
  EXPECT_EQ(Entry(*bank, (shallow + "f.txt").c_str()), "loose shallow");
  EXPECT_EQ(Entry(*bank, (deep + "f.txt").c_str()), "bank deep");
}

} // namespace
