// The sample world's models, written by the content generator, load while the server
// starts: cleanly as shipped, and with a damaged model the start-up stops naming it.
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UdpPorts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace SampleModelsTestFile
{
namespace fs = std::filesystem;

const std::string BuildFolder = VEXA_BINARY_DIR;

class SampleModels : public testing::Test
{
protected:
  void SetUp() override { fs::copy(BuildFolder + "/content", ".", fs::copy_options::recursive); }
  TempFolder _folder;
};


TEST_F(SampleModels, TheServerLoadsThemAtStartUpWithoutWarnings)
{
  int port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-config=server.cfg", "-port=" + std::to_string(port)});
  ASSERT_GT(server.Pid(), 0);
  ASSERT_TRUE(server.WaitForOutput("Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n"))
      << server.Stdout() << server.Stderr();
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  std::string err = server.Stderr();
  for (const char *line : {"Cannot open object", "p3d file", "Damaged level record", "Warning"})
    EXPECT_EQ(err.find(line), std::string::npos) << line << "\n" << err;
}

TEST_F(SampleModels, ATruncatedModelStopsTheStartUpNamingIt)
{
  // Repack the world bank with the bridge cut in half.
  fs::create_directories("world");
  fs::copy(std::string(VEXA_SOURCE_DIR) + "/content/sample/addons/sample_world", "world",
           fs::copy_options::recursive);
  std::string make = BuildFolder + "/tools/vexa_make_content models world";
  ASSERT_EQ(std::system(make.c_str()), 0);
  fs::resize_file("world/bridge.p3d", fs::file_size("world/bridge.p3d") / 2);
  std::string pack = BuildFolder + "/tools/vexa_pack_banks world sample/addons/sample_world.pbo 'sample\\world'";
  ASSERT_EQ(std::system(pack.c_str()), 0);

  ServerProcess server({"-mod=Sample", "-config=server.cfg"});
  ASSERT_GT(server.Pid(), 0);
  EXPECT_EQ(server.Wait(), 1);
  std::string err = server.Stderr();
  EXPECT_NE(err.find("Bad file format in p3d file 'sample\\world\\bridge.p3d'."), std::string::npos) << err;
}

} // namespace SampleModelsTestFile
