// Finding static objects by plain ID around a cell (with the reports of far and failed
// searches), and locked soft links made from identifiers: the null link for 0, and a link
// to a streamed object that keeps its cell loaded while it holds it.
#include "landscape/Landscape.h"

#include "landscape/ObjectId.h"
#include "shapes/TimeBudget.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/StreamedWorldBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StaticObjectSearchTestFile
{

// The look-up soft links use: the landscape's object, made present.
RemoveSoftLinks<NetworkSoftLinkTraits> *StaticObjectSearchFind(int32_t id)
{
  Object *object = GLandscape ? GLandscape->GetObject(id) : nullptr;
  if (object)
    object->LockPresence();
  return object;
}

class StaticObjectSearchTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GLandscape = &_land;
    NetworkSoftLinkTraits::FindObject = StaticObjectSearchFind;
    GTimeBudget.Reset(1.0f);
  }
  void TearDown() override
  {
    NetworkSoftLinkTraits::FindObject = nullptr;
    GLandscape = nullptr;
  }
  Object *Place(int32_t plainId, int32_t x, int32_t z)
  {
    Ref<Object> object(new Object(_land.NewObjectId(plainId, x, z)));
    object->SetPlainId(plainId);
    object->SetKind(1);
    object->SetPosition(Vector3P((float(x) + 0.5f) * 50, 0, (float(z) + 0.5f) * 50));
    _land.AddObject(object.GetRef());
    return object.GetRef();
  }
  int32_t ReportsStartingWith(const std::string &prefix) const
  {
    int32_t n = 0;
    for (const std::string &line : _frame.Reports())
      n += line.rfind(prefix, 0) == 0;
    return n;
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(StaticObjectSearchTest, APlainIdIsFoundInItsCellOrRingByRingAndFarSearchesAreReported)
{
  _land.SetDimensions(16, 16, 16, 16, 50.0f);
  Object *home = Place(7, 3, 3);
  Object *near = Place(8, 5, 4);  // ring 2 around (3, 3)
  Object *far = Place(9, 15, 14); // ring 12
  Place(7, 4, 3);                 // the same plain ID farther out loses to the first
  struct
  {
    int32_t _plainId;
    Object *_expected;
    int32_t _veryLarge, _wasVeryLarge, _unsuccessful;
  } cases[] = {
      {7, home, 0, 0, 0},
      {8, near, 0, 0, 0},
      {9, far, 1, 1, 0},
      {10, nullptr, 1, 0, 1},
  };
  for (const auto &c : cases)
  {
    _frame.Clear();
    int32_t id = _land.FindObjectIdByPlainId(c._plainId, 3, 3);
    EXPECT_EQ(id, c._expected ? c._expected->GetObjectId() : 0) << c._plainId;
    EXPECT_EQ(ReportsStartingWith("Performance warning: Very large search"), c._veryLarge) << c._plainId;
    EXPECT_EQ(ReportsStartingWith("Performance warning: Search for"), c._wasVeryLarge) << c._plainId;
    EXPECT_EQ(ReportsStartingWith("Performance warning: Unsucessfull search"), c._unsuccessful) << c._plainId;
  }
  LockedSoftLink<Object> link = _land.FindObjectNear(8, Vector3P(3 * 50 + 10, 0, 3 * 50 + 10));
  EXPECT_EQ(link.GetLink(), near);
  EXPECT_EQ(_land.FindObjectIdNear(9, Vector3P(1e9f, 0, -1e9f)), far->GetObjectId()); // clamped to (15, 0)
}

TEST_F(StaticObjectSearchTest, ALinkFromIdentifierZeroIsTheNullLinkWithOneLock)
{
  LockedSoftLink<Object> link = SoftLink<Object>::FromObjectId(0);
  EXPECT_EQ(link.GetLink(), nullptr);
  EXPECT_EQ(link.GetLockCount(), 1);
  EXPECT_EQ(link.GetTracker(), (SoftLinkTracker<NetworkSoftLinkTraits>::Empty()));
}

TEST_F(StaticObjectSearchTest, ALinkToAStreamedObjectKeepsItsCellLoadedWhileHeld)
{
  StreamedWorldBuilder b(8, 50);
  b.Add(2, 5, 40, 0);
  b.Add(2, 5, 41, 0);
  WorldFileWriter w;
  w._models = {"data3d\\house.p3d"};
  b.Fill(w);
  ASSERT_TRUE(LoadStreamedWorld(_land, w.Bytes()));
  int32_t id = _land.FindObjectIdByPlainId(41, 2, 5);
  ASSERT_LT(id, 0);
  ObjectListFull *list = _land.PeekCellList(2, 5);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(ObjectListCache::IsCached(list)); // every search lock went back
  {
    LockedSoftLink<Object> link = SoftLink<Object>::FromObjectId(id);
    ASSERT_NE(link.GetLink(), nullptr);
    EXPECT_EQ(link->GetPlainId(), 41);
    EXPECT_EQ(list->_lockCount, 1);
    EXPECT_FALSE(ObjectListCache::IsCached(list)); // held by the link, not by the cache
    _land.GetObjectListCache().FreeOneItem();      // nothing to give back
    EXPECT_EQ(_land.PeekCellList(2, 5), list);
  }
  EXPECT_TRUE(ObjectListCache::IsCached(list));
  EXPECT_EQ(list->_lockCount, 1);
  // Dropped by the cache and found again: the same identifier names the reloaded object.
  _land.GetObjectListCache().FreeOneItem();
  EXPECT_EQ(_land.PeekCellList(2, 5), nullptr);
  LockedSoftLink<Object> again = SoftLink<Object>::FromObjectId(id);
  ASSERT_NE(again.GetLink(), nullptr);
  EXPECT_EQ(again->GetPlainId(), 41);
}

} // namespace StaticObjectSearchTestFile
