// The keyframe code's view of a model: a level is held for as long as it is posed (a slot
// without a level keeps no use), normals follow the pose on graphical levels up to 1500 and
// never on geometry levels, and the model answers for its skeleton and name.
#include "animation/Skeleton.h"
#include "shapes/LODShape.h"
#include "shapes/LODShapeSkinModel.h"
#include "shapes/ShapeRef.h"

#include <gtest/gtest.h>

namespace LODShapeSkinModelTestFile
{

// A level reference that counts its uses.
class CountingRef : public ShapeRef
{
public:
  explicit CountingRef(Shape *level) : ShapeRef(level) {}
  void Lock() override { _uses++; }
  void Unlock() override { _uses--; }
  bool IsLocked() const override { return _uses > 0; }
  bool IsLoaded() const override { return true; }
  bool Request(bool) override { return true; }
  int32_t _uses = 0;
};

TEST(LODShapeSkinModel, HoldsALevelWhilePosedAndAnswersForTheModel)
{
  Ref<LODShapeWithShadow> shape = new LODShapeWithShadow("Data\\Man.p3d", false);
  const float resolutions[] = {1, 1200, 1600, 1e13f, 7e15f, 6e15f, 1e15f, 5};
  for (float resolution : resolutions)
    shape->AddLevel(new Shape(), resolution);
  shape->FindSpecialLevels();
  Ref<CountingRef> posed = new CountingRef(shape->Level(0)), empty = new CountingRef(nullptr);
  shape->SetLevelRef(0, posed.GetRef());
  shape->SetLevelRef(7, empty.GetRef());

  LODShapeSkinModel model(*shape);
  EXPECT_EQ(model.SkinLevelAt(0), static_cast<ISkinLevel *>(shape->Level(0)));
  EXPECT_EQ(posed->_uses, 1);
  model.SkinLevelDone(0);
  EXPECT_EQ(posed->_uses, 0);
  EXPECT_EQ(model.SkinLevelAt(7), nullptr);
  EXPECT_EQ(empty->_uses, 0);
  EXPECT_EQ(model.SkinLevelAt(8), nullptr);
  EXPECT_EQ(model.SkinLevelAt(-1), nullptr);

  // Visual levels (an inside view too) up to 1500; not above, nor the geometry, fire- and
  // view-geometry or memory levels, nor a level the model lacks.
  const bool follows[] = {true, true, false, false, false, false, false};
  for (int32_t level = 0; level < 7; level++)
    EXPECT_EQ(model.SkinNormalsFollow(level), follows[level]) << resolutions[level];
  EXPECT_FALSE(model.SkinNormalsFollow(8));

  EXPECT_STREQ(model.SkinModelName(), "data\\man.p3d");
  EXPECT_FALSE(model.SkinHasSkeleton());
  shape->_skeletonSource = new SkeletonSource(InternedString("man"));
  EXPECT_TRUE(model.SkinHasSkeleton());
}

} // namespace LODShapeSkinModelTestFile
