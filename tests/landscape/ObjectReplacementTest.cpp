// Object replacement from "ReplaceObjects", the "Mount" locations at the peaks of the height
// grid, and the spacing of locations within their draw style.
#include "landscape/Landscape.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/ObjectId.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ObjectReplacementTestFile
{

class ObjectReplacementTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ParamFile config;
    ASSERT_EQ(ParseConfigText(config, R"(
      class CfgLocationTypes
      {
        class Mount { drawStyle = "mount"; };
        class Name { drawStyle = "name"; };
        class Hill { drawStyle = "mount"; importance = 5; };
        class Marker { drawStyle = "icon"; };
      };
      class CfgWorlds
      {
        class Isle
        {
          class ReplaceObjects
          {
            class Pair { replace = "old.p3d"; with[] = {"new1.p3d", "missing.p3d", "new2.p3d"}; };
            class Later { replace = "old.p3d"; with[] = {"other.p3d"}; };
            class Removal { replace = "gone.p3d"; with[] = {}; };
            class Centred { replace = "moved.p3d"; with[] = {"new1.p3d"}; center = 1; };
          };
        };
      };
    )"), 0);
    GetGameConfig().Update(config, true);
    for (const char *name : {"old.p3d", "new1.p3d", "new2.p3d", "other.p3d", "gone.p3d", "moved.p3d"})
    {
      Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(name, false));
      shape->_remarks = 2; // the shape flags of static objects
      GShapeBank().AddShape(shape.GetRef());
      _shapes.push_back(shape);
    }
    _shapes[0]->_boundingCenter = Vector3P(1, 0, 0);   // old
    _shapes[1]->_boundingCenter = Vector3P(0, 0, 2);   // new1
    _shapes[2]->_boundingCenter = Vector3P(0, 0.5f, 0); // new2
    _land.SetDimensions(8, 8, 8, 8, 10.0f);
    for (int32_t z = 0; z < 8; z++)
      for (int32_t x = 0; x < 8; x++)
        _land.SetVertexHeight(x, z, 1.0f);
  }
  void TearDown() override
  {
    for (const Ref<LODShapeWithShadow> &shape : _shapes)
      GShapeBank().Remove(shape->GetName(), 2);
    ClearLocationTypes();
    ClearGlobalConfigs();
  }
  // A static object of model turned a quarter about the vertical (x becomes -z).
  Object *Static(int32_t plainId, const char *model, float x, float z)
  {
    const float transform[12] = {0, 0, -1, 0, 1, 0, 1, 0, 0, x, 1, z};
    return _land
        .CreateStaticObject(plainId, RefString(model), 2, transform, _land.LandCellClamped(x), _land.LandCellClamped(z),
                            false)
        .GetRef();
  }
  Location *AddLocation(const char *type, float x, float z, float importance)
  {
    Ref<Location> location(new Location(FindLocationType(type).GetRef(), x, z, 0, 0, 0));
    location->_importance = importance;
    _land.GetLocations().Add(location.GetRef());
    return location.GetRef();
  }

  CaptureAppFrame _frame;
  std::vector<Ref<LODShapeWithShadow>> _shapes;
  Landscape _land{nullptr, nullptr};
};

TEST_F(ObjectReplacementTest, TheFirstRecordOfAModelReplacesItsObjects)
{
  Static(5, "old.p3d", 25, 25);
  Static(6, "gone.p3d", 55, 55);
  Static(7, "moved.p3d", 61, 19);
  _land.ReplaceObjects("Isle");

  // Two models for one, the failed one skipped: the first keeps the plain ID, the second
  // takes the next one; both keep the old orientation and model origin.
  const ObjectList &cell = _land.GetObjects(2, 2);
  ASSERT_EQ(cell.Size(), 2);
  const Matrix3P turned = cell[0]->GetFrame().Orientation();
  struct
  {
    const LODShape *_shape;
    int32_t _plainId;
    Vector3P _position;
  } expected[] = {
      // P - R c_old + R c_new with R turning x into -z: (25, 1, 25) + (0, 0, 1) + (2, 0, 0)
      {_shapes[1].GetRef(), 5, Vector3P(27, 1, 26)},
      {_shapes[2].GetRef(), 0, Vector3P(25, 1.5f, 26)},
  };
  for (int32_t i = 0; i < 2; i++)
  {
    Object *object = cell[i].GetRef();
    EXPECT_EQ(object->GetShape(), expected[i]._shape) << i;
    EXPECT_EQ(object->GetPlainId(), expected[i]._plainId) << i;
    EXPECT_EQ(object->GetKind(), 1);
    EXPECT_NEAR((object->WorldPosition() - expected[i]._position).Size(), 0, 1e-5f) << i;
    EXPECT_NEAR(turned.Direction().x, 1, 1e-6f);
    EXPECT_EQ(StaticObjectIdX(object->GetObjectId()), 2);
    EXPECT_EQ(StaticObjectIdZ(object->GetObjectId()), 2);
    EXPECT_EQ(_land.GetObject(object->GetObjectId()), object);
  }
  // An empty "with" removes the object and its cell's list.
  EXPECT_EQ(_land.PeekCellList(5, 5), nullptr);
  // Centred: unrotated at the cell centre on the ground, moved by the turned new centre;
  // entered in the cell its identifier encodes.
  const ObjectList &centred = _land.GetObjects(6, 1);
  ASSERT_EQ(centred.Size(), 1);
  EXPECT_NEAR((centred[0]->WorldPosition() - Vector3P(67, 1, 15)).Size(), 0, 1e-5f);
  EXPECT_NEAR(centred[0]->GetFrame().Orientation().Direction().z, 1, 1e-6f);
  // No record after the first applies to the same model.
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
      for (const Ref<Object> &object : _land.GetObjects(x, z))
        EXPECT_NE(object->GetShape(), _shapes[3].GetRef());
}

TEST_F(ObjectReplacementTest, MountsStandAtTheFirstSampleOfEachPeak)
{
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
      _land.SetVertexHeight(x, z, 3.0f);
  _land.FindMounts();
  EXPECT_TRUE(_land.GetLocations().IsEmpty()); // flat: every sample fails the strict test
  // A raised flat square of 2 x 2 samples; a peak at 0 and one on the outer ring never count.
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
      _land.SetVertexHeight(x, z, -1.0f);
  for (int32_t z = 3; z <= 4; z++)
    for (int32_t x = 2; x <= 3; x++)
      _land.SetVertexHeight(x, z, 12.0f);
  _land.SetVertexHeight(6, 1, 0.0f);
  _land.SetVertexHeight(0, 5, 20.0f);
  _land.FindMounts();
  ASSERT_EQ(_land.GetLocations().Count(), 1);
  const Location *mount = _land.GetLocations().GetItems()[0]._locations[0].GetRef();
  EXPECT_FLOAT_EQ(mount->_position.x, 20);
  EXPECT_FLOAT_EQ(mount->_position.z, 30);
  EXPECT_FLOAT_EQ(mount->_position.y, 12);
  EXPECT_FLOAT_EQ(mount->_importance, 12);
  EXPECT_FLOAT_EQ(mount->_spacing, 1.8446743e19f);
}

TEST_F(ObjectReplacementTest, WithoutAMountTypeNoMountIsAdded)
{
  ClearGlobalConfigs();
  ClearLocationTypes();
  _land.SetVertexHeight(3, 3, 50.0f);
  _land.FindMounts();
  EXPECT_TRUE(_land.GetLocations().IsEmpty());
  EXPECT_EQ(_frame.Reports().size(), 1u);
}

TEST_F(ObjectReplacementTest, SpacingIsTheDistanceToTheNearestMoreImportantOfTheSameStyle)
{
  Location *first = AddLocation("Name", 0, 0, 3);
  Location *second = AddLocation("Name", 30, 0, 2);
  Location *third = AddLocation("Name", 100, 0, 1);
  Location *hill = AddLocation("Hill", 10, 0, 0.5f);   // draw style "mount": its own list
  Location *marker = AddLocation("Marker", 1, 0, 0.1f);
  _land.UpdateLocationSpacing();
  EXPECT_FLOAT_EQ(first->_spacing, 1.8446743e19f);
  EXPECT_FLOAT_EQ(second->_spacing, 30);
  EXPECT_FLOAT_EQ(third->_spacing, 70);
  EXPECT_FLOAT_EQ(hill->_spacing, 1.8446743e19f);
  EXPECT_FLOAT_EQ(marker->_spacing, 1.8446743e19f);
  // Order: more important first; equal importance at the same rounded place compares 0.
  Location twin(FindLocationType("Name").GetRef(), 0.2f, -0.3f, 0, 0, 0);
  twin._importance = 3;
  EXPECT_EQ(CompareLocationsByImportance(first, second), -1);
  EXPECT_EQ(CompareLocationsByImportance(second, first), 1);
  EXPECT_EQ(CompareLocationsByImportance(first, &twin), 0);
}

} // namespace ObjectReplacementTestFile
