// The server config file by a table of small files: every key's default without a file,
// the player limit and the transport's places, the time-stamp words, the message of the
// day in order, signature keys read from "Keys\" only when asked for (a key file that
// fails is named and gives no key), and a broken file that reads as defaults.
#include "app/KDPFrameFunctions.h"
#include "config/ParamFile.h"
#include "network/NetworkServer.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"
#include "../support/TestSigner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace ServerConfigTestFile
{

// Writes bytes to a file of the test's folder.
void WriteFile(const std::string &name, const std::string &bytes) { std::ofstream(name, std::ios::binary) << bytes; }

struct Expected
{
  std::string password;
  int32_t transportPlayers = 65;
  int32_t maxPlayers = 64;
  std::vector<std::string> motd;
  float motdInterval = 5;
  float voteThreshold = 0.5f;
  int32_t prefixMode = ReportPrefixDateTime; // the mode set before the read
  bool verify = false;
  std::set<std::string> keys;
  bool persistent = false;
  std::string onUserConnected, regularCheck;
  std::vector<std::string> signedFiles;
  std::string logMentions; // a log line must name this ("" none expected)
};

struct Case
{
  const char *name;
  std::string text; // "": no config file at all
  Expected expected;
};

std::vector<Case> Cases()
{
  std::vector<Case> cases;
  cases.push_back({"no config", "", {}});
  Expected limit;
  limit.transportPlayers = 11;
  limit.maxPlayers = 10;
  limit.password = "pw";
  cases.push_back({"maxPlayers 10", "maxPlayers = 10; password = \"pw\";", limit});
  for (auto [word, mode] : std::vector<std::pair<const char *, int32_t>>{
           {"\"SHORT\"", ReportPrefixTime}, {"\"none\"", ReportPrefixNone}, {"\"Full\"", ReportPrefixDateTime},
           {"\"weekly\"", ReportPrefixDateTime}, {"\"\"", ReportPrefixDateTime}, {"1", ReportPrefixDateTime}})
  {
    Expected stamp;
    stamp.prefixMode = mode;
    cases.push_back({"timeStampFormat", std::string("timeStampFormat = ") + word + ";", stamp});
  }
  Expected motd;
  motd.motd = {"Welcome", "Be nice", "Have fun"};
  cases.push_back({"motd in order", "motd[] = {\"Welcome\", \"Be nice\", \"Have fun\"};", motd});
  Expected keys;
  keys.verify = true;
  keys.keys = {"alpha", "beta"};
  keys.logMentions = "Keys\\broken.jqkey";
  cases.push_back({"verifySignatures", "verifySignatures = 1;", keys});
  cases.push_back({"verifySignatures off", "verifySignatures = 0;", {}});
  Expected rest;
  rest.motdInterval = 2.5f;
  rest.voteThreshold = 0.75f;
  rest.persistent = true;
  rest.onUserConnected = "hint 1";
  rest.regularCheck = "hint 2";
  rest.signedFiles = {"a.pbo", "b.pbo"};
  cases.push_back({"other keys",
                   "motdInterval = 2.5; voteThreshold = 0.75; persistent = 1; OnUserConnected = \"hint 1\";"
                   "RegularCheck = \"hint 2\"; additionalSignedFiles[] = {\"a.pbo\", \"b.pbo\"};",
                   rest});
  Expected broken;
  broken.logMentions = ".cfg";
  cases.push_back({"broken", "maxPlayers = 10; motd[] = {\"x\"; class {", broken});
  return cases;
}

TEST(ServerConfigTest, KeysAndDefaultsByTable)
{
  TestSigner alpha, beta;
  int32_t index = 0;
  for (const Case &c : Cases())
  {
    // A name per case: the file server keeps what it read under a name.
    std::string name = "server" + std::to_string(index++) + ".cfg";
    SCOPED_TRACE(c.name + std::string(": ") + c.text);
    CaptureAppFrame frame;
    NetworkServerHarness harness(32, 2302);
    ASSERT_TRUE(harness.Ready());
    std::filesystem::create_directory("keys");
    WriteFile("keys/alpha.jqkey", TestSigner::KeyFile("alpha", alpha.KeyData()));
    WriteFile("keys/beta.jqkey", TestSigner::KeyFile("beta", beta.KeyData()));
    WriteFile("keys/broken.jqkey", "bro");
    WriteFile("keys/readme.txt", TestSigner::KeyFile("gamma", beta.KeyData()));
    RefString path;
    if (!c.text.empty())
    {
      WriteFile(name, c.text);
      path = name.c_str();
    }
    SetReportPrefixMode(ReportPrefixDateTime);
    frame.Clear();

    ParamFile config;
    ParseServerConfig(config, path, true);
    RefString password;
    int32_t transportPlayers = 0;
    ReadServerSessionKeys(config, password, transportPlayers);
    NetworkServer &server = harness.Server();
    ASSERT_TRUE(server.ReadConfig(path));

    const Expected &e = c.expected;
    EXPECT_EQ(password.Text(), e.password);
    EXPECT_EQ(transportPlayers, e.transportPlayers);
    EXPECT_TRUE(server.IsDedicated());
    EXPECT_EQ(server.GetMaxPlayers(), e.maxPlayers);
    std::vector<std::string> motd;
    for (const RefString &line : server.GetMotd())
      motd.push_back(line.Text());
    EXPECT_EQ(motd, e.motd);
    EXPECT_EQ(server.GetMotdInterval(), e.motdInterval);
    EXPECT_EQ(server.GetVoteThreshold(), e.voteThreshold);
    EXPECT_EQ(GetReportPrefixMode(), e.prefixMode);
    EXPECT_EQ(server.IsVerifySignatures(), e.verify);
    EXPECT_EQ(server.GetSignatureCheckLevel(), e.verify ? 1 : 0);
    std::set<std::string> keys;
    for (const PublicKey &key : server.GetAcceptedKeys())
    {
      keys.insert(key._name.Text());
      EXPECT_GT(key._content.Size(), 20);
    }
    EXPECT_EQ(keys, e.keys);
    EXPECT_EQ(server.IsPersistent(), e.persistent);
    EXPECT_EQ(server.GetMissionCycleIndex(), -1);
    EXPECT_EQ(server.GetEventScript(NetworkServer::EventUserConnected).Text(), e.onUserConnected);
    EXPECT_EQ(server.GetEventScript(NetworkServer::EventRegularCheck).Text(), e.regularCheck);
    EXPECT_STREQ(server.GetEventScript(NetworkServer::EventUserDisconnected).Text(), "");
    std::vector<std::string> signedFiles;
    for (const RefString &file : server.GetAdditionalSignedFiles())
      signedFiles.push_back(file.Text());
    EXPECT_EQ(signedFiles, e.signedFiles);

    std::vector<std::string> lines = frame.Logs();
    for (const std::string &line : frame.Reports())
      lines.push_back(line);
    bool named = false;
    for (const std::string &line : lines)
      named = named || (!e.logMentions.empty() && line.find(e.logMentions) != std::string::npos);
    if (e.logMentions.empty())
      EXPECT_TRUE(lines.empty()) << lines.front();
    else
      EXPECT_TRUE(named) << e.logMentions;
  }
  SetReportPrefixMode(ReportPrefixNone);
}

} // namespace ServerConfigTestFile
