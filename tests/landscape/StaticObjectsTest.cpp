// Identifiers of static objects: the index from the plain ID and its steps past taken
// ones, full cells and cells beyond the identifier's range, and finding an object by its
// identifier in its cell or in the rings around it.
#include "landscape/Landscape.h"

#include "landscape/ObjectId.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace StaticObjectsTestFile
{

class StaticObjectsTest : public ::testing::Test
{
protected:
  void SetUp() override { _land.SetDimensions(16, 16, 16, 16, 50.0f); }
  // A static object of plain ID placed in cell (x, z) with a new identifier.
  Object *Place(int32_t plainId, int32_t x, int32_t z)
  {
    Ref<Object> object(new Object(_land.NewObjectId(plainId, x, z)));
    object->SetPlainId(plainId);
    object->SetKind(1);
    object->SetPosition(Vector3P((float(x) + 0.5f) * 50, 0, (float(z) + 0.5f) * 50));
    _land.AddObject(object.GetRef());
    return object.GetRef();
  }
  static std::string Text(int32_t id)
  {
    char text[64];
    ObjectIdText(id, text, int32_t(sizeof(text)));
    return text;
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(StaticObjectsTest, TheIndexIsThePlainIdsLowBitsSteppedBy211PastTakenOnes)
{
  Object *first = Place(5000, 3, 7);
  EXPECT_EQ(Text(first->GetObjectId()), "Obj-3,7:904");
  Object *second = Place(5000 + 2048, 3, 7); // the same low bits
  EXPECT_EQ(Text(second->GetObjectId()), "Obj-3,7:1115");
  Object *third = Place(904, 3, 7);
  EXPECT_EQ(StaticObjectIdIndex(third->GetObjectId()), (904 + 2 * 211) & 2047);
  // Another cell starts afresh; a non-static object does not take an index.
  EXPECT_EQ(Text(_land.NewObjectId(5000, 4, 7)), "Obj-4,7:904");
  Ref<Object> vehicle(new Object(15 + 1));
  vehicle->SetPosition(Vector3P(3 * 50 + 1, 0, 7 * 50 + 1));
  _land.AddObject(vehicle.GetRef());
  EXPECT_EQ(Text(vehicle->GetObjectId()), "Veh-15");
  EXPECT_EQ(_frame.Fatals().size(), 0u);
}

TEST_F(StaticObjectsTest, AFullCellAndACellBeyondTheRangeAreFatal)
{
  // 2,047 objects sharing their low bits take every index but one, quickly.
  auto start = std::chrono::steady_clock::now();
  for (int32_t i = 0; i < 2047; i++)
    Place(7 + 2048 * i, 2, 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(_frame.Fatals().size(), 0u);
  EXPECT_EQ(_land.NewObjectId(7, 2, 2), 0); // the last free index lies beyond the budget
  EXPECT_EQ(_land.NewObjectId(7, 1024, 0), 0);
  EXPECT_EQ(_frame.Fatals(), (std::vector<std::string>{
                                 "Too many objects in grid rectangle 2,2",
                                 "{error} LandGrid reference exceeded the range [1023, 1023], it is [1024, 0]"}));
}

TEST_F(StaticObjectsTest, AnObjectIsFoundInItsCellOrInTheRingsAroundIt)
{
  Object *home = Place(10, 5, 5);
  EXPECT_EQ(_land.GetObject(home->GetObjectId()), home);
  // An object whose identifier names cell (5, 5) but which stands two cells away.
  Ref<Object> moved(new Object(MakeStaticObjectId(5, 5, 99)));
  moved->SetPosition(Vector3P(7 * 50 + 1, 0, 4 * 50 + 1));
  _land.AddObject(moved.GetRef());
  EXPECT_EQ(_land.GetObject(moved->GetObjectId()), moved.GetRef());
  EXPECT_EQ(_land.GetObject(MakeStaticObjectId(5, 5, 98)), nullptr);
  EXPECT_EQ(_land.GetObject(MakeStaticObjectId(20, 5, 98)), nullptr); // beyond the grid
  EXPECT_EQ(_land.GetObject(16), nullptr);                           // not static
  EXPECT_EQ(_land.GetObject(0), nullptr);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Accessing static object outside landscape "
                                                       "(Obj-20,5:98 in 16,16)"});
}

} // namespace StaticObjectsTestFile
