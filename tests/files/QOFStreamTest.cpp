// Output file streams: seeks back into the buffer and across it, appending, reopening,
// opens that fail, and readers that see the new file at once.
#include "files/QOFStream.h"
#include "files/QIFStream.h"
#include "tests/files/FileServerFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{

using QOFStreamTest = FileServerFixture;

std::string OnDisk(const char *name)
{
  std::ifstream in(name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST_F(QOFStreamTest, SeeksBackAndAcrossTheBufferWriteTheRightBytes)
{
  const std::string big(70000, 'b');
  const struct
  {
    const char *name;
    std::function<void(QOFStream &)> write;
    std::string result;
  } cases[] = {
      {"seek back inside the buffer, then close",
       [](QOFStream &out)
       {
         out.Write("abcdef", 6);
         out.SeekP(2);
         out.Write("XY", 2);
       },
       "abXYef"},
      {"seek back and write past the old end",
       [](QOFStream &out)
       {
         out.Write("abcdef", 6);
         out.SeekP(4);
         out.Write("XYZW", 4);
       },
       "abcdXYZW"},
      {"seek back into bytes already written out",
       [&](QOFStream &out)
       {
         out.Write(big.data(), big.size());
         out.SeekP(10);
         out.Write("X", 1);
       },
       big.substr(0, 10) + "X" + big.substr(11)},
      {"seek past the end leaves a gap of zeros",
       [](QOFStream &out)
       {
         out.Write("ab", 2);
         out.SeekP(5);
         out.Write("c", 1);
       },
       std::string("ab\0\0\0c", 6)},
      {"writes larger than the buffer",
       [&](QOFStream &out)
       {
         out.Write(big.data(), big.size());
         out.Write(big.data(), big.size());
       },
       big + big},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    QOFStream out;
    out.Open("out.bin");
    ASSERT_FALSE(out.Fail());
    c.write(out);
    out.Close();
    EXPECT_FALSE(out.Fail());
    EXPECT_EQ(out.GetError(), LSOK);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(OnDisk("out.bin"), c.result);
  }
}

TEST_F(QOFStreamTest, AppendKeepsTheContentsAndReadersSeeTheNewFile)
{
  ASSERT_EQ(mkdir("logs", 0755), 0);
  {
    QOFStream out;
    out.Open("Logs\\Log.txt"); // backslashes become slashes, the file lower case
    out.Write("one\n", 4);
  }
  // A reader caches the file; the next writer makes it drop the old bytes.
  QIFStream first;
  first.OpenFile("logs/log.txt");
  char line[16];
  EXPECT_TRUE(first.ReadLine(line, sizeof line));
  first = QIFStream();
  {
    QOFStream out;
    out.OpenAppend("LOGS\\LOG.TXT");
    out.Write("two\n", 4);
  }
  EXPECT_EQ(OnDisk("logs/log.txt"), "one\ntwo\n");
  QIFStream in;
  in.OpenFile("logs/log.txt");
  EXPECT_EQ(in.GetDataSize(), 8);
  EXPECT_TRUE(in.ReadLine(line, sizeof line));
  EXPECT_TRUE(in.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "two");
  // The new file got the mode the process umask gives.
  struct stat status;
  ASSERT_EQ(stat("logs/log.txt", &status), 0);
  mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666u & ~mask);
}

TEST_F(QOFStreamTest, OpenThatFailsReportsAtOnceAndWritesNothing)
{
  CaptureAppFrame capture;
  ASSERT_EQ(mkdir("folder", 0755), 0);
  const char *names[] = {"folder", "missing\\dir\\file.txt", ""};
  for (const char *name : names)
  {
    SCOPED_TRACE(name);
    QOFStream out;
    out.Open(name);
    EXPECT_TRUE(out.Fail());
    EXPECT_EQ(out.GetError(), LSUnknownError);
    EXPECT_FALSE(out.IsOpen());
    out.Write("lost", 4);
    out.Close();
    EXPECT_TRUE(out.Fail());
  }
  QOFStream tooLong;
  tooLong.Open(std::string(600, 'n').c_str());
  EXPECT_TRUE(tooLong.Fail());
  // The stream opens again after a failure.
  QOFStream out;
  out.Open("folder");
  out.Open("fine.txt");
  EXPECT_FALSE(out.Fail());
  out.Put('x');
  out.Close();
  EXPECT_EQ(OnDisk("fine.txt"), "x");
}

} // namespace
