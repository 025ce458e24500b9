#include "config/archive/ParamArchiveSave.h"
#include "files/BankList.h"
#include "files/QOStream.h"
#include "network/NetworkComponent.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/VariableMessages.h"

#include "../support/CaptureAppFrame.h"
#include "../support/PackedBank.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// A component that keeps what it sends instead of encoding it.
class FileSegmentsTestComponent : public NetworkComponent
{
public:
  int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags) override
  {
    _to.push_back(to);
    _flags.push_back(flags);
    _sent.push_back(*static_cast<TransferFileMessage *>(object));
    return 0;
  }
  std::vector<int32_t> _to, _flags;
  std::vector<TransferFileMessage> _sent;
};

std::vector<uint8_t> FileSegmentsTestBytes(size_t size)
{
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; i++)
    bytes[i] = uint8_t(i * 7 + 3);
  return bytes;
}

void FileSegmentsTestWrite(const char *name, const std::vector<uint8_t> &bytes)
{
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> FileSegmentsTestRead(const std::string &name)
{
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> FileSegmentsTestData(const TransferFileMessage &segment)
{
  return std::vector<uint8_t>(segment._data.begin(), segment._data.end());
}

// The segments of bytes as the sender cuts them for path.
std::vector<TransferFileMessage> FileSegmentsTestCut(const std::vector<uint8_t> &bytes, const char *path)
{
  // A new name each time: the file server keeps what it has read of a name.
  static int serial = 0;
  std::string name = "source" + std::to_string(++serial) + ".bin";
  FileSegmentsTestWrite(name.c_str(), bytes);
  NetworkComponent component;
  AutoArray<TransferFileMessage> segments;
  component.PrepareFileSegments(segments, path, name.c_str());
  return std::vector<TransferFileMessage>(segments.begin(), segments.end());
}

} // namespace

TEST(FileSegmentsTest, FilesAreCutInto462ByteSegmentsAndSentInOrder)
{
  TempFolder folder;
  struct Case
  {
    size_t size;
    std::vector<int32_t> lengths;
  };
  const Case cases[] = {{462, {462}}, {463, {462, 1}}, {0, {}}, {1000, {462, 462, 76}}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.size);
    std::vector<uint8_t> bytes = FileSegmentsTestBytes(c.size);
    std::vector<TransferFileMessage> segments = FileSegmentsTestCut(bytes, "faces\\miller.paa");
    ASSERT_EQ(segments.size(), c.lengths.size());
    for (size_t i = 0; i < segments.size(); i++)
    {
      EXPECT_STREQ(segments[i]._path.Text(), "faces\\miller.paa");
      EXPECT_EQ(segments[i]._totSize, int32_t(c.size));
      EXPECT_EQ(segments[i]._totSegments, int32_t(c.lengths.size()));
      EXPECT_EQ(segments[i]._curSegment, int32_t(i));
      EXPECT_EQ(segments[i]._offset, int32_t(i * 462));
      EXPECT_EQ(FileSegmentsTestData(segments[i]),
                std::vector<uint8_t>(bytes.begin() + i * 462, bytes.begin() + i * 462 + c.lengths[i]));
    }

    // Sent at once: the same segments, each guaranteed, to the one player.
    FileSegmentsTestComponent sender;
    std::string copy = "copy" + std::to_string(c.size) + ".bin";
    FileSegmentsTestWrite(copy.c_str(), bytes);
    sender.TransferFile(5, "faces\\miller.paa", copy.c_str());
    ASSERT_EQ(sender._sent.size(), segments.size());
    for (size_t i = 0; i < segments.size(); i++)
    {
      EXPECT_EQ(sender._to[i], 5);
      EXPECT_EQ(sender._flags[i], SendGuaranteed);
      EXPECT_EQ(FileSegmentsTestData(sender._sent[i]), FileSegmentsTestData(segments[i]));
      EXPECT_EQ(sender._sent[i]._curSegment, int32_t(i));
    }
  }

  // The count in 64 bits: the size of a file that could not be measured does not overflow.
  const int64_t counts[][2] = {{0, 0}, {-462, 0}, {1, 1}, {462, 1}, {463, 2}, {2147483647, 4648234}};
  for (const auto &count : counts)
    EXPECT_EQ(GetFileSegmentCount(count[0]), count[1]) << count[0];

  // A missing source sends nothing and leaves no segment.
  NetworkComponent component;
  AutoArray<TransferFileMessage> none;
  none.Resize(2);
  component.PrepareFileSegments(none, "x", "missing.bin");
  EXPECT_EQ(none.Size(), 0);
}

TEST(FileSegmentsTest, SegmentsInAnyOrderAssembleInTheSendersFolder)
{
  TempFolder folder;
  CaptureAppFrame capture;
  std::vector<uint8_t> bytes = FileSegmentsTestBytes(1000);
  std::vector<TransferFileMessage> segments = FileSegmentsTestCut(bytes, "sounds\\hello.ogg");
  ASSERT_EQ(segments.size(), 3u);

  NetworkComponent receiver;
  int32_t received = -1, total = -1;
  receiver.GetFileTransferProgress(received, total);
  EXPECT_EQ(received, 0);
  EXPECT_EQ(total, 0);
  // Two senders of the same path interleave without mixing.
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[2]), 0);
  receiver.GetFileTransferProgress(received, total);
  EXPECT_EQ(received, 76);
  EXPECT_EQ(total, 1000);
  EXPECT_EQ(receiver.ReceiveFileSegment(6, segments[1]), 0);
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[0]), 0);
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[0]), 0); // a repeat changes nothing
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[1]), 1);
  EXPECT_EQ(FileSegmentsTestRead("tmp/players/5/sounds/hello.ogg"), bytes);
  EXPECT_FALSE(std::filesystem::exists("tmp/players/6/sounds/hello.ogg"));
  EXPECT_EQ(receiver.ReceiveFileSegment(6, segments[0]), 0);
  EXPECT_EQ(receiver.ReceiveFileSegment(6, segments[2]), 1);
  EXPECT_EQ(FileSegmentsTestRead("tmp/players/6/sounds/hello.ogg"), bytes);

  // "$\\" places a file at the root of the sender's folder.
  std::vector<TransferFileMessage> placed = FileSegmentsTestCut(bytes, "$\\players\\bob\\face.paa");
  for (const TransferFileMessage &segment : placed)
    receiver.ReceiveFileSegment(5, segment);
  EXPECT_EQ(FileSegmentsTestRead("tmp/players/5/players/bob/face.paa"), bytes);

  // "." from the server is kept in memory, never written.
  std::vector<TransferFileMessage> memory = FileSegmentsTestCut(bytes, ".");
  EXPECT_EQ(receiver.ReceiveFileSegment(PlayerServerId, memory[1]), 0);
  EXPECT_EQ(receiver.ReceiveFileSegment(PlayerServerId, memory[0]), 0);
  EXPECT_EQ(receiver.ReceiveFileSegment(PlayerServerId, memory[2]), 1);
  AutoArray<uint8_t> &kept = NetworkComponent::ReceivedMemoryFile();
  EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), bytes);
  kept.Clear();
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(FileSegmentsTest, HostileSegmentsAreRefusedWithOneLineEach)
{
  TempFolder folder;
  CaptureAppFrame capture;
  std::vector<uint8_t> bytes = FileSegmentsTestBytes(1000);
  TransferFileMessage good = FileSegmentsTestCut(bytes, "files\\a.bin")[0];

  struct Case
  {
    const char *name;
    int32_t from;
    const char *path;
    int32_t totSize;
    int32_t totSegments;
    int32_t curSegment;
    int32_t offset;
  };
  const Case cases[] = {
      {"parent", 5, "..\\..\\evil.bin", 1000, 3, 0, 0},
      {"inner parent", 5, "files\\..\\..\\evil.bin", 1000, 3, 0, 0},
      {"absolute", 5, "/etc/evil.bin", 1000, 3, 0, 0},
      {"backslash root", 5, "\\evil.bin", 1000, 3, 0, 0},
      {"drive", 5, "c:\\evil.bin", 1000, 3, 0, 0},
      {"memory from a client", 5, ".", 1000, 3, 0, 0},
      {"empty path", 5, "", 1000, 3, 0, 0},
      {"oversize", 5, "files\\big.bin", 131073, 284, 0, 0},
      {"negative size", 5, "files\\neg.bin", -462, 1, 0, 0},
      {"count too large", 5, "files\\count.bin", 1000, 100000, 0, 0},
      {"count too small", 5, "files\\count.bin", 1000, 1, 0, 0},
      {"segment 5 of 3", 5, "files\\number.bin", 1000, 3, 5, 0},
      {"negative segment", 5, "files\\number.bin", 1000, 3, -1, 0},
      {"bytes past the end", 5, "files\\end.bin", 1000, 3, 2, 600},
      {"negative offset", 5, "files\\end.bin", 1000, 3, 0, -1},
      {"offset off its place", 5, "files\\end.bin", 1000, 3, 1, 400},
      {"forward slash", 5, "files/a.bin", 1000, 3, 0, 0},
      {"colon inside", 5, "files\\a:b.bin", 1000, 3, 0, 0},
      {"control byte", 5, "files\\a\x01.bin", 1000, 3, 0, 0},
      {"empty part", 5, "files\\\\a.bin", 1000, 3, 0, 0},
      {"point part", 5, "files\\.\\a.bin", 1000, 3, 0, 0},
      {"folder only", 5, "files\\", 1000, 3, 0, 0},
  };
  NetworkComponent receiver;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    capture.Clear();
    TransferFileMessage segment = good;
    segment._path = c.path;
    segment._totSize = c.totSize;
    segment._totSegments = c.totSegments;
    segment._curSegment = c.curSegment;
    segment._offset = c.offset;
    EXPECT_EQ(receiver.ReceiveFileSegment(c.from, segment), -1);
    EXPECT_EQ(capture.Logs().size(), 1u);
  }
  // A name longer than any path, and a segment shorter than its place.
  for (int32_t variant = 0; variant < 2; variant++)
  {
    capture.Clear();
    TransferFileMessage segment = good;
    if (variant == 0)
      segment._path = RefString(("files\\" + std::string(3000, 'a')).c_str());
    else
      segment._data.Resize(461);
    EXPECT_EQ(receiver.ReceiveFileSegment(5, segment), -1) << variant;
    EXPECT_EQ(capture.Logs().size(), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists("evil.bin"));
  EXPECT_FALSE(std::filesystem::exists("tmp/evil.bin"));
  EXPECT_FALSE(std::filesystem::exists("tmp/players/5/files"));

  // A segment that cannot be placed in a file in progress is dropped; the file goes on.
  std::vector<TransferFileMessage> segments = FileSegmentsTestCut(bytes, "files\\a.bin");
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[0]), 0);
  TransferFileMessage fifth = segments[1];
  fifth._curSegment = 5;
  capture.Clear();
  EXPECT_EQ(receiver.ReceiveFileSegment(5, fifth), 0);
  EXPECT_EQ(capture.Logs().size(), 1u);
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[1]), 0);
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[2]), 1);
  EXPECT_EQ(FileSegmentsTestRead("tmp/players/5/files/a.bin"), bytes);

  // A segment that disagrees on the file's size abandons the file.
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[0]), 0);
  TransferFileMessage shorter = segments[1];
  shorter._totSize = 999;
  capture.Clear();
  EXPECT_EQ(receiver.ReceiveFileSegment(5, shorter), -1);
  EXPECT_EQ(capture.Logs().size(), 1u);
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[2]), 0); // a new file begins

  // A mission file may be larger than a custom file when the caller says so.
  std::vector<uint8_t> big = FileSegmentsTestBytes(200000);
  std::vector<TransferFileMessage> mission = FileSegmentsTestCut(big, "mission.pbo");
  int32_t last = 0;
  for (const TransferFileMessage &segment : mission)
    last = receiver.ReceiveFileSegment(PlayerServerId, segment, 200000);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(FileSegmentsTestRead("tmp/players/1/mission.pbo"), big);
}

TEST(FileSegmentsTest, FoldersAreNotFollowedThroughLinks)
{
  TempFolder folder;
  CaptureAppFrame capture;
  std::filesystem::create_directories("tmp/players/5");
  std::filesystem::create_directories("outside");
  std::filesystem::create_directory_symlink("../../../outside", "tmp/players/5/link");
  std::vector<TransferFileMessage> segments = FileSegmentsTestCut(FileSegmentsTestBytes(10), "link\\x.bin");
  NetworkComponent receiver;
  EXPECT_EQ(receiver.ReceiveFileSegment(5, segments[0]), -1);
  EXPECT_FALSE(std::filesystem::exists("outside/x.bin"));
  EXPECT_EQ(capture.Logs().size(), 1u);
}

TEST(FileSegmentsTest, CopiesAreIndependentAndValueBytesSaveAsSignedNumbers)
{
  TransferFileMessage segment;
  EXPECT_EQ(segment._totSegments, 1);
  segment._path = "a.bin";
  segment._data.Add(1);
  segment._data.Add(2);
  NetworkMessageTransferFile data;
  NetworkMessageContext context;
  context._message = &data;
  ASSERT_EQ(segment.TransferMsg(context), 0);
  context._sending = false;
  TransferFileMessage back;
  ASSERT_EQ(back.TransferMsg(context), 0);
  data._data[0] = 9;
  EXPECT_EQ(FileSegmentsTestData(back), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(FileSegmentsTestData(segment), (std::vector<uint8_t>{1, 2}));

  // Value bytes FF 01 are saved as -1 and 1 and load back; no bytes write nothing.
  RawBytes value;
  value.Add(0xFF);
  value.Add(0x01);
  ParamArchiveSave save(1);
  ASSERT_EQ(SerializeMessageBytes(save, "value", value, 1), 0);
  RawBytes none;
  ASSERT_EQ(SerializeMessageBytes(save, "empty", none, 1), 0);
  QOStrStream out;
  ASSERT_TRUE(save.SaveStream(out, false, false));
  std::string text(out.GetData(), out.GetLength());
  EXPECT_NE(text.find("value[]={-1,1};"), std::string::npos) << text;
  EXPECT_EQ(text.find("empty"), std::string::npos) << text;
  ParamArchiveLoad load(save);
  RawBytes loaded;
  loaded.Add(7);
  ASSERT_EQ(SerializeMessageBytes(load, "value", loaded, 1), 0);
  EXPECT_EQ(std::vector<uint8_t>(loaded.begin(), loaded.end()), (std::vector<uint8_t>{0xFF, 0x01}));
  ASSERT_EQ(SerializeMessageBytes(load, "empty", loaded, 1), 0);
  EXPECT_EQ(loaded.Size(), 0);
}

TEST(FileSegmentsTest, AReceivedMissionBankOpensAsTheCurrentMission)
{
  TempFolder folder;
  CaptureAppFrame capture;
  bool useBanks = UseBanks;
  UseBanks = true;
  auto currentMissions = [] {
    std::vector<std::string> prefixes;
    for (int32_t i = 0; i < GBankList.Size(); i++)
      if (std::string prefix = GBankList[i]->GetPrefix().Text(); prefix.rfind("mpmissions\\__cur_mp.", 0) == 0)
        prefixes.push_back(prefix);
    return prefixes;
  };
  PackBank("hill.pbo", {{"mission.sqm", std::string(1500, 'm')}, {"description.ext", "d"}});
  PackBank("dune.pbo", {{"mission.sqm", "class Mission {};"}, {"dune.txt", "k"}});
  std::ifstream in("hill.pbo", std::ios::binary);
  std::vector<TransferFileMessage> hill = FileSegmentsTestCut(
      std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), "$\\MPMissionsCache\\hill.pbo");
  ASSERT_GT(hill.size(), 3u);

  // Any order completes the bank; only the last segment opens it.
  NetworkComponent receiver;
  for (size_t i = hill.size(); i-- > 0;)
    EXPECT_EQ(receiver.ReceiveMissionFileSegment(PlayerServerId, hill[i], "everon"), i == 0 ? 1 : 0) << i;
  EXPECT_EQ(currentMissions(), std::vector<std::string>{"mpmissions\\__cur_mp.everon\\"});
  EXPECT_TRUE(FileExists("mpmissions\\__cur_mp.everon\\description.ext"));
  EXPECT_TRUE(std::filesystem::exists("tmp/players/1/mpmissionscache/hill.pbo"));

  // The next mission, for another world, is the only current one.
  std::ifstream dune("dune.pbo", std::ios::binary);
  std::vector<TransferFileMessage> next = FileSegmentsTestCut(
      std::vector<uint8_t>(std::istreambuf_iterator<char>(dune), {}), "$\\MPMissionsCache\\dune.pbo");
  int32_t last = 0;
  for (const TransferFileMessage &segment : next)
    last = receiver.ReceiveMissionFileSegment(PlayerServerId, segment, "kolgujev");
  EXPECT_EQ(last, 1);
  EXPECT_EQ(currentMissions(), std::vector<std::string>{"mpmissions\\__cur_mp.kolgujev\\"});
  EXPECT_TRUE(FileExists("mpmissions\\__cur_mp.kolgujev\\dune.txt"));
  EXPECT_TRUE(capture.Logs().empty());

  // A segment that will be refused leaves the current mission open.
  TransferFileMessage hostile = next[0];
  hostile._path = "..\\dune.pbo";
  EXPECT_EQ(receiver.ReceiveMissionFileSegment(PlayerServerId, hostile, "kolgujev"), -1);
  EXPECT_EQ(currentMissions(), std::vector<std::string>{"mpmissions\\__cur_mp.kolgujev\\"});

  // A world that is no plain name, a hostile name and a damaged bank fail with a line.
  PackBank("broken.pbo", {{"mission.sqm", std::string(4000, 'm')}});
  std::filesystem::resize_file("broken.pbo", 2000);
  std::ifstream brokenFile("broken.pbo", std::ios::binary);
  std::string broken((std::istreambuf_iterator<char>(brokenFile)), {});
  struct Case
  {
    const char *world, *path;
    std::string bytes;
  };
  const Case cases[] = {{"..\\x", "m.pbo", "x"}, {"everon", "..\\m.pbo", "x"}, {"everon", "broken.pbo", broken}};
  for (const Case &c : cases)
  {
    capture.Clear();
    last = 0;
    for (const TransferFileMessage &segment :
         FileSegmentsTestCut(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), c.path))
      last = receiver.ReceiveMissionFileSegment(PlayerServerId, segment, c.world);
    EXPECT_EQ(last, -1) << c.path;
    EXPECT_FALSE(capture.Logs().empty());
  }
  GBankList.UnloadBanksWithPrefix("mpmissions\\__cur_mp.");
  UseBanks = useBanks;
}
