// The binarized config format: the exact bytes the writer produces, files of versions 2, 3,
// 4 and 7 built by hand that read into the same tree as version 8, rejected versions, the
// compressed integers, round trips with offsets, sizes and evaluator variables, classes read
// again at their offsets after unloading, and damaged files that fail cleanly.
#include "config/EvaluatorFunctions.h"
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "config/ParamFileContext.h"
#include "config/ParamTextParser.h"
#include "config/ParamValue.h"
#include "files/QIPreprocessedStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "script/GameStateEvaluator.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/SlicedStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Bytes of a binarized file being built by hand.
struct ByteWriter
{
  Bytes _bytes;

  void U8(uint8_t v) { _bytes.push_back(v); }
  void U32(uint32_t v)
  {
    for (int i = 0; i < 4; i++)
      U8(uint8_t(v >> (8 * i)));
  }
  void F32(float v)
  {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Cint(uint32_t v)
  {
    while (v >= 0x80)
    {
      U8(uint8_t(v | 0x80));
      v >>= 7;
    }
    U8(uint8_t(v));
  }
  void Text(const std::string &s)
  {
    for (char c : s)
      U8(uint8_t(c));
    U8(0);
  }
  void Patch(size_t at, uint32_t v)
  {
    for (int i = 0; i < 4; i++)
      _bytes[at + i] = uint8_t(v >> (8 * i));
  }
  size_t Size() const { return _bytes.size(); }
};

// The writer of a version 2, 3, 4 or 7 file: pooled strings and the count widths of the
// version.
struct OldWriter : ByteWriter
{
  int _version;
  std::vector<std::string> _table;

  explicit OldWriter(int version) : _version(version) {}
  void Index(uint32_t i)
  {
    if (_version == 2)
      U32(i);
    else
      Cint(i);
  }
  void Str(const std::string &s)
  {
    auto found = std::find(_table.begin(), _table.end(), s);
    if (found != _table.end())
    {
      Index(uint32_t(found - _table.begin()));
      return;
    }
    Index(uint32_t(_table.size()));
    if (_version < 5)
      Text(s);
    _table.push_back(s);
  }
  void Count(uint32_t n)
  {
    if (_version >= 4)
      Cint(n);
    else
      U32(n);
  }
};

const char *const SampleTree = "x=i1 s=\"a\" arr[]={f1.5,\"a\"} class N{y=i2} class M:N{}";

// The sample tree x = 1; s = "a"; arr[] = {1.5, "a"}; class N { y = 2; }; class M: N {};
// in version 2, 3 or 4 (the root name first, nested bodies inline, no offsets).
Bytes OldFile(int version, bool leadingZero)
{
  OldWriter w(version);
  w.U32(0x50617200);
  if (leadingZero)
    w.U32(0);
  w.U32(uint32_t(version));
  w.Str("");  // the root's name
  w.Text(""); // its base
  w.Count(5);
  w.U8(1), w.U8(2), w.Str("x"), w.U32(1);
  w.U8(1), w.U8(0), w.Str("s"), w.Str("a");
  w.U8(2), w.Str("arr"), w.Count(2), w.U8(1), w.F32(1.5f), w.U8(0), w.Str("a");
  w.U8(0), w.Str("N"), w.Text(""), w.Count(1), w.U8(1), w.U8(2), w.Str("y"), w.U32(2);
  w.U8(0), w.Str("M"), w.Text("N"), w.Count(0);
  w.U32(0); // the variable table
  return w._bytes;
}

// The sample tree in version 7: bodies at offsets and a string table.
Bytes Version7File(uint32_t badIndex = 0)
{
  OldWriter w(7);
  w.U32(0x50617200), w.U32(0), w.U32(7);
  size_t tableAt = w.Size();
  w.U32(0);
  size_t variablesAt = w.Size();
  w.U32(0);
  w.Str(""), w.Count(5);
  w.U8(1), w.U8(2), w.Str("x"), w.U32(1);
  w.U8(1), w.U8(0), w.Str("s");
  if (badIndex)
    w.Cint(badIndex);
  else
    w.Str("a");
  w.U8(2), w.Str("arr"), w.Count(2), w.U8(1), w.F32(1.5f), w.U8(0), w.Str("a");
  w.U8(0), w.Str("N");
  size_t nAt = w.Size();
  w.U32(0);
  w.U8(0), w.Str("M");
  size_t mAt = w.Size();
  w.U32(0);
  size_t rootEnd = w.Size();
  w.U32(0);
  w.Patch(nAt, uint32_t(w.Size()));
  w.Str(""), w.Count(1), w.U8(1), w.U8(2), w.Str("y"), w.U32(2);
  size_t nEnd = w.Size();
  w.U32(0);
  w.Patch(nEnd, uint32_t(w.Size() + 0));
  w.Patch(mAt, uint32_t(w.Size()));
  w.Str("N"), w.Count(0);
  size_t mEnd = w.Size();
  w.U32(0);
  w.Patch(mEnd, uint32_t(w.Size()));
  w.Patch(rootEnd, uint32_t(w.Size()));
  w.Patch(tableAt, uint32_t(w.Size()));
  w.U32(uint32_t(w._table.size()));
  for (const std::string &s : w._table)
    w.Text(s);
  w.Patch(variablesAt, uint32_t(w.Size()));
  w.U32(0);
  return w._bytes;
}

Bytes SaveBin(ParamFile &file)
{
  QOStrStream out;
  EXPECT_TRUE(file.SaveBinStream(out));
  return Bytes(out.GetData(), out.GetData() + out.GetLength());
}

int32_t ParseBin(ParamFile &file, const Bytes &bytes, IParamClassSource *source = nullptr)
{
  QIStrStream in(bytes.data(), bytes.size());
  ParamFileContext context;
  return file.ParseBinStream(in, source, context);
}

TEST(ParamBinary, AnEmptyFileIsTwentySixBytes)
{
  ParamFile file;
  EXPECT_EQ(SaveBin(file), (Bytes{0x00, 0x72, 0x61, 0x50, 0, 0, 0, 0, 8, 0, 0, 0, 0x16, 0, 0, 0, 0x00, 0x00, 0x16,
                                  0, 0, 0, 0, 0, 0, 0}));
}

TEST(ParamBinary, TheSampleClassHasItsExactBytes)
{
  ParamFile file;
  file.AddInt("x", 1);
  file.AddString("y", "a");
  file.AddArray("z")->AddValueFloat(1.5f);
  AddNestedClass(file, "N");
  EXPECT_EQ(SaveBin(file), (Bytes{
                               0x00, 0x72, 0x61, 0x50, 0, 0, 0, 0, 8, 0, 0, 0, 0x3A, 0, 0, 0, // header
                               0x00, 0x04,                                                     // no base, 4 entries
                               0x01, 0x02, 0x78, 0x00, 0x01, 0x00, 0x00, 0x00,                 // x = 1
                               0x01, 0x00, 0x79, 0x00, 0x61, 0x00,                             // y = "a"
                               0x02, 0x7A, 0x00, 0x01, 0x01, 0x00, 0x00, 0xC0, 0x3F,           // z[] = {1.5}
                               0x00, 0x4E, 0x00, 0x34, 0, 0, 0,                                // class N at 52
                               0x3A, 0, 0, 0,                                                  // the end, 58
                               0x00, 0x00, 0x3A, 0, 0, 0,                                      // N's body
                               0, 0, 0, 0,                                                     // no variables
                           }));
}

TEST(ParamBinary, OlderVersionsReadIntoTheSameTree)
{
  CaptureAppFrame frame;
  const struct
  {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"2", OldFile(2, true)},   {"2 without the zero", OldFile(2, false)},
      {"3", OldFile(3, true)},   {"3 without the zero", OldFile(3, false)},
      {"4", OldFile(4, true)},   {"7", Version7File()},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    ParamFile file;
    EXPECT_EQ(ParseBin(file, c.bytes), 0);
    EXPECT_EQ(DumpEntries(file), SampleTree);
    // Written again as version 8 and read back, the tree stays.
    ParamFile again;
    EXPECT_EQ(ParseBin(again, SaveBin(file)), 0);
    EXPECT_EQ(DumpEntries(again), SampleTree);
  }
  EXPECT_TRUE(frame.Logs().empty());
  EXPECT_TRUE(frame.Reports().empty());
}

TEST(ParamBinary, OtherVersionsAndOtherDataAreRefused)
{
  CaptureAppFrame frame;
  Bytes version = OldFile(2, true);
  for (uint32_t bad : {5u, 6u, 9u, 1u})
  {
    SCOPED_TRACE(bad);
    frame.Clear();
    version[8] = uint8_t(bad);
    ParamFile file;
    file.AddInt("old", 1);
    EXPECT_EQ(ParseBin(file, version), 3);
    EXPECT_EQ(frame.Reports(), Lines{"Warning Message: Bad version " + std::to_string(bad) + " in ParamFile No source"});
    EXPECT_EQ(file.GetEntryCount(), 0);
  }
  // The source names the file in the warning.
  frame.Clear();
  ParamFile named;
  version[8] = 6;
  Ref<IParamClassSource> source = new ParamClassOwnerNoUnload("Core");
  EXPECT_EQ(ParseBin(named, version, source.GetRef()), 3);
  EXPECT_EQ(frame.Reports(), Lines{"Warning Message: Bad version 6 in ParamFile core:(no unload)"});
  // Anything without the magic is not binarized (error 1), silently.
  frame.Clear();
  for (const Bytes &other : {Bytes{}, Bytes{'x', ' ', '=', ' ', '1', ';'}, Bytes{0x00, 0x72, 0x61}})
  {
    ParamFile file;
    EXPECT_EQ(ParseBin(file, other), 1);
  }
  EXPECT_TRUE(frame.Reports().empty());
  EXPECT_TRUE(frame.Logs().empty());
}

TEST(ParamBinary, CompressedIntegers)
{
  const struct
  {
    Bytes bytes;
    uint32_t value;
  } cases[] = {
      {{0x00}, 0}, {{0x7F}, 127}, {{0x80, 0x01}, 128}, {{0xAC, 0x02}, 300}, {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF},
  };
  for (const auto &c : cases)
  {
    QIStrStream in(c.bytes.data(), c.bytes.size());
    SerializeBinStream f(&in);
    uint32_t value = 1;
    TransferCompressedInt(f, value);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(f.GetError(), 0);
    EXPECT_EQ(in.TellG(), int64_t(c.bytes.size()));
    QOStrStream out;
    SerializeBinStream g(&out);
    TransferCompressedInt(g, value);
    EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetLength()), c.bytes);
  }
  CaptureAppFrame frame;
  for (const Bytes &bad : {Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, Bytes{0x80, 0x80}, Bytes{}})
  {
    QIStrStream in(bad.data(), bad.size());
    SerializeBinStream f(&in);
    uint32_t value = 0;
    TransferCompressedInt(f, value);
    EXPECT_EQ(f.GetError(), 4);
    EXPECT_LE(in.TellG(), 5);
  }
}

TEST(ParamBinary, AccessEntriesAndDuplicateNamesReadAsWritten)
{
  CaptureAppFrame frame;
  ParamFile file;
  ParamClass *cls = AddNestedClass(file, "Locked");
  cls->AddInt("access", 2);
  cls->AddInt("x", 1);
  // Two entries of one name can only come from a file; the writer keeps them as they are.
  ParamValueInt *twice = new ParamValueInt("X");
  twice->SetValueInt(2);
  cls->AddEntry(twice);
  ParamFile read;
  ASSERT_EQ(ParseBin(read, SaveBin(file)), 0);
  ParamClassHandle locked = (read >> "Locked").GetClassEntry();
  EXPECT_EQ(locked->GetAccessMode(), 2);
  EXPECT_EQ(DumpEntries(*locked), "access=i2 x=i1 X=i2");
}

TEST(ParamBinary, RoundTripsKeepTheTreeTheVariablesAndThePositions)
{
  ScriptEvaluator script;
  CaptureAppFrame frame;
  ParamFile file;
  ASSERT_EQ(ParseText(file, "enum {A = 3, B, C = -2.5};\n"
                            "x = 1; f = 0.25; s = \"text\"; e = @\"1 + A\"; words[] = {1, \"two\", {3.5, @\"B\", {}}};\n"
                            "class Base { v = 1; class Inner { w = 2; }; };\n"
                            "class Derived: Base { class Decl; delete Gone; class Deep { class Deeper { z = 3; }; }; };\n"
                            "class Empty {};\n"),
            0);
  Bytes bytes = SaveBin(file);
  ParamFile read;
  ASSERT_EQ(ParseBin(read, bytes), 0);
  EXPECT_EQ(DumpEntries(read), DumpEntries(file));
  auto *evaluator = dynamic_cast<GameStateEvaluator *>(read.GetEvaluator());
  ASSERT_NE(evaluator, nullptr);
  float value = 0;
  EXPECT_EQ(evaluator->GetVariableCount(), 3);
  EXPECT_TRUE(evaluator->GetVariable("B", value));
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(evaluator->GetVariable("C", value));
  EXPECT_EQ(value, -2); // rounded to an integer, ties to even
  // Every class knows where its body lies; the body starts with its base name.
  std::vector<const ParamClass *> classes;
  std::vector<const ParamClass *> pending{&read};
  while (!pending.empty())
  {
    const ParamClass *cls = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < cls->GetEntryCount(); i++)
      if (const ParamClass *nested = cls->EntryAt(i)->GetClassInterfaceConst(); nested && nested->IsDefined())
      {
        classes.push_back(nested);
        pending.push_back(nested);
      }
  }
  ASSERT_EQ(classes.size(), 6u);
  for (const ParamClass *cls : classes)
  {
    SCOPED_TRACE(cls->GetName());
    int32_t offset = cls->GetFileOffset();
    ASSERT_GT(offset, 16);
    ASSERT_LE(offset + cls->GetFileSize(), int32_t(bytes.size()));
    const char *base = cls->GetBaseClass() ? cls->GetBaseClass()->GetName() : "";
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes.data() + offset), base);
  }
  EXPECT_EQ((read >> "Derived" >> "Deep" >> "Deeper" >> "z")->GetInt(), 3);
  EXPECT_TRUE(frame.Logs().empty());
}

// Names and strings repeat across many classes; read in place from one buffer, and through
// pieces of a few bytes so that strings run across buffers, the tree is the same, and each
// name is the globally interned string.
TEST(ParamBinary, RepeatedStringsReadTheSameInPlaceAndAcrossBuffers)
{
  CaptureAppFrame frame;
  ParamFile file;
  std::string text;
  for (int i = 0; i < 300; i++)
    text += "class C" + std::to_string(i % 40) + "x" + std::to_string(i) + (i ? ": C0x0" : "") +
            " { scope = 2; displayName = \"Name " + std::to_string(i % 7) +
            "\"; class Part { weight = 0.5; pos[] = {1, \"two\", {@\"3\"}}; }; };\n";
  ASSERT_EQ(ParseText(file, text), 0);
  Bytes bytes = SaveBin(file);
  ParamFile inPlace;
  ASSERT_EQ(ParseBin(inPlace, bytes), 0);
  EXPECT_EQ(DumpEntries(inPlace), DumpEntries(file));
  for (uint32_t piece : {1u, 5u, 61u})
  {
    ParamFile sliced;
    SlicedStream in(std::string(bytes.begin(), bytes.end()), piece);
    ParamFileContext context;
    ASSERT_EQ(sliced.ParseBinStream(in, nullptr, context), 0) << piece;
    EXPECT_EQ(DumpEntries(sliced), DumpEntries(file)) << piece;
  }
  const ParamClass *last = (inPlace >> "C19x299").GetClass();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->EntryAt(0)->GetNameInterned().Text(), InternedString("scope").Text());
  EXPECT_EQ((inPlace >> "C0x0" >> "Part")->GetNameInterned().Text(), InternedString("Part").Text());
  EXPECT_TRUE(frame.Logs().empty());
}

// Names and texts of every length from 1 to 40 bytes, read in place and through pieces of 1
// to 9 bytes, so that their ends fall at every place within a word and a buffer: the tree is
// the text's, and every name is the globally interned string.
TEST(ParamBinary, StringsOfEveryLengthEndWhereTheyEnd)
{
  CaptureAppFrame frame;
  std::string text = "class Lengths {\n";
  for (int length = 1; length <= 40; length++)
  {
    std::string name(size_t(length), char('a' + length % 26));
    text += name + " = \"" + std::string(size_t(length), char('A' + length % 26)) + "\";\n";
    text += name + "x[] = {\"" + std::string(size_t(41 - length), 'z') + "\", \"\"};\n";
  }
  text += "};\n";
  ParamFile file;
  ASSERT_EQ(ParseText(file, text), 0);
  Bytes bytes = SaveBin(file);
  std::string expected = DumpEntries(file);
  ParamFile inPlace;
  ASSERT_EQ(ParseBin(inPlace, bytes), 0);
  EXPECT_EQ(DumpEntries(inPlace), expected);
  for (uint32_t piece = 1; piece <= 9; piece++)
  {
    ParamFile sliced;
    SlicedStream in(std::string(bytes.begin(), bytes.end()), piece);
    ParamFileContext context;
    ASSERT_EQ(sliced.ParseBinStream(in, nullptr, context), 0) << piece;
    EXPECT_EQ(DumpEntries(sliced), expected) << piece;
  }
  const ParamClass *lengths = (inPlace >> "Lengths").GetClass();
  ASSERT_NE(lengths, nullptr);
  for (int32_t i = 0; i < lengths->GetEntryCount(); i++)
  {
    const InternedString &name = lengths->EntryAt(i)->GetNameInterned();
    EXPECT_EQ(name.Text(), InternedString(name.Text()).Text()) << name.Text();
  }
  EXPECT_TRUE(frame.Logs().empty());
}

// The entry and item lists of a tree read from its binarized form have exactly their read
// length; they grow like any other when entries and items are added later, and a later
// config merged in or the tree dropped leaves nothing behind (the sanitizers watch).
TEST(ParamBinary, ListsReadAtTheirLengthGrowAfterwards)
{
  CaptureAppFrame frame;
  const std::string text = "class A { x = 1; list[] = {1, {2, 3}}; class N { y = 2; }; };\n";
  ParamFile file, read;
  ASSERT_EQ(ParseText(file, text), 0);
  ASSERT_EQ(ParseBin(read, SaveBin(file)), 0);
  ParamClass *a = (read >> "A").GetClass();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetEntryCount(), 3);
  for (ParamFile *tree : {&file, &read})
  {
    ParamClass *cls = (*tree >> "A").GetClass();
    for (int i = 0; i < 40; i++)
      cls->AddInt(("added" + std::to_string(i)).c_str(), i);
    ParamEntryHandle list = cls->FindEntry("list");
    for (int i = 0; i < 40; i++)
      list->AddValueInt(i);
    ParamFile later;
    ASSERT_EQ(ParseText(later, "class A { class N { z = 3; }; list[] = {9}; };\n"), 0);
    tree->Update(later, false);
  }
  EXPECT_EQ(DumpEntries(read), DumpEntries(file));
}

// Long classes read with a name index for the base lookups of the classes inside them find
// the bases the text parser found: an earlier sibling, a class of an enclosing long class,
// a name written in another case; none keeps an index after the read.
TEST(ParamBinary, LongClassesFindTheBasesTheTextFound)
{
  CaptureAppFrame frame;
  std::string text = "class Outer {\n";
  for (int i = 0; i < 40; i++)
    text += "class O" + std::to_string(i) + " { v = " + std::to_string(i) + "; };\n";
  text += "class Inner {\n";
  for (int i = 0; i < 40; i++)
  {
    std::string base = i % 3 == 0 ? ": o" + std::to_string(39 - i) : i % 3 == 1 ? ": I" + std::to_string(i - 1) : "";
    text += "class I" + std::to_string(i) + base + " { class Deep: O" + std::to_string(i) + " {}; };\n";
  }
  text += "};\n};\n";
  ParamFile file;
  ASSERT_EQ(ParseText(file, text), 0);
  Bytes bytes = SaveBin(file);
  ParamFile read;
  ASSERT_EQ(ParseBin(read, bytes), 0);
  std::string dump = DumpEntries(read);
  EXPECT_EQ(dump, DumpEntries(file));
  EXPECT_NE(dump.find("class I0:O39{"), std::string::npos);
  EXPECT_NE(dump.find("class I1:I0{"), std::string::npos);
  EXPECT_NE(dump.find("class Deep:O7{"), std::string::npos);
  const ParamClass *outer = (read >> "Outer").GetClass();
  const ParamClass *inner = (read >> "Outer" >> "Inner").GetClass();
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(outer->GetIndex(), nullptr);
  EXPECT_EQ(inner->GetIndex(), nullptr);
  EXPECT_EQ(((read >> "Outer" >> "Inner" >> "I21") >> "v")->GetInt(), 18);
  EXPECT_EQ(((read >> "Outer" >> "Inner" >> "I22") >> "v")->GetInt(), 18);
  EXPECT_TRUE(frame.Reports().empty());
}

// Random trees of every kind of entry (classes with bases, declarations, deletions, access
// entries, values of each type, nested arrays) read back from their binarized form equal
// the tree the text parser built: entries, bases, access modes and expression values that
// need the file they are bound to. Read again into the same file object, and in pieces.
std::string RandomConfigText(uint32_t seed)
{
  uint32_t state = seed * 2654435761u + 7;
  auto next = [&](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  std::string text = "enum {A = 3, B};\n";
  std::function<std::string(int)> items = [&](int depth) {
    std::string out = "{";
    uint32_t count = next(4);
    for (uint32_t i = 0; i < count; i++)
    {
      out += i ? ", " : "";
      switch (next(depth < 3 ? 5 : 4))
      {
      case 0: out += std::to_string(int(next(2000)) - 1000); break;
      case 1: out += std::to_string(next(100)) + ".25"; break;
      case 2: out += "\"w" + std::to_string(next(30)) + "\""; break;
      case 3: out += "@\"A + " + std::to_string(next(9)) + "\""; break;
      default: out += items(depth + 1); break;
      }
    }
    return out + "}";
  };
  std::function<void(int, int)> body = [&](int depth, int classes) {
    std::vector<std::string> siblings;
    if (next(6) == 0)
      text += "access = " + std::to_string(next(3)) + ";\n";
    uint32_t count = 1 + next(8);
    for (uint32_t i = 0; i < count; i++)
    {
      std::string name = "n" + std::to_string(i);
      switch (next(depth < 3 ? 8 : 6))
      {
      case 0: text += name + " = " + std::to_string(int(next(100)) - 50) + ";\n"; break;
      case 1: text += name + " = " + std::to_string(next(50)) + ".5;\n"; break;
      case 2: text += name + " = \"text " + std::to_string(next(20)) + "\";\n"; break;
      case 3: text += name + " = @\"B * " + std::to_string(next(5)) + "\";\n"; break;
      case 4: text += name + "[] = " + items(0) + ";\n"; break;
      case 5: text += std::string(next(2) ? "class " : "delete ") + "D" + std::to_string(i) + ";\n"; break;
      default:
      {
        std::string cls = "C" + std::to_string(depth) + "x" + std::to_string(classes) + "x" + std::to_string(i);
        std::string base = !siblings.empty() && next(2) ? ": " + siblings[next(uint32_t(siblings.size()))] : "";
        text += "class " + cls + base + " {\n";
        body(depth + 1, classes + int(i) * 10);
        text += "};\n";
        siblings.push_back(cls);
        break;
      }
      }
    }
  };
  body(0, 0);
  return text;
}

// The tree with every class's access mode and every expression's value, for comparison.
std::string DumpWithAccessAndValues(const ParamClass &cls)
{
  std::string out = "<" + std::to_string(cls.GetAccessMode()) + ">";
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
  {
    const ParamEntry *entry = cls.EntryAt(i);
    if (const ParamClass *nested = entry->GetClassInterfaceConst(); nested && nested->IsDefined())
      out += std::string(entry->GetName()) + DumpWithAccessAndValues(*nested);
    else if (entry->IsExpression())
      out += std::string(entry->GetName()) + "=" + entry->GetValue().Text() + ";";
  }
  return out;
}

TEST(ParamBinary, RandomTreesReadBackAsTheTextBuiltThem)
{
  ScriptEvaluator script;
  CaptureAppFrame frame;
  ParamFile again; // one file object read into over and over
  for (uint32_t seed = 1; seed <= 40; seed++)
  {
    SCOPED_TRACE(seed);
    ParamFile file;
    ASSERT_EQ(ParseText(file, RandomConfigText(seed)), 0) << testing::PrintToString(frame.Reports());
    Bytes bytes = SaveBin(file);
    std::string expected = DumpEntries(file);
    ParamFile read;
    ASSERT_EQ(ParseBin(read, bytes), 0);
    EXPECT_EQ(DumpEntries(read), expected);
    EXPECT_EQ(DumpWithAccessAndValues(read), DumpWithAccessAndValues(file));
    ASSERT_EQ(ParseBin(again, bytes), 0);
    EXPECT_EQ(DumpEntries(again), expected);
    if (seed % 8 == 0)
    {
      ParamFile sliced;
      SlicedStream in(std::string(bytes.begin(), bytes.end()), 3 + seed % 11);
      ParamFileContext context;
      ASSERT_EQ(sliced.ParseBinStream(in, nullptr, context), 0);
      EXPECT_EQ(DumpEntries(sliced), expected);
      EXPECT_EQ(DumpWithAccessAndValues(sliced), DumpWithAccessAndValues(file));
    }
  }
}

TEST(ParamBinary, UnloadedClassesAreReadAgainAtTheirOffsets)
{
  CaptureAppFrame frame;
  ParamFile built;
  ASSERT_EQ(ParseText(built, "class CfgA { a = 1; class Sub { s[] = {1, \"x\"}; }; };\n"
                             "class CfgB: CfgA { b = \"two\"; };\n"
                             "class CfgC { c = 3.5; };\n"),
            0);
  Bytes bytes = SaveBin(built);
  const std::string expected = DumpEntries(built);

  ParamFile file;
  file.SetName("bin\\config.bin");
  Ref<ParamClassOwnerFilename> source =
      new ParamClassOwnerFilename("Core", &file, "bin\\config.bin", new QIStrStream(bytes.data(), bytes.size()));
  ParamFileContext context;
  QIStrStream in(bytes.data(), bytes.size());
  ASSERT_EQ(file.ParseBinStream(in, source.GetRef(), context), 0);
  EXPECT_EQ(DumpEntries(file), expected);
  // CfgA is held by the base link of CfgB.
  EXPECT_EQ(UnloadListNames(file), (std::vector<std::string>{"Sub", "CfgB", "CfgC"}));
  EXPECT_EQ(file.GetSource(), source.GetRef());

  // Memory runs short: classes become placeholders and come back on the next lookup, with
  // the same entries and links.
  while (file.FreeOneItem() > 0)
    ;
  EXPECT_NE(file.EntryAt(2)->GetPlaceholderInterfaceConst(), nullptr);
  EXPECT_EQ(DumpEntries(file), expected);
  EXPECT_EQ((file >> "CfgB" >> "a")->GetInt(), 1); // through its base, read again too
  EXPECT_STREQ((file >> "CfgA" >> "Sub")->GetClassInterfaceConst()->GetParentClass()->GetName(), "CfgA");
  // The bodies were read without the header (version 8); the positions were kept.
  ParamClassHandle c = (file >> "CfgC").GetClassEntry();
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes.data() + c->GetFileOffset())), "");
  EXPECT_EQ((file >> "CfgC" >> "c")->GetFloat(), 3.5f);
  EXPECT_TRUE(frame.Logs().empty());
  EXPECT_TRUE(frame.Fatals().empty());
}

TEST(ParamBinary, PlaceholdersCanBeMadeAtOnceAndTheirBaseNamesRead)
{
  CaptureAppFrame frame;
  ParamFile built;
  ASSERT_EQ(ParseText(built, "class A { a = 1; }; class B: A { b = 2; };"), 0);
  Bytes bytes = SaveBin(built);
  ParamFile file;
  Ref<ParamClassOwnerFilename> source =
      new ParamClassOwnerFilename("core", &file, "config.bin", new QIStrStream(bytes.data(), bytes.size()));
  ParamFileContext context;
  context._loadNested = false;
  QIStrStream in(bytes.data(), bytes.size());
  ASSERT_EQ(file.ParseBinStream(in, source.GetRef(), context), 0);
  const ParamClassPlaceholder *b = file.EntryAt(1)->GetPlaceholderInterfaceConst();
  ASSERT_NE(b, nullptr);
  RefString base;
  EXPECT_TRUE(source->LoadBaseName(base, *b));
  EXPECT_STREQ(base.Text(), "A");
  EXPECT_TRUE(file.CheckIfEntryReady("B", true));
  EXPECT_EQ(DumpEntries(file), "class A{a=i1} class B:A{b=i2}");
}

TEST(ParamBinary, DamagedFilesFailWithoutTrustingTheirNumbers)
{
  CaptureAppFrame frame;
  ParamFile sample;
  sample.AddInt("x", 1);
  ParamClass *n = AddNestedClass(sample, "N");
  AddNestedClass(*n, "Inner");
  AddNestedClass(sample, "M");
  const Bytes good = SaveBin(sample);
  // Header 16 bytes; the root: 00 03, x (8 bytes) at 18, N: 00 4E 00 and its offset at 29,
  // M: 00 4D 00 and its offset at 36, the end at 40; N's body at 44.
  ASSERT_EQ(good[26], 0x00);
  ASSERT_EQ(good[27], 'N');
  auto patched = [&](size_t at, uint32_t v) {
    Bytes b = good;
    for (int i = 0; i < 4; i++)
      b[at + i] = uint8_t(v >> (8 * i));
    return b;
  };
  const struct
  {
    const char *what;
    Bytes bytes;
  } cases[] = {
      {"a class offset back to its enclosing body", patched(29, 16)},
      {"a class offset inside its own entries", patched(29, 30)},
      {"two classes at one offset", patched(36, 44)},
      {"a class offset past the end", patched(29, 10000)},
      {"an end offset past the data", patched(40, 0xFFFFFFF0)},
      {"an end offset inside the entries", patched(40, 20)},
      {"a variable table past the data", patched(12, 5000)},
      {"an entry count larger than the data", [&] {
         Bytes b = good;
         b[17] = 0xFF;
         b.insert(b.begin() + 18, {0xFF, 0xFF, 0x0F});
         return b;
       }()},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    ParamFile file;
    EXPECT_EQ(ParseBin(file, c.bytes), 4);
  }
  // Every cut of a file fails, under either evaluator.
  for (bool script : {false, true})
  {
    EvaluatorFunctions *previous = GlobalEvaluatorFunctions;
    if (script)
      InstallGameStateEvaluatorFunctions();
    for (size_t size = 0; size < good.size(); size++)
    {
      SCOPED_TRACE(size);
      ParamFile file;
      Bytes cut(good.begin(), good.begin() + size);
      EXPECT_NE(ParseBin(file, cut), 0);
    }
    SetEvaluatorFunctions(previous);
  }
}

TEST(ParamBinary, StringIndicesAndTypesOutsideTheirRange)
{
  CaptureAppFrame frame;
  ParamFile file;
  EXPECT_EQ(ParseBin(file, Version7File(40)), 4);
  ASSERT_FALSE(frame.Logs().empty());
  EXPECT_EQ(frame.Logs().front(), "FileStructure error");

  // Unknown types: an entry type is skipped, value and item types read as strings.
  frame.Clear();
  ByteWriter w;
  w.U32(0x50617200), w.U32(0), w.U32(8);
  w.U32(0); // the variable table, patched below
  w.U8(0), w.Cint(3);
  w.U8(9);                                   // an entry of no known type
  w.U8(1), w.U8(3), w.Text("v"), w.Text("t"); // value type 3 reads as a string
  w.U8(2), w.Text("a"), w.Cint(1), w.U8(7), w.Text("i");
  size_t end = w.Size();
  w.U32(0);
  w.Patch(end, uint32_t(w.Size()));
  w.Patch(12, uint32_t(w.Size()));
  w.U32(0);
  ParamFile typed;
  EXPECT_EQ(ParseBin(typed, w._bytes), 0);
  EXPECT_EQ(DumpEntries(typed), "v=\"t\" a[]={\"i\"}");
  EXPECT_EQ(frame.Logs(), (Lines{"Unknown entry type 9 in /", "Unknown value type 3", "Unknown array value type 7"}));
}

TEST(ParamBinary, NestingIsCapped)
{
  CaptureAppFrame frame;
  ParamFile deep;
  ParamClass *cls = &deep;
  for (int i = 0; i < ParamClass::MaxClassDepth + 1; i++)
    cls = AddNestedClass(*cls, "C");
  ParamFile read;
  EXPECT_EQ(ParseBin(read, SaveBin(deep)), 4);

  ParamFile arrays;
  IParamArrayValue *item = arrays.AddArray("a")->AddArrayValue();
  for (int i = 0; i < ParamRawArray::MaxArrayDepth; i++)
    item = item->AddArrayValue();
  ParamFile readArrays;
  EXPECT_EQ(ParseBin(readArrays, SaveBin(arrays)), 4);

  // One level less reads.
  ParamFile shallow;
  cls = &shallow;
  for (int i = 0; i < ParamClass::MaxClassDepth; i++)
    cls = AddNestedClass(*cls, "C");
  ParamFile readShallow;
  EXPECT_EQ(ParseBin(readShallow, SaveBin(shallow)), 0);
}

} // namespace
