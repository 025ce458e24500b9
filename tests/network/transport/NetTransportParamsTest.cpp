// Transport parameters from the settings class "sockets": defaults and the three value
// lines, the growth table, integer keys given fractions, and clamping of values that would
// break the transport (after which a channel pair still exchanges traffic).
#include "config/ParamFile.h"
#include "network/transport/NetTransportParams.h"
#include "tests/network/transport/ChannelTestSupport.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

namespace NetTransportParamsTestFile
{

NetTransportParams Load(const std::string &text)
{
  ParamFile file;
  EXPECT_EQ(ParseConfigText(file, text), 0) << text;
  NetTransportParams params;
  LoadTransportParams(params, file);
  return params;
}

TEST(NetTransportParams, WithoutTheClassTheDefaultsAreLoggedOnce)
{
  ChannelTestScope scope;
  CaptureAppFrame frame;
  ForgetTransportParamsLogged();
  NetTransportParams params = Load("class other { maxPacketSize = 600; };\n");
  NetTransportParams defaults;
  EXPECT_EQ(params._maxPacketSize, 1490);
  EXPECT_EQ(params._maxChannelBitMask, 65536);
  EXPECT_FLOAT_EQ(params._minLatencyAdd, 1000.0f);
  for (int i = 0; i < 12; i++)
    EXPECT_EQ(params._grow[i], defaults._grow[i]);
  Load("");
  std::vector<std::string> lines = ChannelTestScope::LogWith("Par: ");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Par: 1.1,65535,1490,90,3,400000,2,32000,8000,2000000,400,0,6000000,1.040,1000.0,0.980,"
                      "3000000,3000000,65536");
  EXPECT_EQ(lines[1], "Par: 2.50,150000.0,400,15,0.1500,0.1000,0.0500,0.0200,2.20,30000.0,1.80,20000.0,1.40,"
                      "10000.0,1.10,3000.0,1.40,1.20");
  EXPECT_EQ(lines[2], "Par:  [0.900,20.0] [0.980,10.0] [1.000,0.0] [1.020,20.0] [1.100,40.0] [1.300,50.0]");
}

TEST(NetTransportParams, KeysGrowTableAndIntegerRounding)
{
  ChannelTestScope scope;
  struct Case
  {
    const char *_grow;
    bool _replaced;
  } cases[] = {
      {"{1,2,3,4,5,6,7,8,9,10}", false},
      {"{1,2,3,4,5,6,7,8,9,10,11,12}", true},
      {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14}", false},
  };
  for (const Case &c : cases)
  {
    NetTransportParams params = Load(std::string("class sockets { minLatencyAdd = 1500.7; dropGap = 30.5; "
                                                 "maxBandOverGood = 1.5; grow[] = ") +
                                     c._grow + "; };\n");
    EXPECT_FLOAT_EQ(params._minLatencyAdd, 1501.0f);
    EXPECT_EQ(params._dropGap, 31);
    EXPECT_FLOAT_EQ(params._maxBandOverGood, 1.5f);
    EXPECT_FLOAT_EQ(params._grow[0], c._replaced ? 1.0f : 0.9f) << c._grow;
    EXPECT_FLOAT_EQ(params._grow[11], c._replaced ? 12.0f : 50.0f) << c._grow;
  }
}

TEST(NetTransportParams, OutOfRangeValuesAreClampedAndChannelsStillWork)
{
  ChannelTestScope scope;
  CaptureAppFrame frame;
  struct Case
  {
    const char *_text;
    int32_t NetTransportParams::*_member;
    int32_t _expected;
  } cases[] = {
      {"maxPacketSize = 40;", &NetTransportParams::_maxPacketSize, 498},
      {"maxPacketSize = 60000;", &NetTransportParams::_maxPacketSize, 2076},
      {"maxChannelBitMask = 100;", &NetTransportParams::_maxChannelBitMask, 8192},
      {"ackRedundancy = 0;", &NetTransportParams::_ackRedundancy, 1},
      {"ackRedundancy = 1000;", &NetTransportParams::_ackRedundancy, 254},
      {"minBandwidth = 0;", &NetTransportParams::_minBandwidth, 1},
  };
  for (const Case &c : cases)
  {
    ChannelTestScope::ClearLog();
    NetTransportParams params = Load(std::string("class sockets { ") + c._text + " };\n");
    EXPECT_EQ(params.*c._member, c._expected) << c._text;
    EXPECT_EQ(ChannelTestScope::LogWith("out of range").size(), 1u) << c._text;
  }

  NetTransportParams params = Load("class sockets { maxPacketSize = 40; maxChannelBitMask = 1; ackRedundancy = 999; };\n");
  InstallTransportParams(params);
  ChannelTestLink link{ImpairmentProfile(), ImpairmentProfile()};
  for (uint32_t i = 0; i < 20; i++)
    ChannelTestLink::Queue(link._a, &i, sizeof(i), MsgFlagGuaranteed, true);
  EXPECT_TRUE(link.RunUntil([&] { return link._b._inbox._messages.size() == 20; }, 5000000));
}

} // namespace NetTransportParamsTestFile
