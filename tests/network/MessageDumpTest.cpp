#include "network/NetworkComponent.h"
#include "network/NetworkManager.h"
#include "network/formats/MessageDump.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{

// The report lines with every "(0x<offset>)" and byte-array address made plain, so that
// the table does not depend on the layout of the test class.
std::vector<std::string> MessageDumpTestLines(const CaptureAppFrame &capture)
{
  std::vector<std::string> lines;
  for (std::string line : capture.Reports())
  {
    line = std::regex_replace(line, std::regex(R"(\(0x[0-9a-f]+\))"), "(0x)");
    line = std::regex_replace(line, std::regex(R"(= (0x[0-9a-f]+|\(nil\)), size)"), "= @, size");
    lines.push_back(line);
  }
  return lines;
}

} // namespace

TEST(MessageDumpTest, EveryDataTypeNestedAbsentAndArrayItemsAtLevel4)
{
  MessageTestRegistry registry;
  NetworkComponent component;
  Ref<NetworkMessage> created = CreateNetworkMessage(MessageTestRegistry::AllType);
  ASSERT_TRUE(created);
  auto &all = static_cast<MessageTestAll &>(*created);
  all._time = 2500;
  all._flag = true;
  all._plain = -3;
  all._stamp = 1500;
  all._big = 5000000000LL;
  all._f0 = 0.5f;
  all._text = "%s %d"; // a value is never a format
  all._raw.Add(1);
  all._raw.Add(2);
  all._vector = Vector3P(1, 2, 3);
  all._matrix = Matrix3P(Vector3P(0, 1, 0), Vector3P(-1, 0, 0), Vector3P(0, 0, 1));
  all._bools.Add(true);
  all._ints.Add(-7);
  all._floats.Add(0.25f);
  all._strings.Add(RefString("alpha"));
  all._weighted.Add(WeightedString{RefString("beta"), 0.5f});
  Ref<NetworkMessage> inner = CreateNetworkMessage(MessageTestRegistry::InnerType);
  static_cast<MessageTestInner &>(*inner)._count = 4;
  static_cast<MessageTestInner &>(*inner)._time = 1000;
  all._object = inner;
  all._objects.Add(Ref<NetworkMessage>());
  all._objects.Add(inner);
  all._id = NetworkId{2, 9};
  all._ids.Add(NetworkId{3, 4});
  all._bigs.Add(-6000000000LL);
  all._localized = LocalizedString{RefString("STR_A"), 1};
  all._localizeds.Add(LocalizedString{RefString("plain"), 0});

  CaptureAppFrame capture;
  MarkNetworkFrame();
  DumpMessage(component, all, *GetMessageFormat(MessageTestRegistry::AllType), 4, "\t");
  const std::vector<std::string> expected = {
      "\tid (time = 2.500)",
      "\tflag(0x) = true",
      "\tplain(0x) = -3",
      "\tunsigned(0x) = 0",
      "\tsigned(0x) = 0",
      "\ttime(0x) = 1.500",
      "\tbig(0x) = 5000000000",
      "\tf0(0x) = 0.500000",
      "\tf4(0x) = 0.000000",
      "\tf5(0x) = 0.000000",
      "\tf6(0x) = 0.000000",
      "\tf7(0x) = 0.000000",
      "\tf8(0x) = 0.000000",
      "\tf9(0x) = 0.000000",
      "\ttext(0x) = %s %d",
      "\ttabled(0x) = ",
      "\tmove(0x) = ",
      "\traw(0x) = @, size 2",
      "\tvector(0x) = {1.000000, 2.000000, 3.000000}",
      "\tunit(0x) = {0.000000, 0.000000, 0.000000}",
      "\tposition(0x) = {0.000000, 0.000000, 0.000000}",
      "\tmatrix(0x) = ",
      "\t\t0.000000, -1.000000, 0.000000",
      "\t\t1.000000, 0.000000, 0.000000",
      "\t\t0.000000, 0.000000, 1.000000",
      "\torientation(0x) = ",
      "\t\t0.000000, 0.000000, 0.000000",
      "\t\t0.000000, 0.000000, 0.000000",
      "\t\t0.000000, 0.000000, 0.000000",
      "\tbools(0x):",
      "\t\tItem 0 = true",
      "\tints(0x):",
      "\t\tItem 0 = -7",
      "\tfloats(0x):",
      "\t\tItem 0 = 0.250000",
      "\tstrings(0x):",
      "\t\tItem 0 = alpha",
      "\tweighted(0x):",
      "\t\tItem 0 = beta, 0.500",
      "\tobject(0x):",
      "\t\tid (time = 1.000)",
      "\t\tcount(0x) = 4",
      "\t\tlabel(0x) = ",
      "\t\twhere(0x) = {0.000000, 0.000000, 0.000000}",
      "\toptional(0x):",
      "\t\tNULL",
      "\tobjects(0x):",
      "\t\tItem 1:",
      "\t\t\tid (time = 1.000)",
      "\t\t\tcount(0x) = 4",
      "\t\t\tlabel(0x) = ",
      "\t\t\twhere(0x) = {0.000000, 0.000000, 0.000000}",
      "\tid(0x) = 2:9",
      "\tids(0x):",
      "\t\tItem 0 = 3:4",
      "\tbigs(0x):",
      "\t\tItem 0 = -6000000000",
      "\tblock(0x)",
      "\trecords(0x)",
      "\tlocalized(0x) = 1:STR_A",
      "\tlocalizeds(0x):",
      "\t\tItem 0 = plain",
  };
  // A dump opens with the frame's header line; a second dump in the same step does not repeat it.
  std::vector<std::string> got = MessageDumpTestLines(capture);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].rfind("Network simulation, time = ", 0), 0u) << got[0];
  got.erase(got.begin());
  for (size_t i = 0; i < got.size() && i < expected.size(); i++)
    EXPECT_EQ(got[i], expected[i]) << "line " << i;
  EXPECT_EQ(got.size(), expected.size());

  // Below level 3 only the first line.
  capture.Clear();
  DumpMessage(component, all, *GetMessageFormat(MessageTestRegistry::AllType), 2, "");
  EXPECT_EQ(MessageDumpTestLines(capture), std::vector<std::string>{"id (time = 2.500)"});
}
