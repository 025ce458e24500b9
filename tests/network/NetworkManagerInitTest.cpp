#include "config/preproc/CPreprocessorFunctions.h"
#include "files/QIFileServerFunctions.h"
#include "network/NetworkLimits.h"
#include "network/NetworkManager.h"
#include "network/formats/MessageFormats.h"

#include "../support/CaptureAppFrame.h"
#include "../support/ServerProcess.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

void NetworkManagerInitTestWrite(const char *name, const std::string &text)
{
  std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
  GFileServerFunctions->FlushReadHandle(name); // written outside the file streams
}

// Runs the server on a copy of the sample content until it is ready, stops it with SIGINT
// and answers its exit status and standard error.
int NetworkManagerInitTestRunServer(int port, std::string &err)
{
  std::string console = "Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n";
  ServerProcess server({"-mod=Sample", "-config=server.cfg", "-port=" + std::to_string(port)});
  EXPECT_GT(server.Pid(), 0);
  EXPECT_TRUE(server.WaitForOutput(console)) << server.Stdout() << server.Stderr();
  EXPECT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  int status = server.Wait();
  err = server.Stderr();
  return status;
}

// Records warnings too.
class NetworkManagerInitTestFrame : public CaptureAppFrame
{
public:
  void WarningText(int32_t, const char *text) override { _warnings.emplace_back(text); }
  std::vector<std::string> _warnings;
};

} // namespace

TEST(NetworkManagerInitTest, RemoteHostsSplitAtTheLastColon)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManager manager;
  manager.ReadRemoteHosts("hosts.txt");
  EXPECT_EQ(manager.GetRemoteHosts().Size(), 0); // no file

  NetworkManagerInitTestWrite("hosts.txt", "a = \"alpha\";\nb = \"beta:2400\";\nc = \"gamma:x:2500\";\n"
                                           "d = \"delta:\";\ne = \":2401\";\nf = \"zeta:y\";\n");
  manager.ReadRemoteHosts("hosts.txt");
  struct
  {
    const char *name, *address;
    int32_t port;
  } expected[] = {{"a", "alpha", 2302}, {"b", "beta", 2400}, {"c", "gamma:x", 2500},
                  {"d", "delta", 0},    {"e", "", 2401},     {"f", "zeta", 0}};
  ASSERT_EQ(manager.GetRemoteHosts().Size(), 6);
  for (int32_t i = 0; i < 6; i++)
  {
    const NetworkManager::RemoteHost &host = manager.GetRemoteHosts()[i];
    EXPECT_STREQ(host.name.Text(), expected[i].name);
    EXPECT_STREQ(host.address.Text(), expected[i].address) << expected[i].name;
    EXPECT_EQ(host.port, expected[i].port) << expected[i].name;
  }

  std::filesystem::remove("hosts.txt");
  GFileServerFunctions->FlushReadHandle("hosts.txt");
  manager.ReadRemoteHosts("hosts.txt");
  EXPECT_EQ(manager.GetRemoteHosts().Size(), 0);
}

TEST(NetworkManagerInitTest, SecondInitKeepsTheRegistryAndRereadsTheHosts)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManagerInitTestWrite("hosts.txt", "a = \"alpha\";\n");
  NetworkManager manager;
  ASSERT_TRUE(manager.Init(RefString(), 2302, false));
  ASSERT_TRUE(AreMessageFormatsBuilt());
  const NetworkMessageFormat *format = GetMessageFormat(NMTFormat);
  int32_t offset = format->GetItem(1).offset;
  EXPECT_EQ(manager.GetRemoteHosts().Size(), 1);

  NetworkManagerInitTestWrite("hosts.txt", "a = \"alpha\";\nb = \"beta\";\n");
  ASSERT_TRUE(manager.Init(RefString("10.0.0.1"), 2400, false));
  EXPECT_EQ(GetMessageFormat(NMTFormat), format);
  EXPECT_EQ(format->NItems(), 2);
  EXPECT_EQ(format->GetItem(1).offset, offset);
  EXPECT_EQ(manager.GetRemoteHosts().Size(), 2);
  EXPECT_STREQ(manager.GetSessionAddress().Text(), "10.0.0.1");
  EXPECT_EQ(manager.GetSessionPort(), 2400);
  EXPECT_TRUE(manager.InitWithoutEnumeration());
  // The enumerator's peer threads end before the test does.
  manager.Done();
}

TEST(NetworkManagerInitTest, MessageSizeLimitsAreClampedToThePayload)
{
  NetworkManagerInitTestFrame capture;
  struct
  {
    int32_t guaranteed, nonGuaranteed, wantGuaranteed, wantNonGuaranteed, warnings;
  } cases[] = {{512, 256, 512, 256, 0}, {0, 5000, 1, 1438, 2}, {-7, 1438, 1, 1438, 1}};
  for (const auto &c : cases)
  {
    capture._warnings.clear();
    NetworkLimits limits;
    limits._maxSizeGuaranteed = c.guaranteed;
    limits._maxSizeNonguaranteed = c.nonGuaranteed;
    ClampMessageSizeLimits(limits, 1438);
    EXPECT_EQ(limits._maxSizeGuaranteed, c.wantGuaranteed);
    EXPECT_EQ(limits._maxSizeNonguaranteed, c.wantNonGuaranteed);
    EXPECT_EQ(int32_t(capture._warnings.size()), c.warnings);
  }
}

TEST(NetworkManagerInitTest, ServerStartsWithTheSampleHostsAndWithBrokenOnes)
{
  TempFolder folder;
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
  ASSERT_TRUE(Exists("hosts.txt"));
  std::string err;
  EXPECT_EQ(NetworkManagerInitTestRunServer(2341, err), 0);
  EXPECT_EQ(err.find("hosts.txt"), std::string::npos) << err;

  NetworkManagerInitTestWrite("hosts.txt", "a = \"alpha\";\nb = \"beta\n");
  EXPECT_EQ(NetworkManagerInitTestRunServer(2342, err), 0);
  EXPECT_NE(err.find("File hosts.txt, line "), std::string::npos) << err;
}
