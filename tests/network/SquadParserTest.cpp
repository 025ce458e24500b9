// Squad pages: which pages verify a player, what the squad and the member take from them,
// and where the picture of a new squad is fetched from and kept.
#include "network/NetworkComponent.h"
#include "network/NetworkHelpers.h"
#include "network/PendingIdentity.h"
#include "network/SquadParser.h"

#include "../support/SilentAppFrame.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{

// A record of the player "Miller" (id "1234") holding page, with a new squad of address id.
struct SquadPageFixture
{
  SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  TempFolder folder;
  NetworkComponent component;
  Ref<PendingIdentity> record;

  SquadPageFixture(const std::string &page, const char *id = "http://squads.test/units/alpha/squad.xml")
  {
    SetNetworkTmpDir(2399);
    PlayerIdentity identity;
    identity._dpnid = 5;
    identity._id = "1234";
    identity._name = "Miller";
    identity._squadURL = id;
    record = new PendingIdentity(identity, nullptr, false, RefString(), component);
    record->_squad = new SquadIdentity();
    record->_squad->_id = id;
    record->_newSquad = true;
    record->_page = static_cast<char *>(std::malloc(page.size() + 1));
    std::memcpy(record->_page, page.data(), page.size());
    record->_pageSize = int32_t(page.size());
  }
  ~SquadPageFixture() { SetAppFrameFunctions(previous); }
};

std::string Page(const std::string &members, const std::string &squadAttributes = "nick=\"ALF\"")
{
  return "<?xml version=\"1.0\"?>\n<squad " + squadAttributes +
         ">\n <name>Alpha Unit</name>\n <email>hq@alpha.test</email>\n <web>alpha.test</web>\n"
         " <picture>alpha.paa</picture>\n <title>The Alphas</title>\n" +
         members + "</squad>\n";
}

} // namespace

TEST(SquadParserTest, PagesVerifyOnlyAClosedMemberWithThePlayersIdAndName)
{
  const struct
  {
    const char *what;
    std::string page;
    bool verified;
    const char *fullname; // the member's name the identity takes
  } cases[] = {
      {"listed", Page("<member id=\"1234\" nick=\"Miller\"><name>John Miller</name></member>\n"), true, "John Miller"},
      {"nick in other case", Page("<member id=\"1234\" nick=\"mILLER\"/>\n"), true, ""},
      {"missing nick", Page("<member id=\"1234\"><name>John</name></member>\n"), false, "John"},
      {"other nick", Page("<member id=\"1234\" nick=\"Smith\"/>\n"), false, ""},
      {"other id", Page("<member id=\"12345\" nick=\"Miller\"/>\n"), false, ""},
      {"two matching members: the first counts",
       Page("<member id=\"1234\" nick=\"Miller\"><name>First</name></member>\n"
            "<member id=\"1234\" nick=\"Smith\"><name>Second</name></member>\n"),
       true, "First"},
      {"first of two has another nick",
       Page("<member id=\"1234\" nick=\"Smith\"/>\n<member id=\"1234\" nick=\"Miller\"/>\n"), false, ""},
      {"page ends inside the member", "<squad nick=\"ALF\"><member id=\"1234\" nick=\"Miller\"><name>Cut", false,
       "Cut"},
      {"malformed XML", "<squad nick=\"ALF\"><member id=\"1234\" nick=\"Miller\" =broken><<<>>", false, ""},
      {"member outside a squad element", "<member id=\"1234\" nick=\"Miller\"><name>Out</name></member>", true,
       ""},
      {"not XML", "just some text", false, ""},
      {"empty page", "", false, ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    SquadPageFixture fixture(c.page);
    PendingIdentity &record = *fixture.record;
    EvaluateSquad(record);
    EXPECT_EQ(record._squad.NotNull(), c.verified);
    EXPECT_EQ(record._identity._squad.NotNull(), c.verified);
    EXPECT_STREQ(record._identity._squadURL.Text(), c.verified ? "http://squads.test/units/alpha/squad.xml" : "");
    EXPECT_STREQ(record._identity._fullname.Text(), c.fullname);
  }
}

TEST(SquadParserTest, AVerifiedPageFillsTheSquadAndTheMemberAndStopsAfterTheMember)
{
  SquadPageFixture fixture(Page("<member id=\"1234\" nick=\"Miller\">\n  <name>John Miller</name>\n"
                                "  <email>jm@alpha.test</email><icq>555</icq><remark>medic</remark>\n</member>\n"
                                "<member id=\"99\" nick=\"Other\"><name>Not me</name></member>\n"
                                "<name>Renamed after the member</name>\n"));
  PendingIdentity &record = *fixture.record;
  EvaluateSquad(record);
  ASSERT_TRUE(record._identity._squad.NotNull());
  const SquadIdentity &squad = *record._identity._squad;
  EXPECT_STREQ(squad._nick.Text(), "ALF");
  EXPECT_STREQ(squad._name.Text(), "Alpha Unit");
  EXPECT_STREQ(squad._email.Text(), "hq@alpha.test");
  EXPECT_STREQ(squad._web.Text(), "alpha.test");
  EXPECT_STREQ(squad._picture.Text(), "alpha.paa");
  EXPECT_STREQ(squad._title.Text(), "The Alphas");
  EXPECT_STREQ(record._identity._fullname.Text(), "John Miller");
  EXPECT_STREQ(record._identity._email.Text(), "jm@alpha.test");
  EXPECT_STREQ(record._identity._icq.Text(), "555");
  EXPECT_STREQ(record._identity._remark.Text(), "medic");
  // The page is freed once read; the picture of the new squad is fetched beside the page.
  EXPECT_EQ(record._page, nullptr);
  EXPECT_STREQ(record._pictureURL.Text(), "http://squads.test/units/alpha/alpha.paa");
  EXPECT_STREQ(record._picturePath.Text(), "Tmp2399\\squads\\ALF\\alpha.paa");
  struct stat status;
  EXPECT_EQ(stat("tmp2399/squads/alf", &status), 0) << "the picture's folder is made";
}

// A nick or picture that could leave its folder forms no path: the player is verified, no
// picture is fetched and no folder is made.
TEST(SquadParserTest, UnsafeNickOrPictureNamesFetchNoPicture)
{
  const struct
  {
    const char *nick, *picture;
  } cases[] = {{"..", "a.paa"}, {"A/B", "a.paa"}, {"A\\B", "a.paa"}, {"C:", "a.paa"}, {"ALF", "..\\..\\x.paa"},
               {"ALF", "sub/a.paa"}, {"ALF", "a:b"}, {"", "a.paa"}, {"A&#9;B", "a.paa"}};
  for (const auto &c : cases)
  {
    SCOPED_TRACE(std::string(c.nick) + " " + c.picture);
    std::string page = "<squad nick=\"" + std::string(c.nick) + "\"><picture>" + c.picture +
                       "</picture><member id=\"1234\" nick=\"Miller\"/></squad>";
    SquadPageFixture fixture(page);
    EvaluateSquad(*fixture.record);
    EXPECT_TRUE(fixture.record->_identity._squad.NotNull());
    EXPECT_TRUE(fixture.record->_pictureURL.IsEmpty());
    EXPECT_TRUE(fixture.record->_picturePath.IsEmpty());
    struct stat status;
    EXPECT_NE(stat("tmp2399/squads", &status), 0);
  }
}

TEST(SquadParserTest, TheSquadPictureAddressFollowsThePagesFolder)
{
  const struct
  {
    const char *id, *picture, *address;
  } cases[] = {
      {"http://host/a/b/squad.xml", "p.paa", "http://host/a/b/p.paa"},
      {"squad.xml", "p.paa", "p.paa"},
      {"c:\\squads\\squad.xml", "p.paa", "c:\\squads\\p.paa"},
      {"http://host/a\\b/c\\squad.xml", "p.paa", "http://host/a\\b/p.paa"},
      {"http://host/", "p.paa", "http://host/p.paa"},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(SquadPictureAddress(RefString(c.id), RefString(c.picture)).Text(), c.address) << c.id;
}
