#include "network/formats/PlayerIdentity.h"
#include "network/formats/SessionMessages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// An identity with every transferred member away from its default.
PlayerIdentity PlayerIdentityTestFull()
{
  PlayerIdentity identity;
  identity._dpnid = 812;
  identity._playerid = 3;
  identity._id = "1234567abc";
  identity._name = "Miller";
  identity._face = "custom";
  identity._glasses = "Spectacles";
  identity._speaker = "Male02";
  identity._pitch = 0.9f;
  identity._squadURL = "http://squad.example/squad.xml";
  identity._fullname = "John Miller";
  identity._email = "jm@example.net";
  identity._icq = "555";
  identity._remark = "medic";
  identity._filesCount = 4;
  identity._clientState = 3;
  identity._version = 162;
  identity._minPing = 11, identity._avgPing = 120, identity._maxPing = 900;
  identity._minBandwidth = 15, identity._avgBandwidth = 29, identity._maxBandwidth = 34;
  identity._desync = 77, identity._rights = 2;
  return identity;
}

int32_t PlayerIdentityTestTransfer(PlayerIdentity &identity, NetworkMessage &data, int32_t messageClass, bool sending)
{
  NetworkMessageContext context;
  context._message = &data;
  context._messageClass = messageClass;
  context._sending = sending;
  return identity.TransferMsg(context);
}

} // namespace

TEST(PlayerIdentityTest, LoginCarriesTheIdentityWithoutAddressAndReadsTheNumericId)
{
  PlayerIdentity sent = PlayerIdentityTestFull();
  EXPECT_EQ(sent.GetMessageType(NMCCreate), NMTLogin);
  EXPECT_EQ(sent.GetMessageType(NMCUpdatePosition), NMTPlayerUpdate);
  EXPECT_EQ(sent.GetMessageType(NMCUpdateGeneric), -1);
  EXPECT_EQ(sent.GetMessageType(NMCUpdateDamage), -1);

  NetworkMessageLogin login;
  login._inaddr = 0x0100007F; // whatever the data held, a login goes out without an address
  ASSERT_EQ(PlayerIdentityTestTransfer(sent, login, NMCCreate, true), 0);
  EXPECT_EQ(login._inaddr, 0);
  EXPECT_EQ(login._dpnid, 812);
  EXPECT_STREQ(login._squad.Text(), "http://squad.example/squad.xml");
  EXPECT_EQ(login._filesCount, 4);

  PlayerIdentity got;
  ASSERT_EQ(PlayerIdentityTestTransfer(got, login, NMCCreate, false), 0);
  EXPECT_EQ(got._dpnid, 812);
  EXPECT_EQ(got._playerid, 3);
  EXPECT_STREQ(got._id.Text(), "1234567abc");
  EXPECT_EQ(got._numericId, 1234567u);
  for (auto [mine, theirs] : {std::pair{&got._name, &sent._name}, {&got._face, &sent._face},
                              {&got._glasses, &sent._glasses}, {&got._speaker, &sent._speaker},
                              {&got._squadURL, &sent._squadURL}, {&got._fullname, &sent._fullname},
                              {&got._email, &sent._email}, {&got._icq, &sent._icq}, {&got._remark, &sent._remark}})
    EXPECT_STREQ(mine->Text(), theirs->Text());
  EXPECT_FLOAT_EQ(got._pitch, 0.9f);
  EXPECT_EQ(got._filesCount, 4);
  EXPECT_EQ(got._clientState, 3);
  EXPECT_EQ(got._version, 162);
  // The statistics are not part of a login.
  EXPECT_EQ(got._avgPing, 0);
  EXPECT_EQ(got._rights, 0);

  // numericId from the leading digits only.
  struct Case
  {
    const char *id;
    uint64_t numericId;
  };
  const Case cases[] = {
      {"", 0},
      {"abc123", 0},
      {"-5", 0},
      {"42", 42},
      {"0077x9", 77},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", 0}, // wraps modulo 2^64
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.id);
    NetworkMessageLogin data;
    data._id = c.id;
    PlayerIdentity identity;
    identity._numericId = 99;
    ASSERT_EQ(PlayerIdentityTestTransfer(identity, data, NMCCreate, false), 0);
    EXPECT_EQ(identity._numericId, c.numericId);
  }
}

TEST(PlayerIdentityTest, PlayerUpdateMovesTheEightStatisticsOnly)
{
  PlayerIdentity sent = PlayerIdentityTestFull();
  NetworkMessagePlayerUpdate update;
  update._dpnid = 5; // the sender's to fill
  ASSERT_EQ(PlayerIdentityTestTransfer(sent, update, NMCUpdatePosition, true), 0);
  EXPECT_EQ(update._dpnid, 5);
  const int32_t want[] = {11, 120, 900, 15, 29, 34, 77, 2};
  const int32_t have[] = {update._minPing,      update._avgPing,      update._maxPing, update._minBandwidth,
                          update._avgBandwidth, update._maxBandwidth, update._desync,  update._rights};
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(have[i], want[i]) << i;

  PlayerIdentity got;
  got._dpnid = 9;
  got._id = "77";
  got._name = "Kept";
  got._clientState = 4;
  got._numericId = 77;
  ASSERT_EQ(PlayerIdentityTestTransfer(got, update, NMCUpdatePosition, false), 0);
  EXPECT_EQ(got._minPing, 11);
  EXPECT_EQ(got._maxBandwidth, 34);
  EXPECT_EQ(got._desync, 77);
  EXPECT_EQ(got._rights, 2);
  EXPECT_EQ(got._dpnid, 9);
  EXPECT_STREQ(got._id.Text(), "77");
  EXPECT_STREQ(got._name.Text(), "Kept");
  EXPECT_EQ(got._clientState, 4);
  EXPECT_EQ(got._numericId, 77u);

  // Data of the wrong class is refused, not misread.
  NetworkMessageLogin login;
  EXPECT_EQ(PlayerIdentityTestTransfer(got, login, NMCUpdatePosition, false), -1);
  EXPECT_EQ(PlayerIdentityTestTransfer(got, update, NMCCreate, false), -1);
}

TEST(PlayerIdentityTest, NameWithSquadAndLocalPlayersStayOffTheWire)
{
  struct Case
  {
    const char *name;
    const char *nick; // nullptr: no squad
    const char *shown;
  };
  const Case cases[] = {
      {"Miller", nullptr, "Miller"},
      {"Miller", "", "Miller []"},
      {"Miller", "7Cav", "Miller [7Cav]"},
      {"", "7Cav", " [7Cav]"},
  };
  for (const Case &c : cases)
  {
    PlayerIdentity identity;
    identity._name = c.name;
    if (c.nick)
    {
      identity._squad = new SquadIdentity();
      identity._squad->_nick = c.nick;
    }
    EXPECT_STREQ(identity.GetNameWithSquad().Text(), c.shown);
  }

  // A copy shares the squad and keeps the local players.
  PlayerIdentity original = PlayerIdentityTestFull();
  original._squad = new SquadIdentity();
  original._localPlayers._players.Add(LocalPlayerInfo{123456789012345, 3, true});
  PlayerIdentity copy = original;
  EXPECT_EQ(copy._squad.GetRef(), original._squad.GetRef());
  ASSERT_EQ(copy._localPlayers._players.Size(), 1);
  EXPECT_EQ(copy._localPlayers._players[0]._xuid, 123456789012345);

  EXPECT_EQ(original._localPlayers.GetMessageType(NMCCreate), 230);
  EXPECT_EQ(original._localPlayers.GetMessageType(NMCUpdatePosition), 230);
  NetworkMessageContext context;
  EXPECT_EQ(original._localPlayers.TransferMsg(context), 0);
}
