// Reading a bank's entry headers, property list and table.
#include "files/BankEntryTable.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"
#include "files/BankDecoder.h"
#include "files/QIStream.h"

#include <cstring>

namespace
{

// The largest decoded table that an encoded bank may announce, in bytes.
constexpr uint32_t MaxEncodedTableSize = 64u << 20;

// One entry header as stored, its name still in a buffer.
struct StoredHeader
{
  char _name[BankNameMaxLength + 1]; // lower-cased, terminated
  int32_t _nameLength = 0;
  uint32_t _numbers[5] = {};         // method, unpacked size, reserved, time stamp, data size
  bool _truncated = false;           // the data ended inside the numbers
  int64_t _end = 0;                  // where the header ends (beyond the data when truncated)
};

// Reads one header into stored; answers the header-entry test.
bool ReadStoredHeader(QIStream &in, StoredHeader &stored)
{
  int32_t length = 0;
  while (length < BankNameMaxLength)
  {
    int c = in.Get();
    if (c < 0)
    {
      // The data ended inside the name: an unfinished entry counts as the terminator.
      stored._name[0] = 0;
      stored._nameLength = 0;
      std::memset(stored._numbers, 0, sizeof stored._numbers);
      stored._truncated = false;
      return false;
    }
    if (c == 0)
      break;
    stored._name[length++] = FoldAscii(char(c));
  }
  stored._name[length] = 0;
  stored._nameLength = length;
  unsigned char bytes[20] = {};
  size_t got = in.Read(bytes, sizeof bytes);
  stored._truncated = got != sizeof bytes;
  stored._end = in.TellG() + int64_t(sizeof bytes - got);
  for (int i = 0; i < 5; i++)
    stored._numbers[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                         uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
  return stored._numbers[0] == BankMethodHeader && stored._numbers[3] == 0 && stored._numbers[4] == 0;
}

// Counts the named headers up to an empty name, then reads them into table from the same
// start, giving each its offset in the running sum. Answers the header-entry test of the
// last header read (the one with the empty name).
bool ReadTablePasses(QIStream &in, BankEntryTable &table, int64_t &sum, BankTableLayout &layout)
{
  StoredHeader stored;
  int64_t start = in.TellG();
  int64_t count = 0;
  while (true)
  {
    ReadStoredHeader(in, stored);
    if (stored._truncated)
    {
      layout._truncated = true;
      layout._dataEnd = stored._end;
      return false;
    }
    if (stored._nameLength == 0)
      break;
    count++;
  }
  table.Reserve(table.ItemCount() + count);
  in.SeekG(start);
  while (true)
  {
    bool header = ReadStoredHeader(in, stored);
    BankEntry entry;
    entry._method = stored._numbers[0];
    entry._unpackedSize = stored._numbers[1];
    entry._dataOffset = uint32_t(sum); // a sum past 32 bits fails the caller's end check
    entry._timeStamp = stored._numbers[3];
    entry._dataSize = stored._numbers[4];
    sum += stored._numbers[4];
    if (stored._nameLength == 0)
      return header;
    for (char *c = stored._name; *c; c++)
      if (*c == '/')
        *c = '\\';
    entry._name = stored._name;
    table.Insert(entry);
  }
}

// Skips the property list after the header entry; answers the first "encryption" value.
RefString SkipProperties(QIStream &in)
{
  RefString encryption;
  bool found = false;
  while (true)
  {
    RefString name = ReadBankString(in);
    if (name.IsEmpty())
      return encryption;
    RefString value = ReadBankString(in);
    if (!found && StrICmp(name.Text(), "encryption") == 0)
    {
      encryption = value;
      found = true;
    }
  }
}

// Reads an encoded table: its decoded and stored sizes, the stored bytes and, with a
// decoder of the named kind, the headers out of the decoded bytes.
void ReadEncodedTable(QIStream &in, const RefString &encryption, BankEntryTable &table, int64_t &sum,
                      BankTableLayout &layout)
{
  unsigned char sizes[8] = {};
  if (in.Read(sizes, sizeof sizes) != sizeof sizes)
    return;
  uint32_t tableSize = uint32_t(sizes[0]) | uint32_t(sizes[1]) << 8 | uint32_t(sizes[2]) << 16 | uint32_t(sizes[3]) << 24;
  uint32_t storedSize = uint32_t(sizes[4]) | uint32_t(sizes[5]) << 8 | uint32_t(sizes[6]) << 16 | uint32_t(sizes[7]) << 24;
  int64_t storedStart = in.TellG();
  if (int64_t(storedSize) > in.GetDataSize() - storedStart)
  {
    in.SeekG(in.GetDataSize()); // the stored table does not fit: it runs to the end
    return;
  }
  in.SeekG(storedStart + storedSize);
  Ref<IBankDecoder> decoder = CreateBankDecoder(encryption.Text(), 0);
  if (!decoder)
    return;
  if (tableSize > MaxEncodedTableSize)
  {
    LogLine("Encoded bank table of %u B is too large", tableSize);
    return;
  }
  AutoArray<char> storedBytes;
  storedBytes.Resize(int32_t(storedSize));
  in.SeekG(storedStart);
  in.Read(storedBytes.Data(), storedSize);
  AutoArray<char> decoded;
  decoded.Resize(int32_t(tableSize));
  QIStrStream storedStream(storedBytes.Data(), storedSize);
  if (decoder->Decode(decoded.Data(), tableSize, storedStream))
  {
    QIStrStream decodedStream(decoded.Data(), tableSize);
    ReadTablePasses(decodedStream, table, sum, layout);
  }
}

} // namespace

bool ReadBankEntryHeader(BankEntryHeader &header, QIStream &in)
{
  StoredHeader stored;
  bool result = ReadStoredHeader(in, stored);
  header._name = stored._name;
  header._method = stored._numbers[0];
  header._unpackedSize = stored._numbers[1];
  header._reserved = stored._numbers[2];
  header._timeStamp = stored._numbers[3];
  header._dataSize = stored._numbers[4];
  header._truncated = stored._truncated;
  return result;
}

RefString ReadBankString(QIStream &in)
{
  char buffer[BankNameMaxLength + 1];
  int32_t length = 0;
  while (true)
  {
    int c = in.Get();
    if (c <= 0)
      break;
    if (length < BankNameMaxLength)
      buffer[length++] = char(c);
  }
  return RefString::FromChars(buffer, length);
}

InternedString NormalizeEntryName(const InternedString &name)
{
  if (!std::strchr(name.Text(), '/'))
    return name;
  RefString copy = RefString::FromChars(name.Text(), name.GetLength());
  for (char *c = copy.GetBlock()->Data(); *c; c++)
    if (*c == '/')
      *c = '\\';
  InternedString normalized;
  normalized.Assign(copy);
  return normalized;
}

void ReadBankProperties(QIStream &in, RefString &prefix, AutoArray<BankProperty> &properties)
{
  bool dropped = false;
  while (true)
  {
    RefString name = ReadBankString(in);
    if (name.IsEmpty())
      return;
    RefString value = ReadBankString(in);
    if (StrICmp(name.Text(), "prefix") == 0)
    {
      if (prefix.IsEmpty())
        prefix = value + "\\";
      continue;
    }
    if (properties.Size() < MaxBankProperties)
      properties.Add(BankProperty{name, value});
    else if (!dropped)
    {
      LogLine("Bank has more than %d properties; the rest are ignored", MaxBankProperties);
      dropped = true;
    }
  }
}

void ReadBankTable(QIStream &in, BankEntryTable &table, BankTableLayout &layout)
{
  table.Clear(true);
  layout = BankTableLayout();
  in.SeekG(0);
  int64_t sum = 0;
  bool lastWasHeader = ReadTablePasses(in, table, sum, layout);
  if (!layout._truncated && table.ItemCount() == 0 && lastWasHeader)
  {
    layout._afterHeader = true;
    RefString encryption = SkipProperties(in);
    if (encryption.IsEmpty())
      ReadTablePasses(in, table, sum, layout);
    else
      ReadEncodedTable(in, encryption, table, sum, layout);
  }
  layout._dataStart = in.TellG();
  if (layout._truncated)
    return; // _dataEnd holds the end of the cut header
  layout._dataEnd = layout._dataStart + sum;
  if (table.ItemCount() > 0)
    table.ForEach([&](BankEntry &entry) { entry._dataOffset += uint32_t(layout._dataStart); });
}
