// Test helper: the bytes of a bank built field by field (header entry with properties,
// entry headers, terminator, data area, trailer), so tests and fuzz seeds can make any
// bank, well-formed or not.
#pragma once

#include "files/BankEntryTable.h"
#include "files/Lzss.h"
#include "files/QOStream.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct BankBytesEntry
{
  std::string name;
  std::string data;             // the stored bytes
  uint32_t method = BankMethodStored;
  uint32_t unpackedSize = 0;
  uint32_t timeStamp = 0;
  int64_t dataSize = -1;        // the size written in the header; -1: the data's size
};

class BankBytes
{
public:
  // A little-endian 32-bit value.
  static std::string Int(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
  // One entry header: the name, its zero and the five numbers.
  static std::string Header(const std::string &name, uint32_t method, uint32_t unpacked, uint32_t reserved,
                            uint32_t timeStamp, uint32_t dataSize)
  {
    return name + std::string(1, '\0') + Int(method) + Int(unpacked) + Int(reserved) + Int(timeStamp) +
           Int(dataSize);
  }
  // The header entry and its property list.
  static std::string Properties(const std::vector<std::pair<std::string, std::string>> &properties)
  {
    std::string out = Header("", BankMethodHeader, 0, 0, 0, 0);
    for (const auto &p : properties)
      out += p.first + std::string(1, '\0') + p.second + std::string(1, '\0');
    return out + std::string(1, '\0');
  }
  // An entry holding content LZSS-compressed.
  static BankBytesEntry Compressed(const std::string &name, const std::string &content)
  {
    QOStrStream out;
    LzssCompressMemory(out, content.data(), uint32_t(content.size()));
    BankBytesEntry entry;
    entry.name = name;
    entry.data = std::string(out.GetData(), out.GetLength());
    entry.method = BankMethodCompressed;
    entry.unpackedSize = uint32_t(content.size());
    return entry;
  }
  // A whole bank: properties (none: no header entry), the table with its terminator, the
  // data area and the trailer.
  static std::string Build(const std::vector<BankBytesEntry> &entries,
                           const std::vector<std::pair<std::string, std::string>> *properties = nullptr,
                           const std::string &trailer = "")
  {
    std::string out = properties ? Properties(*properties) : "";
    for (const BankBytesEntry &e : entries)
      out += Header(e.name, e.method, e.unpackedSize, 0, e.timeStamp,
                    e.dataSize >= 0 ? uint32_t(e.dataSize) : uint32_t(e.data.size()));
    out += std::string(21, '\0');
    for (const BankBytesEntry &e : entries)
      out += e.data;
    return out + trailer;
  }
};
