// Multi-level shapes: defaults, special levels and the searches by resolution, level
// names, the level limit, centring, the tree crown, load handlers at destruction, and the
// shape bank's name table and geometry list.
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LODShapeTestFile
{

Ref<LODShape> MakeShape(std::initializer_list<float> resolutions)
{
  Ref<LODShape> shape(new LODShape());
  for (float r : resolutions)
    shape->AddLevel(new Shape(), r);
  shape->FindSpecialLevels();
  return shape;
}

TEST(LODShape, Defaults)
{
  Ref<LODShape> shape(new LODShape());
  EXPECT_EQ(shape->NLevels(), 0);
  EXPECT_EQ(shape->_mapType, 22);
  EXPECT_TRUE(shape->_autoCenter);
  EXPECT_TRUE(shape->_preferShadowVolume);
  EXPECT_EQ(shape->_invMass, 1e10f);
  EXPECT_EQ(shape->_viewDensity, -100);
  EXPECT_EQ(shape->_shadowOffset, 3.4028235e38f);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
    {
      EXPECT_EQ(shape->_inertia.Get(r, c), r == c ? 1 : 0);
      EXPECT_EQ(shape->_invInertia.Get(r, c), r == c ? 1 : 0);
    }
  ASSERT_NE(shape->_geomComponents, nullptr);
  EXPECT_EQ(shape->_geomComponents->Size(), 0);
  EXPECT_NE(shape->_viewComponents, nullptr);
  EXPECT_NE(shape->_fireComponents, nullptr);
  EXPECT_EQ(shape->_viewPilotComponents, nullptr);
  EXPECT_EQ(shape->_viewGunnerComponents, nullptr);
  EXPECT_EQ(shape->_viewCargoComponents, nullptr);
  EXPECT_EQ(shape->_geometryLevel, -1);
  EXPECT_EQ(shape->_engineProperty[0], -1);
  EXPECT_TRUE(shape->GetName().IsEmpty());
}

TEST(LODShape, FindSpecialLevels)
{
  struct Case
  {
    const char *_what;
    std::vector<float> _resolutions;
    int32_t _nGraphical;
    int8_t LODShape::*_field;
    int32_t _expected;
  } cases[] = {
      {"geometry inside its tolerance", {1, 1e13f * 1.0009f}, 1, &LODShape::_geometryLevel, 1},
      {"geometry outside it", {1, 1e13f * 1.002f}, 1, &LODShape::_geometryLevel, -1},
      {"900 is visual", {1, 900, 1e15f}, 2, &LODShape::_memoryLevel, 2},
      {"later view geometry wins", {1, 6e15f, 6e15f}, 1, &LODShape::_viewGeometryLevel, 2},
      {"shadow run takes the first", {1, 10000, 10010, 1e13f}, 1, &LODShape::_shadowVolumeLevel, 1},
      {"shadow run counts", {1, 10000, 10010, 1e13f}, 1, &LODShape::_shadowVolumeCount, 2},
      {"10999.5 lies in no run", {1, 10999.5f}, 1, &LODShape::_shadowVolumeLevel, -1},
      {"10999.5 not a buffer", {1, 10999.5f}, 1, &LODShape::_shadowBufferLevel, -1},
      {"shadow buffer", {1, 11000, 11010}, 1, &LODShape::_shadowBufferCount, 2},
      {"pilot view geometry", {1, 1.3e16f}, 1, &LODShape::_viewPilotGeometryLevel, 1},
      {"cargo view geometry", {1, 8e15f}, 1, &LODShape::_viewCargoGeometryLevel, 1},
      {"wreck", {1, 2.1e16f}, 1, &LODShape::_wreckLevel, 1},
      {"visual only", {1, 2, 3}, 3, &LODShape::_geometryLevel, -1},
  };
  for (const Case &c : cases)
  {
    Ref<LODShape> shape(new LODShape());
    for (float r : c._resolutions)
      shape->AddLevel(new Shape(), r);
    shape->FindSpecialLevels();
    EXPECT_EQ(shape.GetRef()->*(c._field), c._expected) << c._what;
    EXPECT_EQ(shape->_nGraphical, c._nGraphical) << c._what;
  }
}

TEST(LODShape, SearchesByResolution)
{
  Ref<LODShape> shape = MakeShape({1, 5, 20, 1000, 1.3e15f, 1e13f});
  struct Case
  {
    float _r;
    int32_t _level;
    int32_t _byResolution;
  } cases[] = {
      {0.5f, 0, -1},      // below the second level: level 0
      {7, 1, -1},         // the largest resolution not above
      {899, 2, -1},
      {900, 3, -1},       // a special request: nearest
      {1000, 3, 3},
      {1e15f, 4, -1},     // nearest is 1.3e15, outside 1 %
      {1.3e15f, 4, 4},
      {1e13f, 5, 5},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(shape->FindLevel(c._r, false), c._level) << c._r;
    EXPECT_EQ(shape->FindLevelByResolution(c._r), c._byResolution) << c._r;
  }
  EXPECT_EQ(MakeShape({})->FindLevel(1e13f, false), -1);

  // Levels flagged 0x3000 are skipped downwards.
  shape->Level(2)->SetHints(0xfffff00u, 0x1000);
  EXPECT_EQ(shape->FindLevel(100, true), 1);
  EXPECT_EQ(shape->FindLevel(100, false), 2);

  int32_t count = 0;
  EXPECT_EQ(shape->FindLevelsInRange(5, 20, count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(shape->FindLevelsInRange(30, 40, count), -1);
  EXPECT_EQ(count, 0);

  EXPECT_FALSE(shape->IsViewLevel(LODShape::NoLevel));
  EXPECT_FALSE(shape->IsViewLevel(2));
  EXPECT_TRUE(shape->IsViewLevel(3));
  EXPECT_FALSE(shape->IsViewLevel(4));

  Ref<LODShape> shadows = MakeShape({1, 10000, 1.9e16f, 2e16f * 1.01f});
  EXPECT_TRUE(shadows->IsShadowVolumeLevel(1));
  EXPECT_TRUE(shadows->IsShadowVolumeLevel(2));
  EXPECT_FALSE(shadows->IsShadowVolumeLevel(3));
  EXPECT_FALSE(shadows->IsShadowVolumeLevel(0));
}

TEST(LODShape, ResolutionNames)
{
  struct Case
  {
    float _r;
    const char *_name;
    int32_t _class;
  } cases[] = {
      {1e13f * 1.0009f, "geometry", 3}, {1e13f * 1.002f, "1.002e+13", 0}, {2e16f, "2e+16", 2},
      {1000.5f, "VIEW_GUNNER", 0},      {1100, "VIEW_PILOT", 0},          {1200, "VIEW_CARGO", 0},
      {6e15f, "geometryView", 3},       {1.5e16f, "geometryViewGunner", 3}, {2.1e16f, "wreck", 0},
      {10500, "10500", 2},              {11500, "11500", 1},              {900, "900", 0},
      {1e15f, "memory", 3},             {4e15f, "paths", 3},
  };
  for (const Case &c : cases)
  {
    EXPECT_STREQ(ResolutionName(c._r).Text(), c._name) << c._r;
    EXPECT_EQ(ClassifyLevelResolution(c._r), c._class) << c._r;
  }
  Ref<LODShape> shape = MakeShape({1, 1e15f});
  EXPECT_STREQ(shape->LevelName(shape->Level(1)).Text(), "memory");
  Ref<Shape> stranger(new Shape());
  EXPECT_STREQ(shape->LevelName(stranger.GetRef()).Text(), "Error");
}

TEST(LODShape, LevelLimit)
{
  CaptureAppFrame frame;
  Ref<LODShape> shape(new LODShape());
  for (int32_t i = 0; i < LODShape::MaxLevels; i++)
    EXPECT_EQ(shape->AddLevel(new Shape(), float(i)), i);
  Ref<Shape> extra(new Shape());
  EXPECT_EQ(shape->AddLevel(extra.GetRef(), 99), -1);
  EXPECT_EQ(shape->NLevels(), 32);
  EXPECT_EQ(frame.Reports().size(), 1u);
  EXPECT_EQ(extra->GetLevelRef(), nullptr);
}

// A shape of one level: a box from (0, 0, 0) to (2, 4, 6).
Ref<LODShape> MakeBoxShape()
{
  Ref<LODShape> shape(new LODShape());
  Ref<Shape> level(new Shape());
  ShapeFixtureBuild(*level, {{0, 0, 0}, {2, 4, 6}}, {});
  level->CalculateMinMax();
  shape->AddLevel(level.GetRef(), 1);
  shape->FindSpecialLevels();
  return shape;
}

TEST(LODShape, Centring)
{
  Ref<LODShape> centred = MakeBoxShape();
  centred->CalculateMinMax(false);
  EXPECT_EQ(centred->_boundingCenter.y, 2);
  EXPECT_EQ(centred->_minMax[0].x, -1);
  EXPECT_EQ(centred->_minMax[1].z, 3);
  EXPECT_EQ(centred->Level(0)->Pos(1).z, 3);
  EXPECT_FLOAT_EQ(centred->_boundingSphere, std::sqrt(14.0f));
  // Centred again: nothing moves.
  centred->CalculateMinMax(true);
  EXPECT_EQ(centred->_boundingCenter.y, 2);
  EXPECT_EQ(centred->Level(0)->Pos(0).x, -1);

  // Without autocenter the model goes back to where its file placed it.
  centred->_autoCenter = false;
  centred->CalculateMinMax(false);
  EXPECT_EQ(centred->_boundingCenter.x, 0);
  EXPECT_EQ(centred->Level(0)->Pos(0).x, 0);

  Ref<LODShape> locked = MakeBoxShape();
  locked->_lockAutoCenter = true;
  locked->CalculateMinMax(false);
  EXPECT_EQ(locked->_boundingCenter.x, 0);
  EXPECT_EQ(locked->Level(0)->Pos(1).y, 4);
  EXPECT_FLOAT_EQ(locked->_boundingSphere, std::sqrt(56.0f));

  // A level on the surface with special bit 2 keeps its height.
  Ref<LODShape> grounded = MakeBoxShape();
  grounded->Level(0)->SetHints(0xfffff00u, 0x100);
  grounded->Level(0)->SetSpecial(2);
  grounded->CalculateMinMax(false);
  EXPECT_EQ(grounded->_boundingCenter.y, 0);
  EXPECT_EQ(grounded->_boundingCenter.x, 1);
  EXPECT_EQ(grounded->Level(0)->Pos(1).y, 4);
}

TEST(LODShape, TreeCrown)
{
  CaptureAppFrame frame;
  Ref<LODShape> shape = MakeBoxShape();
  shape->CalculateMinMax(false);
  float box[6] = {9, 9, 9, 9, 9, 9};
  shape->GetTreeCrown(box);
  EXPECT_EQ(box[0], -1);
  EXPECT_EQ(box[4], 2);
  float again[6] = {};
  shape->GetTreeCrown(again);
  EXPECT_EQ(again[5], 3);
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Tree crown?"}));
}

// Records every call it gets as text.
class LODShapeTestHandler : public LODShapeLoadHandler
{
public:
  LODShapeTestHandler(std::vector<std::string> &calls, const char *name) : _calls(calls), _name(name) {}
  void ShapeLoaded(LODShape *) override { _calls.push_back(_name + " shape loaded"); }
  void ShapeUnloaded(LODShape *) override { _calls.push_back(_name + " shape unloaded"); }
  void LevelLoaded(LODShape *, int32_t level) override { _calls.push_back(_name + " +" + std::to_string(level)); }
  void LevelUnloaded(LODShape *, int32_t level) override { _calls.push_back(_name + " -" + std::to_string(level)); }

private:
  std::vector<std::string> &_calls;
  std::string _name;
};

TEST(LODShape, LoadHandlers)
{
  CaptureAppFrame frame;
  std::vector<std::string> calls;
  LODShapeTestHandler a(calls, "a"), b(calls, "b"), never(calls, "never");
  {
    Ref<LODShape> shape = MakeShape({1, 2, 3});
    shape->AddLoadHandler(&a);
    shape->AddLoadHandler(&a); // once only
    shape->AddLoadHandler(&b);
    EXPECT_TRUE(shape->HasLoadHandler(&b));
    shape->RemoveLoadHandler(&never);
    EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Handler not present"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a shape loaded", "a +0", "a +1", "a +2", "b shape loaded", "b +0",
                                               "b +1", "b +2"}));
    calls.clear();
  }
  // Destruction tells each handler every level, then the shape, one handler after the other.
  EXPECT_EQ(calls, (std::vector<std::string>{"a -0", "a -1", "a -2", "a shape unloaded", "b -0", "b -1", "b -2",
                                             "b shape unloaded"}));
  calls.clear();

  // Removing a handler tells it the same, and the shape no longer calls it.
  Ref<LODShape> shape = MakeShape({1});
  shape->AddLoadHandler(&a);
  calls.clear();
  shape->RemoveLoadHandler(&a);
  EXPECT_FALSE(shape->HasLoadHandler(&a));
  shape.Free();
  EXPECT_EQ(calls, (std::vector<std::string>{"a -0", "a shape unloaded"}));
}

TEST(LODShape, BankTableAndCopies)
{
  ShapeBank &bank = GShapeBank();
  bank.ShutDown();
  int32_t before = bank.Count();
  LODShapeWithShadow *named = new LODShapeWithShadow("Data\\Tank.P3D", false);
  Ref<LODShapeWithShadow> hold(named);
  EXPECT_STREQ(named->GetName().Text(), "data\\tank.p3d");
  named->AddLevel(new Shape(), 1);
  named->FindSpecialLevels();
  bank.AddShape(named);
  EXPECT_EQ(bank.Count(), before + 1);
  EXPECT_EQ(bank.New("data\\TANK.p3d", 0).GetRef(), named);
  EXPECT_EQ(bank.New("data\\tank.p3d", 1).GetRef(), nullptr); // other load flags
  EXPECT_EQ(bank.New("missing.p3d", 0).GetRef(), nullptr);

  {
    // A copy has no name: releasing it leaves the table alone.
    Ref<LODShapeWithShadow> copy(new LODShapeWithShadow(*named));
    EXPECT_TRUE(copy->GetName().IsEmpty());
    EXPECT_EQ(copy->NLevels(), 1);
    EXPECT_NE(copy->Level(0), named->Level(0));
  }
  EXPECT_EQ(bank.Count(), before + 1);
  // Released, the named shape stays in the table as an idle model of the bank.
  LLink<LODShapeWithShadow> watch(named);
  hold.Free();
  EXPECT_EQ(watch.GetLink(), named);
  EXPECT_TRUE(FrameAgedList::IsListed(named));
  EXPECT_EQ(bank.Count(), before + 1);
  // Taken out of the table by any string of its text, it goes at once.
  EXPECT_TRUE(bank.Remove(RefString("data\\tank.p3d"), 0));
  EXPECT_EQ(watch.GetLink(), nullptr);
  EXPECT_EQ(bank.Count(), before);
  EXPECT_FALSE(bank.Remove(RefString("data\\tank.p3d"), 0));
  if (before == 0)
    EXPECT_EQ(bank.BucketCount(), 15);
}

TEST(LODShape, BankTableEntryOfAShapeGone)
{
  CaptureAppFrame frame;
  ShapeBank &bank = GShapeBank();
  bank.ShutDown();
  int32_t before = bank.Count();
  RefString name("gone.p3d");
  {
    // Renaming a banked shape does not change its key.
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow("gone.p3d", false));
    bank.AddShape(shape.GetRef());
    shape->SetName(RefString("renamed.p3d"));
  }
  // Idle, then destroyed by its group: the entry reads empty until a walk passes it.
  ShapeBankCleanUnused();
  EXPECT_EQ(bank.Count(), before + 1);
  EXPECT_FALSE(bank.Remove(name, 0));
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Null shape in the hash table"}));
  EXPECT_EQ(bank.Count(), before);
  // Gone for good: the next walk logs nothing.
  EXPECT_FALSE(bank.Remove(name, 0));
  EXPECT_EQ(frame.Logs().size(), 1u);
}

TEST(LODShape, BankGeometryList)
{
  ShapeBank &bank = GShapeBank();
  int64_t before = bank.Geometries().Total(2);
  Ref<Shape> streamed(new Shape());
  ShapeFixtureBuild(*streamed, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  streamed->_loadSource = new ShapeLoadSourceQFStreamB(nullptr, nullptr, nullptr, 48, true);
  bank.LockLevel(streamed.GetRef());
  bank.LockLevel(streamed.GetRef());
  bank.UnlockLevel(streamed.GetRef());
  EXPECT_FALSE(streamed->IsStored()); // still used
  EXPECT_TRUE(streamed->IsGeometryUsable());
  bank.UnlockLevel(streamed.GetRef());
  EXPECT_TRUE(streamed->IsStored());
  EXPECT_FALSE(streamed->IsGeometryUsable());
  EXPECT_EQ(bank.Geometries().Total(2) - before, 8 + 3 * 32);
  bank.LockLevel(streamed.GetRef()); // taken off the list again
  EXPECT_FALSE(streamed->IsStored());
  EXPECT_EQ(bank.Geometries().Total(2), before);
  bank.UnlockLevel(streamed.GetRef());
  bank.RemoveLevelGeometry(streamed.GetRef());
  EXPECT_FALSE(streamed->IsStored());
  EXPECT_EQ(bank.Geometries().Total(2), before);

  // A level destroyed while it waits on the list takes its bytes out of the totals.
  bank.LockLevel(streamed.GetRef());
  bank.UnlockLevel(streamed.GetRef());
  EXPECT_GT(bank.Geometries().Total(2), before);
  streamed.Free();
  EXPECT_EQ(bank.Geometries().Total(2), before);

  // A resident level is never counted.
  Ref<Shape> resident(new Shape());
  bank.LockLevel(resident.GetRef());
  EXPECT_EQ(resident->_loadSourceUses, 0);
}

} // namespace LODShapeTestFile
