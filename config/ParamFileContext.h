// The binarized config format (config.bin): ParamFileContext, the state of one read or write,
// with the field codecs (compressed integers, counts, pooled strings), the version check and
// the readers and writers of class bodies and item lists. Versions 2, 3, 4, 7 and 8 are read,
// version 8 is written; versions 7 and 8 record where every class body lies, so that a class
// can be read again on its own.
//
// Version 8 file: u32 magic 0x50617200 (00 72 61 50), u32 0, u32 version 8, u32 offset of
// the variable table, the root class body, the nested class bodies, the variable table.
// Class body: base name, entry count, the entries, u32 end offset (after the body and all
// bodies nested in it), then the bodies of its classes in entry order. All numbers are
// little-endian; strings end with a zero byte.
//
// Everything read is checked before it is trusted: counts against the bytes that remain,
// compressed integers to five bytes, class offsets to lie inside the enclosing body after its
// own entries and in ascending order, nesting to ParamClass::MaxClassDepth classes and
// ParamRawArray::MaxArrayDepth item lists. A violation sets the stream's error to
// LSUnsupportedFormat with a log line, and reading stops.
#pragma once

#include "config/ParamClassSource.h"
#include "core/AutoArray.h"
#include "core/InternedString.h"

#include <cstdint>

class ParamClass;
class ParamEntry;
class ParamFile;
class ParamRawArray;
class SerializeBinStream;

// The state of one binarized read or write (or of the re-reading of one class).
class ParamFileContext
{
public:
  // The first four bytes of a binarized config.
  static constexpr uint32_t Magic = 0x50617200;
  // The version the writer writes.
  static constexpr int32_t WrittenVersion = 8;

  AutoArray<InternedString> _strings; // the string table of versions 2 to 7
  int32_t _version = -1;              // the format version, -1 until known
  Ref<IParamClassSource> _source;     // the source of the classes read, or null
  bool _loadNested = true;            // read nested classes at once (else placeholders)
  int32_t _varTableOffset = -1;       // where the variable table begins; -1 for versions 2 to 4

  // The state of a read: the file the classes belong to, the nesting of the class and the
  // item list being read, and the end of the bytes the class being read must stay within.
  ParamFile *_root = nullptr;
  int32_t _classDepth = 0;
  int32_t _arrayDepth = 0;
  int64_t _limit = 0;
  // The long classes being read (versions 7 and 8) that get a name index at the first base
  // lookup from inside them, outermost first.
  AutoArray<ParamClass *, MemAllocLocal<ParamClass *, 16>> _indexWanted;

  // The strings met by a version 8 read, in open addressing over a power-of-two number of
  // slots (an empty slot holds a null string); beside each slot its hash (high 32 bits) and
  // length (low 32 bits), and its first eight bytes as a little-endian number.
  AutoArray<InternedString> _loadedStrings;
  AutoArray<uint64_t> _loadedKeys;
  AutoArray<uint64_t> _loadedHeads;
  int32_t _loadedCount = 0;

  ParamFileContext() = default;
  ParamFileContext(const ParamFileContext &) = delete;
  ParamFileContext &operator=(const ParamFileContext &) = delete;
  virtual ~ParamFileContext() = default;

  // Reading compares the first four bytes with Magic (a mismatch sets the stream's error to
  // 1, "not binarized", and answers false); writing writes them.
  virtual bool CheckMagic(SerializeBinStream &f);

  // A string of the file: plain when writing and from version 8 on; an index into the
  // string table in older versions (in versions 2 to 4 an index equal to the table's size is
  // followed by a new string). A bad index logs "FileStructure error" and sets error 4.
  void TransferString(SerializeBinStream &f, InternedString &text);
  // A 4-byte little-endian number; reading nothing after an error, and a structure error
  // when fewer than four bytes remain.
  void TransferNumber(SerializeBinStream &f, uint32_t &value);
  void TransferNumber(SerializeBinStream &f, int32_t &value);
  void TransferNumber(SerializeBinStream &f, float &value);
  // A count: compressed from version firstCompressed on, else a u32.
  void TransferCount(SerializeBinStream &f, int32_t &value, int32_t firstCompressed);
  // Reads the string table of versions 6 and 7: a u32 count and that many strings.
  void ReadStringTable(SerializeBinStream &f);
  // Reads a value type byte and makes an empty value entry of that kind (a string entry for
  // an unknown type, logged "Unknown value type %d"); null at the end of the data.
  ParamEntry *CreateValueEntry(SerializeBinStream &f);
  // A class body in the stream's direction (cls's entries are read into it, or written).
  void TransferClassBody(SerializeBinStream &f, ParamClass &cls);
  // An item list in the stream's direction.
  void TransferItems(SerializeBinStream &f, ParamRawArray &items);
  // Whether count elements of at least minBytes each fit in the bytes that remain; a count
  // that does not (or a negative one) is a structure error.
  bool CheckCount(SerializeBinStream &f, int64_t count, int64_t minBytes);
  // Whether n more bytes remain to be read; when not, a structure error.
  bool CheckBytes(SerializeBinStream &f, int64_t n);
  // Records a structure error: logs what and sets the stream's error to 4.
  void StructureError(SerializeBinStream &f, const char *what);

  // Writes one byte.
  static void WriteByte(SerializeBinStream &f, uint8_t value);
  // Reads one byte; -1 at the end of the data.
  static int ReadByte(SerializeBinStream &f);

private:
  // The interned string of the length bytes at text (no zero among them), whose hash is
  // hash and whose first eight bytes are head: from the table of the strings this read has
  // met, or interned and added to it, so that each distinct string goes through the global
  // interning table once per read.
  const InternedString &InternLoaded(const char *text, size_t length, uint32_t hash, uint64_t head);

  void ReadClassBody(SerializeBinStream &f, ParamClass &cls);
  void WriteClassBody(SerializeBinStream &f, const ParamClass &cls);
  // Reads the end offset and the nested class bodies of a version 7 or 8 body: slots holds
  // the body offset of the entry at first + k in slot k (-1 for other entries), with a last
  // slot for the end.
  void ReadNestedBodies(SerializeBinStream &f, ParamClass &cls, int32_t first,
                        AutoArray<int64_t, MemAllocLocal<int64_t, 64>> &slots);
};

// A compressed unsigned integer: 7 bits per byte, lowest first, 0x80 on every byte but the
// last; at most five bytes are read, and a longer one, or the end of the data inside one, is
// a structure error.
void TransferCompressedInt(SerializeBinStream &f, uint32_t &value);
// Reads the version after the magic (a leading u32 0 is skipped) and what it brings: the
// string table of version 7, the variable-table offsets of 7 and 8. Versions other than 2,
// 3, 4, 7 and 8 are warned about ("Bad version %d in ParamFile %s") and set error 3.
bool ReadConfigVersion(ParamFileContext &context, SerializeBinStream &f);
