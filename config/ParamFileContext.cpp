#include "config/ParamFileContext.h"

#include "config/ParamArray.h"
#include "config/ParamClass.h"
#include "config/ParamEntryArena.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "core/AppFrameFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"

#include <bit>
#include <cstring>

namespace
{

// Entry and item types of the format.
enum BinEntryType : uint8_t
{
  BinEntryClass = 0,
  BinEntryValue = 1,
  BinEntryArray = 2,
  BinEntryDeclaration = 3,
  BinEntryDeletion = 4,
};

// Every entry and every item takes at least two bytes (a type byte and a name or a value).
const int64_t MinElementBytes = 2;

// A name index for a class of at least 32 entries while it is read (unless it has one),
// dropped at the end. Versions 7 and 8 read a class's nested bodies after all its entries,
// so only a base lookup from inside them can use the index: it is built then, at once from
// the whole entry list, and not at all for a class whose nested classes name no base.
class IndexWhileReading
{
  ParamFileContext &_context;
  ParamClass &_cls;
  bool _wanted;

public:
  IndexWhileReading(ParamFileContext &context, ParamClass &cls, int32_t count)
      : _context(context), _cls(cls), _wanted(!cls.GetIndex() && count >= 32)
  {
    if (!_wanted)
      return;
    if (context._version < 7)
      cls.BuildIndex();
    else
      context._indexWanted.Add(&cls);
  }
  ~IndexWhileReading()
  {
    if (!_wanted)
      return;
    if (_context._version >= 7)
      _context._indexWanted.Delete(_context._indexWanted.Size() - 1);
    _cls.DropIndex();
  }
  IndexWhileReading(const IndexWhileReading &) = delete;
  IndexWhileReading &operator=(const IndexWhileReading &) = delete;
};

// The 8 bytes at p as a little-endian number.
uint64_t ParamFileContextWordLE(const uint8_t *p)
{
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap64(word);
  return word;
}

const uint64_t ParamFileContextHashFactor = 0x9E3779B97F4A7C15ull;

// The hash of a string from its full 8-byte words (mixed into h), its last part word (the
// bytes after them, zero-filled) and its length. The final steps spread every input bit over
// the low bits that pick a table slot: names such as "Cfg1234" differ only in their last
// bytes, and a plain product would give them neighbouring slots.
uint32_t ParamFileContextFinishHash(uint64_t h, uint64_t lastWord, size_t length)
{
  h = (h ^ lastWord ^ (uint64_t(length) << 40)) * ParamFileContextHashFactor;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return uint32_t(h);
}

// Finds the zero that ends the string at bytes among the available bytes, eight at a time,
// hashing the string on the way: its length, hash and first eight bytes (zero-filled after
// its end) as a little-endian number, and true; false when no zero lies among them. The hash
// depends on the string alone, not on where the buffer ends.
bool ParamFileContextScanString(const uint8_t *bytes, size_t available, size_t &length, uint32_t &hash, uint64_t &head)
{
  uint64_t h = 0;
  size_t at = 0;
  for (; at + 8 <= available; at += 8)
  {
    uint64_t word = ParamFileContextWordLE(bytes + at);
    // The lowest flagged byte is the first zero byte of the word.
    uint64_t zeros = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
    if (zeros)
    {
      unsigned before = unsigned(__builtin_ctzll(zeros)) / 8;
      word = before ? word & (~uint64_t(0) >> (64 - 8 * before)) : 0;
      if (at == 0)
        head = word;
      length = at + before;
      hash = ParamFileContextFinishHash(h, word, length);
      return true;
    }
    if (at == 0)
      head = word;
    h = (h ^ word) * ParamFileContextHashFactor;
  }
  uint64_t word = 0;
  for (unsigned k = 0; at + k < available; k++)
  {
    if (bytes[at + k] == 0)
    {
      if (at == 0)
        head = word;
      length = at + k;
      hash = ParamFileContextFinishHash(h, word, length);
      return true;
    }
    word |= uint64_t(bytes[at + k]) << (8 * k);
  }
  return false;
}

// The bytes left to read.
int64_t Remaining(SerializeBinStream &f)
{
  QIStream *in = f.GetLoadStream();
  return in->GetDataSize() - in->TellG();
}

} // namespace

// --- Field codecs ---

void ParamFileContext::WriteByte(SerializeBinStream &f, uint8_t value) { f.GetSaveStream()->Put(char(value)); }

int ParamFileContext::ReadByte(SerializeBinStream &f) { return f.GetLoadStream()->Get(); }

void ParamFileContext::StructureError(SerializeBinStream &f, const char *what)
{
  if (f.GetError() != 0)
    return;
  LogLine("FileStructure error: %s", what);
  f.SetError(LSUnsupportedFormat);
}

bool ParamFileContext::CheckBytes(SerializeBinStream &f, int64_t n)
{
  if (f.GetError() != 0)
    return false;
  if (Remaining(f) >= n)
    return true;
  StructureError(f, "unexpected end of the data");
  return false;
}

bool ParamFileContext::CheckCount(SerializeBinStream &f, int64_t count, int64_t minBytes)
{
  if (f.GetError() != 0)
    return false;
  if (count >= 0 && count <= Remaining(f) / minBytes)
    return true;
  StructureError(f, "a count larger than the data");
  return false;
}

bool ParamFileContext::CheckMagic(SerializeBinStream &f)
{
  if (f.CheckMagicRange(int32_t(Magic), int32_t(Magic)))
    return true;
  f.SetError(LSFileNotFound);
  return false;
}

void TransferCompressedInt(SerializeBinStream &f, uint32_t &value)
{
  if (f.IsSaving())
  {
    uint32_t v = value;
    while (v >= 0x80)
    {
      ParamFileContext::WriteByte(f, uint8_t(v | 0x80));
      v >>= 7;
    }
    ParamFileContext::WriteByte(f, uint8_t(v));
    return;
  }
  value = 0;
  if (f.GetError() != 0)
    return;
  for (int shift = 0; shift < 35; shift += 7)
  {
    int c = ParamFileContext::ReadByte(f);
    if (c < 0)
    {
      LogLine("%s", "FileStructure error: the data ends inside a compressed integer");
      f.SetError(LSUnsupportedFormat);
      return;
    }
    value |= uint32_t(c & 0x7F) << shift;
    if ((c & 0x80) == 0)
      return;
  }
  LogLine("%s", "FileStructure error: a compressed integer longer than five bytes");
  f.SetError(LSUnsupportedFormat);
}

void ParamFileContext::TransferNumber(SerializeBinStream &f, uint32_t &value)
{
  if (!f.IsSaving() && f.GetError() == 0)
  {
    // Four bytes in the stream's current buffer are read in place; they lie within the data,
    // so no check of the bytes that remain is needed.
    QIStream *in = f.GetLoadStream();
    size_t available = 0;
    const uint8_t *bytes = in ? in->PeekBuffered(available) : nullptr;
    if (bytes && available >= 4)
    {
      value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
      in->SkipBuffered(4);
      return;
    }
  }
  if (f.IsSaving() || CheckBytes(f, 4))
    f.Transfer(value);
}

void ParamFileContext::TransferNumber(SerializeBinStream &f, int32_t &value)
{
  uint32_t bits = uint32_t(value);
  TransferNumber(f, bits);
  value = int32_t(bits);
}

void ParamFileContext::TransferNumber(SerializeBinStream &f, float &value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  TransferNumber(f, bits);
  std::memcpy(&value, &bits, sizeof bits);
}

void ParamFileContext::TransferCount(SerializeBinStream &f, int32_t &value, int32_t firstCompressed)
{
  if (_version >= firstCompressed)
  {
    uint32_t v = uint32_t(value);
    TransferCompressedInt(f, v);
    value = int32_t(v);
  }
  else if (f.IsSaving() || CheckBytes(f, 4))
    f.Transfer(value);
}

const InternedString &ParamFileContext::InternLoaded(const char *text, size_t length, uint32_t hash, uint64_t head)
{
  uint64_t key = uint64_t(hash) << 32 | uint64_t(uint32_t(length));
  if (2 * (_loadedCount + 1) > _loadedStrings.Size())
  {
    // Grow to keep the table at most half full, moving the strings to their new slots.
    int32_t size = _loadedStrings.Size() ? 2 * _loadedStrings.Size() : 1024;
    AutoArray<InternedString> strings;
    AutoArray<uint64_t> keys;
    AutoArray<uint64_t> heads;
    strings.Resize(size);
    keys.Resize(size);
    heads.Resize(size);
    for (int32_t i = 0; i < _loadedStrings.Size(); i++)
    {
      if (_loadedStrings[i].IsEmpty())
        continue;
      int32_t slot = int32_t(uint32_t(_loadedKeys[i] >> 32) & uint32_t(size - 1));
      while (!strings[slot].IsEmpty())
        slot = (slot + 1) & (size - 1);
      strings[slot] = std::move(_loadedStrings[i]);
      keys[slot] = _loadedKeys[i];
      heads[slot] = _loadedHeads[i];
    }
    _loadedStrings = std::move(strings);
    _loadedKeys = std::move(keys);
    _loadedHeads = std::move(heads);
  }
  int32_t mask = _loadedStrings.Size() - 1;
  int32_t slot = int32_t(hash & uint32_t(mask));
  while (!_loadedStrings[slot].IsEmpty())
  {
    // Hash, length and first eight bytes decide a string of up to eight bytes without
    // reading the interned text.
    if (_loadedKeys[slot] == key && _loadedHeads[slot] == head &&
        (length <= 8 || std::memcmp(_loadedStrings[slot].Text() + 8, text + 8, length - 8) == 0))
      return _loadedStrings[slot];
    slot = (slot + 1) & mask;
  }
  // The bytes are not terminated in the stream's buffer: intern a terminated copy.
  AutoArray<char, MemAllocLocal<char, 256>> copy;
  copy.Resize(int32_t(length) + 1);
  std::memcpy(copy.Data(), text, length);
  copy[int32_t(length)] = 0;
  _loadedStrings[slot] = InternedString(copy.Data());
  _loadedKeys[slot] = key;
  _loadedHeads[slot] = head;
  _loadedCount++;
  return _loadedStrings[slot];
}

void ParamFileContext::TransferString(SerializeBinStream &f, InternedString &text)
{
  if (!f.IsSaving() && _version > 7)
  {
    // A string whose end lies in the stream's current buffer is taken in place; one that
    // runs past the buffer is read as the serializer reads it.
    QIStream *in = f.GetLoadStream();
    size_t available = 0;
    const uint8_t *bytes = in ? in->PeekBuffered(available) : nullptr;
    if (bytes && bytes[0] == 0)
    {
      // The empty string (a class without a base, most often) is the null handle.
      text = InternedString();
      in->SkipBuffered(1);
      return;
    }
    size_t length = 0;
    uint32_t hash = 0;
    uint64_t head = 0;
    if (bytes && ParamFileContextScanString(bytes, available, length, hash, head))
    {
      text = InternLoaded(reinterpret_cast<const char *>(bytes), length, hash, head);
      in->SkipBuffered(length + 1);
      return;
    }
  }
  if (f.IsSaving() || _version > 7)
  {
    f.Transfer(text);
    return;
  }
  int32_t index = -1;
  TransferCount(f, index, 3);
  if (f.GetError() != 0)
    return;
  if (index >= 0 && index < _strings.Size())
  {
    text = _strings[index];
    return;
  }
  if (index == _strings.Size() && _version < 5)
  {
    text = f.LoadInternedString();
    _strings.Add(text);
    return;
  }
  LogLine("%s", "FileStructure error");
  f.SetError(LSUnsupportedFormat);
}

void ParamFileContext::ReadStringTable(SerializeBinStream &f)
{
  if (_version != 6 && _version != 7)
    return;
  int32_t count = 0;
  if (!CheckBytes(f, 4))
    return;
  f.Transfer(count);
  // Every string takes at least its terminating zero.
  if (!CheckCount(f, count, 1))
    return;
  _strings.Resize(count);
  for (int32_t i = 0; i < count && f.GetError() == 0; i++)
    _strings[i] = f.LoadInternedString();
}

bool ReadConfigVersion(ParamFileContext &context, SerializeBinStream &f)
{
  int32_t version = 0;
  if (context.CheckBytes(f, 4))
    f.Transfer(version);
  if (version == 0 && context.CheckBytes(f, 4))
    f.Transfer(version);
  if (f.GetError() != 0)
    return false;
  context._version = version;
  switch (version)
  {
  case 2:
  case 3:
  case 4:
    context._varTableOffset = -1;
    return true;
  case 7:
  {
    int32_t strings = 0;
    if (!context.CheckBytes(f, 8))
      return false;
    f.Transfer(strings);
    f.Transfer(context._varTableOffset);
    int64_t position = f.TellG();
    if (strings < 0 || strings > f.GetLoadStream()->GetDataSize())
    {
      context.StructureError(f, "a string table outside the data");
      return false;
    }
    f.SeekG(strings);
    context.ReadStringTable(f);
    f.SeekG(position);
    return f.GetError() == 0;
  }
  case 8:
    if (!context.CheckBytes(f, 4))
      return false;
    f.Transfer(context._varTableOffset);
    return true;
  default:
    WarningMessage("Bad version %d in ParamFile %s", version,
                   context._source ? context._source->GetDebugName().Text() : "No source");
    f.SetError(LSStructure);
    return false;
  }
}

ParamEntry *ParamFileContext::CreateValueEntry(SerializeBinStream &f)
{
  int type = ReadByte(f);
  if (type < 0)
  {
    CheckBytes(f, 1);
    return nullptr;
  }
  switch (type)
  {
  case ParamRawValue::BinType:
    return new ParamValueString();
  case ParamRawValueFloat::BinType:
    return new ParamValueFloat();
  case ParamRawValueInt::BinType:
    return new ParamValueInt();
  case ParamRawValueExpression::BinType:
    return new ParamValueExpression();
  default:
    LogLine("Unknown value type %d", int(int8_t(type)));
    return new ParamValueString();
  }
}

// --- Class bodies ---

void ParamFileContext::TransferClassBody(SerializeBinStream &f, ParamClass &cls)
{
  if (f.IsSaving())
    WriteClassBody(f, cls);
  else
    ReadClassBody(f, cls);
}

void ParamFileContext::ReadClassBody(SerializeBinStream &f, ParamClass &cls)
{
  if (_version < 7)
  {
    InternedString name;
    TransferString(f, name);
    if (!cls.GetFile()) // the root keeps the name of its file
      cls.SetName(static_cast<InternedString &&>(name));
  }
  cls.SetSource(_source.GetRef(), false);
  InternedString base;
  if (_version < 6)
    base = f.LoadInternedString();
  else
    TransferString(f, base);
  if (f.GetError() != 0)
    return;
  if (!base.IsEmpty())
  {
    // The lookup goes through the enclosing classes being read: those that want an index
    // get it now.
    for (ParamClass *scope : _indexWanted)
      if (!scope->GetIndex())
        scope->BuildIndex();
  }
  cls.SetBase(base.Text());
  int32_t count = 0;
  TransferCount(f, count, 4);
  if (!CheckCount(f, count, MinElementBytes))
    return;
  {
    // The count is final: the entry list is allocated once, in the node chunks.
    ParamEntryArena::CutLists cut;
    cls.ReserveEntries(cls.GetEntryCount() + count);
  }
  // A long class has a name index while it is read, for the base lookups of its classes.
  IndexWhileReading index(*this, cls, count);
  // The body offset of each class entry, and the end of the body after them; -1 elsewhere.
  // Slot k belongs to the entry at first + k (cls may hold entries already, and entries of
  // an unknown type add none).
  int32_t first = cls.GetEntryCount();
  AutoArray<int64_t, MemAllocLocal<int64_t, 64>> slots;
  slots.Resize(count + 1);
  for (int32_t i = 0; i <= count; i++)
    slots[i] = -1;
  for (int32_t i = 0; i < count && f.GetError() == 0; i++)
  {
    int type = ReadByte(f);
    switch (type)
    {
    case BinEntryClass:
    {
      ParamClass *nested = new ParamClass();
      nested->SetParent(&cls);
      if (_version < 7)
      {
        if (_classDepth >= ParamClass::MaxClassDepth)
        {
          delete nested;
          StructureError(f, "classes nested too deep");
          return;
        }
        int64_t offset = f.TellG();
        _classDepth++;
        ReadClassBody(f, *nested);
        _classDepth--;
        nested->SetFilePosition(int32_t(offset), int32_t(f.TellG() - offset));
      }
      else
      {
        InternedString name;
        TransferString(f, name);
        nested->SetName(static_cast<InternedString &&>(name));
        uint32_t offset = 0;
        TransferNumber(f, offset);
        slots[cls.GetEntryCount() - first] = offset;
      }
      cls.AddEntry(nested);
      break;
    }
    case BinEntryValue:
    {
      ParamEntry *value = CreateValueEntry(f);
      if (!value)
        return;
      value->SerializeBin(f, *this);
      // Values and arrays are bound to the file as they are read, so the loaded tree needs
      // no walk of its own for that.
      value->SetFile(_root);
      const InternedString &name = value->GetNameInterned();
      if (name.GetLength() == 6 && std::memcmp(name.Text(), "access", 6) == 0)
        cls.SetAccessMode(value->GetInt2());
      cls.AddEntry(value);
      break;
    }
    case BinEntryArray:
    {
      ParamArray *array = new ParamArray();
      array->SerializeBin(f, *this);
      array->SetFile(_root);
      cls.AddEntry(array);
      break;
    }
    case BinEntryDeclaration:
    case BinEntryDeletion:
    {
      InternedString name;
      TransferString(f, name);
      ParamClassDecl *declaration = type == BinEntryDeletion ? new ParamClassDelete() : new ParamClassDecl();
      declaration->SetName(static_cast<InternedString &&>(name));
      declaration->SetParent(&cls);
      cls.AddEntry(declaration);
      break;
    }
    default:
      if (type < 0)
      {
        CheckBytes(f, 1);
        return;
      }
      LogLine("Unknown entry type %x in %s", unsigned(int(int8_t(type))), cls.GetContext().Text());
      break;
    }
  }
  if (f.GetError() == 0 && _version >= 5)
  {
    slots.Resize(cls.GetEntryCount() - first + 1);
    slots[slots.Size() - 1] = -1;
    ReadNestedBodies(f, cls, first, slots);
  }
  if (f.GetError() == 0)
    cls.InheritAccessMode();
}

void ParamFileContext::ReadNestedBodies(SerializeBinStream &f, ParamClass &cls, int32_t first,
                                        AutoArray<int64_t, MemAllocLocal<int64_t, 64>> &slots)
{
  int32_t count = slots.Size() - 1;
  uint32_t end = 0;
  TransferNumber(f, end);
  if (f.GetError() != 0)
    return;
  int64_t ownEnd = f.TellG();
  if (end < ownEnd || end > _limit)
  {
    StructureError(f, "a class body that ends outside its enclosing body");
    return;
  }
  slots[count] = end;
  // Each class body lies after the entries of its enclosing body, before its end, and after
  // the body of the class before it, so bodies never overlap and none encloses itself.
  int64_t previous = ownEnd - 1;
  for (int32_t i = 0; i < count; i++)
  {
    if (slots[i] < 0)
      continue;
    if (slots[i] <= previous || slots[i] >= end)
    {
      StructureError(f, "a class body outside its enclosing body");
      return;
    }
    previous = slots[i];
  }
  if (_classDepth >= ParamClass::MaxClassDepth && previous >= ownEnd)
  {
    StructureError(f, "classes nested too deep");
    return;
  }
  // The slots that hold a body offset are exactly the classes this read made; a class's body
  // ends where the next recorded position (the next class's body, or the end) begins.
  int32_t following = 0;
  for (int32_t i = 0; i < count && f.GetError() == 0; i++)
  {
    if (slots[i] < 0)
      continue;
    ParamClass *nested = static_cast<ParamClass *>(cls.EntryAt(first + i));
    if (following <= i)
      for (following = i + 1; slots[following] < 0;)
        following++;
    int64_t offset = slots[i];
    int64_t next = slots[following];
    if (!_loadNested && _source && _source->CanUnload())
    {
      nested->SetSource(_source.GetRef(), false);
      nested->SetFilePosition(int32_t(offset), int32_t(next - offset));
      cls.UnloadEntry(first + i);
      continue;
    }
    f.SeekG(offset);
    int64_t limit = _limit;
    _limit = next;
    _classDepth++;
    ReadClassBody(f, *nested);
    _classDepth--;
    _limit = limit;
    nested->SetFilePosition(int32_t(offset), int32_t(f.TellG() - offset));
  }
  if (f.GetError() == 0)
    f.SeekG(end);
}

void ParamFileContext::WriteClassBody(SerializeBinStream &f, const ParamClass &cls)
{
  const ParamClass *base = cls.GetBaseClass();
  InternedString baseName = base ? base->GetNameInterned() : InternedString();
  TransferString(f, baseName);
  int32_t count = cls.GetEntryCount();
  TransferCount(f, count, 4);
  // The positions of the offsets to patch, one per defined class, in entry order.
  AutoArray<uint32_t, MemAllocLocal<uint32_t, 64>> offsets;
  for (int32_t i = 0; i < count; i++)
  {
    const ParamEntry *entry = cls.EntryAt(i);
    InternedString name = entry->GetNameInterned();
    if (entry->IsClass())
    {
      if (entry->IsDelete())
        WriteByte(f, BinEntryDeletion);
      else if (entry->IsDefined())
        WriteByte(f, BinEntryClass);
      else
        WriteByte(f, BinEntryDeclaration);
      TransferString(f, name);
      if (!entry->IsDelete() && entry->IsDefined())
        offsets.Add(f.ReserveInt());
      continue;
    }
    WriteByte(f, entry->IsArray() ? BinEntryArray : BinEntryValue);
    const_cast<ParamEntry *>(entry)->SerializeBin(f, *this);
  }
  uint32_t end = f.ReserveInt();
  int32_t written = 0;
  for (int32_t i = 0; i < count; i++)
  {
    const ParamEntry *entry = cls.EntryAt(i);
    if (!entry->IsClass() || entry->IsDelete() || !entry->IsDefined())
      continue;
    cls.EnsureLoaded(i);
    f.PatchOffset(offsets[written++]);
    WriteClassBody(f, *cls.EntryAt(i)->GetClassInterfaceConst());
  }
  f.PatchOffset(end);
}

// --- Item lists ---

void ParamFileContext::TransferItems(SerializeBinStream &f, ParamRawArray &items)
{
  int32_t count = items.GetItemCountRaw();
  TransferCount(f, count, 4);
  if (f.IsSaving())
  {
    for (int32_t i = 0; i < count; i++)
      items.ItemAt(i).SerializeBin(f, *this);
    return;
  }
  if (!CheckCount(f, count, MinElementBytes))
    return;
  if (_arrayDepth >= ParamRawArray::MaxArrayDepth)
  {
    StructureError(f, "arrays nested too deep");
    return;
  }
  _arrayDepth++;
  {
    ParamEntryArena::CutLists cut;
    items.ReserveItems(items.GetItemCountRaw() + count);
  }
  for (int32_t i = 0; i < count && f.GetError() == 0; i++)
  {
    int type = ReadByte(f);
    IParamArrayValue *item;
    switch (type)
    {
    case ParamRawValue::BinType:
      item = new ParamArrayValueString();
      break;
    case ParamRawValueFloat::BinType:
      item = new ParamArrayValueFloat();
      break;
    case ParamRawValueInt::BinType:
      item = new ParamArrayValueInt();
      break;
    case ParamArrayValueArray::BinType:
      item = new ParamArrayValueArray();
      break;
    case ParamRawValueExpression::BinType:
      item = new ParamArrayValueExpression();
      break;
    default:
      if (type < 0)
      {
        CheckBytes(f, 1);
        item = nullptr;
        break;
      }
      LogLine("Unknown array value type %d", int(int8_t(type)));
      item = new ParamArrayValueString();
      break;
    }
    if (!item)
      break;
    items.AppendItem(item);
    item->SerializeBin(f, *this);
  }
  _arrayDepth--;
}
