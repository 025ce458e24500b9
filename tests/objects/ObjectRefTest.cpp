#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"
#include "landscape/objects/ObjectListCache.h"
#include "objects/Object.h"
#include "shapes/TimeBudget.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/StreamedWorldBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// An object holding links to others, saved in the first pass and resolved in the second.
struct Holder : SerializeClass
{
  LLink<Object> target;
  LLink<Object> none;
  int32_t Serialize(ParamArchive &ar) override
  {
    if (int32_t r = ar.SerializeRef<Object>("target", target, 1))
      return r;
    return ar.SerializeRef<Object>("none", none, 1);
  }
};

} // namespace

TEST(ObjectLinks, AreResolvedInTheSecondPassOnly)
{
  Object a(11), b(12);
  Holder saved;
  saved.target = &b;
  ParamArchiveSave save(1);
  ASSERT_EQ(save.SerializeObject("Holder", saved, 1), 0);
  ParamArchiveLoad load(save);
  EXPECT_FALSE(load.HasEntry("none"));

  Holder loaded;
  loaded.none = &a;
  ASSERT_EQ(load.SerializeObject("Holder", loaded, 1), 0);
  EXPECT_EQ(loaded.target.GetLink(), nullptr); // pass 1 reads no links
  EXPECT_EQ(loaded.none.GetLink(), &a);
  load.SetPass(2);
  ASSERT_EQ(load.SerializeObject("Holder", loaded, 1), 0);
  EXPECT_EQ(loaded.target.GetLink(), &b);
  EXPECT_EQ(loaded.none.GetLink(), nullptr); // no class: the link becomes null

  // A link to an object that no longer exists resolves to null.
  Object *c = new Object(13);
  Holder toC;
  toC.target = c;
  ParamArchiveSave saveC(1);
  ASSERT_EQ(saveC.SerializeObject("Holder", toC, 1), 0);
  delete c;
  ParamArchiveLoad loadC(saveC);
  loadC.SetPass(2);
  Holder gone;
  gone.target = &a;
  ASSERT_EQ(loadC.SerializeObject("Holder", gone, 1), 0);
  EXPECT_EQ(gone.target.GetLink(), nullptr);
}

TEST(ObjectLinks, ObjectsLeavingInAnyOrderKeepTheOthersResolvable)
{
  // Links to the first and third object are saved; then objects leave the registry from the
  // middle and the end, and a copy (never registered) is destroyed.
  Object *objects[4] = {new Object(21), new Object(22), new Object(23), new Object(24)};
  Holder first, third;
  first.target = objects[0];
  third.target = objects[2];
  ParamArchiveSave saveFirst(1), saveThird(1);
  ASSERT_EQ(saveFirst.SerializeObject("Holder", first, 1), 0);
  ASSERT_EQ(saveThird.SerializeObject("Holder", third, 1), 0);
  {
    Object copy(*objects[2]);
  }
  delete objects[1];
  delete objects[3];
  for (auto [save, expected] : {std::pair{&saveFirst, objects[0]}, {&saveThird, objects[2]}})
  {
    ParamArchiveLoad load(*save);
    load.SetPass(2);
    Holder loaded;
    ASSERT_EQ(load.SerializeObject("Holder", loaded, 1), 0);
    EXPECT_EQ(loaded.target.GetLink(), expected);
  }
  delete objects[0];
  delete objects[2];
}

namespace ObjectRefTestFile
{

// Saves or loads one reference to an object under "target".
struct RefHolder : SerializeClass
{
  LLink<Object> target;
  int32_t Serialize(ParamArchive &ar) override { return ar.SerializeRef<Object>("target", target, 1); }
};

// The saved archive of a reference to object, loaded back in its second pass.
Object *SaveAndLoad(Object *object, bool *hasOid = nullptr)
{
  RefHolder saved;
  saved.target = object;
  ParamArchiveSave save(1);
  EXPECT_EQ(save.SerializeObject("Holder", saved, 1), 0);
  ParamArchiveLoad load(save);
  if (hasOid)
  {
    ParamArchive holder, target;
    *hasOid = load.OpenSubclass("Holder", holder) && holder.OpenSubclass("target", target) && target.HasEntry("oid");
  }
  load.SetPass(2);
  RefHolder loaded;
  EXPECT_EQ(load.SerializeObject("Holder", loaded, 1), 0);
  return loaded.target.GetLink();
}

TEST(ObjectReferences, StaticIdsDecodeTheirCellAndIndex)
{
  struct Case
  {
    int32_t id, x, z, index;
  } cases[] = {{-1, 1023, 1023, 2047}, {MakeStaticObjectId(3, 700, 12), 3, 700, 12}};
  for (const Case &c : cases)
  {
    EXPECT_TRUE(IsStaticObjectId(c.id));
    EXPECT_EQ(StaticObjectIdX(c.id), c.x) << c.id;
    EXPECT_EQ(StaticObjectIdZ(c.id), c.z) << c.id;
    EXPECT_EQ(StaticObjectIdIndex(c.id), c.index) << c.id;
  }
  Object entity(nullptr, ObjectIdPair{11, 12});
  EXPECT_EQ(entity.GetSoftLinkId(), 0);
  EXPECT_FALSE(entity.IsRestorableById());
}

TEST(ObjectReferences, AReferenceIsSavedAsItsObjectId)
{
  CaptureAppFrame frame;
  Object dynamic(nullptr, ObjectIdPair{4, 5});
  Object unnamed(nullptr, ObjectIdPair{-1, 0});
  bool hasOid = false;
  EXPECT_EQ(SaveAndLoad(&dynamic, &hasOid), &dynamic);
  EXPECT_TRUE(hasOid);
  EXPECT_EQ(SaveAndLoad(&unnamed, &hasOid), nullptr); // ObjectId 0: no "oid", read back as none
  EXPECT_FALSE(hasOid);
  EXPECT_EQ(dynamic.GetPresenceLocks(), 0);
}

class ObjectReferencesStreamed : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GLandscape = &_land;
    Object::InstallLinkLookup();
    GTimeBudget.Reset(1.0f);
    StreamedWorldBuilder b(8, 50);
    b.Add(2, 5, 40, 0);
    WorldFileWriter w;
    w._models = {"data3d\\house.p3d"};
    b.Fill(w);
    ASSERT_TRUE(LoadStreamedWorld(_land, w.Bytes()));
    _id = _land.FindObjectIdByPlainId(40, 2, 5);
    ASSERT_LT(_id, 0);
  }
  void TearDown() override { GLandscape = nullptr; }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
  int32_t _id = 0;
};

TEST_F(ObjectReferencesStreamed, LoadRefLeavesTheCellLocksAsTheyWere)
{
  ObjectListFull *list = _land.PeekCellList(2, 5);
  ASSERT_NE(list, nullptr);
  int32_t locks = list->_lockCount;
  Object *object = _land.GetObject(_id);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(SaveAndLoad(object), object);
  EXPECT_EQ(list->_lockCount, locks);
  EXPECT_TRUE(ObjectListCache::IsCached(list));
  EXPECT_EQ(object->GetPresenceLocks(), 0);
}

TEST_F(ObjectReferencesStreamed, LoadRefLeavesPresenceLocksBalancedOnEveryPath)
{
  ObjectListFull *list = _land.PeekCellList(2, 5);
  ASSERT_NE(list, nullptr);
  Object *object = _land.GetObject(_id);
  ASSERT_NE(object, nullptr);
  Object dynamic(nullptr, ObjectIdPair{30, 31});
  int32_t cellLocks = list->_lockCount;
  struct Case
  {
    const char *name;
    std::string entry; // the reference's archive class body
    Object *expected;
  } cases[] = {
      {"static", "oid=" + std::to_string(_id) + ";", object},
      {"dynamic", "oid=31;", &dynamic},
      {"no oid", "", nullptr},
      {"zero", "oid=0;", nullptr},
      {"unknown dynamic", "oid=777;", nullptr},
      {"static missing in its cell", "oid=" + std::to_string(MakeStaticObjectId(2, 5, 77)) + ";", nullptr},
      {"static outside the landscape", "oid=" + std::to_string(MakeStaticObjectId(900, 900, 1)) + ";", nullptr},
      {"oid not a number", "class oid {};", nullptr},
  };
  for (const Case &c : cases)
  {
    std::string text = "version=1;\n" + c.entry + "\n";
    QIStrStream in(text.data(), text.size());
    ParamArchiveLoad load;
    ASSERT_TRUE(load.LoadStream(in, false, false)) << c.name;
    EXPECT_EQ(Object::LoadRef(load), c.expected) << c.name;
    EXPECT_EQ(list->_lockCount, cellLocks) << c.name;
    EXPECT_EQ(object->GetPresenceLocks(), 0) << c.name;
    EXPECT_EQ(dynamic.GetPresenceLocks(), 0) << c.name;
  }
}

TEST_F(ObjectReferencesStreamed, AnUnloadedStaticObjectIsFoundAgainThroughItsIdOnlyLink)
{
  int32_t holders = _land.CountObjectIdHolders();
  {
    LockedSoftLink<Object> first = Object::FindById(_id);
    ASSERT_NE(first.GetLink(), nullptr);
    EXPECT_EQ(first->GetSoftLinkId(), _id);
  }
  // A soft link made while the object is present, then the cell is given back.
  LockedSoftLink<Object> link = Object::FindById(_id);
  SoftLink<Object> weak(link.GetLink());
  link = LockedSoftLink<Object>(); // the locked link lets go: the cell may be unloaded
  _land.GetObjectListCache().FreeOneItem();
  EXPECT_EQ(_land.PeekCellList(2, 5), nullptr);
  EXPECT_EQ(weak.GetLink(), nullptr); // the object went with its cell
  // The id-only link of a restorable object finds the reloaded one.
  LockedSoftLink<Object> again = Object::FindById(_id);
  ASSERT_NE(again.GetLink(), nullptr);
  EXPECT_EQ(again->GetPlainId(), 40);
  EXPECT_GE(_land.CountObjectIdHolders(), holders);
}

TEST_F(ObjectReferencesStreamed, UnknownIdsGiveANullLinkAndALine)
{
  struct Case
  {
    const char *name;
    int32_t id;
    const char *line;
  } cases[] = {
      {"zero", 0, nullptr},
      {"static outside the landscape", MakeStaticObjectId(900, 900, 1), "Accessing static object outside landscape"},
      {"static not in its cell", MakeStaticObjectId(2, 5, 77), "Object id"},
      {"unknown dynamic", 123456, "Id Veh-123455 not found"},
  };
  for (const Case &c : cases)
  {
    _frame.Clear();
    LockedSoftLink<Object> link = Object::FindById(c.id);
    EXPECT_EQ(link.GetLink(), nullptr) << c.name;
    std::string all;
    for (const std::string &line : _frame.Logs())
      all += line + "\n";
    for (const std::string &line : _frame.Reports())
      all += line + "\n";
    if (c.line)
      EXPECT_NE(all.find(c.line), std::string::npos) << c.name << ": " << all;
    else
      EXPECT_EQ(all, "") << c.name;
  }
}

} // namespace ObjectRefTestFile
