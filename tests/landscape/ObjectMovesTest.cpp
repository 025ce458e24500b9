// Objects moved between cell lists and taken out of the grid: static objects keep their
// encoded cell unless re-created, lost objects are found by the search ladder, and random
// moves and removals never lose an object (checked against a model of where each one is).
#include "landscape/Landscape.h"

#include "core/Random.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ObjectMovesTestDetail
{
// 32 x 32 cells of 50 m.
class ObjectMovesTest : public ::testing::Test
{
protected:
  // A static object of plain ID at (x, z) metres, in the cell under it.
  Ref<Object> Static(int32_t plainId, float x, float z)
  {
    const float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, z};
    return _land.CreateStaticObject(plainId, RefString(), 0, transform, _land.LandCellClamped(x),
                                    _land.LandCellClamped(z), false);
  }
  // A dynamic object at (x, z) metres, added to the cell under it.
  Ref<Object> Dynamic(int32_t plainId, float x, float z)
  {
    Ref<Object> object(new Object(plainId + 1));
    object->SetPlainId(plainId);
    object->SetPosition(Vector3P(x, 0, z));
    _land.AddObject(object.GetRef());
    return object;
  }
  // Whether the list of cell (x, z) holds object.
  bool Holds(int32_t x, int32_t z, const Object *object) const
  {
    const ObjectList &list = _land.GetObjects(x, z);
    for (int32_t i = 0; i < list.Size(); i++)
      if (list[i].GetRef() == object)
        return true;
    return false;
  }

  CaptureAppFrame _frame;
  World _world{nullptr};
  Landscape _land{nullptr, &_world};
  // Links to static objects find them through the global landscape.
  struct Global
  {
    Landscape *_previous;
    explicit Global(Landscape *land) : _previous(GLandscape) { GLandscape = land; }
    ~Global() { GLandscape = _previous; }
  } _global{&_land};
};

GameValue SelectionOf(World &world)
{
  GameValue value;
  world.GetMissionNamespace()->VarGet("jnq_zelkomat_selection", value);
  return value;
}
} // namespace ObjectMovesTestDetail

using ObjectMovesTestDetail::ObjectMovesTest;

TEST_F(ObjectMovesTest, RemovalFreesTheLastObjectsUnlockedListOnly)
{
  Ref<Object> a = Dynamic(1, 120, 120); // cell (2, 2)
  Ref<Object> b = Dynamic(2, 320, 120); // cell (6, 2)
  _land.PeekCellList(6, 2)->_lockCount = 1; // held by a reader
  _land.RemoveObject(a.GetRef());
  _land.RemoveObject(b.GetRef());
  EXPECT_EQ(_land.PeekCellList(2, 2), nullptr);
  ASSERT_NE(_land.PeekCellList(6, 2), nullptr);
  EXPECT_EQ(_land.PeekCellList(6, 2)->Size(), 0);
  // A static object found away from its encoded cell is removed by position, logged once.
  Ref<Object> s = Static(7, 420, 420); // cell (8, 8)
  _land.PeekCellList(8, 8)->Remove(0);
  s->SetPosition(Vector3P(620, 0, 620)); // cell (12, 12)
  _land.AddObject(s.GetRef());
  // An object in no list changes nothing.
  Ref<Object> stray(new Object(50));
  _land.RemoveObject(stray.GetRef());
  _land.RemoveObject(s.GetRef());
  EXPECT_EQ(_land.CountObjects(), 0);
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"ObjId object was moved"});
}

TEST_F(ObjectMovesTest, EachMoveLeavesTheObjectInTheExpectedCell)
{
  Ref<Object> s = Static(3, 120, 120); // cell (2, 2)
  int32_t staticId = s->GetObjectId();
  // A static object moved 500 m by position stays in the cell its identifier encodes.
  _land.MoveObjectTo(s.GetRef(), Vector3P(620, 5, 620));
  EXPECT_TRUE(Holds(2, 2, s.GetRef()));
  EXPECT_FLOAT_EQ(s->WorldPosition().x, 620);
  // Re-creating it in another cell gives a new object of the same plain ID there.
  _land.MoveObjectRecreating(s.GetRef(), Matrix4P(M3Identity, Vector3P(910, 0, 910))); // cell (18, 18)
  EXPECT_EQ(_land.PeekCellList(2, 2), nullptr);
  ASSERT_EQ(_land.GetObjects(18, 18).Size(), 1);
  Object *recreated = _land.GetObjects(18, 18)[0].GetRef();
  EXPECT_NE(recreated->GetObjectId(), staticId);
  EXPECT_EQ(StaticObjectIdX(recreated->GetObjectId()), 18);
  EXPECT_EQ(recreated->GetPlainId(), 3);
  EXPECT_EQ(_land.GetObject(recreated->GetObjectId()), recreated);
  // Within its encoded cell the re-creating move only sets the transform.
  _land.MoveObjectKeepOrientation(recreated, Vector3P(920, 0, 905));
  EXPECT_EQ(_land.GetObjects(18, 18)[0].GetRef(), recreated);
  EXPECT_FLOAT_EQ(recreated->WorldPosition().x, 920);

  // A dynamic object outside the grid is looked for in the nearest edge cell.
  Ref<Object> d = Dynamic(4, -100, -100); // cell (0, 0)
  d->SetPosition(Vector3P(-300, 0, -300));
  _land.MoveObjectTo(d.GetRef(), Vector3P(320, 0, 320));
  EXPECT_TRUE(Holds(6, 6, d.GetRef()));
  EXPECT_EQ(_land.PeekCellList(0, 0), nullptr);
  // Within its cell nothing changes list.
  _land.MoveObjectTo(d.GetRef(), Vector3P(330, 0, 340));
  EXPECT_TRUE(Holds(6, 6, d.GetRef()));
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(ObjectMovesTest, AnObjectFoundInANeighbourCellIsReportedOnce)
{
  Ref<Object> d = Dynamic(5, 260, 260); // cell (5, 5)
  d->SetPosition(Vector3P(210, 0, 260)); // moved without the landscape being told: cell (4, 5)
  _land.MoveObject(d.GetRef(), Matrix4P(M3Identity, Vector3P(1010, 0, 260))); // cell (20, 5)
  EXPECT_TRUE(Holds(20, 5, d.GetRef()));
  EXPECT_EQ(_land.PeekCellList(5, 5), nullptr);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"  found in (5,5)."});
  // An object in no list still enters its new cell.
  Ref<Object> loose(new Object(100));
  loose->SetPosition(Vector3P(10, 0, 10));
  _land.MoveObject(loose.GetRef(), Matrix4P(M3Identity, Vector3P(510, 0, 10)));
  EXPECT_TRUE(Holds(10, 0, loose.GetRef()));
  // A move into a neighbour cell whose list the search would also visit keeps the object.
  _land.MoveObject(loose.GetRef(), Matrix4P(M3Identity, Vector3P(560, 0, 10)));
  EXPECT_TRUE(Holds(11, 0, loose.GetRef()));
  EXPECT_FALSE(Holds(10, 0, loose.GetRef()));
  EXPECT_EQ(_frame.Reports().size(), 1u);
}

TEST_F(ObjectMovesTest, TheEditorsSelectionIsPublishedAndClearedByADelete)
{
  using ObjectMovesTestDetail::SelectionOf;
  Ref<Object> s = Static(9, 120, 120);
  AutoArray<int32_t> selection;
  selection.Add(s->GetObjectId());
  selection.Add(MakeStaticObjectId(3, 3, 5)); // no such object: skipped
  _land.PublishEditorSelection(selection);
  EXPECT_EQ(SelectionOf(_world).GetArray().Size(), 1);
  _land.PublishEditorSelection(AutoArray<int32_t>());
  EXPECT_EQ(SelectionOf(_world).GetArray().Size(), 0);
  _land.PublishEditorSelection(selection);
  _land.DeleteObjectById(9, Vector3P(120, 0, 120));
  EXPECT_EQ(SelectionOf(_world).GetArray().Size(), 0);
  EXPECT_EQ(_land.CountObjects(), 0);
}

TEST_F(ObjectMovesTest, RandomMovesAndRemovalsNeverLoseAnObject)
{
  // The model: the cell each object must be in.
  struct Placed
  {
    Ref<Object> _object;
    int32_t _x, _z;
  };
  std::vector<Placed> placed;
  RandomGenerator random(4711, 815);
  auto coordinate = [&]() { return random.RandomValue() * 1800.0f - 100.0f; }; // a little outside too
  int32_t nextId = 0;
  auto addOne = [&]()
  {
    float x = coordinate(), z = coordinate();
    bool isStatic = random.RandomValue() < 0.3f;
    Ref<Object> object = isStatic ? Static(nextId, x, z) : Dynamic(nextId, x, z);
    nextId++;
    placed.push_back({object, _land.LandCellClamped(x), _land.LandCellClamped(z)});
  };
  for (int32_t i = 0; i < 200; i++)
    addOne();
  for (int32_t step = 0; step < 10000; step++)
  {
    size_t which = size_t(random.RandomValue() * float(placed.size())) % placed.size();
    Placed &p = placed[which];
    float x = coordinate(), z = coordinate();
    float choice = random.RandomValue();
    bool isStatic = p._object->GetObjectId() < 0;
    if (choice < 0.1f)
    {
      _land.RemoveObject(p._object.GetRef());
      placed.erase(placed.begin() + std::ptrdiff_t(which));
      addOne();
    }
    else if (choice < 0.55f)
    {
      _land.MoveObjectTo(p._object.GetRef(), Vector3P(x, 0, z));
      if (!isStatic)
        p._x = _land.LandCellClamped(x), p._z = _land.LandCellClamped(z);
    }
    else if (choice < 0.9f || isStatic)
    {
      _land.MoveObject(p._object.GetRef(), Matrix4P(M3Identity, Vector3P(x, 0, z)));
      if (!isStatic)
        p._x = _land.LandCellClamped(x), p._z = _land.LandCellClamped(z);
    }
    else
    {
      // A dynamic object moved without the landscape being told, then moved properly.
      // (Told nothing and left in the same cell, the landscape cannot know: not drawn.)
      Vector3P lost(coordinate(), 0, coordinate());
      if (_land.LandCellClamped(lost.x) != _land.LandCellClamped(x) ||
          _land.LandCellClamped(lost.z) != _land.LandCellClamped(z))
        p._object->SetPosition(lost);
      _land.MoveObject(p._object.GetRef(), Matrix4P(M3Identity, Vector3P(x, 0, z)));
      p._x = _land.LandCellClamped(x), p._z = _land.LandCellClamped(z);
    }
    if (step % 500 != 499)
      continue;
    ASSERT_EQ(_land.CountObjects(), int32_t(placed.size())) << step;
    for (const Placed &q : placed)
      ASSERT_TRUE(Holds(q._x, q._z, q._object.GetRef())) << step << " plain " << q._object->GetPlainId();
  }
  EXPECT_TRUE(_frame.Logs().empty());
}
