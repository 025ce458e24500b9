// Disk files read through file streams and the file server: every start position of a
// file whose last page is short, ranges of a file, files that change or fail under the
// reader, and the read-ahead requests of a stream.
#include "files/QIFStream.h"
#include "files/FileBufferLoading.h"
#include "files/FileRequest.h"
#include "tests/files/FileServerFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace
{

using QIFStreamTest = FileServerFixture;

const size_t ShortLastPage = 3 * 4096 + 100;

std::string ReadSome(QIStream &in, size_t n)
{
  std::string out(n, 0);
  out.resize(in.Read(out.data(), n));
  return out;
}

TEST_F(QIFStreamTest, EveryStartPositionReadsWhatTheFileHolds)
{
  std::string bytes = WriteFile("short.bin", ShortLastPage);
  for (size_t start = 0; start <= bytes.size(); start++)
  {
    SCOPED_TRACE(start);
    QIFStream in;
    in.OpenFile("short.bin");
    ASSERT_FALSE(in.Fail());
    ASSERT_EQ(in.GetDataSize(), int64_t(bytes.size()));
    in.SeekG(int64_t(start));
    size_t want = std::min<size_t>(5000, bytes.size() - start);
    ASSERT_EQ(ReadSome(in, want), bytes.substr(start, want));
    EXPECT_FALSE(in.Fail());
    if (start + want == bytes.size())
    {
      EXPECT_EQ(in.Get(), -1);
      EXPECT_TRUE(in.Eof());
      EXPECT_FALSE(in.Fail());
    }
  }
}

TEST_F(QIFStreamTest, RangesOfAFileReadAsFilesOfTheirOwn)
{
  std::string bytes = WriteFile("ranges.bin", ShortLastPage, 2);
  const struct
  {
    uint32_t offset;
    uint32_t size;
    size_t expectedSize;
  } cases[] = {
      {0, QIStreamDataSource::SizeToEnd, ShortLastPage},
      {0, 0xFFFFFFFFu, ShortLastPage},
      {10, QIStreamDataSource::SizeToEnd, ShortLastPage - 10},
      {4000, 200, 200},
      {4096, 4096, 4096},
      {12000, 1000, ShortLastPage - 12000},
      {20000, 10, 0},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
    QIFStream in;
    in.OpenFile("RANGES.BIN", c.offset, c.size); // names are looked up in lower case
    ASSERT_FALSE(in.Fail());
    EXPECT_EQ(in.GetDataSize(), int64_t(c.expectedSize));
    std::string expected = c.expectedSize ? bytes.substr(c.offset, c.expectedSize) : "";
    EXPECT_EQ(ReadSome(in, ShortLastPage + 1), expected);
    EXPECT_TRUE(in.Eof());
    EXPECT_EQ(in.Fail(), !expected.empty());
    // Back to the start of the range, byte by byte for a while.
    in.SeekG(0);
    for (size_t i = 0; i < std::min<size_t>(expected.size(), 300); i++)
      ASSERT_EQ(in.Get(), int(static_cast<unsigned char>(expected[i])));
  }
}

TEST_F(QIFStreamTest, MissingFileAndReopening)
{
  WriteFile("there.bin", 10);
  QIFStream in;
  in.OpenFile("missing.bin");
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(in.GetError(), LSUnknownError);
  EXPECT_EQ(in.Get(), -1);
  EXPECT_EQ(in.GetDataSize(), 0);
  in.OpenFile("there.bin");
  EXPECT_FALSE(in.Fail());
  EXPECT_FALSE(in.Eof());
  EXPECT_EQ(in.GetError(), LSOK);
  EXPECT_EQ(ReadSome(in, 100).size(), 10u);
  std::unique_ptr<QIStream> clone(in.Clone());
  clone->SeekG(3);
  EXPECT_EQ(ReadSome(*clone, 100).size(), 7u);
}

TEST_F(QIFStreamTest, TruncatedFileFailsTheReadAndCachesNoStaleBytes)
{
  CaptureAppFrame capture;
  std::string bytes = WriteFile("shrinks.bin", 5 * 4096);
  QIFStream in;
  in.OpenFile("shrinks.bin");
  ASSERT_EQ(in.GetDataSize(), 5 * 4096);
  ASSERT_EQ(truncate("shrinks.bin", 4096 + 2048), 0);
  std::string got = ReadSome(in, 5 * 4096);
  EXPECT_EQ(got, bytes.substr(0, got.size()));
  EXPECT_LE(got.size(), 4096u);
  EXPECT_TRUE(in.Fail());
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.GetError(), LSDiskError);
  // Only the page that was read whole is cached; the others are not, even as zeros.
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 1);
  ReadHandleInfo *handle = in.GetSource()->GetHandle();
  EXPECT_FALSE(GFileServerFunctions->Read(handle, 4096, 4096).HasData());
  EXPECT_FALSE(GFileServerFunctions->Read(handle, 8192, 4096).HasData());
  EXPECT_TRUE(GFileServerFunctions->Read(handle, 0, 4096).HasData());
}

TEST_F(QIFStreamTest, ReadErrorFailsTheStream)
{
  CaptureAppFrame capture;
  ASSERT_EQ(mkdir("folder.bin", 0755), 0);
  // A folder opens for reading but every read of it fails.
  QIFStream in;
  in.OpenFile("folder.bin");
  ASSERT_FALSE(in.Fail());
  if (in.GetDataSize() == 0)
    GTEST_SKIP() << "the file system reports folders with size 0";
  char byte;
  EXPECT_EQ(in.Read(&byte, 1), 0u);
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(in.GetError(), LSDiskError);
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 0);
}

// A file-server interface that records the requests a file buffer makes.
class RecordingFunctions : public QIFileServerFunctions
{
public:
  struct Call
  {
    int32_t priority;
    uint32_t start;
    uint32_t size;
  };
  std::vector<Call> _requests;
  QIFileServerFunctions *_real = GFileServerFunctions;

  bool FlushReadHandle(const char *name) override { return _real->FlushReadHandle(name); }
  bool Request(Ref<FileRequest> &, RequestableObject *, RequestContext *context, int32_t priority,
               ReadHandleInfo *, uint32_t start, uint32_t size) override
  {
    delete context;
    _requests.push_back({priority, start, size});
    return false;
  }
  PosQIStreamBuffer Read(ReadHandleInfo *h, uint32_t s, uint32_t n) override { return _real->Read(h, s, n); }
  PosQIStreamBuffer ReadFromRequest(const Ref<FileRequest> &r, ReadHandleInfo *h, uint32_t o) override
  {
    return _real->ReadFromRequest(r, h, o);
  }
  void GetRequestRange(const Ref<FileRequest> &r, ReadHandleInfo *&h, uint32_t &s, uint32_t &n) override
  {
    _real->GetRequestRange(r, h, s, n);
  }
  ReadHandleInfo *OpenReadHandle(const char *name) override { return _real->OpenReadHandle(name); }
  ReadHandleInfo *MakeHandlePermanent(ReadHandleInfo *h) override { return _real->MakeHandlePermanent(h); }
  RefString GetHandleName(ReadHandleInfo *h) override { return _real->GetHandleName(h); }
  bool CloseReadHandle(ReadHandleInfo *h) override { return _real->CloseReadHandle(h); }
  bool CheckReadHandle(ReadHandleInfo *h) override { return _real->CheckReadHandle(h); }
  uint32_t GetPageSize() override { return _real->GetPageSize(); }
  uint32_t GetFileTime(ReadHandleInfo *h) override { return _real->GetFileTime(h); }
  Ref<FileTimeResult> RequestFileTime(const char *name) override { return _real->RequestFileTime(name); }
  uint32_t GetFileSize(ReadHandleInfo *h) override { return _real->GetFileSize(h); }
  uint32_t ReservedQuery() override { return 0; }
};

TEST_F(QIFStreamTest, SequentialReadAheadGoesInChunksOf32KiB)
{
  WriteFile("long.bin", 300000);
  const struct
  {
    uint32_t start;
    uint32_t size;
    std::vector<uint32_t> chunks;
  } cases[] = {
      {0, 100000, {32768, 32768, 32768, 1696}},
      {0, 32768, {32768}},
      {290000, 100000, {10000}},
      {300000, 100, {}},
  };
  for (const auto &c : cases)
  {
    RecordingFunctions recording;
    GFileServerFunctions = &recording;
    {
      Ref<IFileBuffer> file = new FileBufferLoading("long.bin");
      file->PreloadSequential(c.start, c.size);
    }
    GFileServerFunctions = recording._real;
    std::vector<uint32_t> sizes;
    uint32_t next = c.start;
    for (const auto &call : recording._requests)
    {
      sizes.push_back(call.size);
      EXPECT_EQ(call.priority, 1);
      EXPECT_EQ(call.start, next);
      next += call.size;
    }
    EXPECT_EQ(sizes, c.chunks) << c.start << "+" << c.size;
  }
}

TEST_F(QIFStreamTest, StreamHintsReadAheadOnceAndReadsFromTheCache)
{
  std::string bytes = WriteFile("ahead.bin", 200000);
  QIFStream in;
  in.OpenFile("ahead.bin");
  in.PreReadSequential(100000);
  // Asked again while loading, the pages being loaded are joined, not read twice.
  in.PreReadSequential(100000);
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 25);
  Server().WaitForAll();
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 25); // 100000 bytes in 4096-byte pages
  EXPECT_EQ(ReadSome(in, 100000), bytes.substr(0, 100000));
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 25);
}

// Large reads go straight into the destination: from cached pages, past the cache when
// they go on where the last one ended, and through the page path for the rest; whatever
// the mix, the bytes and the end flags are those of the file.
TEST_F(QIFStreamTest, LargeReadsReadWhatTheFileHoldsWhateverIsCached)
{
  const size_t size = 300000 + 123;
  std::string bytes = WriteFile("large.bin", size, 3);
  const struct
  {
    uint32_t offset;       // the stream reads the file from here on
    uint32_t cachedStart;  // pages read into the cache first
    uint32_t cachedSize;
    std::vector<size_t> pieces; // read sizes, the last one repeated to the end
  } cases[] = {
      {0, 0, 0, {65536}},
      {0, 0, 0, {100000, 65536, 70001}},
      {0, 8192, 40960, {70000}},
      {0, 0, uint32_t(size), {65536}},
      {0, 100000, 150000, {10, 65536}},
      {1000, 0, 0, {65536}},
      {4097, 0, uint32_t(size), {65537, 3, 80000}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.offset << " cached " << c.cachedStart << "+" << c.cachedSize);
    Reset();
    if (c.cachedSize)
    {
      ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle("large.bin");
      Ref<FileRequest> request = GFileServer->Request(nullptr, nullptr, 1, handle, c.cachedStart, c.cachedSize);
      if (request)
        GFileServer->WaitForRequest(request, -1);
      GFileServerFunctions->CloseReadHandle(handle);
    }
    QIFStream in;
    in.OpenFile("large.bin", c.offset);
    std::string expected = bytes.substr(c.offset);
    std::string got;
    for (size_t i = 0;; i++)
    {
      size_t piece = c.pieces[std::min(i, c.pieces.size() - 1)];
      std::string part = ReadSome(in, piece);
      got += part;
      if (part.size() < piece)
        break;
      ASSERT_FALSE(in.Eof());
    }
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    EXPECT_TRUE(in.Eof());
    EXPECT_EQ(in.GetError(), LSOK);
    // Back to the start, byte by byte for a while, and a large read from the middle.
    in.SeekG(0);
    for (size_t i = 0; i < 100; i++)
      ASSERT_EQ(in.Get(), int(static_cast<unsigned char>(expected[i])));
    in.SeekG(150000);
    EXPECT_TRUE(ReadSome(in, 100000) == expected.substr(150000, 100000));
  }
}

TEST_F(QIFStreamTest, ABulkReadGoesPastTheCacheAndStopsWhereTheFileNowEnds)
{
  CaptureAppFrame capture;
  const size_t pages = 128;
  std::string bytes = WriteFile("bulk.bin", pages * 4096, 4);
  QIFStream in;
  in.OpenFile("bulk.bin");
  EXPECT_EQ(ReadSome(in, 65536), bytes.substr(0, 65536));
  int32_t cachedByFirst = Server().GetCacheStatus()._pages[2];
  EXPECT_GE(cachedByFirst, 16); // the first large read goes through the cache
  EXPECT_EQ(ReadSome(in, 65536), bytes.substr(65536, 65536));
  EXPECT_EQ(ReadSome(in, 65536), bytes.substr(131072, 65536));
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], cachedByFirst); // the ones going on do not
  // The file shrinks under the reader: the bytes that are there, then a failed read.
  ASSERT_EQ(truncate("bulk.bin", 196608 + 10000), 0);
  std::string got = ReadSome(in, 65536);
  EXPECT_EQ(got, bytes.substr(196608, got.size()));
  EXPECT_LE(got.size(), 10000u);
  EXPECT_TRUE(in.Fail());
  EXPECT_EQ(in.GetError(), LSDiskError);
}

// A stream over a block in memory (an unpacked bank entry) takes large reads in one copy.
TEST_F(QIFStreamTest, LargeReadsOfAMemoryBufferCopyItsRange)
{
  std::string bytes = Pattern(200000, 5);
  Ref<FileBufferMemory> memory = new FileBufferMemory(uint32_t(bytes.size()));
  std::memcpy(memory->GetWritableData(), bytes.data(), bytes.size());
  QIFStream in;
  in.AttachSource(memory.GetRef(), 3000, 150000);
  EXPECT_EQ(ReadSome(in, 100000), bytes.substr(3000, 100000));
  EXPECT_EQ(ReadSome(in, 100000), bytes.substr(103000, 50000));
  EXPECT_TRUE(in.Eof());
  EXPECT_TRUE(in.Fail());
}

} // namespace
