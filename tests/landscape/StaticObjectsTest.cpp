// Identifiers of static objects: the index from the plain ID and its steps past taken
// ones, full cells and cells beyond the identifier's range, and finding an object by its
// identifier in its cell or in the rings around it.
#include "landscape/Landscape.h"

#include "config/ParamClass.h"
#include "config/archive/ParamArchive.h"
#include "landscape/ObjectId.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>
#include <string>

namespace StaticObjectsTestFile
{

// A static object whose state changed: it asks to be saved and keeps one value.
class StaticObjectsChanged : public Object
{
public:
  explicit StaticObjectsChanged(int32_t id) : Object(id) {}
  bool NeedsSaving() const override { return true; }
  int32_t Serialize(ParamArchive &archive) override
  {
    _passes.push_back(archive.GetPass());
    return archive.SerializeInt("damage", _damage, 1);
  }
  int32_t _damage = 0;
  std::vector<int32_t> _passes;
};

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

TEST_F(StaticObjectsTest, SharedPlainIdsAreRenumberedAndAForestGivesItsIdUp)
{
  Ref<LODShape> forest(new LODShape());
  forest->SetClassName(RefString("forest"));
  Object *a = Place(40, 1, 1);
  Object *b = Place(40, 2, 1);
  Object *woods = Place(41, 1, 2);
  woods->SetShape(forest.GetRef());
  Object *c = Place(41, 3, 2);
  Object *d = Place(42, 3, 3);
  // The walk runs row by row (z outer): a before b, woods before c.
  _land.CheckDoubleIds(); // lastObjectID starts at -1 in an empty landscape
  EXPECT_EQ(a->GetPlainId(), 40);
  EXPECT_EQ(b->GetPlainId(), 0);
  EXPECT_EQ(woods->GetPlainId(), 1);
  EXPECT_EQ(c->GetPlainId(), 41);
  EXPECT_EQ(d->GetPlainId(), 42);
  EXPECT_EQ(_land.GetLastObjectId(), 1);
  EXPECT_EQ(_frame.Reports(), (std::vector<std::string>{"Double id 40 detected (1x)", "Double id 41 detected (1x)"}));
  // The identifiers stay.
  EXPECT_EQ(_land.GetObject(b->GetObjectId()), b);
}

TEST_F(StaticObjectsTest, TheResetKeepsTheWorldsObjectsAndDropsWhatCameLater)
{
  Object *house = Place(10, 4, 4);
  Ref<Object> vehicle(new Object(101));
  vehicle->SetPlainId(100);
  vehicle->SetPosition(house->WorldPosition());
  _land.AddObject(vehicle.GetRef());
  Ref<Object> alone(new Object(201));
  alone->SetPlainId(200);
  alone->SetPosition(Vector3P(9 * 50 + 1, 0, 9 * 50 + 1));
  _land.AddObject(alone.GetRef());
  ASSERT_EQ(_land.GetObjects(4, 4).Size(), 2);
  _land.ResetObjects();
  ASSERT_EQ(_land.GetObjects(4, 4).Size(), 1);
  EXPECT_EQ(_land.GetObjects(4, 4)[0].GetRef(), house);
  EXPECT_EQ(_land.LockObjectList(9, 9, 0).GetList(), nullptr); // the emptied list is gone
  EXPECT_EQ(_land.GetLastObjectId(), _land.GetLastObjectIdAtLoad());
  EXPECT_EQ(house->GetPlainId(), 10);
}

TEST_F(StaticObjectsTest, TheArchiveKeepsTheCounterTheChangedObjectsAndTheRain)
{
  Ref<StaticObjectsChanged> broken(new StaticObjectsChanged(_land.NewObjectId(7, 2, 3)));
  broken->SetKind(1);
  broken->SetPosition(Vector3P(2 * 50 + 1, 0, 3 * 50 + 1));
  broken->_damage = 9;
  _land.AddObject(broken.GetRef());
  Place(8, 2, 3); // unchanged: not saved
  _land.SetLastObjectIdForTest(17);
  _land.SetRainDensity(0.5f);
  ParamClass saved("Root");
  {
    ParamArchive save(saved, true, 1);
    EXPECT_EQ(_land.Serialize(save), 0);
  }
  broken->_damage = 0;
  _land.SetLastObjectIdForTest(3);
  _land.SetRainDensity(0);
  ParamArchive load(saved, false, 1);
  EXPECT_EQ(_land.Serialize(load), 0);
  load.SetPass(2);
  EXPECT_EQ(_land.Serialize(load), 0);
  EXPECT_EQ(_land.GetLastObjectId(), 17);
  EXPECT_EQ(broken->_damage, 9);
  EXPECT_EQ(broken->_passes, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_FLOAT_EQ(_land.GetRainDensity(), 0.5f);
  // A saved game without "Objects": no error in the second pass.
  ParamClass empty("Root");
  ParamArchive bare(empty, false, 1);
  bare.SetPass(2);
  EXPECT_EQ(_land.Serialize(bare), 0);
}

} // namespace StaticObjectsTestFile
