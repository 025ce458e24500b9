// Reading a bank's table from memory: the worked example of the format, banks built in
// the test with a header entry, duplicates, empty and compressed entries, the edge forms
// of the table (no header, a false header, an encoded table, truncation), and offsets
// whose sum passes 32 bits.
#include "files/BankEntryTable.h"
#include "files/BankDecoder.h"
#include "files/QIStream.h"
#include "tests/support/BankBytes.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

struct ReadTable
{
  BankEntryTable table;
  BankTableLayout layout;

  explicit ReadTable(const std::string &bytes)
  {
    QIStrStream in(bytes.data(), bytes.size());
    ReadBankTable(in, table, layout);
  }
  // Every entry by name.
  std::map<std::string, BankEntry> Entries()
  {
    std::map<std::string, BankEntry> entries;
    table.ForEach([&](BankEntry &e) { entries[e._name.Text()] = e; });
    return entries;
  }
};

TEST(BankEntryTable, WorkedExample)
{
  std::string bank = BankBytes::Header("a.txt", 0, 0, 0, 0x5F5E1000, 3) + std::string(21, '\0') + "abc" +
                     std::string(1, '\0') + std::string(20, '\x5A');
  ASSERT_EQ(bank.size(), 71u);
  ReadTable read(bank);
  EXPECT_FALSE(read.layout._truncated);
  EXPECT_FALSE(read.layout._afterHeader);
  EXPECT_EQ(read.layout._dataStart, 47);
  EXPECT_EQ(read.layout._dataEnd, 50);
  ASSERT_EQ(read.table.ItemCount(), 1);
  const BankEntry &entry = read.table.Find("a.txt");
  ASSERT_TRUE(BankEntryTable::NotNull(entry));
  EXPECT_EQ(entry._method, 0u);
  EXPECT_EQ(entry._dataOffset, 47u);
  EXPECT_EQ(entry._dataSize, 3u);
  EXPECT_EQ(entry._timeStamp, 0x5F5E1000u);
}

TEST(BankEntryTable, BuiltBankReadsBackEntryByEntry)
{
  std::vector<BankBytesEntry> entries = {
      {"Data/Config.cpp", "class A {};"},
      BankBytes::Compressed("data\\big.bin", std::string(3000, 'x') + "tail"),
      {"empty.txt", ""},
      {"dup.txt", "first"},
      {"after.txt", "after"},
      {"DUP.TXT", "second, longer"},
  };
  std::vector<std::pair<std::string, std::string>> properties = {
      {"prefix", "mods\\x"}, {"version", "7"}, {"Prefix", "ignored"}};
  std::string bank = BankBytes::Build(entries, &properties, std::string(21, 't'));
  ReadTable read(bank);
  EXPECT_TRUE(read.layout._afterHeader);
  EXPECT_EQ(read.layout._dataEnd, int64_t(bank.size() - 21));
  std::map<std::string, BankEntry> found = read.Entries();
  ASSERT_EQ(found.size(), 5u);

  const struct
  {
    const char *name;
    size_t source; // index into entries
  } expected[] = {
      {"data\\config.cpp", 0}, {"data\\big.bin", 1}, {"empty.txt", 2}, {"dup.txt", 5}, {"after.txt", 4},
  };
  for (const auto &e : expected)
  {
    ASSERT_TRUE(found.count(e.name)) << e.name;
    const BankEntry &entry = found[e.name];
    const BankBytesEntry &source = entries[e.source];
    EXPECT_EQ(entry._method, source.method) << e.name;
    EXPECT_EQ(entry._unpackedSize, source.unpackedSize) << e.name;
    EXPECT_EQ(bank.substr(entry._dataOffset, entry._dataSize), source.data) << e.name;
  }
  // An empty entry's data starts where the next entry's does.
  EXPECT_EQ(found["empty.txt"]._dataOffset, bank.find("first"));

  // The properties: the first "prefix" only, and the others in order.
  QIStrStream in(bank.data(), bank.size());
  BankEntryHeader header;
  EXPECT_TRUE(ReadBankEntryHeader(header, in));
  RefString prefix;
  AutoArray<BankProperty> read2;
  ReadBankProperties(in, prefix, read2);
  EXPECT_STREQ(prefix.Text(), "mods\\x\\");
  ASSERT_EQ(read2.Size(), 1);
  EXPECT_STREQ(read2[0]._name.Text(), "version");
  EXPECT_STREQ(read2[0]._value.Text(), "7");
}

TEST(BankEntryTable, EdgeForms)
{
  std::string terminator(21, '\0');
  // A header entry whose time stamp is not 0 is the terminator of an empty table.
  std::string falseHeader = BankBytes::Header("", BankMethodHeader, 0, 0, 1, 0) + "prefix" + std::string(1, '\0') +
                            "p" + std::string(1, '\0');
  std::string encoded = BankBytes::Properties({{"encryption", "Secret"}}) + BankBytes::Int(500) +
                        BankBytes::Int(6) + "XXXXXX" + "data";
  const struct
  {
    const char *name;
    std::string bytes;
    int32_t entries;
    int64_t dataStart; // for a truncated table: where the cut header would end
    bool truncated;
    std::vector<std::string> logs;
  } cases[] = {
      {"only a terminator", terminator, 0, 21, false, {}},
      {"false header entry", falseHeader, 0, 21, false, {}},
      {"header entry, no entries", BankBytes::Properties({{"prefix", "p"}}) + terminator, 0,
       int64_t(BankBytes::Properties({{"prefix", "p"}}).size() + 21), false, {}},
      {"encoded table without a decoder", encoded, 0, int64_t(encoded.size() - 4), false, {"Unknown encryption Secret"}},
      {"data ends inside a name", BankBytes::Header("a", 0, 0, 0, 0, 0) + "unfinish", 1, 30, false, {}},
      {"data ends inside the numbers", BankBytes::Header("a", 0, 0, 0, 0, 0).substr(0, 12), 0, 22, true, {}},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame capture;
    ReadTable read(c.bytes);
    EXPECT_EQ(read.table.ItemCount(), c.entries) << c.name;
    EXPECT_EQ(read.layout._truncated, c.truncated) << c.name;
    EXPECT_EQ(c.truncated ? read.layout._dataEnd : read.layout._dataStart, c.dataStart) << c.name;
    EXPECT_EQ(capture.Logs(), c.logs) << c.name;
  }
}

TEST(BankEntryTable, OffsetsAreSummedIn64Bits)
{
  // Two sizes whose 32-bit sum wraps to 16: the data area claims more than 4 GiB.
  std::string bank = BankBytes::Header("a", 0, 0, 0, 0, 0xFFFFFFF0u) + BankBytes::Header("b", 0, 0, 0, 0, 0x20) +
                     std::string(21, '\0') + "tiny";
  ReadTable read(bank);
  EXPECT_EQ(read.layout._dataEnd, read.layout._dataStart + int64_t(0x100000010ll));
  EXPECT_GT(read.layout._dataEnd, int64_t(bank.size()));
}

TEST(BankEntryTable, StringsAndNames)
{
  std::string longText = std::string(1500, 'q') + std::string(1, '\0') + "next" + std::string(1, '\0');
  QIStrStream in(longText.data(), longText.size());
  EXPECT_EQ(ReadBankString(in).GetLength(), 1023);
  EXPECT_STREQ(ReadBankString(in).Text(), "next");
  EXPECT_TRUE(ReadBankString(in).IsEmpty());

  EXPECT_STREQ(NormalizeEntryName("a/b/c.p3d").Text(), "a\\b\\c.p3d");
  InternedString plain("a\\b");
  EXPECT_TRUE(NormalizeEntryName(plain) == plain);

  // A name of 1023 bytes without its zero is cut; the bytes that follow are the numbers.
  std::string longName = std::string(1023, 'N') + BankBytes::Int(0) + BankBytes::Int(0) + BankBytes::Int(0) +
                         BankBytes::Int(0) + BankBytes::Int(9);
  QIStrStream names(longName.data(), longName.size());
  BankEntryHeader header;
  ReadBankEntryHeader(header, names);
  EXPECT_EQ(header._name.GetLength(), 1023);
  EXPECT_EQ(header._dataSize, 9u);
  EXPECT_FALSE(header._truncated);
}

// A decoder for the test: every byte of the stored table is the decoded one plus 1.
class ShiftDecoder : public IBankDecoder
{
public:
  bool Decode(void *output, uint32_t size, QIStream &in) override
  {
    char *out = static_cast<char *>(output);
    for (uint32_t i = 0; i < size; i++)
    {
      int c = in.Get();
      if (c < 0)
        return false;
      out[i] = char(c - 1);
    }
    return true;
  }
};

TEST(BankEntryTable, EncodedTableWithARegisteredDecoder)
{
  std::string table = BankBytes::Header("x.txt", 0, 0, 0, 0, 3) + std::string(21, '\0');
  std::string stored = table;
  for (char &c : stored)
    c = char(c + 1);
  std::string bank = BankBytes::Properties({{"encryption", "shift"}}) + BankBytes::Int(uint32_t(table.size())) +
                     BankBytes::Int(uint32_t(stored.size())) + stored + "xyz";
  RegisterBankDecoder("Shift", [](int32_t) -> IBankDecoder * { return new ShiftDecoder; });
  ReadTable read(bank);
  UnregisterBankDecoder("shift");
  const BankEntry &entry = read.table.Find("x.txt");
  ASSERT_TRUE(BankEntryTable::NotNull(entry));
  EXPECT_EQ(bank.substr(entry._dataOffset, entry._dataSize), "xyz");
}

} // namespace
