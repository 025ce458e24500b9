#include "network/NetworkObject.h"
#include "world/World.h"

#include "../support/CaptureAppFrame.h"

#include <gtest/gtest.h>

namespace
{

// A copy of an object owned elsewhere, with a settable timeout and link id.
class NetworkObjectTestCopy : public NetworkObject
{
public:
  NetworkId GetNetworkId() const override { return {5, 9}; }
  Vector3P GetCurrentPosition() const override { return Vector3P(1, 2, 3); }
  bool IsLocal() const override { return _local; }
  float GetUpdateTimeout(const NetworkMessageContext &) const override { return _timeout; }
  int32_t GetSoftLinkId() const override { return _linkId; }
  RefString GetLogName() const override { return RefString("copy"); }
  bool _local = false;
  float _timeout = 10.0f;
  int32_t _linkId = 0;
};

// Sets the game clock for the test and puts it back.
struct NetworkObjectTestClock
{
  int32_t _saved = GGameClockMs;
  ~NetworkObjectTestClock() { GGameClockMs = _saved; }
};

void NetworkObjectTestReceivePosition(NetworkObject &object)
{
  NetworkMessageNetworkObject message;
  NetworkMessageContext context;
  context._message = &message;
  context._messageClass = NMCUpdatePosition;
  context._sending = false;
  EXPECT_EQ(object.TransferMsgBase(context), 0);
}

} // namespace

TEST(NetworkObjectTest, ACopyNeedsUpdatesUntilOneArrivesAndAfterItsTimeout)
{
  NetworkObjectTestClock clock;
  NetworkObjectTestCopy copy;
  for (int32_t now : {-2000000000, 0, 2000000000})
  {
    GGameClockMs = now;
    EXPECT_TRUE(copy.NeedsUpdate()) << now;
  }
  GGameClockMs = 50000;
  NetworkObjectTestReceivePosition(copy);
  EXPECT_EQ(copy.GetLastUpdateTime(), 50000);
  EXPECT_EQ(copy.GetNextUpdateTime(), 60000);
  GGameClockMs = 60000;
  EXPECT_FALSE(copy.NeedsUpdate());
  GGameClockMs = 60001;
  EXPECT_TRUE(copy.NeedsUpdate());

  // A timeout under half a millisecond rounds to none; other classes leave the times.
  copy._timeout = 0.0004f;
  NetworkObjectTestReceivePosition(copy);
  EXPECT_EQ(copy.GetNextUpdateTime(), copy.GetLastUpdateTime());
  NetworkMessageNetworkObject message;
  NetworkMessageContext context;
  context._message = &message;
  context._messageClass = NMCUpdateGeneric;
  context._sending = false;
  GGameClockMs = 90000;
  copy.TransferMsgBase(context);
  EXPECT_EQ(copy.GetLastUpdateTime(), 60001);

  // An owned object asks the manager, which has no client here.
  copy._local = true;
  EXPECT_FALSE(copy.NeedsUpdate());
}

TEST(NetworkObjectTest, SendingFillsTheObjectHead)
{
  NetworkObjectTestCopy copy;
  NetworkMessageNetworkObject message;
  NetworkMessageContext context;
  context._message = &message;
  context._sending = true;
  EXPECT_EQ(copy.TransferMsgBase(context), 0);
  EXPECT_EQ(message._objectCreator, 5);
  EXPECT_EQ(message._objectId, 9);
  EXPECT_FLOAT_EQ(message._objectPosition.y, 2.0f);
}

TEST(NetworkObjectTest, ErrorGrowsWithTheAgeOfTheLastMessage)
{
  NetworkObjectTestClock clock;
  NetworkObjectTestCopy copy;
  NetworkMessageNetworkObject message;
  NetworkMessageContext context;
  context._message = &message;
  GGameClockMs = 12000;
  struct
  {
    int32_t time, messageClass;
    float error;
  } cases[] = {{12000, NMCUpdatePosition, 0.0f}, {10000, NMCUpdatePosition, 0.01f}, {10000, NMCUpdateGeneric, 0.004f},
               {2000, NMCUpdateDamage, 0.02f}};
  for (const auto &c : cases)
  {
    message._time = c.time;
    context._messageClass = c.messageClass;
    EXPECT_NEAR(copy.CalculateError(context), c.error, 1e-6f);
  }
}

TEST(NetworkObjectTest, LinkTrackerOfTheObjectItselfAgrees)
{
  CaptureAppFrame frame;
  NetworkObjectTestCopy copy;
  EXPECT_TRUE(copy.CheckLinkTracker()); // link id 0
  copy._linkId = -7;
  EXPECT_TRUE(copy.CheckLinkTracker()); // no tracker yet
  SoftLinkTracker<NetworkSoftLinkTraits> *tracker = copy.GetOwnTracker();
  tracker->AddRef();
  EXPECT_TRUE(copy.CheckLinkTracker());
  tracker->Release();
  EXPECT_TRUE(frame.Reports().empty());
}
