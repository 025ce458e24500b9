#include "network/formats/MessageBuffer.h"
#include "network/formats/PredefinedStrings.h"

#include "../support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using MessageBufferTestBytes = std::vector<uint8_t>;

MessageBufferTestBytes MessageBufferTestWritten(const MessageBuffer &buffer)
{
  return MessageBufferTestBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

MessageBufferTestBytes MessageBufferTestText(const char *text, bool tableMiss)
{
  MessageBufferTestBytes bytes;
  if (tableMiss)
    bytes.push_back(0);
  for (const char *c = text; *c; c++)
    bytes.push_back(uint8_t(*c));
  bytes.push_back(0);
  return bytes;
}

// One value written: the bytes on the wire and the size rule's prediction.
struct MessageBufferWriteCase
{
  const char *name;
  std::function<void(MessageBuffer &)> write;
  std::function<int32_t()> size;
  MessageBufferTestBytes expected;
};

} // namespace

TEST(MessageBufferTest, WritersEmitTheWireFormAndTheSizeRulesPredictIt)
{
  const float pi = std::numbers::pi_v<float>;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Matrix3P flat; // zero direction row
  const std::vector<MessageBufferWriteCase> cases = {
      {"varuint 0", [](MessageBuffer &b) { b.PutInt(0, CompUnsigned); }, [] { return SizeOfInt(0, CompUnsigned); }, {0x00}},
      {"varuint 127", [](MessageBuffer &b) { b.PutInt(127, CompUnsigned); }, [] { return SizeOfInt(127, CompUnsigned); }, {0x7F}},
      {"varuint 128", [](MessageBuffer &b) { b.PutInt(128, CompUnsigned); }, [] { return SizeOfInt(128, CompUnsigned); }, {0x80, 0x01}},
      {"varuint 300", [](MessageBuffer &b) { b.PutInt(300, CompUnsigned); }, [] { return SizeOfInt(300, CompUnsigned); }, {0xAC, 0x02}},
      {"varuint max", [](MessageBuffer &b) { b.PutInt(-1, CompUnsigned); }, [] { return SizeOfInt(-1, CompUnsigned); },
       {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"varint 1", [](MessageBuffer &b) { b.PutInt(1, CompSigned); }, [] { return SizeOfInt(1, CompSigned); }, {0x02}},
      {"varint -1", [](MessageBuffer &b) { b.PutInt(-1, CompSigned); }, [] { return SizeOfInt(-1, CompSigned); }, {0x03}},
      {"varint 63", [](MessageBuffer &b) { b.PutInt(63, CompSigned); }, [] { return SizeOfInt(63, CompSigned); }, {0x7E}},
      {"varint -64", [](MessageBuffer &b) { b.PutInt(-64, CompSigned); }, [] { return SizeOfInt(-64, CompSigned); }, {0x81, 0x01}},
      {"varint min", [](MessageBuffer &b) { b.PutInt(INT32_MIN, CompSigned); }, [] { return SizeOfInt(INT32_MIN, CompSigned); }, {0x01}},
      {"int plain", [](MessageBuffer &b) { b.PutInt(0x01020304, CompNone); }, [] { return SizeOfInt(0, CompNone); },
       {0x04, 0x03, 0x02, 0x01}},
      {"int64", [](MessageBuffer &b) { b.PutInt64(0x0102030405060708, CompNone); }, [] { return SizeOfInt64(CompNone); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"float plain 1", [](MessageBuffer &b) { b.PutFloat(1.0f, CompNone); }, [] { return SizeOfFloat(1.0f, CompNone); },
       {0x00, 0x00, 0x80, 0x3F}},
      {"unit byte 1.5", [](MessageBuffer &b) { b.PutFloat(1.5f, CompUnitByte); }, [] { return SizeOfFloat(1.5f, CompUnitByte); }, {0xFE}},
      {"unit byte -0.2", [](MessageBuffer &b) { b.PutFloat(-0.2f, CompUnitByte); }, [] { return SizeOfFloat(-0.2f, CompUnitByte); }, {0x00}},
      {"unit byte NaN", [nan](MessageBuffer &b) { b.PutFloat(nan, CompUnitByte); }, [nan] { return SizeOfFloat(nan, CompUnitByte); }, {0x00}},
      {"signed unit byte NaN", [nan](MessageBuffer &b) { b.PutFloat(nan, CompSignedUnitByte); },
       [nan] { return SizeOfFloat(nan, CompSignedUnitByte); }, {0x7F}},
      {"double unit byte 1", [](MessageBuffer &b) { b.PutFloat(1.0f, CompDoubleUnitByte); },
       [] { return SizeOfFloat(1.0f, CompDoubleUnitByte); }, {0x7F}},
      {"angle byte pi", [pi](MessageBuffer &b) { b.PutFloat(pi, CompAngleByte); }, [pi] { return SizeOfFloat(pi, CompAngleByte); }, {0xFE}},
      {"angle byte -pi", [pi](MessageBuffer &b) { b.PutFloat(-pi, CompAngleByte); }, [pi] { return SizeOfFloat(-pi, CompAngleByte); }, {0x00}},
      {"unit varint 0.5", [](MessageBuffer &b) { b.PutFloat(0.5f, CompUnitVarint); }, [] { return SizeOfFloat(0.5f, CompUnitVarint); }, {0x00}},
      {"unit varint inf", [inf](MessageBuffer &b) { b.PutFloat(inf, CompUnitVarint); }, [inf] { return SizeOfFloat(inf, CompUnitVarint); },
       {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"unit varint -inf", [inf](MessageBuffer &b) { b.PutFloat(-inf, CompUnitVarint); },
       [inf] { return SizeOfFloat(-inf, CompUnitVarint); }, {0x01}},
      {"angle varint NaN", [nan](MessageBuffer &b) { b.PutFloat(nan, CompAngleVarint); }, [nan] { return SizeOfFloat(nan, CompAngleVarint); },
       {0x00}},
      {"invalid position", [](MessageBuffer &b) { b.PutVector(InvalidPosition, CompPosition); }, [] { return SizeOfVector(CompPosition); },
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {"centre position", [](MessageBuffer &b) { b.PutVector(Vector3P(6400, 500, 6400), CompPosition); },
       [] { return SizeOfVector(CompPosition); }, {0x00, 0x00, 0x00, 0x00}},
      {"position x NaN", [nan](MessageBuffer &b) { b.PutVector(Vector3P(nan, 500, 6400), CompPosition); },
       [] { return SizeOfVector(CompPosition); }, {0x00, 0x00, 0x00, 0x00}},
      {"unit vector up", [](MessageBuffer &b) { b.PutVector(Vector3P(0, 1, 0), CompUnitByte); }, [] { return SizeOfVector(CompUnitByte); },
       {0x00, 0x08, 0x20, 0x00}},
      {"vector plain", [](MessageBuffer &b) { b.PutVector(Vector3P(1, 0, -2), CompNone); }, [] { return SizeOfVector(CompNone); },
       {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"zero orientation", [flat](MessageBuffer &b) { b.PutMatrix(flat, CompOrientation); }, [] { return SizeOfMatrix(CompOrientation); },
       MessageBufferTestBytes(10, 0)},
      {"first table", [](MessageBuffer &b) { b.PutString("HandGrenade", CompSigned); },
       [] { return SizeOfString("HandGrenade", CompSigned); }, {0x01}},
      {"first table last", [](MessageBuffer &b) { b.PutString("unit", CompSigned); }, [] { return SizeOfString("unit", CompSigned); },
       {0xBB, 0x03}},
      {"first table miss", [](MessageBuffer &b) { b.PutString("handgrenade", CompSigned); },
       [] { return SizeOfString("handgrenade", CompSigned); }, MessageBufferTestText("handgrenade", true)},
      {"second table", [](MessageBuffer &b) { b.PutString("amovpercmevasraswrfldf", CompSecondTable); },
       [] { return SizeOfString("amovpercmevasraswrfldf", CompSecondTable); }, {0x01}},
      {"move in first table", [](MessageBuffer &b) { b.PutString("amovpercmevasraswrfldf", CompSigned); },
       [] { return SizeOfString("amovpercmevasraswrfldf", CompSigned); }, MessageBufferTestText("amovpercmevasraswrfldf", true)},
      {"plain string", [](MessageBuffer &b) { b.PutString("HandGrenade", CompNone); },
       [] { return SizeOfString("HandGrenade", CompNone); }, MessageBufferTestText("HandGrenade", false)},
      {"null string", [](MessageBuffer &b) { b.PutString(RefString(), CompNone); }, [] { return SizeOfString(RefString(), CompNone); }, {0x00}},
      {"null string by table", [](MessageBuffer &b) { b.PutString(RefString(), CompSigned); },
       [] { return SizeOfString(RefString(), CompSigned); }, {0x00, 0x00}},
      {"localized", [](MessageBuffer &b) { b.PutLocalizedString({"unit", 1}, CompSigned); },
       [] { return SizeOfLocalizedString({"unit", 1}, CompSigned); }, {0x01, 0xBB, 0x03}},
      {"network id", [](MessageBuffer &b) { b.PutNetworkId({2, 300}, CompNone); }, [] { return SizeOfNetworkId({2, 300}, CompNone); },
       {0x02, 0xAC, 0x02}},
      {"bool", [](MessageBuffer &b) { b.PutBool(true, CompNone); }, [] { return SizeOfBool(CompNone); }, {0x01}},
      {"time", [](MessageBuffer &b) { b.PutTime(258, CompSigned); }, [] { return SizeOfTime(CompSigned); }, {0x02, 0x01, 0, 0}},
  };
  for (const MessageBufferWriteCase &c : cases)
  {
    MessageBuffer buffer;
    c.write(buffer);
    EXPECT_EQ(MessageBufferTestWritten(buffer), c.expected) << c.name;
    EXPECT_EQ(c.size(), int32_t(c.expected.size())) << c.name;
  }
}

TEST(MessageBufferTest, FloatFormsReadBackWithinHalfAStep)
{
  const float pi = std::numbers::pi_v<float>;
  struct
  {
    int32_t compression;
    float lo, hi, step;
  } forms[] = {{CompUnitByte, 0, 1, 1 / 254.0f},      {CompDoubleUnitByte, 0, 2, 2 / 254.0f},
               {CompSignedUnitByte, -1, 1, 2 / 254.0f}, {CompAngleByte, -pi, pi, 2 * pi / 254},
               {CompUnitVarint, 0, 1, 1 / 254.0f},     {CompAngleVarint, -pi, pi, 2 * pi / 254}};
  for (const auto &form : forms)
    for (int32_t i = 0; i <= 100; i++)
    {
      float x = form.lo + (form.hi - form.lo) * float(i) / 100.0f;
      MessageBuffer writer;
      writer.PutFloat(x, form.compression);
      MessageBuffer reader(writer.Data(), writer.Size());
      float read = -1000;
      ASSERT_TRUE(reader.GetFloat(read, form.compression));
      EXPECT_NEAR(read, x, form.step * 0.5f + 1e-5f) << form.compression << " " << x;
    }
  // A byte of 255 (never written) reads one step above the top.
  uint8_t top = 255;
  MessageBuffer reader(&top, 1);
  float read = 0;
  ASSERT_TRUE(reader.GetFloat(read, CompUnitByte));
  EXPECT_NEAR(read, 255 / 254.0f, 1e-6f);
}

TEST(MessageBufferTest, VectorsPositionsAndOrientationsReadBack)
{
  // Unit vectors within one step of 1/1023 (1/511 for z).
  for (const Vector3P &v : {Vector3P(0.6f, -0.8f, 0), Vector3P(-1, 0, 0), Vector3P(0.3f, 0.3f, -0.9f)})
  {
    MessageBuffer writer;
    writer.PutVector(v, CompUnitByte);
    MessageBuffer reader(writer.Data(), writer.Size());
    Vector3P read;
    ASSERT_TRUE(reader.GetVector(read, CompUnitByte));
    EXPECT_NEAR(read.x, v.x, 1 / 1023.0f);
    EXPECT_NEAR(read.y, v.y, 1 / 1023.0f);
    EXPECT_NEAR(read.z, v.z, 1 / 511.0f);
  }
  // Positions: the level grows with the distance from the centre, the step with the level.
  struct
  {
    Vector3P position;
    uint32_t level;
  } positions[] = {{Vector3P(100, 20, 12000), 0},       {Vector3P(6400 + 10000, 700, 6400), 1},
                   {Vector3P(6400 + 20000, 500, 6400), 2}, {Vector3P(6400 + 60000, 500, 6400), 3},
                   {InvalidPosition, 3}};
  for (const auto &p : positions)
  {
    MessageBuffer writer;
    writer.PutVector(p.position, CompPosition);
    uint32_t word = uint32_t(writer.Data()[0]) | uint32_t(writer.Data()[1]) << 8 | uint32_t(writer.Data()[2]) << 16 |
                    uint32_t(writer.Data()[3]) << 24;
    EXPECT_EQ(word >> 30, p.level);
    MessageBuffer reader(writer.Data(), writer.Size());
    Vector3P read;
    ASSERT_TRUE(reader.GetVector(read, CompPosition));
    float scale = float(1 << (p.level == 3 ? 6 : p.level == 2 ? 3 : p.level));
    EXPECT_NEAR(read.x, p.position.x, 6400.0f / 1023 * scale);
    EXPECT_NEAR(read.y, p.position.y, 500.0f / 127 * scale);
    EXPECT_NEAR(read.z, p.position.z, 6400.0f / 1023 * scale);
  }
  // Orientations: a rotated frame survives; the zero frame reads as the identity.
  Matrix3P rotation;
  rotation.SetRotationY(0.7f);
  Matrix3P tilt;
  tilt.SetRotationX(-0.4f);
  rotation = rotation * tilt;
  MessageBuffer writer;
  writer.PutMatrix(rotation, CompOrientation);
  writer.PutMatrix(Matrix3P(), CompOrientation);
  MessageBuffer reader(writer.Data(), writer.Size());
  Matrix3P read, identity;
  ASSERT_TRUE(reader.GetMatrix(read, CompOrientation));
  for (int32_t i = 0; i < 9; i++)
    EXPECT_NEAR(read[i], rotation[i], 2e-3f) << i;
  ASSERT_TRUE(reader.GetMatrix(identity, CompOrientation));
  Matrix3P expected;
  expected.SetIdentity();
  for (int32_t i = 0; i < 9; i++)
    EXPECT_EQ(identity[i], expected[i]);
}

TEST(MessageBufferTest, ReadersRejectMalformedDataAndKeepTheDestination)
{
  CaptureAppFrame capture;
  struct
  {
    const char *name;
    MessageBufferTestBytes bytes;
    std::function<bool(MessageBuffer &)> read;
    const char *report; // expected report line, or null
  } cases[] = {
      {"string id beyond the first table", {0xBC, 0x03},
       [](MessageBuffer &b) {
         RefString s = "keep";
         bool ok = b.GetString(s, CompSigned);
         EXPECT_TRUE(s.IsEmpty());
         return ok;
       },
       "String id out of range 443 / 442"},
      {"string id beyond the second table", {0xDB, 0x01},
       [](MessageBuffer &b) {
         RefString s;
         return b.GetString(s, CompSecondTable);
       },
       "String id out of range 218 / 217"},
      {"bool above 1", {2},
       [](MessageBuffer &b) {
         bool v = false;
         bool ok = b.GetBool(v, CompNone);
         EXPECT_TRUE(v);
         return ok;
       },
       "Received 2, expected bool"},
      {"varint of six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00},
       [](MessageBuffer &b) {
         int32_t v = 7;
         bool ok = b.GetInt(v, CompUnsigned);
         EXPECT_EQ(v, 7);
         return ok;
       },
       nullptr},
      {"truncated varint", {0x80},
       [](MessageBuffer &b) {
         uint32_t v = 7;
         bool ok = b.GetVarUInt(v);
         EXPECT_EQ(b.GetPos(), 1);
         return ok;
       },
       nullptr},
      {"truncated int", {1, 2, 3},
       [](MessageBuffer &b) {
         int32_t v = 7;
         bool ok = b.GetInt(v, CompNone);
         EXPECT_EQ(v, 7);
         EXPECT_EQ(b.GetPos(), 0);
         return ok;
       },
       nullptr},
      {"string without terminator", {'a', 'b'},
       [](MessageBuffer &b) {
         RefString s = "keep";
         bool ok = b.GetString(s, CompNone);
         EXPECT_TRUE(s == "keep");
         return ok;
       },
       nullptr},
      {"unsupported compression", {1, 2, 3, 4},
       [](MessageBuffer &b) {
         int32_t v = 0;
         return b.GetInt(v, CompPosition);
       },
       nullptr},
  };
  for (auto &c : cases)
  {
    capture.Clear();
    MessageBuffer reader(c.bytes.data(), int32_t(c.bytes.size()));
    EXPECT_FALSE(c.read(reader)) << c.name;
    if (c.report)
    {
      EXPECT_EQ(capture.Reports(), std::vector<std::string>{c.report}) << c.name;
    }
  }
  // The varint that carries -2147483648 reads back as that number.
  uint8_t one = 0x01;
  MessageBuffer reader(&one, 1);
  int32_t v = 0;
  ASSERT_TRUE(reader.GetInt(v, CompSigned));
  EXPECT_EQ(v, INT32_MIN);
  // An unsupported compression writes nothing and says so.
  capture.Clear();
  MessageBuffer writer;
  writer.PutInt(5, CompUnitByte);
  EXPECT_EQ(writer.Size(), 0);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Unsupported compression method 4"});
}

TEST(MessageBufferTest, TablesHoldTheirStringsInOrder)
{
  const DynEnum &strings = PredefinedStrings();
  const DynEnum &moves = PredefinedMoves();
  EXPECT_EQ(strings.GetRowCount() - 1, 443);
  EXPECT_EQ(moves.GetRowCount() - 1, 218);
  EXPECT_EQ(strings.GetValue("HandGrenade"), 0);
  EXPECT_EQ(strings.GetValue("objectCreator"), 143);
  EXPECT_EQ(strings.GetValue("unit"), 442);
  EXPECT_EQ(moves.GetValue("Stand"), 202);
  EXPECT_EQ(moves.GetValue("aidlpknlmstpsraswrfldnon_player_idlesteady03"), 217);
  // A string read from a table shares the table's text.
  uint8_t index = 0x01;
  MessageBuffer reader(&index, 1);
  RefString read;
  ASSERT_TRUE(reader.GetString(read, CompSigned));
  EXPECT_EQ(read.GetBlock(), strings.GetName(0).GetString().GetBlock());
}
