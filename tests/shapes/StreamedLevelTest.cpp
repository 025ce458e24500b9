// Streamed levels: a level that a model file keeps on disk is built when the bank takes it
// into use, let go when the bank frees it and built again; its faces and vertices are read
// on the first geometry use, released by the bank and read again.
#include "core/AppFrameFunctions.h"
#include "files/QFBankPointer.h"
#include "files/QOFStream.h"
#include "files/QOStream.h"
#include "shapes/LODShape.h"
#include "shapes/ModelArrays.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TempFolder.h"
#include "textures/TexMaterialBank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace StreamedLevelTestFile
{

// Records what a shape tells its handlers; refuses offered proxies when asked to.
class RecordingHandler : public LODShapeLoadHandler
{
public:
  explicit RecordingHandler(bool accept = true) : _accept(accept) {}
  void LevelLoaded(LODShape *, int32_t level) override { _events.push_back("loaded " + std::to_string(level)); }
  void LevelUnloaded(LODShape *, int32_t level) override { _events.push_back("unloaded " + std::to_string(level)); }
  bool AcceptLevelData(LODShape *, int32_t level, const Ref<ProxyObject> *, int32_t count, bool) override
  {
    _events.push_back("offered " + std::to_string(level) + ":" + std::to_string(count));
    return _accept;
  }
  std::vector<std::string> _events;
  bool _accept;
};

// The positions, normals and faces of two levels agree (b turned by 180 degrees when
// turned).
void ExpectSameGeometry(const Shape &a, const Shape &b, bool turned = false)
{
  ASSERT_TRUE(a.HasData());
  ASSERT_TRUE(b.HasData());
  ASSERT_EQ(a.NVertex(), b.NVertex());
  ASSERT_TRUE(b.CheckCounts());
  float sign = turned ? -1.0f : 1.0f;
  for (int32_t i = 0; i < a.NVertex(); i++)
  {
    EXPECT_EQ(b.Pos(i).x, sign * a.Pos(i).x) << i;
    EXPECT_EQ(b.Pos(i).y, a.Pos(i).y) << i;
    EXPECT_EQ(b.Pos(i).z, sign * a.Pos(i).z) << i;
    EXPECT_EQ(b.Norm(i), turned ? RotatePackedNormal180(a.Norm(i)) : a.Norm(i)) << i;
  }
  EXPECT_EQ(a.GetData()->_st.Size(), b.GetData()->_st.Size());
  ASSERT_EQ(a.NFaces(), b.NFaces());
  ASSERT_EQ(a.Faces().StreamLength(), b.Faces().StreamLength());
  EXPECT_EQ(0, memcmp(a.Faces().GetData()->_stream.Data(), b.Faces().GetData()->_stream.Data(),
                      size_t(a.Faces().StreamLength())));
}

// A model file "streamed.p3d" in a fresh folder: a full visual level 0 (kept on disk), a
// coarse visual level 1 of 150 faces and a geometry level (both read with the shape).
class StreamedLevel : public testing::Test
{
protected:
  void SetUp() override
  {
    // Each test writes its own "streamed.p3d": no model of an earlier one stays banked.
    GShapeBank().ShutDown();
    _material = GTexMaterialBank().New("shape\\streamed.rvmat");
    _source = new Shape();
    ShapeBuilderFullLevel(*_source, _material.GetRef());
    Ref<Shape> coarse(new Shape()), geometry(new Shape());
    ShapeBuilderTriangles(*coarse, 150);
    ShapeFixtureBox(*geometry, Vector3P(-1, 0, -1), Vector3P(1, 2, 1), "component01");
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
    shape->AddLevel(_source.GetRef(), 1);
    shape->AddLevel(coarse.GetRef(), 2);
    shape->AddLevel(geometry.GetRef(), 1e13f);
    shape->FindSpecialLevels();
    ASSERT_TRUE(shape->SaveBinarized("streamed.p3d"));
    std::ifstream in("streamed.p3d", std::ios::binary);
    _bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_GT(_bytes.size(), 100u);
  }
  void TearDown() override
  {
    SetFrameReady(false);
    _material.Free();
    GTexMaterialBank().ReleaseIdle();
  }
  // Writes the model file again as its first size bytes (level 0's record comes last in the
  // file), through the program's stream, so that the file server forgets the old file.
  void WriteFile(size_t size)
  {
    QOFStream out;
    out.Open("streamed.p3d");
    out.Write(_bytes.data(), size);
    out.Close();
    ASSERT_FALSE(out.Fail());
  }

  TempFolder _folder;
  CaptureAppFrame _frame;
  Ref<TexMaterial> _material;
  Ref<Shape> _source;
  std::vector<char> _bytes; // the file as written
};

TEST_F(StreamedLevel, RequestLoadUnloadAndReloadThroughTheBank)
{
  ShapeBank &bank = GShapeBank();
  Ref<LODShapeWithShadow> shape = bank.New("streamed.p3d", 0);
  ASSERT_TRUE(shape);
  RecordingHandler handler;
  shape->AddLoadHandler(&handler);
  EXPECT_EQ(handler._events, (std::vector<std::string>{"loaded 1", "loaded 2"}));
  handler._events.clear();
  ShapeRef *ref = shape->LevelRef(0);
  ShapeRefManaged *managed = ref->GetManaged();
  ASSERT_NE(managed, nullptr);
  // Until it is used the level costs its summary only.
  EXPECT_FALSE(ref->IsLoaded());
  EXPECT_EQ(shape->Level(0), nullptr);
  EXPECT_EQ(ref->NFaces(), _source->NFaces());
  EXPECT_EQ(ref->Special(), _source->Special());
  EXPECT_EQ(ref->OrHints(), int32_t(_source->GetOrHints()));
  EXPECT_TRUE(ref->HasBoneMapping());
  EXPECT_TRUE(shape->LevelRef(1)->IsLoaded());

  // A request without load-now reads ahead and offers the proxies, nothing more.
  EXPECT_TRUE(ref->Request(false));
  EXPECT_FALSE(ref->IsLoaded());
  EXPECT_EQ(handler._events, (std::vector<std::string>{"offered 0:1"}));
  // With load-now the level is built and waits, unused, on the bank's list.
  int64_t bytesBefore = bank.ShapeLevels().Total(2);
  EXPECT_TRUE(ref->Request(true));
  EXPECT_TRUE(ref->IsLoaded());
  EXPECT_FALSE(ref->IsLocked());
  EXPECT_TRUE(managed->IsStored());
  EXPECT_EQ(bank.ShapeLevels().Total(2) - bytesBefore, managed->GetMemoryUsed());
  EXPECT_EQ(handler._events, (std::vector<std::string>{"offered 0:1", "offered 0:1", "loaded 0"}));
  Shape *level = shape->Level(0);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetLevelRef(), ref);
  // The record is read without its geometry, which stays behind a load source.
  EXPECT_FALSE(level->HasData());
  EXPECT_EQ(level->NFaces(), 0);
  EXPECT_EQ(level->NVertex(), _source->NVertex());
  EXPECT_EQ(level->NSections(), _source->NSections());
  EXPECT_TRUE(level->_loadSource.NotNull());
  EXPECT_EQ(managed->GetMemoryUsed(), level->MemoryUsed(false));

  // A lock takes the level off the list without reading it again.
  ref->Lock();
  EXPECT_FALSE(managed->IsStored());
  EXPECT_EQ(bank.ShapeLevels().Total(2), bytesBefore);
  EXPECT_EQ(shape->Level(0), level);

  // Geometry: read on the first use, released by the bank when idle, read again.
  bank.LockLevel(level);
  ExpectSameGeometry(*_source, *level);
  bank.UnlockLevel(level);
  EXPECT_TRUE(level->IsStored());
  EXPECT_EQ(bank.GeometriesReleaseOne(), _source->Faces().StreamLength() + 32 * _source->NVertex());
  EXPECT_FALSE(level->HasData());
  EXPECT_EQ(level->NFaces(), 0);
  bank.LockLevel(level);
  EXPECT_TRUE(_frame.Fatals().empty()) << testing::PrintToString(_frame.Fatals()) << testing::PrintToString(_frame.Logs());
  ExpectSameGeometry(*_source, *level);
  // Reading again while the data is there does nothing.
  EXPECT_FALSE(level->LoadVertexBlock(nullptr, shape.GetRef(), 48, true));
  level->LoadFaceBlock(nullptr, shape.GetRef(), 48, true);
  EXPECT_EQ(level->NFaces(), _source->NFaces());
  bank.UnlockLevel(level);
  bank.RemoveLevelGeometry(level);

  // The last unlock puts the reference on the list; freed, its level goes and the handlers
  // hear of it; the next lock builds it again.
  ref->Unlock();
  EXPECT_TRUE(managed->IsStored());
  EXPECT_GT(bank.LevelsReleaseOne(), 0);
  EXPECT_FALSE(ref->IsLoaded());
  EXPECT_EQ(shape->Level(0), nullptr);
  ref->Lock();
  ASSERT_TRUE(ref->IsLoaded());
  EXPECT_EQ(handler._events,
            (std::vector<std::string>{"offered 0:1", "offered 0:1", "loaded 0", "unloaded 0", "loaded 0"}));
  // Load-now on a reference in use loads nothing and lists nothing.
  EXPECT_TRUE(ref->Request(true));
  EXPECT_FALSE(managed->IsStored());
  ref->Unlock();
  // A copy holds every level in memory, the streamed one with its geometry.
  bank.LevelsReleaseOne();
  Ref<LODShapeWithShadow> copy(new LODShapeWithShadow(*shape));
  ASSERT_NE(copy->Level(0), nullptr);
  ExpectSameGeometry(*_source, *copy->Level(0));
  EXPECT_TRUE(copy->Level(0)->_loadSource.IsNull());
  shape->RemoveLoadHandler(&handler);
  EXPECT_TRUE(_frame.Fatals().empty()) << testing::PrintToString(_frame.Fatals());
}

TEST_F(StreamedLevel, AHandlerRefusingTheProxiesFailsTheRequest)
{
  Ref<LODShapeWithShadow> shape = GShapeBank().New("streamed.p3d", 0);
  ASSERT_TRUE(shape);
  RecordingHandler refusing(false), accepting;
  shape->AddLoadHandler(&refusing);
  shape->AddLoadHandler(&accepting);
  refusing._events.clear();
  accepting._events.clear();
  EXPECT_FALSE(shape->LevelRef(0)->Request(true));
  EXPECT_FALSE(shape->LevelRef(0)->IsLoaded());
  // Every handler is asked, even after a refusal.
  EXPECT_EQ(refusing._events, (std::vector<std::string>{"offered 0:1"}));
  EXPECT_EQ(accepting._events, (std::vector<std::string>{"offered 0:1"}));
  shape->RemoveLoadHandler(&refusing);
  shape->RemoveLoadHandler(&accepting);
}

TEST_F(StreamedLevel, ATurnedShapeTurnsEveryReadOfTheLevel)
{
  ShapeBank &bank = GShapeBank();
  Ref<LODShapeWithShadow> plain = bank.New("streamed.p3d", 0), turned = bank.New("streamed.p3d", 1);
  ASSERT_TRUE(plain && turned);
  for (LODShapeWithShadow *shape : {plain.GetRef(), turned.GetRef()})
  {
    shape->LevelRef(0)->Lock();
    bank.LockLevel(shape->Level(0));
  }
  const Shape &a = *plain->Level(0), &b = *turned->Level(0);
  EXPECT_EQ(b.Min().x, -a.Max().x);
  EXPECT_EQ(b.BCenter().z, -a.BCenter().z);
  EXPECT_EQ(b._proxies[0]->_transform.Position().x, -a._proxies[0]->_transform.Position().x);
  ExpectSameGeometry(a, b, true);
  // The bank releases both geometries; the second read is turned again.
  for (LODShapeWithShadow *shape : {plain.GetRef(), turned.GetRef()})
    bank.UnlockLevel(shape->Level(0));
  while (bank.GeometriesReleaseOne() > 0)
  {
  }
  EXPECT_FALSE(b.HasData());
  for (LODShapeWithShadow *shape : {plain.GetRef(), turned.GetRef()})
    bank.LockLevel(shape->Level(0));
  ExpectSameGeometry(a, b, true);
  for (LODShapeWithShadow *shape : {plain.GetRef(), turned.GetRef()})
  {
    bank.UnlockLevel(shape->Level(0));
    bank.RemoveLevelGeometry(shape->Level(0));
    shape->LevelRef(0)->Unlock();
  }
}

TEST_F(StreamedLevel, ADamagedRecordOrBlockIsReportedAndLeavesAnEmptyLevel)
{
  ShapeBank &bank = GShapeBank();
  // The file is cut after the shape was read: the level's record (before its first use) or
  // its vertex block (after) runs past the end. While the server starts that is the fatal
  // report; once frames run it is a report line and the server goes on.
  for (bool running : {false, true})
    for (bool recordRead : {false, true})
    {
      SCOPED_TRACE(testing::Message() << "running " << running << ", record read " << recordRead);
      WriteFile(_bytes.size());
      _frame.Clear();
      ShapeBankCleanUnused(); // the previous round's model is idle in the bank: read anew
      Ref<LODShapeWithShadow> shape = bank.New("streamed.p3d", 0);
      ASSERT_TRUE(shape);
      ShapeRef *ref = shape->LevelRef(0);
      if (recordRead)
      {
        ref->Lock();
        ASSERT_TRUE(shape->Level(0)->_loadSource.NotNull());
      }
      WriteFile(_bytes.size() - 10);
      SetFrameReady(running);
      if (!recordRead)
        ref->Lock();
      Shape *level = shape->Level(0);
      ASSERT_NE(level, nullptr);
      bank.LockLevel(level);
      SetFrameReady(false);
      std::vector<std::string> lines = running ? _frame.Reports() : _frame.Fatals();
      EXPECT_EQ(lines, (std::vector<std::string>{"Bad file format in p3d file 'streamed.p3d'."}));
      EXPECT_TRUE((running ? _frame.Fatals() : _frame.Reports()).empty());
      EXPECT_EQ(level->NVertex(), 0);
      EXPECT_EQ(level->NFaces(), 0);
      EXPECT_EQ(level->NSections(), 0);
      EXPECT_EQ(level->_namedSelections.Size(), 0);
      EXPECT_TRUE(level->_loadSource.IsNull());
      EXPECT_TRUE(level->CheckCounts());
      // The rest of the shape is untouched.
      ASSERT_NE(shape->Level(1), nullptr);
      EXPECT_EQ(shape->Level(1)->NFaces(), 150);
      bank.UnlockLevel(level);
      ref->Unlock();
      bank.RemoveLevelRef(ref->GetManaged());
    }
}

using StreamedLevelInBank = BankFixture;

TEST_F(StreamedLevelInBank, ALevelStreamsFromItsBankEntry)
{
  CaptureAppFrame frame;
  Ref<Shape> source(new Shape()), coarse(new Shape());
  ShapeBuilderFullLevel(*source);
  ShapeBuilderTriangles(*coarse, 150);
  std::string bytes;
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
    shape->AddLevel(source.GetRef(), 1);
    shape->AddLevel(coarse.GetRef(), 2);
    shape->FindSpecialLevels();
    QOStrStream out;
    ASSERT_TRUE(shape->SerializeBinarizedOut(out));
    bytes.assign(out.GetData(), out.GetLength());
  }
  // The entry lies after another one, so that its parts start inside the bank file.
  WriteBytes("addons/models.pbo", BankBytes::Build({{"other.txt", std::string(1000, 'x')}, {"model.p3d", bytes}}));
  ASSERT_STREQ(OpenBankWithPrefix("addons\\models", "models\\").Text(), "models\\");
  Ref<LODShapeWithShadow> shape = GShapeBank().New("models\\model.p3d", 0);
  ASSERT_TRUE(shape);
  ShapeRef *ref = shape->LevelRef(0);
  ASSERT_NE(ref->GetManaged(), nullptr);
  ref->Lock();
  ASSERT_NE(shape->Level(0), nullptr);
  GShapeBank().LockLevel(shape->Level(0));
  ExpectSameGeometry(*source, *shape->Level(0));
  GShapeBank().UnlockLevel(shape->Level(0));
  GShapeBank().RemoveLevelGeometry(shape->Level(0));
  ref->Unlock();
  GShapeBank().RemoveLevelRef(ref->GetManaged());
  EXPECT_TRUE(frame.Fatals().empty()) << testing::PrintToString(frame.Fatals());
}

TEST(StreamedGeometry, OnlyLevelsWithVerticesGetASource)
{
  CaptureAppFrame frame;
  Ref<QFBankPointer> part = GetFilePointer("missing.p3d", 0, 16);
  Shape empty;
  empty.SetLoadSource(part.GetRef(), part.GetRef(), nullptr, 48, true);
  EXPECT_TRUE(empty._loadSource.IsNull());
  GShapeBank().LockLevel(&empty);
  EXPECT_EQ(empty._loadSourceUses, 0);
  // Asked for its geometry, a level without a source says so and counts as ready.
  Shape box;
  ShapeFixtureBox(box, Vector3P(0, 0, 0), Vector3P(1, 1, 1));
  EXPECT_TRUE(box.RequestGeometry());
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Cannot request geometry - no source (8 vertices, 8 loaded)"}));
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Cannot request geometry"}));
  box.SetLoadSource(part.GetRef(), part.GetRef(), nullptr, 48, true);
  EXPECT_TRUE(box._loadSource.NotNull());
  // A source over parts already read: closing it keeps the data and makes the level resident.
  box.CloseLoadSource();
  EXPECT_TRUE(box._loadSource.IsNull());
  EXPECT_EQ(box.NVertex(), 8);
  EXPECT_TRUE(box.HasData());
}


TEST_F(StreamedLevel, SetSpecialMakesEveryLevelResidentWithTheFlags)
{
  Ref<LODShapeWithShadow> shape = GShapeBank().New("streamed.p3d", 0);
  ASSERT_TRUE(shape);
  ASSERT_TRUE(shape->_levelsManaged);
  shape->SetSpecial(0x40);
  EXPECT_FALSE(shape->_levelsManaged);
  EXPECT_EQ(shape->_special, 0x40);
  for (int32_t i = 0; i < shape->NLevels(); i++)
  {
    Shape *level = shape->Level(i);
    ASSERT_NE(level, nullptr) << i;
    EXPECT_EQ(shape->LevelRef(i)->GetManaged(), nullptr) << i;
    EXPECT_TRUE(level->_loadSource.IsNull()) << i;
    EXPECT_GT(level->NFaces(), 0) << i;
    EXPECT_EQ(level->Special(), 0x40) << i;
    for (int32_t s = 0; s < level->NSections(); s++)
      EXPECT_EQ(level->GetSection(s)._special, 0x40) << i;
  }
}

} // namespace StreamedLevelTestFile
