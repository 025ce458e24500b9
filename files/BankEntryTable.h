// The entry table of a bank: its entries by name, and the reader of the table's stored
// form (entry headers, the header entry with its property list, the encoded form) that
// places every entry's data in the data area that follows the table.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/MapStringToClass.h"
#include "core/RefString.h"

#include <cstdint>

class QIStream;

// The packing methods of bank entries.
constexpr uint32_t BankMethodStored = 0;              // the data unchanged
constexpr uint32_t BankMethodCompressed = 0x43707273; // LZSS with its byte sum ("srpC" in the file)
constexpr uint32_t BankMethodEncoded = 0x456e6372;    // a named decoder's form ("rcnE")
constexpr uint32_t BankMethodHeader = 0x56657273;     // the header entry ("sreV")

// Bytes of an entry name before its zero; a longer name is cut there.
constexpr int32_t BankNameMaxLength = 1023;

// One entry of a bank.
struct BankEntry
{
  using RelocatableTag = void; // handles and numbers only

  InternedString _name;       // lower case, folder separator "\"
  uint32_t _method = 0;       // packing method
  uint32_t _unpackedSize = 0; // size after unpacking (compressed and encoded entries)
  uint32_t _dataOffset = 0;   // start of the stored data from the start of the bank file
  uint32_t _timeStamp = 0;    // seconds since 1970-01-01 UTC
  uint32_t _dataSize = 0;     // stored bytes in the data area
  bool _fromDisk = false;     // file patching: read from the loose file instead

  // The name under which the table keeps the entry.
  const char *GetKey() const { return _name.Text(); }
};

// The entries of a bank by exact name (callers lower-case): 15 buckets to start, grown
// so that buckets hold 16 entries on average; a missing name answers the shared empty
// entry (BankEntryTable::IsNull).
using BankEntryTable = MapStringToClass<BankEntry>;

// One stored entry header as read.
struct BankEntryHeader
{
  InternedString _name;       // lower-cased, separators as stored
  uint32_t _method = 0;
  uint32_t _unpackedSize = 0;
  uint32_t _reserved = 0;
  uint32_t _timeStamp = 0;
  uint32_t _dataSize = 0;
  bool _truncated = false;    // the data ended inside the five numbers: no valid bank
};

// Reads one entry header: the name byte by byte up to its zero or 1023 bytes, lower-cased,
// then the five little-endian numbers. When the data ends inside the name the name is empty
// and the numbers are 0. Answers the header-entry test: method "sreV", time stamp 0 and
// data size 0.
bool ReadBankEntryHeader(BankEntryHeader &header, QIStream &in);
// Reads a zero-terminated string of which at most 1023 bytes are kept (the rest up to the
// zero is skipped); the empty string is the null string.
RefString ReadBankString(QIStream &in);
// The name with every "/" turned into "\" (the same string when it holds no "/").
InternedString NormalizeEntryName(const InternedString &name);

// A header property other than "prefix".
struct BankProperty
{
  using RelocatableTag = void; // two handles

  RefString _name;
  RefString _value;
};

// The most header properties a bank keeps; more are read and dropped with one log line.
constexpr int32_t MaxBankProperties = 1024;

// Reads the property list that follows the header entry, pairs of strings up to an empty
// name: "prefix" (ASCII case ignored) gives the prefix (the value and "\"; only the first
// one, and only when prefix is empty on entry); the others are appended to properties.
void ReadBankProperties(QIStream &in, RefString &prefix, AutoArray<BankProperty> &properties);

// Where ReadBankTable found the table and the data area.
struct BankTableLayout
{
  int64_t _dataStart = 0;   // the first byte of the data area
  int64_t _dataEnd = 0;     // data start plus all data sizes, the terminator's included;
                            // for a truncated table, where the cut header would end
  bool _afterHeader = false; // the table followed the header entry's property list
  bool _truncated = false;  // the data ended inside the numbers of an entry header
};

// Reads a bank's table from the start of in into table (emptied first): entry headers up
// to an empty name; when the first one is the header entry, its property list and then the
// table that follows (an encoded table with the "encryption" decoder when the list names
// one). Every entry's data offset is the data start plus the sum, in 64 bits, of the data
// sizes of the headers before it; names are lower-case with "\" separators and a later
// duplicate replaces the earlier one. The caller checks layout._dataEnd against the file.
void ReadBankTable(QIStream &in, BankEntryTable &table, BankTableLayout &layout);
