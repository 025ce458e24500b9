// Vertex tables: packed normals, texture-coordinate sets, condensed arrays in memory and in
// the binarized form, the vertex search with and without a point map, and copies.
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/VertexTable.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace VertexTableTestFile
{

TEST(VertexTable, PackAndUnpackNormals)
{
  struct Case
  {
    Vector3P _v;
    uint32_t _packed;
  } cases[] = {
      {{0, 1, 0}, 0x80400u},                       // -511 in the y field
      {{1, 0, 0}, 0x201u},                         // -511 in x
      {{0, 0, -1}, uint32_t(511) << 20},           // +511 in z
      {{2, -3, 0}, 0x201u | (uint32_t(511) << 10)}, // clamped to +-511
      {{0, 0, 0}, 0},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(PackNormal10(c._v), c._packed) << c._v.x << " " << c._v.y << " " << c._v.z;
    Vector3P back = UnpackNormal10(c._packed);
    for (int axis = 0; axis < 3; axis++)
      EXPECT_NEAR(back[axis], std::max(-1.0f, std::min(1.0f, c._v[axis])), 1.0f / 511);
  }
  EXPECT_EQ(PackNormal10(Vector3P(std::nanf(""), 0, 0)), 0u);
}

TEST(VertexTable, UVSetEncodesAcrossItsRangeAndClampsOutside)
{
  UVSet set;
  UVPair inv = set.SetUVRange({-1, 2}, {3, 6});
  struct Case
  {
    float _c;
    int32_t _s;
  } cases[] = {{-1, -32767}, {3, 32767}, {1, 0}, {-5, -32767}, {7, 32767}, {1e30f, 32767}};
  for (const Case &c : cases)
    EXPECT_EQ(UVSet::EncodeOne(c._c, -1, inv.u), c._s) << c._c;
  EXPECT_EQ(UVSet::EncodeOne(std::nanf(""), -1, inv.u), -32767);
  // Decoding the minimum gives the minimum exactly.
  EXPECT_EQ(UVSet::DecodeOne(-32767, -1, 3), -1.0f);
  set.Add(inv, 3, 2);
  EXPECT_EQ(set.Pairs()[0], 0x80017fffu);
  EXPECT_NEAR(set.GetU(0), 3, 1e-4);
  EXPECT_NEAR(set.GetV(0), 2, 1e-4);

  // An all-equal set gets an extent of 1e-6 and encodes to the minimum corner.
  UVSet flat;
  UVPair flatInv = flat.SetUVRange({0.5f, 0.5f}, {0.5f, 0.5f});
  EXPECT_FLOAT_EQ(flat.Max().u, 0.5f + 1e-6f);
  EXPECT_TRUE(std::isfinite(flatInv.u));
  EXPECT_EQ(flat.Encode(flatInv, 0.5f, 0.5f), UVSet::MinCorner);
}

TEST(VertexTable, UVSetRecompressKeepsCoordinates)
{
  UVSet set;
  UVPair inv = set.SetUVRange({0, 0}, {1, 1});
  set.Add(inv, 0.25f, 0.75f);
  set.Add(inv, 1, 0);
  set.SetRangeRecompress({-1, -1}, {2, 2});
  EXPECT_NEAR(set.GetU(0), 0.25f, 1e-3);
  EXPECT_NEAR(set.GetV(0), 0.75f, 1e-3);
  EXPECT_NEAR(set.GetU(1), 1, 1e-3);
  EXPECT_NEAR(set.GetV(1), 0, 1e-3);
  EXPECT_EQ(set.Min().u, -1);
}

TEST(VertexTable, CondensedArrayFormsAndTransfer)
{
  CondensedArray<int32_t> array;
  for (int i = 0; i < 5; i++)
    array.Add(7);
  array.Condense();
  EXPECT_TRUE(array.IsCondensed());
  EXPECT_EQ(array.DataSize(), 0);
  EXPECT_EQ(array.Size(), 5);
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(array[i], 7);
  array.Resize(9);
  EXPECT_EQ(array.Size(), 9);
  EXPECT_EQ(array.DataSize(), 0);
  array.Add(3); // appending expands first
  EXPECT_FALSE(array.IsCondensed());
  EXPECT_EQ(array.Size(), 10);
  EXPECT_EQ(array[8], 7);
  EXPECT_EQ(array[9], 3);
  array.Condense(); // unequal elements stay expanded
  EXPECT_FALSE(array.IsCondensed());

  // Both forms survive the binarized form (the long one goes through compression).
  CondensedArray<int32_t> flat;
  flat.SetCondensed(0x3f, 40000);
  CondensedArray<int32_t> ramp;
  for (int i = 0; i < 3000; i++)
    ramp.Add(i * 7);
  QOStrStream out;
  {
    SerializeBinStream save(&out);
    EXPECT_TRUE(flat.Serialize(save));
    EXPECT_TRUE(ramp.Serialize(save));
  }
  QIStrStream in;
  in.Init(out);
  SerializeBinStream load(&in);
  CondensedArray<int32_t> flatBack, rampBack;
  ASSERT_TRUE(flatBack.Serialize(load));
  ASSERT_TRUE(rampBack.Serialize(load));
  EXPECT_TRUE(flatBack.IsCondensed());
  EXPECT_EQ(flatBack.Size(), 40000);
  EXPECT_EQ(flatBack[39999], 0x3f);
  ASSERT_EQ(rampBack.Size(), 3000);
  EXPECT_EQ(rampBack[2999], 2999 * 7);
}

TEST(VertexTable, CondensedArrayRefusesDamagedRecords)
{
  CaptureAppFrame frame;
  struct Case
  {
    const char *_what;
    std::vector<uint8_t> _bytes;
  } cases[] = {
      {"huge count", {0xff, 0xff, 0xff, 0x7f, 0}},
      {"negative count", {0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0}},
      {"short data", {4, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"short value", {4, 0, 0, 0, 1, 1}},
      {"nothing", {}},
  };
  for (const Case &c : cases)
  {
    QIStrStream in(c._bytes.data(), c._bytes.size());
    SerializeBinStream load(&in);
    CondensedArray<int32_t> array;
    array.Add(1);
    EXPECT_FALSE(array.Serialize(load)) << c._what;
    EXPECT_EQ(array.Size(), 0) << c._what;
    EXPECT_NE(load.GetError(), 0) << c._what;
  }
}

// A table over a point map: the first use of a point takes its own slot.
TEST(VertexTable, FindOrAddVertexWithPointMap)
{
  VertexTable table;
  AutoArray<uint16_t> v2p;
  UVPair inv{1, 1};
  Vector3P up(0, 1, 0), side(1, 0, 0);
  auto add = [&](int point, const Vector3P &pos, const Vector3P &normal, float tol) {
    int32_t index = table.FindOrAddVertex(pos, normal, 0x3f, inv, 0, 0, &v2p, point, tol, tol);
    if (index >= v2p.Size())
      v2p.Resize(index + 1);
    if (index >= 0)
      v2p[index] = uint16_t(point);
    return index;
  };
  EXPECT_EQ(add(2, Vector3P(1, 2, 3), up, 0.01f), 2); // grows to 3 vertices
  EXPECT_EQ(table.NVertex(), 3);
  EXPECT_EQ(v2p[0], 0xffff);
  EXPECT_EQ(add(0, Vector3P(0, 0, 0), up, 0.01f), 0);     // point 0's own slot
  EXPECT_EQ(add(2, Vector3P(1, 2, 3), up, 0.01f), 2);     // same vertex found
  EXPECT_EQ(add(2, Vector3P(1, 2, 3), side, 0.01f), 3);   // another normal appends
  EXPECT_EQ(add(2, Vector3P(1, 2, 3), side, 0.01f), 3);   // ...and is found again
  EXPECT_EQ(add(0, Vector3P(1, 2, 3), side, 0.01f), 4);   // vertex 3 belongs to point 2
  EXPECT_EQ(add(2, Vector3P(1, 2, 3), up, 0.0f), 5);      // no tolerance: appends
  EXPECT_EQ(add(0xffff, Vector3P(), up, 1), -1);          // not a point index
  EXPECT_EQ(table.NVertex(), 6);
  EXPECT_EQ(table.Pos(3).x, 1);
  EXPECT_EQ(table.Norm(3), PackNormal10(side));
}

TEST(VertexTable, FindOrAddVertexWithoutMap)
{
  VertexTable table;
  UVPair inv{1, 1};
  UVPair uv1{1, 1};
  EXPECT_EQ(table.FindOrAddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), 0x3f, inv, 0, 0, nullptr, 0, 0.1f, 0.1f), 0);
  struct Case
  {
    Vector3P _pos;
    int32_t _clip;
    float _u;
    float _tolerance;
    int32_t _index;
  } cases[] = {
      {{0.05f, 0, 0}, 0x3f, 0, 0.1f, 0},  // within the tolerance
      {{0.2f, 0, 0}, 0x3f, 0, 0.1f, 1},   // too far
      {{0, 0, 0}, 0x13f, 0, 0.1f, 2},     // other clip flags
      {{0, 0, 0}, 0x3f, 0.5f, 0.1f, 3},   // other coordinates
      {{0, 0, 0}, 0x3f, 0, -1, 4},        // negative tolerance appends
  };
  for (const Case &c : cases)
    EXPECT_EQ(table.FindOrAddVertex(c._pos, Vector3P(0, 1, 0), c._clip, inv, c._u, 0, nullptr, 0, c._tolerance,
                                    c._tolerance),
              c._index);
  // A second pair must match as well.
  int32_t second = table.FindOrAddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), 0x3f, inv, 0, 0, nullptr, 0, 0.1f,
                                         0.1f, &uv1, inv);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(table.UV(1).Size(), 6);
  EXPECT_EQ(table.NUVSets(), 2);
}

TEST(VertexTable, HintsBoundsAndCopies)
{
  VertexTable fresh;
  EXPECT_EQ(fresh.GetOrHints(), 0xfffff00u);
  EXPECT_EQ(fresh.GetAndHints(), 0u);
  fresh.CalculateHints();
  EXPECT_EQ(fresh.GetOrHints(), 0u);
  EXPECT_EQ(fresh.GetAndHints(), 0xfffff00u);

  VertexTable table;
  UVPair inv{1, 1};
  table.AddVertex(Vector3P(-1, 0, 0), Vector3P(0, 1, 0), 0x13f, inv, 0, 0);
  table.AddVertex(Vector3P(3, 2, 0), Vector3P(0, 1, 0), 0x103f, inv, 0, 0);
  table.CalculateHints();
  EXPECT_EQ(table.GetOrHints(), 0x1100u);
  EXPECT_EQ(table.GetAndHints(), 0u);
  table.OrClipFlags(0x100);
  EXPECT_EQ(table.GetAndHints(), 0x100u);
  EXPECT_EQ(table.Clip(1), 0x113f);
  table.AndClipFlags(~0x1000);
  EXPECT_EQ(table.Clip(1), 0x13f);
  table.CalculateMinMax();
  EXPECT_EQ(table.Min().x, -1);
  EXPECT_EQ(table.Max().y, 2);
  EXPECT_FLOAT_EQ(table.BRadius(), std::sqrt(5.0f));

  // Tangents and the second set follow only the first flag, bones only the second.
  table.GetData()->_st.Resize(2);
  table.GetData()->_uv[1].Pairs().Resize(2);
  table.GetData()->_boneRefs.Resize(2);
  table.SetLevelByte(5);
  VertexTable bare(table, false, false);
  EXPECT_EQ(bare.NVertex(), 2);
  EXPECT_EQ(bare.GetLevelByte(), 5);
  EXPECT_NE(bare.GetData(), table.GetData());
  EXPECT_EQ(bare.GetData()->_st.Size(), 0);
  EXPECT_EQ(bare.NUVSets(), 1);
  EXPECT_EQ(bare.GetData()->_boneRefs.Size(), 0);
  VertexTable full(table, true, true);
  EXPECT_EQ(full.GetData()->_st.Size(), 2);
  EXPECT_EQ(full.NUVSets(), 2);
  EXPECT_EQ(full.GetData()->_boneRefs.Size(), 2);
  EXPECT_EQ(full.Pos(1).x, 3);
}

} // namespace VertexTableTestFile
