// The Squad message (type 9) and the DeleteCustomFiles message (type 227): every item bound
// and moved both ways between server and client, and an empty list of names encoded as an
// empty array.
#include "network/SquadIdentity.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/SessionMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SquadMessageTest, SquadAndDeleteCustomFilesRoundTripWithEveryItem)
{
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  RoundTripObjects noObjects;
  RoundTripSession session(noObjects);
  ASSERT_TRUE(session.Ready());
  ExpectFormatItems(*GetMessageFormat(NMTSquad), "id nick name email web picture title");
  ExpectFormatItems(*GetMessageFormat(NMTDeleteCustomFiles), "list");
  const RoundTripCase cases[] = {
      {NMTSquad, [] { return std::unique_ptr<NetworkSimpleObject>(new SquadIdentity()); }},
      {NMTDeleteCustomFiles, [] { return std::unique_ptr<NetworkSimpleObject>(new DeleteCustomFilesMessage()); }},
  };
  for (const RoundTripCase &c : cases)
    session.Run(c, NetworkId(), {});

  DeleteCustomFilesMessage empty;
  DeleteCustomFilesMessage received;
  received._list.Add(RefString("stale"));
  ASSERT_EQ(session.RoundTrip(empty, received), 0);
  EXPECT_EQ(received._list.Size(), 0);
}
