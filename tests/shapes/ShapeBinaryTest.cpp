// Binarized model files: level records in every version, whole files with their level
// table and resident rule, the array forms, and damaged data failing the load cleanly.
#include "core/AppFrameFunctions.h"
#include "files/QFBankPointer.h"
#include "files/QIStream.h"
#include "files/QOFStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "shapes/ModelArrays.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRefLoadable.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TempFolder.h"
#include "textures/TexMaterialBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ShapeBinaryTestFile
{
struct Positions
{
  int64_t vertexStart = -1, vertexEnd = -1, faceStart = -1, faceEnd = -1;
};

// The record of level as written.
std::vector<uint8_t> Save(Shape &level, Positions *positions = nullptr)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  f.SetUseLZO(true);
  Positions p;
  EXPECT_TRUE(level.SerializeBinary(f, true, p.vertexStart, p.vertexEnd, p.faceStart, p.faceEnd, nullptr));
  if (positions)
    *positions = p;
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

// Reads bytes as a record of the version into level; answers the record's result.
bool Load(const std::vector<uint8_t> &bytes, Shape &level, int32_t version = 48, bool geometry = true,
          Positions *positions = nullptr, int64_t *endPosition = nullptr)
{
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  f.SetUseLZO(version >= 44);
  f.SetVersion(version);
  Positions p;
  bool ok = level.SerializeBinary(f, geometry, p.vertexStart, p.vertexEnd, p.faceStart, p.faceEnd, nullptr);
  if (positions)
    *positions = p;
  if (endPosition)
    *endPosition = f.TellG();
  return ok;
}

void ExpectSameLevel(const Shape &a, const Shape &b, bool pointMaps = true)
{
  ASSERT_EQ(a.NVertex(), b.NVertex());
  ASSERT_TRUE(b.CheckCounts());
  ASSERT_EQ(a.HasData(), b.HasData());
  if (a.HasData())
  {
    const VertexTableData &x = *a.GetData(), &y = *b.GetData();
    for (int32_t i = 0; i < a.NVertex(); i++)
    {
      EXPECT_EQ(x._pos[i].x, y._pos[i].x);
      EXPECT_EQ(x._pos[i].z, y._pos[i].z);
      EXPECT_EQ(x._norm[i], y._norm[i]) << i;
      EXPECT_EQ(x._clip[i], y._clip[i]) << i;
      EXPECT_EQ(x._uv[0].Pairs()[i], y._uv[0].Pairs()[i]) << i;
      EXPECT_EQ(x._uv[1].Pairs()[i], y._uv[1].Pairs()[i]) << i;
    }
    EXPECT_EQ(x._uv[1].Min().u, y._uv[1].Min().u);
    EXPECT_EQ(x._uv[1].Max().v, y._uv[1].Max().v);
    ASSERT_EQ(x._st.Size(), y._st.Size());
    ASSERT_EQ(x._boneRefs.Size(), y._boneRefs.Size());
    ASSERT_EQ(x._neighbours.Size(), y._neighbours.Size());
    EXPECT_EQ(0, memcmp(x._st.Data(), y._st.Data(), size_t(x._st.Size()) * sizeof(STPair)));
    EXPECT_EQ(0, memcmp(x._boneRefs.Data(), y._boneRefs.Data(), size_t(x._boneRefs.Size()) * 12));
    EXPECT_EQ(0, memcmp(x._neighbours.Data(), y._neighbours.Data(), size_t(x._neighbours.Size()) * 32));
  }
  ASSERT_EQ(a.NFaces(), b.NFaces());
  ASSERT_EQ(a.Faces().StreamLength(), b.Faces().StreamLength());
  if (a.NFaces() > 0)
  {
    EXPECT_EQ(0, memcmp(a.Faces().GetData()->_stream.Data(), b.Faces().GetData()->_stream.Data(),
                        size_t(a.Faces().StreamLength())));
  }
  ASSERT_EQ(a.NSections(), b.NSections());
  for (int32_t i = 0; i < a.NSections(); i++)
  {
    const ShapeSection &s = a.GetSection(i), &t = b.GetSection(i);
    EXPECT_EQ(s._beg, t._beg);
    EXPECT_EQ(s._end, t._end);
    EXPECT_EQ(s._special, t._special);
    EXPECT_EQ(s._material, t._material);
    EXPECT_EQ(s._minBoneIndex, t._minBoneIndex);
    EXPECT_EQ(s._bonesCount, t._bonesCount);
    EXPECT_EQ(s._areaOverTex[1], t._areaOverTex[1]);
  }
  ASSERT_EQ(a._namedSelections.Size(), b._namedSelections.Size());
  for (int32_t i = 0; i < a._namedSelections.Size(); i++)
  {
    EXPECT_STREQ(a._namedSelections[i].GetName().Text(), b._namedSelections[i].GetName().Text());
    EXPECT_EQ(a._namedSelections[i].Points().Size(), b._namedSelections[i].Points().Size());
    EXPECT_EQ(a._namedSelections[i].Faces().Size(), b._namedSelections[i].Faces().Size());
  }
  ASSERT_EQ(a._properties.Size(), b._properties.Size());
  for (int32_t i = 0; i < a._properties.Size(); i++)
  {
    EXPECT_EQ(a._properties[i]._name, b._properties[i]._name);
    EXPECT_EQ(a._properties[i]._value, b._properties[i]._value);
  }
  ASSERT_EQ(a._keyframes.Size(), b._keyframes.Size());
  for (int32_t k = 0; k < a._keyframes.Size(); k++)
  {
    EXPECT_EQ(a._keyframes[k]._time, b._keyframes[k]._time);
    ASSERT_EQ(a._keyframes[k]._points.Size(), b._keyframes[k]._points.Size());
    EXPECT_EQ(a._keyframes[k]._points[1].y, b._keyframes[k]._points[1].y);
  }
  ASSERT_EQ(a._proxies.Size(), b._proxies.Size());
  for (int32_t i = 0; i < a._proxies.Size(); i++)
  {
    const ProxyObject &p = *a._proxies[i], &q = *b._proxies[i];
    EXPECT_STREQ(p._name.Text(), q._name.Text());
    EXPECT_EQ(p._id, q._id);
    EXPECT_EQ(p._selection, q._selection);
    EXPECT_EQ(p._section, q._section);
    EXPECT_EQ(p._boneIndex, q._boneIndex);
    for (int32_t k = 0; k < 12; k++)
    {
      EXPECT_EQ(p._transform[k], q._transform[k]);
      EXPECT_NEAR(p._invTransform[k], q._invTransform[k], 1e-6f);
    }
  }
  EXPECT_EQ(a._subSkeletonToSkeleton.Size(), b._subSkeletonToSkeleton.Size());
  EXPECT_EQ(a._skeletonToSubSkeleton.Size(), b._skeletonToSubSkeleton.Size());
  if (pointMaps)
  {
    EXPECT_EQ(a._pointToVertex.Size(), b._pointToVertex.Size());
    EXPECT_EQ(a._vertexToPoint[3], b._vertexToPoint[3]);
  }
  else
    EXPECT_EQ(b._pointToVertex.Size(), 0); // a visual level keeps no point tables
  EXPECT_EQ(a._color, b._color);
  EXPECT_EQ(a._colorTop, b._colorTop);
  EXPECT_EQ(a.Special(), b.Special());
  EXPECT_EQ(a.GetLevelByte(), b.GetLevelByte());
  EXPECT_EQ(a.GetOrHints(), b.GetOrHints());
  EXPECT_EQ(a.GetAndHints(), b.GetAndHints());
  EXPECT_EQ(a.Max().y, b.Max().y);
  EXPECT_EQ(a.BRadius(), b.BRadius());
}

int32_t ReadInt(const std::vector<uint8_t> &bytes, int64_t at)
{
  int32_t value = 0;
  memcpy(&value, bytes.data() + at, 4);
  return value;
}

class ShapeBinaryRecord : public testing::Test
{
protected:
  void SetUp() override
  {
    _material = GTexMaterialBank().New("shape\\binary.rvmat");
    ShapeBuilderFullLevel(_level, _material.GetRef());
  }
  void TearDown() override
  {
    _material.Free();
    GTexMaterialBank().ReleaseIdle();
  }
  CaptureAppFrame _frame;
  Ref<TexMaterial> _material;
  Shape _level;
};


TEST_F(ShapeBinaryRecord, RoundTripKeepsEveryPartAndReportsTheBlocks)
{
  Positions saved;
  std::vector<uint8_t> bytes = Save(_level, &saved);
  // The face block starts at the face count; the vertex block at its own size.
  EXPECT_EQ(ReadInt(bytes, saved.faceStart), _level.NFaces());
  EXPECT_EQ(ReadInt(bytes, saved.vertexStart), int32_t(saved.vertexEnd - saved.vertexStart));
  EXPECT_EQ(saved.vertexEnd, int64_t(bytes.size()));

  Shape loaded;
  Positions read;
  int64_t end = 0;
  ASSERT_TRUE(Load(bytes, loaded, 48, true, &read, &end)) << testing::PrintToString(_frame.Logs());
  EXPECT_EQ(read.faceStart, saved.faceStart);
  EXPECT_EQ(read.faceEnd, saved.faceEnd);
  EXPECT_EQ(read.vertexStart, saved.vertexStart);
  EXPECT_EQ(read.vertexEnd, saved.vertexEnd);
  EXPECT_EQ(end, int64_t(bytes.size()));
  ExpectSameLevel(_level, loaded);
  EXPECT_FALSE(loaded._loadWarnings);
  // Writing what was read gives the same bytes.
  EXPECT_EQ(Save(loaded), bytes);
}

TEST_F(ShapeBinaryRecord, ASectionMaterialWaitingInTheBankLeavesItsCacheWhileLevelsHoldIt)
{
  Ref<TexMaterial> material = GTexMaterialBank().New("shape\\cached.rvmat");
  std::vector<uint8_t> bytes;
  {
    Shape level;
    ShapeBuilderFullLevel(level, material.GetRef());
    bytes = Save(level);
  }
  TexMaterial *raw = material.GetRef();
  material.Free();
  ASSERT_TRUE(raw->IsStored());
  {
    Shape first, second;
    ASSERT_TRUE(Load(bytes, first));
    EXPECT_FALSE(raw->IsStored());
    ASSERT_TRUE(Load(bytes, second));
  }
  // Both levels gone: the material waits once, and releasing the cache frees it once.
  EXPECT_TRUE(raw->IsStored());
  GTexMaterialBank().ReleaseIdle();
  EXPECT_EQ(GTexMaterialBank().Find("shape\\cached.rvmat"), nullptr);
}

TEST_F(ShapeBinaryRecord, WithoutGeometryKeepsSummaryAndStopsAfterTheVertexBlock)
{
  Positions saved;
  std::vector<uint8_t> bytes = Save(_level, &saved);
  Shape loaded;
  Positions read;
  int64_t end = 0;
  ASSERT_TRUE(Load(bytes, loaded, 48, false, &read, &end));
  EXPECT_EQ(loaded.NFaces(), 0);
  EXPECT_FALSE(loaded.HasData());
  EXPECT_EQ(loaded.NVertex(), _level.NVertex());
  EXPECT_EQ(loaded.NSections(), 2);
  EXPECT_EQ(read.faceEnd, saved.faceEnd);
  EXPECT_EQ(read.vertexEnd, saved.vertexEnd);
  EXPECT_EQ(end, read.vertexEnd);
}

TEST_F(ShapeBinaryRecord, EqualClipFlagsAreWrittenCondensedAndZeroVerticesLeaveNoData)
{
  std::vector<uint8_t> bytes = Save(_level);
  // Proxy count 1, proxy, bone maps ... the clip flags follow the bone maps; find them by
  // reading the record back: the data's clip flags are condensed after saving.
  EXPECT_TRUE(_level.GetData()->_clip.IsCondensed());

  Shape empty;
  std::vector<uint8_t> emptyBytes = Save(empty);
  Shape loaded;
  ASSERT_TRUE(Load(emptyBytes, loaded));
  EXPECT_EQ(loaded.NVertex(), 0);
  EXPECT_FALSE(loaded.HasData());
}

TEST_F(ShapeBinaryRecord, KeyframesWithoutTheirPropertyAreDropped)
{
  _level._properties.Clear();
  // Saving drops the phases silently.
  Shape copy;
  ASSERT_TRUE(Load(Save(_level), copy));
  EXPECT_EQ(copy._keyframes.Size(), 0);
  EXPECT_FALSE(copy._loadWarnings);

  // A record that holds phases without the property loses them with a report.
  _level.AddProperty(InternedString("keyframe"), InternedString("1"));
  KeyframePhase phase;
  phase._points.Add(Vector3P(1, 2, 3)); // one position for eight vertices
  _level._keyframes.Add(phase);
  Shape loaded;
  ASSERT_TRUE(Load(Save(_level), loaded));
  EXPECT_EQ(loaded._keyframes.Size(), 0);
  EXPECT_TRUE(loaded._loadWarnings);
  bool reported = false;
  for (const std::string &line : _frame.Reports())
    reported = reported || line.find("Keyframe animation, no keyframe property") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(ShapeBinaryRecord, Version45FlipsNormalsAndTangentsAndOlderProxiesHaveNoSection)
{
  std::vector<uint8_t> bytes = Save(_level);
  Shape v46, v45;
  ASSERT_TRUE(Load(bytes, v46, 46));
  ASSERT_TRUE(Load(bytes, v45, 45));
  for (int32_t i = 0; i < _level.NVertex(); i++)
  {
    EXPECT_EQ(v46.Norm(i), _level.Norm(i));
    EXPECT_EQ(v45.Norm(i), NegatePackedNormal(_level.Norm(i)));
    EXPECT_EQ(v45.GetData()->_st[i].t, NegatePackedNormal(_level.GetData()->_st[i].t));
  }
}

TEST_F(ShapeBinaryRecord, EveryTruncationAndDamagedIndexFailsTheLoad)
{
  std::vector<uint8_t> bytes = Save(_level);
  for (size_t n = 0; n < bytes.size(); n++)
  {
    Shape loaded;
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + int64_t(n));
    EXPECT_FALSE(Load(cut, loaded)) << n;
  }

  Positions p;
  bytes = Save(_level, &p);
  struct Damage
  {
    const char *what;
    int64_t at;
    std::vector<uint8_t> value;
  };
  // The first face starts after the face count, byte size and reserved word.
  int64_t firstFace = p.faceStart + 10;
  const Damage cases[] = {
      {"face vertex beyond the table", firstFace + 1, {0x40, 0x00}},
      {"face count beyond the data", p.faceStart, {0xff, 0xff, 0xff, 0x7f}},
      {"first section not at the stream start", p.faceEnd + 4, {0x02, 0x00, 0x00, 0x00}},
      {"vertex block size beyond the data", p.vertexStart, {0xff, 0xff, 0x00, 0x00}},
      {"proxy count beyond the data", 0, {0x00, 0x00, 0x01, 0x00}},
  };
  for (const Damage &d : cases)
  {
    std::vector<uint8_t> damaged = bytes;
    memcpy(damaged.data() + d.at, d.value.data(), d.value.size());
    Shape loaded;
    EXPECT_FALSE(Load(damaged, loaded)) << d.what;
  }
}

TEST(ShapeBinaryArrays, LegacyFormsConvertToThePackedOnes)
{
  CaptureAppFrame frame;
  // Condensed (U, V) pairs: every vertex at the stored pair, range 1e-6 wide.
  {
    std::vector<uint8_t> bytes = {5, 0, 0, 0, 1};
    float pair[2] = {0.25f, 0.75f};
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t *>(pair), reinterpret_cast<uint8_t *>(pair) + 8);
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    UVSet set;
    ASSERT_TRUE(LoadLegacyUVSet(f, set));
    EXPECT_EQ(set.Size(), 5);
    EXPECT_TRUE(set.Pairs().IsCondensed());
    EXPECT_NEAR(set.GetU(4), 0.25f, 1e-6f);
    EXPECT_NEAR(set.Max().v - set.Min().v, 1e-6f, 1e-7f);
  }
  // Expanded pairs with U over 0..1 and V constant: V keeps its value.
  {
    std::vector<uint8_t> bytes = {3, 0, 0, 0, 0};
    float pairs[6] = {0, 0.5f, 0.5f, 0.5f, 1, 0.5f};
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t *>(pairs), reinterpret_cast<uint8_t *>(pairs) + 24);
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    UVSet set;
    ASSERT_TRUE(LoadLegacyUVSet(f, set));
    EXPECT_NEAR(set.GetU(1), 0.5f, 1e-4f);
    EXPECT_NEAR(set.GetV(2), 0.5f, 1e-6f);
  }
  // Condensed three-float normals, and a missing flag byte is an error, not the condensed form.
  {
    std::vector<uint8_t> bytes = {4, 0, 0, 0, 1};
    float normal[3] = {0, 1, 0};
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t *>(normal), reinterpret_cast<uint8_t *>(normal) + 12);
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    CondensedArray<PackedNormal> normals;
    ASSERT_TRUE(LoadLegacyNormals(f, normals));
    EXPECT_EQ(normals.CondensedCount(), 4);
    EXPECT_EQ(normals.Value(), PackNormal10(Vector3P(0, 1, 0)));

    std::vector<uint8_t> noFlag = {4, 0, 0, 0};
    QIStrStream in2(noFlag.data(), noFlag.size());
    SerializeBinStream g(&in2);
    EXPECT_FALSE(LoadLegacyNormals(g, normals));
    EXPECT_EQ(g.GetError(), 4);
  }
  // Two three-float tangents per vertex become one packed pair.
  {
    std::vector<uint8_t> bytes = {1, 0, 0, 0};
    float st[6] = {1, 0, 0, 0, 0, -1};
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t *>(st), reinterpret_cast<uint8_t *>(st) + 24);
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    AutoArray<STPair> tangents;
    ASSERT_TRUE(LoadLegacyTangents(f, tangents));
    ASSERT_EQ(tangents.Size(), 1);
    EXPECT_EQ(tangents[0].t, PackNormal10(Vector3P(0, 0, -1)));
  }
  EXPECT_EQ(RotatePackedNormal180(PackNormal10(Vector3P(0, 0, -1))), PackNormal10(Vector3P(0, 0, 1)));
  EXPECT_EQ(RotatePackedNormal180(PackNormal10(Vector3P(0, 1, 0))), PackNormal10(Vector3P(0, 1, 0)));
}

TEST(ShapeBinaryArrays, IntArraysAndSkippedArraysAreBounded)
{
  CaptureAppFrame frame;
  QOStrStream out;
  SerializeBinStream w(&out);
  AutoArray<int32_t> values;
  values.Add(7);
  values.Add(-3);
  w.TransferIntArray(values);
  EXPECT_FALSE(SkipIntArray(w, true));
  std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetLength());
  ASSERT_EQ(bytes.size(), 12u);
  {
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    AutoArray<int32_t> read;
    f.TransferIntArray(read);
    ASSERT_EQ(read.Size(), 2);
    EXPECT_EQ(read[1], -3);
  }
  {
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    EXPECT_TRUE(SkipIntArray(f, true));
    EXPECT_EQ(f.TellG(), 12);
  }
  bytes[0] = 200; // more values than the data holds
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  AutoArray<int32_t> read;
  f.TransferIntArray(read);
  EXPECT_EQ(read.Size(), 0);
  EXPECT_EQ(f.GetError(), 4);
}


// A model: two visual levels (the first full, the second of faces triangles), a geometry
// level with a component selection and a memory level.
void BuildModel(LODShape &shape, TexMaterial *material, int32_t faces = 150)
{
  Ref<Shape> visual(new Shape()), coarse(new Shape()), geometry(new Shape()), memory(new Shape());
  ShapeBuilderFullLevel(*visual, material);
  ShapeBuilderTriangles(*coarse, faces);
  ShapeFixtureBox(*geometry, Vector3P(-1, 0, -1), Vector3P(1, 2, 1), "component01");
  geometry->AddProperty(InternedString("class"), InternedString("house"));
  ShapeFixtureBuild(*memory, {Vector3P(0, 1, 0)}, {});
  memory->AddNamedSel(NamedSelection("zamerny", nullptr, 0, nullptr, 0));
  shape.SetName("test\\model.p3d");
  shape.AddLevel(visual.GetRef(), 1);
  shape.AddLevel(coarse.GetRef(), 2);
  shape.AddLevel(geometry.GetRef(), 1e13f);
  shape.AddLevel(memory.GetRef(), 1e15f);
  shape.FindSpecialLevels();
  shape._mass = 10;
  shape._armor = 50;
  shape._damage = "tree";
}

std::vector<uint8_t> SaveModel(LODShape &shape)
{
  QOStrStream out;
  EXPECT_TRUE(shape.SerializeBinarizedOut(out));
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

// Reads bytes as the model "test\\model.p3d"; the bytes are also that file in the working
// folder, from which the levels that stay on disk are read.
bool LoadModel(const std::vector<uint8_t> &bytes, LODShape &shape)
{
  std::filesystem::create_directories("test");
  QOFStream file;
  file.Open("test/model.p3d");
  file.Write(bytes.data(), bytes.size());
  file.Close();
  EXPECT_FALSE(file.Fail());
  shape.SetName("test\\model.p3d");
  QIStrStream in(bytes.data(), bytes.size());
  return shape.LoadBinarized(in);
}

// The resident flags of a written file: the place where n start offsets, n end offsets and
// n flags are followed (after the summaries of the levels on disk) by the first record.
const uint8_t *ResidentFlags(const std::vector<uint8_t> &bytes, int32_t n)
{
  for (size_t at = 12; at + size_t(9 * n) <= bytes.size(); at++)
  {
    const uint8_t *flags = bytes.data() + at + 8 * n;
    int32_t first = INT32_MAX, last = 0, onDisk = 0;
    bool flagsValid = true;
    for (int32_t i = 0; i < n; i++)
    {
      first = std::min(first, ReadInt(bytes, int64_t(at) + 4 * i));
      last = std::max(last, ReadInt(bytes, int64_t(at) + 4 * (n + i)));
      flagsValid = flagsValid && flags[i] <= 1;
      onDisk += flags[i] == 0;
    }
    if (flagsValid && last == int32_t(bytes.size()) && first == int32_t(at) + 9 * n + 17 * onDisk)
      return flags;
  }
  return nullptr;
}

class ShapeBinaryModel : public ShapeBinaryRecord
{
protected:
  TempFolder _folder;
};

TEST_F(ShapeBinaryModel, RoundTripThroughTheFileFollowsTheSaveOrder)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  BuildModel(*shape, _material.GetRef());
  std::vector<uint8_t> bytes = SaveModel(*shape);
  ASSERT_EQ(memcmp(bytes.data(), "ODOL", 4), 0);
  EXPECT_EQ(ReadInt(bytes, 4), 48);
  EXPECT_EQ(ReadInt(bytes, 8), 4);

  Ref<LODShapeWithShadow> loaded(new LODShapeWithShadow());
  ASSERT_TRUE(LoadModel(bytes, *loaded)) << testing::PrintToString(_frame.Logs());
  EXPECT_TRUE(_frame.Fatals().empty()) << testing::PrintToString(_frame.Fatals());
  ASSERT_EQ(loaded->NLevels(), 4);
  for (int32_t i = 0; i < 4; i++)
    EXPECT_EQ(loaded->Resolution(i), shape->Resolution(i));
  for (int32_t i = 1; i < 4; i++)
    ASSERT_NE(loaded->Level(i), nullptr);
  EXPECT_EQ(loaded->Level(1)->NFaces(), 150);
  // Level 0 stays in the file; its summary answers until it is used.
  ShapeRef *streamed = loaded->LevelRef(0);
  EXPECT_EQ(loaded->Level(0), nullptr);
  EXPECT_EQ(streamed->NFaces(), shape->Level(0)->NFaces());
  EXPECT_EQ(streamed->Color(), shape->Level(0)->_color);
  EXPECT_EQ(streamed->HasBoneMapping(), shape->Level(0)->_subSkeletonToSkeleton.Size() > 0);
  streamed->Lock();
  ASSERT_NE(loaded->Level(0), nullptr);
  EXPECT_FALSE(loaded->Level(0)->HasData());
  GShapeBank().LockLevel(loaded->Level(0));
  // A streamed level keeps its point tables as written.
  ExpectSameLevel(*shape->Level(0), *loaded->Level(0), true);
  GShapeBank().UnlockLevel(loaded->Level(0));
  streamed->Unlock();
  EXPECT_EQ(loaded->_geometryLevel, 2);
  EXPECT_EQ(loaded->_memoryLevel, 3);
  EXPECT_EQ(loaded->_mass, 10);
  EXPECT_NEAR(loaded->_logArmor, std::log(50.0f), 1e-5f);
  EXPECT_STREQ(loaded->_damage.Text(), "tree");
  // The special levels come first in the file, then the visual ones from the coarsest.
  const uint8_t *flags = ResidentFlags(bytes, 4);
  ASSERT_NE(flags, nullptr);
  const uint8_t expectedFlags[4] = {0, 1, 1, 1};
  EXPECT_EQ(memcmp(flags, expectedFlags, 4), 0);
  int32_t starts[4], ends[4];
  memcpy(starts, flags - 32, 16);
  memcpy(ends, flags - 16, 16);
  EXPECT_LT(starts[3], starts[2]);
  EXPECT_LT(starts[2], starts[1]);
  EXPECT_LT(starts[1], starts[0]);
  EXPECT_EQ(ends[3], starts[2]);
  EXPECT_EQ(ends[0], int32_t(bytes.size()));
  // Writing what was read is stable.
  std::vector<uint8_t> again = SaveModel(*loaded);
  Ref<LODShapeWithShadow> second(new LODShapeWithShadow());
  ASSERT_TRUE(LoadModel(again, *second));
  EXPECT_EQ(SaveModel(*second), again);
}

TEST_F(ShapeBinaryModel, OneVisualLevelIsResidentOnlyWhenSmall)
{
  const struct
  {
    int32_t faces;
    uint8_t resident;
  } cases[] = {{150, 0}, {99, 1}};
  for (const auto &c : cases)
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
    Ref<Shape> level(new Shape());
    ShapeBuilderTriangles(*level, c.faces);
    shape->AddLevel(level.GetRef(), 1);
    shape->FindSpecialLevels();
    std::vector<uint8_t> bytes = SaveModel(*shape);
    const uint8_t *flags = ResidentFlags(bytes, 1);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags[0], c.resident) << c.faces;
    Ref<LODShapeWithShadow> loaded(new LODShapeWithShadow());
    ASSERT_TRUE(LoadModel(bytes, *loaded));
    EXPECT_EQ(loaded->Level(0) != nullptr, c.resident != 0);
    EXPECT_EQ(loaded->LevelRef(0)->NFaces(), c.faces);
  }
}

TEST_F(ShapeBinaryModel, RefusedAndDamagedFilesAreReportedAndLeaveOneEmptyLevel)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  BuildModel(*shape, _material.GetRef());
  std::vector<uint8_t> bytes = SaveModel(*shape);

  // Not binarized: the caller reads it another way.
  std::vector<uint8_t> mlod = bytes;
  memcpy(mlod.data(), "MLOD", 4);
  Ref<LODShapeWithShadow> editable(new LODShapeWithShadow());
  EXPECT_FALSE(LoadModel(mlod, *editable));

  const struct
  {
    int32_t version;
    size_t length;
    const char *text;
  } cases[] = {
      {27, bytes.size(), "Bad version 27 in p3d file 'test\\model.p3d'"},
      {49, bytes.size(), "Bad version 49 in p3d file 'test\\model.p3d'"},
      {48, bytes.size() / 2, "Bad file format in p3d file 'test\\model.p3d'."},
      {48, 40, "Bad file format in p3d file 'test\\model.p3d'."},
  };
  // While the server starts the text is the fatal report; once frames run it is a report
  // line and the server goes on.
  for (bool running : {false, true})
    for (const auto &c : cases)
    {
      _frame.Clear();
      SetFrameReady(running);
      std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + int64_t(c.length));
      memcpy(damaged.data() + 4, &c.version, 4);
      Ref<LODShapeWithShadow> loaded(new LODShapeWithShadow());
      EXPECT_TRUE(LoadModel(damaged, *loaded));
      SetFrameReady(false);
      std::vector<std::string> lines = running ? _frame.Reports() : _frame.Fatals();
      ASSERT_EQ(lines.size(), 1u) << c.text;
      EXPECT_EQ(lines[0], c.text);
      EXPECT_EQ((running ? _frame.Fatals() : _frame.Reports()).size(), 0u);
      ASSERT_EQ(loaded->NLevels(), 1);
      ASSERT_NE(loaded->Level(0), nullptr);
      EXPECT_EQ(loaded->Level(0)->NVertex(), 0);
      EXPECT_EQ(loaded->Level(0)->NFaces(), 0);
    }
}


TEST_F(ShapeBinaryModel, TheBankLoadsModelsFromTheirFilesTurnedWhenAsked)
{
  TempFolder folder;
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
    BuildModel(*shape, _material.GetRef());
    ASSERT_TRUE(shape->SaveBinarized("model.p3d"));
  }
  Ref<LODShapeWithShadow> plain = GShapeBank().New("MODEL.p3d", 0);
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->GetName().Text(), "model.p3d");
  EXPECT_EQ(plain->NLevels(), 4);
  EXPECT_EQ(GShapeBank().New("model.p3d", 0).GetRef(), plain.GetRef());

  Ref<LODShapeWithShadow> turned = GShapeBank().New("model.p3d", 1);
  ASSERT_TRUE(turned);
  EXPECT_NE(turned.GetRef(), plain.GetRef());
  // Level 0 stays in the file: its record and then its geometry are read when used.
  EXPECT_EQ(plain->Level(0), nullptr);
  plain->LevelRef(0)->Lock();
  turned->LevelRef(0)->Lock();
  ASSERT_NE(plain->Level(0), nullptr);
  ASSERT_NE(turned->Level(0), nullptr);
  GShapeBank().LockLevel(plain->Level(0));
  GShapeBank().LockLevel(turned->Level(0));
  const Shape &a = *plain->Level(0), &b = *turned->Level(0);
  ASSERT_GT(a.NVertex(), 0);
  ASSERT_TRUE(a.HasData() && b.HasData());
  for (int32_t i = 0; i < a.NVertex(); i++)
  {
    EXPECT_EQ(b.Pos(i).x, -a.Pos(i).x);
    EXPECT_EQ(b.Pos(i).y, a.Pos(i).y);
    EXPECT_EQ(b.Norm(i), RotatePackedNormal180(a.Norm(i)));
  }
  EXPECT_EQ(turned->Level(0)->_proxies[0]->_transform.Position().z, -plain->Level(0)->_proxies[0]->_transform.Position().z);
  EXPECT_EQ(turned->_minMax[0].x, -plain->_minMax[1].x);
  for (LODShapeWithShadow *shape : {plain.GetRef(), turned.GetRef()})
  {
    GShapeBank().UnlockLevel(shape->Level(0));
    shape->LevelRef(0)->Unlock();
  }

  // Missing files and names that could leave the content folders are missing models.
  for (const char *name : {"missing.p3d", "../model.p3d", "/model.p3d"})
  {
    _frame.Clear();
    EXPECT_FALSE(GShapeBank().New(name, 0)) << name;
  }
}

// The file of BuildModel with its geometry level (2) kept on disk as well: its flag is
// cleared, its summary follows that of level 0, and every offset moves by the summary.
std::vector<uint8_t> GeometryOnDisk(const std::vector<uint8_t> &bytes)
{
  const uint8_t *flags = ResidentFlags(bytes, 4);
  EXPECT_NE(flags, nullptr);
  if (!flags)
    return bytes;
  std::vector<uint8_t> patched = bytes;
  size_t at = size_t(flags - bytes.data());
  patched[at + 2] = 0;
  const uint8_t summary[17] = {12}; // 12 faces, the rest zero
  patched.insert(patched.begin() + int64_t(at + 4 + 17), summary, summary + 17);
  for (int32_t i = 0; i < 8; i++)
  {
    size_t offset = at - 32 + size_t(4 * i);
    int32_t value = ReadInt(patched, int64_t(offset)) + 17;
    memcpy(patched.data() + offset, &value, 4);
  }
  return patched;
}

TEST_F(ShapeBinaryModel, AGeometryLevelOnDiskIsReadForTheLoadAndTurnedWithItsGeometry)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  BuildModel(*shape, _material.GetRef());
  std::vector<uint8_t> bytes = GeometryOnDisk(SaveModel(*shape));
  // The load itself reads the streamed geometry level (its properties and components).
  Ref<LODShapeWithShadow> plain(new LODShapeWithShadow());
  ASSERT_TRUE(LoadModel(bytes, *plain));
  ASSERT_NE(plain->LevelRef(2)->GetManaged(), nullptr);
  EXPECT_EQ(plain->LevelRef(2)->NFaces(), 12);
  ASSERT_NE(plain->Level(2), nullptr);
  ASSERT_EQ(plain->_geomComponents->Size(), 1);
  // The component was built from the level's geometry, read for the purpose.
  EXPECT_EQ((*plain->_geomComponents)[0].Max().y, 2);
  EXPECT_TRUE(_frame.Fatals().empty()) << testing::PrintToString(_frame.Fatals());

  Ref<LODShapeWithShadow> turned(new LODShapeWithShadow());
  ASSERT_TRUE(turned->LoadFromFile("test\\model.p3d", true));
  ASSERT_NE(turned->Level(2), nullptr);
  for (int32_t pass = 0; pass < 2; pass++)
  {
    SCOPED_TRACE(pass);
    const Shape &a = *plain->Level(2), &b = *turned->Level(2);
    GShapeBank().LockLevel(plain->Level(2));
    GShapeBank().LockLevel(turned->Level(2));
    ASSERT_TRUE(a.HasData() && b.HasData());
    EXPECT_EQ(b.Min().x, -a.Max().x);
    for (int32_t i = 0; i < a.NVertex(); i++)
    {
      EXPECT_EQ(b.Pos(i).x, -a.Pos(i).x);
      EXPECT_EQ(b.Pos(i).z, -a.Pos(i).z);
    }
    GShapeBank().UnlockLevel(plain->Level(2));
    GShapeBank().UnlockLevel(turned->Level(2));
    // The bank lets both geometries go; the next use reads them again.
    while (GShapeBank().GeometriesReleaseOne() > 0)
    {
    }
  }
  EXPECT_TRUE(_frame.Fatals().empty()) << testing::PrintToString(_frame.Fatals());
}

TEST_F(ShapeBinaryModel, ViewDensityComesFromTheColourAlpha)
{
  const struct
  {
    uint32_t alpha;
    float density;
  } cases[] = {{0, 0}, {100, 4 * std::log(1 - 1.5f * 100 / 255)}, {160, 4 * std::log(1 - 1.5f * 160 / 255)}, {200, -100}};
  for (const auto &c : cases)
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
    BuildModel(*shape, _material.GetRef());
    shape->_color = (c.alpha << 24) | 0x102030u;
    Ref<LODShapeWithShadow> loaded(new LODShapeWithShadow());
    ASSERT_TRUE(LoadModel(SaveModel(*shape), *loaded));
    EXPECT_NEAR(loaded->_viewDensity, c.density, 1e-5f) << c.alpha;
  }
}

// Bytes of a level record of the version, built field by field: one proxy, one triangle
// over three vertices in one section, expanded float coordinates and normals in the forms
// of that version.
struct RecordWriter
{
  std::vector<uint8_t> _bytes;
  void Int(int32_t v) { Raw(&v, 4); }
  void Float(float v) { Raw(&v, 4); }
  void Byte(uint8_t v) { Raw(&v, 1); }
  void Text(const char *text) { Raw(text, strlen(text) + 1); }
  void Raw(const void *data, size_t n)
  {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    _bytes.insert(_bytes.end(), p, p + n);
  }
};

std::vector<uint8_t> LegacyRecord(int32_t version)
{
  RecordWriter w;
  w.Int(1); // proxy
  w.Text("\\data\\man");
  const float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4};
  for (float v : transform)
    w.Float(v);
  w.Int(-1); // id
  w.Int(-1); // selection
  w.Int(-1); // bone
  if (version >= 40)
    w.Int(0); // section
  w.Int(0);   // level-bone map
  w.Int(0);   // skeleton-bone map
  w.Int(3);   // clip flags, condensed
  w.Byte(1);
  w.Int(0x3f);
  for (int32_t i = 0; i < 2; i++)
    w.Int(0); // hints
  for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.5f, 0.5f, 0.f, 1.f})
    w.Float(v); // min, max, centre, radius
  w.Int(0);     // textures
  w.Int(0);     // materials
  w.Int(0);     // point maps
  w.Int(0);
  w.Int(1); // faces
  w.Int(8);
  w.Raw("\0", 2);
  w.Byte(3);
  for (uint16_t i : {uint16_t(0), uint16_t(1), uint16_t(2)})
    w.Raw(&i, 2);
  w.Int(1); // section
  w.Int(0);
  w.Int(8);
  w.Int(0);
  w.Int(0);
  w.Int(0); // old material
  w.Raw("\xff\xff", 2);
  w.Int(0); // flags
  w.Int(-1);
  w.Text("");
  if (version >= 36)
  {
    w.Int(3); // one ratio more than kept
    for (float v : {1.5f, 2.5f, 9.f})
      w.Float(v);
  }
  else
    w.Float(1.5f);
  w.Int(0); // selections
  w.Int(0); // properties
  w.Int(0); // keyframes
  w.Int(0);
  w.Int(0);
  w.Int(0);
  w.Byte(0);
  size_t sizeAt = w._bytes.size();
  w.Int(0);
  const float uv[6] = {0, 0, 1, 0, 0, 1};
  const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  if (version < 45)
  {
    w.Int(3);
    w.Byte(0);
    w.Raw(uv, sizeof uv);
  }
  else
  {
    for (float v : {0.f, 0.f, 1.f, 1.f})
      w.Float(v);
    w.Int(3);
    w.Byte(0);
    const uint32_t packed[3] = {0x80018001u, 0x80017fffu, 0x7fff8001u};
    w.Raw(packed, sizeof packed);
  }
  if (version >= 35)
    w.Int(1); // UV sets
  w.Int(3);
  w.Raw(positions, sizeof positions);
  if (version < 45)
  {
    w.Int(3);
    w.Byte(0);
    w.Raw(normals, sizeof normals);
  }
  else
  {
    w.Int(3);
    w.Byte(1);
    uint32_t normal = PackNormal10(Vector3P(0, 0, 1));
    w.Raw(&normal, 4);
  }
  if (version >= 45)
    w.Int(0);
  else if (version >= 29)
  {
    w.Int(3);
    for (int32_t i = 0; i < 3; i++)
      for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        w.Float(v);
  }
  w.Int(0); // bone references
  w.Int(0); // neighbours
  int32_t size = int32_t(w._bytes.size() - sizeAt);
  memcpy(w._bytes.data() + sizeAt, &size, 4);
  return w._bytes;
}

TEST(ShapeBinaryVersions, EveryVersionReadsItsOwnForms)
{
  CaptureAppFrame frame;
  for (int32_t version : {28, 29, 34, 35, 36, 39, 40, 44, 45, 46, 48})
  {
    SCOPED_TRACE(version);
    Shape level;
    ASSERT_TRUE(Load(LegacyRecord(version), level, version)) << testing::PrintToString(frame.Logs());
    ASSERT_EQ(level.NVertex(), 3);
    EXPECT_EQ(level.NFaces(), 1);
    EXPECT_EQ(level._proxies[0]->_section, version >= 40 ? 0 : -1);
    EXPECT_EQ(level._proxies[0]->_invTransform.Position().z, -4);
    EXPECT_EQ(level.GetSection(0)._areaOverTex[1], version >= 36 ? 2.5f : 0);
    EXPECT_EQ(level.GetData()->_st.Size(), version >= 29 && version < 45 ? 3 : 0);
    EXPECT_NEAR(level.UV().GetU(1), 1, 1e-4f);
    EXPECT_NEAR(level.UV().GetV(2), 1, 1e-4f);
    // Version 45 stored its normals negated.
    Vector3P normal = UnpackNormal10(level.Norm(0));
    EXPECT_NEAR(normal.z, version == 45 ? -1 : 1, 1e-3f);
  }
}

} // namespace ShapeBinaryTestFile

namespace ShapeBinaryTestFile
{

TEST(ShapeBinaryVersions, AStreamedLevelBefore39TakesItsBoneMappingFromTheSkeletonUntilRead)
{
  CaptureAppFrame frame;
  TempFolder folder;
  std::vector<uint8_t> record = LegacyRecord(38);
  QOFStream file;
  file.Open("old.p3d");
  file.Write(record.data(), record.size());
  file.Close();
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->SetName("old.p3d");
  Ref<Shape> placeholder(new Shape());
  shape->AddLevel(placeholder.GetRef(), 1);
  // The summary of a version-38 file has no bone-mapping byte.
  std::vector<uint8_t> summary(16, 0);
  summary[0] = 1;
  QIStrStream in(summary.data(), summary.size());
  SerializeBinStream f(&in);
  f.SetVersion(38);
  Ref<ShapeRefLoadable> ref(new ShapeRefLoadable(GetFilePointer("old.p3d", 0, uint32_t(record.size())).GetRef(),
                                                 shape.GetRef(), 0, f, 38, false, true));
  EXPECT_TRUE(ref->SummaryRead());
  EXPECT_EQ(f.TellG(), 16);
  shape->SetLevelRef(0, ref.GetRef());
  EXPECT_EQ(ref->NFaces(), 1);
  EXPECT_TRUE(ref->HasBoneMapping());
  // Once read, the level's own (empty) bone map answers.
  ref->Lock();
  ASSERT_NE(shape->Level(0), nullptr);
  EXPECT_FALSE(ref->HasBoneMapping());
  // The geometry is read in the legacy forms of its version.
  Shape &level = *shape->Level(0);
  GShapeBank().LockLevel(&level);
  ASSERT_TRUE(level.HasData());
  EXPECT_EQ(level.NVertex(), 3);
  EXPECT_EQ(level.NFaces(), 1);
  EXPECT_EQ(level.GetData()->_st.Size(), 3);
  EXPECT_NEAR(level.UV().GetU(1), 1, 1e-4f);
  GShapeBank().UnlockLevel(&level);
  GShapeBank().RemoveLevelGeometry(&level);
  ref->Unlock();
  GShapeBank().RemoveLevelRef(ref.GetRef());
  EXPECT_TRUE(frame.Fatals().empty()) << testing::PrintToString(frame.Fatals());
}

} // namespace ShapeBinaryTestFile
