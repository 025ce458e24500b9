// Input streams over memory and over a source that hands out small buffers: reads and
// single bytes at and near the end, seeks inside and outside the current buffer, text
// lines, sources that misbehave, and the line numbers of preprocessed text.
#include "files/QIStream.h"
#include "files/MemoryTextReader.h"
#include "files/QIPreprocessedStream.h"
#include "files/RequestableObject.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A source over a text that hands out copies of chunk-sized pieces, so a stream changes
// buffers while it reads. It can misbehave: end its data early, or hand out a buffer that
// does not hold the asked position.
class ChunkStream : public QIStream
{
public:
  enum Fault
  {
    None,
    EndsEarly,     // no data from endsAt on, although the size says more
    WrongPosition, // the buffer handed out starts after the asked position
  };

  ChunkStream(std::string data, uint32_t chunk, Fault fault = None, int64_t endsAt = 0)
      : _data(std::move(data)), _chunk(chunk), _fault(fault), _endsAt(endsAt)
  {
  }

  PosQIStreamBuffer ReadBuffer(PosQIStreamBuffer &current, int64_t position) override
  {
    current._buffer.Free();
    _calls++;
    if (position >= int64_t(_data.size()) || (_fault == EndsEarly && position >= _endsAt))
      return PosQIStreamBuffer(nullptr, position, 0);
    int64_t start = position - position % _chunk;
    uint32_t size = uint32_t(std::min<int64_t>(_chunk, int64_t(_data.size()) - start));
    Ref<QIStreamBuffer> buffer = new QIStreamBuffer(size);
    std::memcpy(buffer->GetData(), _data.data() + start, size);
    if (_fault == WrongPosition)
      start = position + 1;
    return PosQIStreamBuffer(buffer.GetRef(), start, size);
  }
  bool PreRead(RequestableObject *, RequestContext *context, int32_t, int64_t, int64_t) override
  {
    delete context;
    return true;
  }
  int64_t GetDataSize() const override { return int64_t(_data.size()); }
  QIStream *Clone() const override { return nullptr; }

  int _calls = 0;

private:
  std::string _data;
  uint32_t _chunk;
  Fault _fault;
  int64_t _endsAt;
};

// One step on a stream and what it must give.
struct Step
{
  char op;               // 'r' Read(arg), 'g' Get, 's' SeekG(arg), 'l' ReadLine(arg bytes), 'k' SkipLine
  int64_t arg;           // bytes to read, position, or line buffer size
  int64_t result;        // count read, byte, position after the seek, or the answer (0/1)
  bool eof;              // Eof afterwards
  bool fail;             // Fail afterwards
  std::string text = ""; // the line read ('l')
};

struct StreamCase
{
  const char *name;
  std::string data;
  uint32_t chunk; // 0: a QIStrStream over the data; else a ChunkStream with this chunk size
  std::vector<Step> steps;
};

const std::string Digits = "0123456789abcd"; // 14 bytes

const StreamCase StreamCases[] = {
    {"read of 10 with 4 left: 4, eof and fail",
     Digits,
     0,
     {{'s', 10, 10, false, false}, {'r', 10, 4, true, true}}},
    {"read of 10 at the very end: 0, eof only",
     Digits,
     0,
     {{'s', 14, 14, false, false}, {'r', 10, 0, true, false}}},
    {"read exactly to the end: no flag", Digits, 0, {{'r', 14, 14, false, false}, {'r', 1, 0, true, false}}},
    {"get to the end",
     "ab",
     0,
     {{'g', 0, 'a', false, false}, {'g', 0, 'b', false, false}, {'g', 0, -1, true, false}}},
    {"get returns bytes above 127 as 128-255", "\xff", 0, {{'g', 0, 255, false, false}}},
    {"seek back inside the one buffer keeps the flags",
     "abc",
     0,
     {{'r', 10, 3, true, true}, {'s', 0, 0, true, true}, {'r', 3, 3, true, true}}},
    {"seek beyond the data lands on its size",
     Digits,
     0,
     {{'s', 100, 14, false, false}, {'s', -5, 0, false, false}}},
    {"reads across buffers", Digits, 3, {{'r', 14, 14, false, false}, {'g', 0, -1, true, false}}},
    {"gets across buffers",
     "abcd",
     3,
     {{'s', 2, 2, false, false}, {'g', 0, 'c', false, false}, {'g', 0, 'd', false, false}}},
    {"seek outside the buffer clears eof and fail",
     Digits,
     4,
     {{'s', 10, 10, false, false},
      {'r', 10, 4, true, true},
      {'s', 0, 0, false, false},
      {'r', 3, 3, false, false},
      {'g', 0, '3', false, false}}},
    {"seek to where the chunked source ended keeps the flags",
     Digits,
     4,
     {{'s', 12, 12, false, false},
      {'r', 5, 2, true, true},
      {'s', 14, 14, true, true},
      {'s', 13, 13, false, false}}},
    {"line with CR LF, then a last line without end",
     "ab\r\ncd",
     0,
     {{'l', 256, 1, false, false, "ab"}, {'l', 256, 0, true, false, "cd"}}},
    {"line with a lone CR",
     "ab\rcd\n",
     0,
     {{'l', 256, 1, false, false, "ab"}, {'l', 256, 1, false, false, "cd"}}},
    {"line ends with CR at the very end", "ab\r", 0, {{'l', 256, 1, true, false, "ab"}}},
    {"line feed only, then empty line",
     "x\n\ny",
     2,
     {{'l', 8, 1, false, false, "x"}, {'l', 8, 1, false, false, ""}, {'l', 8, 0, true, false, "y"}}},
    {"long line is cut and the rest skipped",
     std::string(300, 'x') + "\nnext\n",
     0,
     {{'l', 256, 1, false, false, std::string(255, 'x')}, {'l', 256, 1, false, false, "next"}}},
    {"line of exactly size - 1 characters",
     std::string(7, 'y') + "\r\nz",
     3,
     {{'l', 8, 1, false, false, std::string(7, 'y')}, {'l', 8, 0, true, false, "z"}}},
    {"cut line whose rest runs to the end", "abcdef", 0, {{'l', 3, 0, true, false, "ab"}}},
    {"skip lines",
     "one\r\ntwo\rthree",
     2,
     {{'k', 0, 1, false, false},
      {'k', 0, 1, false, false},
      {'l', 16, 0, true, false, "three"},
      {'k', 0, 0, true, false}}},
    {"empty data", "", 0, {{'g', 0, -1, true, false}, {'l', 16, 0, true, false, ""}}},
};

void RunSteps(QIStream &stream, const StreamCase &c)
{
  int index = 0;
  for (const Step &step : c.steps)
  {
    SCOPED_TRACE(testing::Message() << c.name << ", step " << index++);
    int64_t result = 0;
    std::vector<char> line(size_t(step.arg > 0 ? step.arg : 1), '?');
    switch (step.op)
    {
    case 'r':
    {
      std::vector<char> out(size_t(step.arg));
      result = int64_t(stream.Read(out.data(), out.size()));
      EXPECT_EQ(std::string(out.data(), size_t(result)),
                c.data.substr(size_t(stream.TellG() - result), size_t(result)));
      break;
    }
    case 'g':
      result = stream.Get();
      break;
    case 's':
      stream.SeekG(step.arg);
      result = stream.TellG();
      break;
    case 'l':
      result = stream.ReadLine(line.data(), int32_t(step.arg));
      EXPECT_EQ(std::string(line.data()), step.text);
      break;
    case 'k':
      result = stream.SkipLine();
      break;
    }
    EXPECT_EQ(result, step.result);
    EXPECT_EQ(stream.Eof(), step.eof);
    EXPECT_EQ(stream.Fail(), step.fail);
    EXPECT_EQ(stream.GetError(), LSOK);
  }
}

TEST(QIStream, StepsOnMemoryAndChunkedSources)
{
  for (const StreamCase &c : StreamCases)
  {
    if (c.chunk == 0)
    {
      QIStrStream stream(c.data.data(), c.data.size());
      RunSteps(stream, c);
    }
    else
    {
      ChunkStream stream(c.data, c.chunk);
      RunSteps(stream, c);
    }
  }
}

TEST(QIStream, MemoryTextReaderFollowsTheSameLineRules)
{
  for (const StreamCase &c : StreamCases)
  {
    bool linesOnly = true;
    for (const Step &step : c.steps)
      linesOnly = linesOnly && (step.op == 'l' || step.op == 'k');
    if (!linesOnly)
      continue;
    SCOPED_TRACE(c.name);
    MemoryTextReader reader(c.data.data(), c.data.size());
    for (const Step &step : c.steps)
    {
      std::vector<char> line(size_t(step.arg > 0 ? step.arg : 1), '?');
      bool answer = step.op == 'l' ? reader.ReadLine(line.data(), int32_t(step.arg)) : reader.SkipLine();
      EXPECT_EQ(answer, step.result != 0);
      if (step.op == 'l')
      {
        EXPECT_EQ(std::string(line.data()), step.text);
      }
      EXPECT_EQ(reader.Eof(), step.eof);
    }
  }
}

TEST(QIStream, MisbehavingSourcesEndTheReadWithFail)
{
  const struct
  {
    const char *name;
    ChunkStream::Fault fault;
    size_t copied; // bytes a read of the whole data gets
  } cases[] = {
      {"source ends before its size", ChunkStream::EndsEarly, 8},
      {"buffer does not hold the position", ChunkStream::WrongPosition, 0},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    ChunkStream stream(Digits, 4, c.fault, 8);
    char out[14];
    EXPECT_EQ(stream.Read(out, sizeof out), c.copied);
    EXPECT_TRUE(stream.Eof());
    EXPECT_TRUE(stream.Fail());
    EXPECT_EQ(stream.GetError(), LSDiskError);
    EXPECT_EQ(stream.TellG(), int64_t(c.copied));
    EXPECT_EQ(stream.Get(), -1);
  }
}

TEST(QIStream, CloneSharesTheBufferAndCopiesTheState)
{
  QIStrStream stream(Digits.data(), Digits.size());
  char out[4];
  stream.Read(out, 4);
  std::unique_ptr<QIStrStream> clone(stream.Clone());
  EXPECT_EQ(clone->TellG(), 4);
  EXPECT_EQ(clone->Get(), '4');
  EXPECT_EQ(stream.Get(), '4');
  stream.SeekG(14);
  stream.Get();
  EXPECT_TRUE(stream.Eof());
  EXPECT_FALSE(clone->Eof());
}

TEST(QIPreprocessedStream, CountsLinesWhileReadingByteByByte)
{
  std::string text = "a\nb\nc";
  QIPreprocessedStream stream(new QIStrStream(text.data(), text.size()));
  stream.DescribeSource(RefString("config.cpp"), 1);
  const struct
  {
    int byte;
    int32_t line;
  } expected[] = {{'a', 1}, {'\n', 1}, {'b', 2}, {'\n', 2}, {'c', 3}, {-1, 3}};
  for (const auto &e : expected)
  {
    EXPECT_EQ(stream.Get(), e.byte);
    RefString file;
    int32_t line = 0;
    stream.GetRequestState(file, line);
    EXPECT_EQ(line, e.line);
    EXPECT_STREQ(file.Text(), "config.cpp");
  }
  EXPECT_TRUE(stream.Eof());
  EXPECT_FALSE(stream.Fail());
}

TEST(QIPreprocessedStream, ReadsLinesAndLogsOnClone)
{
  CaptureAppFrame capture;
  std::string text = "first line\r\nsecond\n";
  QIPreprocessedStream stream(new QIStrStream(text.data(), text.size()));
  char line[64];
  EXPECT_TRUE(stream.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "first line");
  std::unique_ptr<QIStream> clone(stream.Clone());
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Not tested"});
  EXPECT_TRUE(clone->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "second");
  RefString file;
  int32_t number = 0;
  clone->GetRequestState(file, number);
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(clone->ReadLine(line, sizeof line));
  // A seek back inside the current line works.
  stream.SeekG(6);
  EXPECT_TRUE(stream.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "line");
}

} // namespace
