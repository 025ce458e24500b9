// Level references: counted uses of permanent and bank-managed references, the bank's list
// of idle references, handlers told of arriving and leaving levels, the per-level work when
// a level arrives, and the read-ahead of model files.
#include "app/engine/EngineDummy.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "textures/TextBank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShapeRefTestFile
{

// A managed reference whose level is "loaded" by a flag; counts loads and unloads.
class TestManagedRef : public ShapeRefManaged
{
public:
  explicit TestManagedRef(Shape *level) : ShapeRefManaged(level) {}
  void Load() override { _loads++, _loaded = true; }
  void Unload() override { _unloads++, _loaded = false; }
  bool IsLoaded() const override { return _loaded; }
  bool Request(bool) override { return _loaded; }
  int32_t GetMemoryUsed() const override { return 100; }

  int32_t _loads = 0, _unloads = 0;
  bool _loaded = false;
};

// An engine that never lets a level go.
class ResidentEngine : public EngineDummy
{
public:
  bool KeepsLevelsResident() const override { return true; }
};

TEST(ShapeRef, LockAndUnlockCases)
{
  struct Case
  {
    const char *_name;
    bool _permanent;
    bool _residentEngine;
    const char *_ops; // L lock, U unlock
    bool _locked;
    bool _stored; // on the bank's list of idle references
    int32_t _lockCount;
    int32_t _loads;
    size_t _logs;
  } cases[] = {
      {"twice locked, once unlocked", false, false, "LLU", true, false, 1, 1, 0},
      {"last unlock lists it", false, false, "LLUU", false, true, 0, 1, 0},
      {"relocked from the list", false, false, "LULU", false, true, 0, 1, 0},
      {"unlock without use", false, false, "U", false, false, 0, 0, 1},
      {"one unlock too many", false, false, "LUU", false, true, 0, 1, 1},
      {"engine keeps all levels", false, true, "LLUUU", true, false, 0, 0, 0},
      {"permanent", true, false, "LLUUU", true, false, 0, 0, 0},
  };
  ShapeBank &bank = GShapeBank();
  for (const Case &c : cases)
  {
    CaptureAppFrame frame;
    Engine *previousEngine = GEngine;
    if (c._residentEngine)
      GEngine = new ResidentEngine();
    int64_t bytesBefore = bank.ShapeLevels().Total(2);
    Ref<Shape> level(new Shape());
    Ref<TestManagedRef> managed(c._permanent ? nullptr : new TestManagedRef(level.GetRef()));
    Ref<ShapeRef> ref(c._permanent ? static_cast<ShapeRef *>(new ShapeRefPermanent(level.GetRef())) : managed.GetRef());
    for (const char *op = c._ops; *op; op++)
      *op == 'L' ? ref->Lock() : ref->Unlock();
    EXPECT_EQ(ref->IsLocked(), c._locked) << c._name;
    EXPECT_EQ(frame.Logs().size(), c._logs) << c._name;
    if (managed)
    {
      EXPECT_EQ(ref->GetManaged(), managed.GetRef());
      EXPECT_EQ(managed->IsStored(), c._stored) << c._name;
      EXPECT_EQ(managed->LockCount(), c._lockCount) << c._name;
      EXPECT_EQ(managed->_loads, c._loads) << c._name;
      EXPECT_EQ(bank.ShapeLevels().Total(2) - bytesBefore, c._stored ? 100 : 0) << c._name;
    }
    else
      EXPECT_EQ(ref->GetManaged(), nullptr);
    // A reference that goes while listed takes its bytes out of the bank's totals.
    managed.Free();
    ref.Free();
    EXPECT_EQ(bank.ShapeLevels().Total(2), bytesBefore) << c._name;
    if (c._residentEngine)
    {
      delete GEngine;
      GEngine = previousEngine;
    }
  }
}

TEST(ShapeRef, BankUnloadsIdleReferencesOldestFirst)
{
  ShapeBank &bank = GShapeBank();
  while (bank.LevelsReleaseOne() > 0)
  {
  }
  Ref<TestManagedRef> first(new TestManagedRef(new Shape())), second(new TestManagedRef(new Shape()));
  first->Lock(), second->Lock();
  second->Unlock(), first->Unlock();
  EXPECT_EQ(bank.ShapeLevels().Total(2), 200);
  EXPECT_EQ(bank.LevelsReleaseOne(), 100);
  EXPECT_EQ(second->_unloads, 1);
  EXPECT_EQ(first->_unloads, 0);
  EXPECT_FALSE(second->IsStored());
  // The next use of an unloaded reference loads its level again.
  second->Lock();
  EXPECT_EQ(second->_loads, 2);
  EXPECT_EQ(bank.LevelsReleaseOne(), 100);
  EXPECT_EQ(bank.LevelsReleaseOne(), 0);
  EXPECT_EQ(bank.ShapeLevels().Total(2), 0);
  second->Unlock();
}

// Records every call it gets as text; may drop a reference to the shape on a call.
class RecordingHandler : public LODShapeLoadHandler
{
public:
  explicit RecordingHandler(std::vector<std::string> &calls) : _calls(calls) {}
  void ShapeLoaded(LODShape *) override { _calls.push_back("shape loaded"); }
  void ShapeUnloaded(LODShape *shape) override
  {
    _calls.push_back("shape unloaded " + std::to_string(shape->NLevels()));
  }
  void LevelLoaded(LODShape *, int32_t level) override { _calls.push_back("+" + std::to_string(level)); }
  void LevelUnloaded(LODShape *, int32_t level) override
  {
    _calls.push_back("-" + std::to_string(level));
    _drop.Free();
  }

  std::vector<std::string> &_calls;
  Ref<LODShape> _drop; // released on the first LevelUnloaded
};

TEST(ShapeRef, HandlersOfAThreeLevelShape)
{
  std::vector<std::string> calls;
  RecordingHandler handler(calls);
  Ref<LODShape> shape(new LODShape());
  for (float r : {1.0f, 2.0f, 3.0f})
    shape->AddLevel(new Shape(), r);
  LODShape *raw = shape.GetRef();
  raw->AddLoadHandler(&handler);
  raw->AddLoadHandler(&handler);
  // The handler holds the last reference and drops it during the first call: the shape
  // stays until every call is made.
  handler._drop = shape;
  shape.Free();
  raw->RemoveLoadHandler(&handler);
  EXPECT_EQ(calls, (std::vector<std::string>{"shape loaded", "+0", "+1", "+2", "-0", "-1", "-2",
                                             "shape unloaded 3"}));
}

TEST(ShapeRef, LevelArrival)
{
  CaptureAppFrame frame;
  CreateCoreMaterials();
  std::vector<std::string> calls;
  RecordingHandler handler(calls);
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("tank.p3d"));
  Ref<Texture> texture(new ShapeFixtureTexture(Color(1, 1, 1, 1), false));
  ShapeSection textured;
  textured._texture = texture;
  for (float r : {1.0f, 10000.0f})
  {
    Ref<Shape> level(new Shape());
    ShapeFixtureBuild(*level, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}, {textured});
    shape->AddLevel(level.GetRef(), r);
  }
  // The shadow volume is held by a managed reference: its use is given back afterwards.
  Ref<TestManagedRef> managed(new TestManagedRef(shape->Level(1)));
  managed->_loaded = true;
  shape->SetLevelRef(1, managed.GetRef());
  ParamFile config;
  ParseConfigText(config, "class CfgSkeletons { class man { skeletonInherit = \"\"; isDiscrete = 0;"
                          " skeletonBones[] = {\"pelvis\", \"\", \"spine\", \"pelvis\"}; }; };");
  shape->_skeletonSource = new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("man"));
  shape->AddLoadHandler(&handler);
  calls.clear();

  shape->OnLevelLoaded(0);
  shape->OnLevelLoaded(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"+0", "+1"}));
  EXPECT_EQ(shape->Level(0)->GetSection(0)._texture, texture);
  const ShapeSection &shadow = shape->Level(1)->GetSection(0);
  EXPECT_EQ(shadow._texture.GetRef(), nullptr);
  EXPECT_EQ(shadow.GetMaterial(), GetCoreMaterial(0));
  EXPECT_NE(shadow.GetMaterial(), nullptr);
  EXPECT_FALSE(shape->Level(1)->_vertexFormatValid);
  EXPECT_FALSE(shape->Level(1)->_simpleLevel);
  EXPECT_TRUE(shape->Level(0)->_simpleLevel);
  EXPECT_EQ(managed->LockCount(), 0);
  EXPECT_TRUE(managed->IsStored());
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Obsolete skeletonSource man for tank.p3d",
                                                    "Obsolete skeletonSource man for tank.p3d"}));
  shape->RemoveLoadHandler(&handler);
  shape.Free();
  managed.Free();
  ReleaseCoreData();
}

TEST(ShapeRef, PreloadOfAMissingFile)
{
  CaptureAppFrame frame;
  EXPECT_TRUE(LODShape::Preload(0, "data\\no_such_model.p3d"));
  // A name that is not a safe content path is a missing file.
  EXPECT_TRUE(LODShape::Preload(0, "..\\outside.p3d"));
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"LODShape::Preload: shape 'data\\no_such_model.p3d' not found",
                                                       "LODShape::Preload: shape '..\\outside.p3d' not found"}));
}

} // namespace ShapeRefTestFile
