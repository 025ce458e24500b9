#include "network/NetworkReferenceTransfer.h"
#include "network/NetworkServerComponent.h"

#include "../support/CaptureAppFrame.h"
#include "PresenceTestObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// A component that resolves the ids of its table and counts the questions.
class ReferenceTestComponent : public NetworkComponent
{
public:
  NetworkObject *GetObject(const NetworkId &id) override
  {
    _asked++;
    for (PresenceTestObject *object : _objects)
      if (object->_id == id)
        return object;
    return nullptr;
  }
  std::vector<PresenceTestObject *> _objects;
  int32_t _asked = 0;
};

} // namespace

TEST(ReferenceTransferTest, LinksTravelAsIdsAndComeBackCheckedByClass)
{
  CaptureAppFrame capture;
  ReferenceTestComponent component;
  PresenceTestPerson person({2, 5}, "rifleman");
  PresenceTestVehicle truck({2, 6}, "truck");
  PresenceTestPerson local({0, 9}, "local");
  component._objects = {&person, &truck};
  NetworkMessageContext sending{nullptr, &component, NMCUpdateGeneric, true, false};
  NetworkMessageContext receiving{nullptr, &component, NMCUpdateGeneric, false, false};

  struct SendCase
  {
    PresenceTestObject *target;
    NetworkId id;
    std::vector<std::string> logs;
  };
  const SendCase sends[] = {
      {nullptr, {0, 0}, {}},
      {&person, {2, 5}, {}},
      {&local, {0, 9}, {"Ref to nonnetwork object local"}},
  };
  for (const SendCase &c : sends)
  {
    capture.Clear();
    SoftLink<PresenceTestPerson> link(static_cast<PresenceTestPerson *>(c.target));
    NetworkId id{-1, -1};
    EXPECT_EQ(sending.TransferRef(id, link), 0);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(capture.Logs(), c.logs);
  }

  struct ReceiveCase
  {
    NetworkId id;
    PresenceTestObject *expected;
    int32_t asked; // questions to the component
  };
  const ReceiveCase receives[] = {
      {{0, 0}, nullptr, 0},
      {{0, 7}, nullptr, 0},
      {{2, 6}, nullptr, 1}, // a vehicle is no person
      {{2, 77}, nullptr, 1},
      {{2, 5}, &person, 1},
  };
  capture.Clear();
  for (const ReceiveCase &c : receives)
  {
    component._asked = 0;
    SoftLink<PresenceTestPerson> link(&person);
    NetworkId id = c.id;
    EXPECT_EQ(receiving.TransferRef(id, link), 0);
    EXPECT_EQ(link.GetLink(), c.expected) << c.id.creator << "," << c.id.id;
    EXPECT_EQ(component._asked, c.asked);
  }
  EXPECT_TRUE(capture.Logs().empty());

  // Two received links to one object share its tracker.
  SoftLink<PresenceTestPerson> first, second;
  NetworkId id{2, 5};
  receiving.TransferRef(id, first);
  receiving.TransferRef(id, second);
  EXPECT_EQ(first.GetTracker(), second.GetTracker());
  EXPECT_EQ(person.PeekOwnTracker(), first.GetTracker());
}

TEST(ReferenceTransferTest, LockedLinksAndArraysBalanceTheirLocksAndTrackers)
{
  ReferenceTestComponent component;
  PresenceTestPerson old({2, 1}, "old"), fresh({2, 2}, "fresh");
  component._objects = {&old, &fresh};
  NetworkMessageContext receiving{nullptr, &component, NMCUpdateGeneric, false, false};
  {
    LockedSoftLink<PresenceTestPerson> member(&old);
    NetworkId id{2, 2};
    EXPECT_EQ(receiving.TransferRef(id, member), 0);
    EXPECT_EQ(member.GetLink(), &fresh);
    EXPECT_EQ(member.GetLockCount(), 1);
    EXPECT_EQ(old._unlocks, 1);
    EXPECT_EQ(fresh._locks, 2);
    EXPECT_EQ(fresh._unlocks, 1);
  }
  EXPECT_EQ(fresh._locks, fresh._unlocks);
  EXPECT_EQ(old._locks, old._unlocks);

  // Arrays: resized to the message, grown links empty, cut-off links released.
  AutoArray<SoftLink<PresenceTestPerson>> links;
  links.Append() = &old;
  NetworkIdArray ids;
  ids.Add({2, 2});
  ids.Add({0, 0});
  ids.Add({2, 1});
  EXPECT_EQ(receiving.TransferRefArray(ids, links), 0);
  ASSERT_EQ(links.Size(), 3);
  EXPECT_EQ(links[0].GetLink(), &fresh);
  EXPECT_EQ(links[1].GetLink(), nullptr);
  EXPECT_EQ(links[2].GetLink(), &old);

  NetworkMessageContext sending = receiving;
  sending._sending = true;
  NetworkIdArray sent;
  sent.Add({9, 9});
  EXPECT_EQ(sending.TransferRefArray(sent, links), 0);
  ASSERT_EQ(sent.Size(), 3);
  EXPECT_EQ(sent[0], (NetworkId{2, 2}));
  EXPECT_EQ(sent[1], (NetworkId{0, 0}));

  NetworkIdArray none;
  EXPECT_EQ(receiving.TransferRefArray(none, links), 0);
  EXPECT_EQ(links.Size(), 0);
  EXPECT_EQ(old.PeekOwnTracker(), nullptr);
  EXPECT_EQ(fresh.PeekOwnTracker(), nullptr);
}

TEST(ReferenceTransferTest, TheServerResolvesNoIdsAndLogsThatOnce)
{
  CaptureAppFrame capture;
  NetworkServer server;
  NetworkMessageContext receiving{nullptr, &server, NMCUpdateGeneric, false, false};
  for (int32_t i = 0; i < 3; i++)
  {
    SoftLink<PresenceTestPerson> link;
    NetworkId id{2, i + 1};
    receiving.TransferRef(id, link);
    EXPECT_EQ(link.GetLink(), nullptr);
  }
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Server: GetObject is not implemented"});
  EXPECT_EQ(server.GetUnresolvedObjectCount(), 3);
}
