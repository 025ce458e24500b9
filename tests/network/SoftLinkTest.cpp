#include "landscape/Landscape.h"
#include "network/NetworkObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> &SoftLinkTestCalls()
{
  static std::vector<std::string> calls;
  return calls;
}

// A networked object that records what the links ask of it.
class SoftLinkTestObject : public NetworkObject
{
public:
  explicit SoftLinkTestObject(int32_t id = 0, bool restorable = false) : _id(id), _restorable(restorable) {}
  NetworkId GetNetworkId() const override { return NetworkId{2, _id}; }
  int32_t GetSoftLinkId() const override { return _id; }
  bool IsRestorableById() const override { return _restorable; }
  void LockPresence() override { SoftLinkTestCalls().push_back("lock"); }
  void UnlockPresence() override { SoftLinkTestCalls().push_back("unlock"); }

  int32_t _id;
  bool _restorable;
};

// The static object the look-up finds, and the look-up itself.
SoftLinkTestObject *SoftLinkTestStatic = nullptr;

RemoveSoftLinks<NetworkSoftLinkTraits> *SoftLinkTestFind(int32_t id)
{
  SoftLinkTestCalls().push_back("find " + std::to_string(id));
  return SoftLinkTestStatic && SoftLinkTestStatic->_id == id ? SoftLinkTestStatic : nullptr;
}

// Installs the look-up and clears the record for one test.
struct SoftLinkTestScope
{
  SoftLinkTestScope()
  {
    SoftLinkTestCalls().clear();
    NetworkSoftLinkTraits::FindObject = SoftLinkTestFind;
  }
  ~SoftLinkTestScope()
  {
    NetworkSoftLinkTraits::FindObject = nullptr;
    SoftLinkTestStatic = nullptr;
  }
};

using SoftLinkTestCallList = std::vector<std::string>;

} // namespace

TEST(SoftLinkTest, LinksShareTheTrackerThatOutlivesItsObject)
{
  SoftLinkTestScope scope;
  auto *object = new SoftLinkTestObject();
  SoftLink<SoftLinkTestObject> first(object);
  SoftLink<SoftLinkTestObject> second;
  EXPECT_EQ(second.GetLink(), nullptr);
  EXPECT_EQ(second.GetTracker(), SoftLinkTracker<NetworkSoftLinkTraits>::Empty());
  second = object;
  EXPECT_EQ(first.GetTracker(), second.GetTracker());
  EXPECT_EQ(first.GetTracker()->GetRefCount(), 2);
  EXPECT_EQ(second.GetLink(), object);

  delete object;
  EXPECT_EQ(first.GetLink(), nullptr);
  EXPECT_EQ(first.GetTracker(), second.GetTracker()); // still held
  EXPECT_EQ(first.GetTracker()->GetRefCount(), 2);
  second = nullptr;
  EXPECT_EQ(first.GetTracker()->GetRefCount(), 1);

  // The last link to a living object empties its slot; the next link makes a new tracker.
  SoftLinkTestObject alive;
  {
    SoftLink<SoftLinkTestObject> link(&alive);
    EXPECT_EQ(alive.PeekOwnTracker(), link.GetTracker());
  }
  EXPECT_EQ(alive.PeekOwnTracker(), nullptr);
  SoftLink<SoftLinkTestObject> again(&alive);
  EXPECT_EQ(again.GetTracker()->GetRefCount(), 1);
  EXPECT_TRUE(SoftLinkTestCalls().empty());
}

TEST(SoftLinkTest, LockedLinksMakeTheirTargetsPresent)
{
  SoftLinkTestScope scope;
  {
    LockedSoftLink<SoftLinkTestObject> none(nullptr);
    EXPECT_EQ(none.GetTracker(), SoftLinkTracker<NetworkSoftLinkTraits>::Empty());
    EXPECT_EQ(none.GetLockCount(), 1);
  }
  EXPECT_EQ(SoftLinkTestCalls(), SoftLinkTestCallList{});

  SoftLinkTestObject ordinary(7);
  {
    LockedSoftLink<SoftLinkTestObject> link(&ordinary);
    EXPECT_EQ(link.GetLink(), &ordinary);
    EXPECT_EQ(SoftLinkTestCalls(), SoftLinkTestCallList{"lock"});
  }
  EXPECT_EQ(SoftLinkTestCalls(), (SoftLinkTestCallList{"lock", "unlock"}));
  EXPECT_EQ(ordinary.PeekOwnTracker(), nullptr);

  // A static map object is found by its id and held through its own tracker; at the last
  // unlock the link keeps only the id, so the object may go.
  SoftLinkTestCalls().clear();
  SoftLinkTestObject map(-5, true);
  SoftLinkTestStatic = &map;
  {
    LockedSoftLink<SoftLinkTestObject> link(&map);
    EXPECT_EQ(link.GetLink(), &map);
    EXPECT_EQ(link.GetTracker(), map.PeekOwnTracker());
    EXPECT_EQ(SoftLinkTestCalls(), SoftLinkTestCallList{"find -5"});
  }
  EXPECT_EQ(SoftLinkTestCalls(), (SoftLinkTestCallList{"find -5", "unlock"}));
  EXPECT_EQ(map.PeekOwnTracker(), nullptr);

  // Not found: the link reads none.
  SoftLinkTestCalls().clear();
  SoftLinkTestStatic = nullptr;
  LockedSoftLink<SoftLinkTestObject> lost(&map);
  EXPECT_EQ(lost.GetLink(), nullptr);
  EXPECT_EQ(lost.GetTracker(), SoftLinkTracker<NetworkSoftLinkTraits>::Empty());
  EXPECT_EQ(SoftLinkTestCalls(), SoftLinkTestCallList{"find -5"});
}

TEST(SoftLinkTest, AssignmentUnlocksTheOldTargetAndLocksOnce)
{
  SoftLinkTestScope scope;
  SoftLinkTestObject first(1), second(2);
  LockedSoftLink<SoftLinkTestObject> link(&first);
  link.Lock();
  EXPECT_EQ(link.GetLockCount(), 2);
  LockedSoftLink<SoftLinkTestObject> source(&second);
  SoftLinkTestCalls().clear();
  link = source;
  EXPECT_EQ(link.GetLockCount(), 1);
  EXPECT_EQ(link.GetLink(), &second);
  EXPECT_EQ(link.GetTracker(), source.GetTracker());
  EXPECT_EQ(SoftLinkTestCalls(), (SoftLinkTestCallList{"unlock", "lock"}));
  link = link;
  EXPECT_EQ(SoftLinkTestCalls().size(), 2u);

  // A target that dies while locked: the link reads none and unlocks nothing.
  auto *doomed = new SoftLinkTestObject(3);
  {
    LockedSoftLink<SoftLinkTestObject> held(doomed);
    delete doomed;
    EXPECT_EQ(held.GetLink(), nullptr);
    SoftLinkTestCalls().clear();
  }
  EXPECT_TRUE(SoftLinkTestCalls().empty());
}

TEST(SoftLinkTest, TrackersOfStaticObjectsHoldTheirIdInTheLandscapesList)
{
  SoftLinkTestScope scope;
  Landscape land(nullptr, nullptr);
  Landscape *previous = GLandscape;
  GLandscape = &land;
  int32_t before = land.CountObjectIdHolders();
  SoftLinkTestObject map(MakeStaticObjectId(3, 4, 5), true);
  SoftLinkTestStatic = &map;
  {
    LockedSoftLink<SoftLinkTestObject> link(&map);
    EXPECT_EQ(land.CountObjectIdHolders(), before + 1); // the own tracker's holder only
    EXPECT_TRUE(map.PeekOwnTracker()->GetHolder().IsLinked());
  }
  EXPECT_EQ(land.CountObjectIdHolders(), before);
  SoftLink<SoftLinkTestObject> plain(&map);
  EXPECT_EQ(land.CountObjectIdHolders(), before + 1);
  plain = nullptr;
  EXPECT_EQ(land.CountObjectIdHolders(), before);
  GLandscape = previous;
}
