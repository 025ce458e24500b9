#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

// A small object with one of each plain kind and a nested element array.
struct Element : SerializeClass
{
  using RelocatableTag = void; // an int and the table pointer
  int32_t id = 0;
  int32_t Serialize(ParamArchive &ar) override { return ar.SerializeInt("id", id, 1); }
};

struct Sample : SerializeClass
{
  RefString text;
  float f = 0;
  int32_t i = 0;
  bool b = false;
  uint8_t byte = 0;
  int8_t sbyte = 0;
  int32_t side = 0;
  Vector3P pos;
  int32_t when = 0;
  int16_t whenShort = 0;
  AutoArray<uint32_t> bits;
  AutoArray<Element> elements;
  int32_t withDefault = 0;

  static const EnumName *Sides()
  {
    static EnumName table[3];
    if (table[0].name.GetLength() == 0)
    {
      table[0].value = 0;
      table[0].name = "WEST";
      table[1].value = 1;
      table[1].name = "EAST";
    }
    return table;
  }

  int32_t Serialize(ParamArchive &ar) override
  {
    int32_t r = 0;
    if ((r = ar.SerializeString("text", text, 1)) || (r = ar.SerializeFloat("f", f, 1)) ||
        (r = ar.SerializeInt("i", i, 1)) || (r = ar.SerializeBool("b", b, 1)) ||
        (r = ar.SerializeByte("byte", byte, 1)) || (r = ar.SerializeSignedByte("sbyte", sbyte, 1)) ||
        (r = ar.SerializeEnum("side", side, 1, Sides())) || (r = ar.SerializeVector3("pos", pos, 1)) ||
        (r = ar.SerializeTime("when", when, 1)) || (r = ar.SerializeTimeShort("whenShort", whenShort, 1)) ||
        (r = ar.SerializeBitSet("bits", bits, 1, 1024)) || (r = ar.SerializeArray("elements", elements, 1)) ||
        (r = ar.SerializeIntDefVal("withDefault", withDefault, 1, 42)))
      return r;
    return 0;
  }
};

int32_t Clock = 5000;

// Loads text config into a loading archive.
bool LoadText(ParamArchiveLoad &ar, const std::string &text)
{
  QIStrStream in(text.data(), text.size());
  return ar.LoadStream(in, false, false);
}

} // namespace

TEST(ParamArchiveTyped, RoundTripsThroughFilesAndStreamsInBothForms)
{
  ParamArchive::SetGameClock(&Clock);
  Sample saved;
  saved.text = "hello";
  saved.f = 1.25f;
  saved.i = -7;
  saved.b = true;
  saved.byte = 200;
  saved.sbyte = -100;
  saved.side = 1;
  saved.pos = Vector3P{1, 2, 3};
  saved.when = 15000;
  saved.whenShort = 20;
  saved.bits.Add(0x5u);
  saved.bits.Add(0x80000000u);
  saved.elements.Resize(3);
  for (int32_t k = 0; k < 3; k++)
    saved.elements[k].id = 10 + k;
  saved.withDefault = 42;

  TempFolder folder;
  for (bool binary : {false, true})
    for (bool viaFile : {false, true})
    {
      ParamArchiveSave save(7);
      ASSERT_EQ(save.SerializeObject("Sample", saved, 1), 0);
      QOStrStream out;
      ASSERT_TRUE(viaFile ? save.Save("sample.bin", binary, false) : save.SaveStream(out, binary, false));
      ParamArchiveLoad load;
      std::string bytes(out.GetData(), out.GetLength());
      QIStrStream in(bytes.data(), bytes.size());
      ASSERT_TRUE(viaFile ? load.Load("sample.bin", binary, false) : load.LoadStream(in, binary, false));
      EXPECT_EQ(load.GetArVersion(), 7);
      EXPECT_FALSE(load.HasEntry("withDefault"));
      Sample loaded;
      loaded.withDefault = 1;
      ASSERT_EQ(load.SerializeObject("Sample", loaded, 1), 0) << ParamArchive::LastErrorContext().Text();
      EXPECT_STREQ(loaded.text.Text(), "hello");
      EXPECT_EQ(loaded.f, 1.25f);
      EXPECT_EQ(loaded.i, -7);
      EXPECT_TRUE(loaded.b);
      EXPECT_EQ(loaded.byte, 200);
      EXPECT_EQ(loaded.sbyte, -100);
      EXPECT_EQ(loaded.side, 1);
      EXPECT_EQ(loaded.pos.z, 3);
      EXPECT_EQ(loaded.when, 15000);
      EXPECT_EQ(loaded.whenShort, 20);
      ASSERT_EQ(loaded.bits.Size(), 2);
      EXPECT_EQ(loaded.bits[0], 0x5u);
      EXPECT_EQ(loaded.bits[1], 0x80000000u);
      ASSERT_EQ(loaded.elements.Size(), 3);
      EXPECT_EQ(loaded.elements[2].id, 12);
      EXPECT_EQ(loaded.withDefault, 42);
    }
  ParamArchive::SetGameClock(nullptr);
}

TEST(ParamArchiveTyped, LoadingRulesPerKind)
{
  CaptureAppFrame frame;
  ParamArchive::SetGameClock(&Clock);
  struct Case
  {
    const char *text;
    int32_t result;
    int32_t side;
    float x;
    int32_t when;
  } cases[] = {
      {"side=\"west\"; pos[]={4,5,6,7,8}; when=10;", 0, 0, 4, 15000},
      {"side=\"north\"; pos[]={4,5,6}; when=1e12;", 0, INT32_MIN, 4, INT32_MAX},
      {"side=\"EAST\"; pos[]={}; when=-1e12;", 10, 1, -1, 0},
      {"side=\"EAST\"; pos[]={4,5}; when=-1e12;", 3, 1, -1, 0},
      {"side=\"EAST\"; when=-1e12;", 10, 1, -1, 0},
      {"side=\"EAST\"; pos[]={0,0,0}; when=-1e12;", 0, 1, 0, -INT32_MAX},
  };
  for (const Case &c : cases)
  {
    ParamArchiveLoad load;
    ASSERT_TRUE(LoadText(load, c.text)) << c.text;
    int32_t side = -1, when = 0;
    Vector3P pos{-1, -1, -1};
    EXPECT_EQ(load.SerializeEnum("side", side, 0, Sample::Sides()), 0);
    EXPECT_EQ(side, c.side) << c.text;
    EXPECT_EQ(load.SerializeVector3("pos", pos, 0), c.result) << c.text;
    EXPECT_EQ(pos.x, c.x) << c.text;
    if (c.result == 0)
    {
      EXPECT_EQ(load.SerializeTime("when", when, 0), 0);
      EXPECT_EQ(when, c.when) << c.text;
    }
  }
  ParamArchive::SetGameClock(nullptr);
  EXPECT_EQ(frame.Reports().size(), 1u);

  ParamArchiveSave save(1);
  int32_t unknown = 9;
  EXPECT_EQ(save.SerializeEnum("side", unknown, 0, Sample::Sides()), 0);
  ParamArchiveLoad back(save);
  RefString text;
  EXPECT_EQ(back.SerializeString("side", text, 0), 0);
  EXPECT_STREQ(text.Text(), "ERROR");
  ASSERT_EQ(frame.Reports().size(), 2u);
  EXPECT_EQ(frame.Reports()[1].rfind("Saving undefined enum value 9 / 2", 0), 0u);
}

TEST(ParamArchiveTyped, PassesVersionAndDefaults)
{
  ParamArchiveLoad load;
  ASSERT_TRUE(LoadText(load, "i=5; f=0.5; class Inner { i=6; };"));
  EXPECT_EQ(load.GetArVersion(), 0);
  int32_t i = 1;
  load.SetPass(2);
  EXPECT_EQ(load.SerializeInt("i", i, 0), 0);
  EXPECT_EQ(i, 1); // plain values are read in pass 1 only
  load.SetPass(1);
  EXPECT_EQ(load.SerializeInt("i", i, 1), 0);
  EXPECT_EQ(i, 1); // version 0 is below 1
  float f = 3;
  EXPECT_EQ(load.SerializeFloatDef("f", f, 1, 9.0f), 0);
  EXPECT_EQ(f, 9.0f);
  EXPECT_EQ(load.SerializeFloatDefInt("g", f, 0, 4), 0);
  EXPECT_EQ(f, 4.0f);
  EXPECT_EQ(load.SerializeInt("missing", i, 0), 10);
  EXPECT_STREQ(ParamArchive::LastErrorContext().Text(), ".missing");
  EXPECT_EQ(load.SerializeIntDefVal("missing", i, 0, 77), 0);
  EXPECT_EQ(i, 77);
  EXPECT_TRUE(ParamArchive::LastErrorContext().IsEmpty());

  ParamArchiveSave save(3);
  float tenth = 0.1f;
  EXPECT_EQ(save.SerializeFloatDefDouble("tenth", tenth, 0, 0.1), 0);
  EXPECT_EQ(save.GetEntryCount(), 0);
  ParamArchiveLoad back(save);
  EXPECT_TRUE(back.HasEntry("tenth"));
  EXPECT_EQ(back.GetArVersion(), 3);

  // A closed archive loads again into a new database.
  load.Close();
  ASSERT_TRUE(LoadText(load, "version=4;"));
  EXPECT_EQ(load.GetArVersion(), 4);
}

TEST(ParamArchiveTyped, HostileCountsAndIndicesAreRefused)
{
  CaptureAppFrame frame;
  struct Case
  {
    const char *text;
    bool ok;
    int32_t size;
  } cases[] = {
      {"class elements { items=2; class Item0 { id=1; }; class Item1 { id=2; }; };", true, 2},
      {"class elements { class A { id=1; }; class B { id=2; }; class C { id=3; }; };", true, 3},
      {"class elements { items=-1; };", false, 0},
      {"class elements { items=2000000000; class Item0 { id=1; }; };", false, 0},
      {"class elements { items=3; class Item0 { id=1; }; };", false, 0},
      {"bits[]={2000000000};", false, 0},
      {"bits[]={-5};", false, 0},
      {"", true, 0},
  };
  for (const Case &c : cases)
  {
    ParamArchiveLoad load;
    ASSERT_TRUE(LoadText(load, c.text)) << c.text;
    AutoArray<Element> elements;
    elements.Resize(1);
    AutoArray<uint32_t> bits;
    int32_t r = load.SerializeArray("elements", elements, 0);
    if (r == 0)
      r = load.SerializeBitSet("bits", bits, 0, 4096);
    EXPECT_EQ(r == 0, c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(elements.Size(), c.size) << c.text;
    EXPECT_LE(bits.Size(), 128) << c.text;
  }
}
