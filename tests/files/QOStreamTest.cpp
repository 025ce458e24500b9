// Output streams into memory: growth by doubling, seeks back and past the end, and reading
// the result back through a string stream.
#include "files/QOStream.h"
#include "files/QIStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string Written(const QOStrStream &out)
{
  return std::string(out.GetData(), out.GetLength());
}

TEST(QOStrStream, GrowsByDoublingAndKeepsTheBytes)
{
  QOStrStream out;
  EXPECT_EQ(out.GetBuffer()->GetSize(), 65536u);
  std::vector<char> data(100000);
  for (size_t i = 0; i < data.size(); i++)
    data[i] = char(i * 7);
  out.Write(data.data(), 40000);
  out.Write(data.data() + 40000, 60000);
  EXPECT_EQ(out.GetBuffer()->GetSize(), 131072u);
  EXPECT_EQ(out.GetLength(), 100000u);
  EXPECT_EQ(out.TellP(), 100000u);
  EXPECT_EQ(Written(out), std::string(data.data(), data.size()));
  for (int i = 0; i < 40000; i++)
    out.Put('p');
  EXPECT_EQ(out.GetBuffer()->GetSize(), 262144u);
  EXPECT_EQ(out.GetLength(), 140000u);
}

TEST(QOStrStream, SeeksBackAndPastTheEnd)
{
  const struct
  {
    const char *name;
    uint32_t seek;      // position after writing "abcdef"
    const char *write;  // written there
    std::string result; // the stream's bytes
  } cases[] = {
      {"overwrite inside", 2, "XY", "abXYef"},
      {"overwrite across the end", 4, "XYZ", "abcdXYZ"},
      {"seek to the end", 6, "g", "abcdefg"},
      {"past the end leaves zeros", 9, "Z", std::string("abcdef\0\0\0Z", 10)},
      {"far past the first buffer", 70000, "Z", "abcdef" + std::string(70000 - 6, '\0') + "Z"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    QOStrStream out;
    out.Write("abcdef", 6);
    out.SeekP(c.seek);
    for (const char *p = c.write; *p; p++)
      out.Put(*p);
    EXPECT_EQ(Written(out), c.result);
  }
}

TEST(QOStrStream, ReadBackThroughAStringStream)
{
  QOStrStream out;
  out.Write("line one\nline two\n", 18);
  QIStrStream in;
  in.Init(out);
  EXPECT_EQ(in.GetDataSize(), 18);
  char line[32];
  EXPECT_TRUE(in.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "line one");
  EXPECT_TRUE(in.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "line two");
  EXPECT_EQ(in.Get(), -1);
  EXPECT_TRUE(in.Eof());
  EXPECT_FALSE(in.Fail());
}

} // namespace
