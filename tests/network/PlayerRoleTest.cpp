#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "network/formats/PlayerRole.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The text an archive of version writes for role.
std::string PlayerRoleTestSaveText(PlayerRole &role, int32_t version)
{
  ParamArchiveSave save(version);
  EXPECT_EQ(role.Serialize(save), 0);
  QOStrStream out;
  EXPECT_TRUE(save.SaveStream(out, false, false));
  return std::string(out.GetData(), out.GetLength());
}

// A role with every field away from its default.
PlayerRole PlayerRoleTestFull()
{
  PlayerRole role;
  role._side = 5; // above 3: the record checks no range
  role._group = 2;
  role._unit = 3;
  role._vehicle = "M1Abrams";
  role._turret.Add(0);
  role._turret.Add(-1);
  role._leader = true;
  role._player = 7;
  role._flags = PRFLocked | PRFEnabledAI;
  role._description = "Gunner";
  role._unitName = "alpha_1";
  role._lifeState = 5;
  return role;
}

void PlayerRoleTestExpectSame(const PlayerRole &got, const PlayerRole &want, int32_t player)
{
  EXPECT_EQ(got._side, want._side);
  EXPECT_EQ(got._group, want._group);
  EXPECT_EQ(got._unit, want._unit);
  EXPECT_STREQ(got._vehicle.Text(), want._vehicle.Text());
  EXPECT_EQ(std::vector<int32_t>(got._turret.begin(), got._turret.end()),
            std::vector<int32_t>(want._turret.begin(), want._turret.end()));
  EXPECT_EQ(got._leader, want._leader);
  EXPECT_EQ(got._player, player);
  EXPECT_EQ(got._flags, want._flags);
  EXPECT_STREQ(got._description.Text(), want._description.Text());
  EXPECT_STREQ(got._unitName.Text(), want._unitName.Text());
  EXPECT_EQ(got._lifeState, want._lifeState);
}

} // namespace

TEST(PlayerRoleTest, ArchiveWritesOnlyWhatDiffersAndLoadsRolesFree)
{
  // A minimal role writes only the four entries without a default, "vehicle" even empty.
  PlayerRole minimal;
  minimal._group = 1;
  minimal._unit = 2;
  minimal._player = 7;
  std::string text = PlayerRoleTestSaveText(minimal, 1);
  for (const char *absent : {"side", "turret", "leader", "player", "description", "unitName", "lifeState"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in " << text;
  for (const char *present : {"group=1;", "unit=2;", "vehicle=\"\";", "flags=0;"})
    EXPECT_NE(text.find(present), std::string::npos) << present << " not in " << text;

  struct Case
  {
    const char *name;
    PlayerRole role;
  };
  const Case cases[] = {{"minimal", minimal}, {"full", PlayerRoleTestFull()}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    PlayerRole role = c.role;
    ParamArchiveSave save(1);
    ASSERT_EQ(role.Serialize(save), 0);
    ParamArchiveLoad load(save);
    PlayerRole loaded = PlayerRoleTestFull(); // every field must be overwritten or defaulted
    ASSERT_EQ(loaded.Serialize(load), 0);
    PlayerRoleTestExpectSame(loaded, c.role, PlayerRoleNoPlayer);
  }
}

TEST(PlayerRoleTest, LoadingNeedsTheEntriesWithoutDefaultAndOldArchivesKeepTheRest)
{
  // Version 0: nothing is written; loading keeps the fields without a default and gives the
  // others their defaults, the player none.
  PlayerRole full = PlayerRoleTestFull();
  std::string old = PlayerRoleTestSaveText(full, 0);
  EXPECT_EQ(old.find("group"), std::string::npos) << old;
  ParamArchiveLoad zero;
  QIStrStream zeroIn("version = 0; group = 9; unit = 9;", 33);
  ASSERT_TRUE(zero.LoadStream(zeroIn, false, false));
  PlayerRole kept = PlayerRoleTestFull();
  EXPECT_EQ(kept.Serialize(zero), 0);
  EXPECT_EQ(kept._group, 2);
  EXPECT_EQ(kept._unit, 3);
  EXPECT_STREQ(kept._vehicle.Text(), "M1Abrams");
  EXPECT_EQ(kept._flags, PRFLocked | PRFEnabledAI);
  EXPECT_EQ(kept._turret.Size(), 2);
  EXPECT_EQ(kept._side, 0);
  EXPECT_FALSE(kept._leader);
  EXPECT_EQ(kept._lifeState, 0);
  EXPECT_STREQ(kept._description.Text(), "");
  EXPECT_STREQ(kept._unitName.Text(), "");
  EXPECT_EQ(kept._player, PlayerRoleNoPlayer);

  // A missing entry without a default fails the load with the archive's code; the fields
  // before it keep their loaded values.
  CaptureAppFrame capture;
  const std::string missingFlags = "version = 1; side = 2; group = 4; unit = 1; vehicle = \"Soldier\";";
  ParamArchiveLoad load;
  QIStrStream in(missingFlags.data(), missingFlags.size());
  ASSERT_TRUE(load.LoadStream(in, false, false));
  PlayerRole role;
  EXPECT_NE(role.Serialize(load), 0);
  EXPECT_EQ(role._side, 2);
  EXPECT_EQ(role._group, 4);
  EXPECT_STREQ(role._vehicle.Text(), "Soldier");
}

TEST(PlayerRoleTest, ListSavesAsPlayerRolesAndAMissingClassEmptiesIt)
{
  PlayerRoles roles;
  roles.Add(PlayerRoleTestFull());
  PlayerRole second;
  second._unit = 1;
  second._vehicle = "Pilot";
  roles.Add(second);
  // Growing the list moves its roles by their bytes; they must stay whole.
  for (int i = 0; i < 40; i++)
    roles.Add(second);
  PlayerRoleTestExpectSame(roles[0], PlayerRoleTestFull(), 7);

  ParamArchiveSave save(1);
  ASSERT_EQ(SerializePlayerRoles(save, roles, 1), 0);
  QOStrStream out;
  ASSERT_TRUE(save.SaveStream(out, false, false));
  std::string text(out.GetData(), out.GetLength());
  EXPECT_NE(text.find("class PlayerRoles"), std::string::npos) << text;
  EXPECT_NE(text.find("items=42;"), std::string::npos) << text;
  EXPECT_NE(text.find("class Item41"), std::string::npos) << text;

  ParamArchiveLoad load(save);
  PlayerRoles loaded;
  ASSERT_EQ(SerializePlayerRoles(load, loaded, 1), 0);
  ASSERT_EQ(loaded.Size(), 42);
  PlayerRoleTestExpectSame(loaded[0], PlayerRoleTestFull(), PlayerRoleNoPlayer);
  PlayerRoleTestExpectSame(loaded[41], second, PlayerRoleNoPlayer);

  // An empty list writes nothing; a missing class empties the list.
  PlayerRoles none;
  ParamArchiveSave empty(1);
  ASSERT_EQ(SerializePlayerRoles(empty, none, 1), 0);
  ParamArchiveLoad emptyLoad(empty);
  EXPECT_FALSE(emptyLoad.HasEntry("PlayerRoles"));
  EXPECT_EQ(SerializePlayerRoles(emptyLoad, loaded, 1), 0);
  EXPECT_EQ(loaded.Size(), 0);
}

TEST(PlayerRoleTest, TransferMovesEveryFieldAndLeavesIndexAlone)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  PlayerRole role = PlayerRoleTestFull();
  EXPECT_EQ(role.GetMessageType(NMCUpdatePosition), NMTPlayerRole);

  NetworkMessagePlayerRole data;
  data._index = 11;
  NetworkMessageContext context;
  context._message = &data;
  context._sending = true;
  ASSERT_EQ(role.TransferMsg(context), 0);
  EXPECT_EQ(data._index, 11);
  EXPECT_EQ(data._player, 7);
  EXPECT_EQ(data._turret.Size(), 2);

  // Out of the message: the index is ignored, the turret is a copy of its own.
  context._sending = false;
  PlayerRole back;
  ASSERT_EQ(back.TransferMsg(context), 0);
  data._turret[0] = 99;
  PlayerRoleTestExpectSame(back, role, 7);

  // Through the encoder and decoder between a server and a client.
  RoundTripObjects objects;
  RoundTripSession session(objects);
  ASSERT_TRUE(session.Ready());
  PlayerRole received;
  ASSERT_EQ(session.RoundTrip(role, received), 0);
  PlayerRoleTestExpectSame(received, role, 7);
}
