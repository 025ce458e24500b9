// File buffers: ranges clipped to their buffer, the buffer itself for a whole range,
// memory buffers read in copies, and disk files read page by page.
#include "files/IFileBuffer.h"
#include "files/FileBufferLoading.h"
#include "files/FileRequest.h"
#include "files/QIFStream.h"
#include "tests/files/FileServerFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using IFileBufferTest = FileServerFixture;

Ref<IFileBuffer> MemoryBuffer(const std::string &bytes)
{
  FileBufferMemory *buffer = new FileBufferMemory(uint32_t(bytes.size()));
  std::memcpy(buffer->GetWritableData(), bytes.data(), bytes.size());
  return Ref<IFileBuffer>(buffer);
}

TEST_F(IFileBufferTest, RangesAreClippedToTheirBuffer)
{
  std::string bytes = Pattern(100, 5);
  Ref<IFileBuffer> memory = MemoryBuffer(bytes);
  const struct
  {
    uint32_t offset, size;
    bool same; // the buffer itself
    uint32_t expectedSize;
  } cases[] = {
      {0, 0xFFFFFFFEu, true, 100},  {0, 0xFFFFFFFFu, true, 100}, {0, 100, true, 100}, {0, 500, true, 100},
      {10, 0xFFFFFFFEu, false, 90}, {0, 99, false, 99},          {150, 10, false, 0}, {40, 20, false, 20},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
    Ref<IFileBuffer> range = SubFileBuffer(memory.GetRef(), c.offset, c.size);
    EXPECT_EQ(range == memory, c.same);
    EXPECT_EQ(range->GetSize(), c.expectedSize);
    std::string out(200, '?');
    size_t got = range->Read(out.data(), 0, 200);
    EXPECT_EQ(got, c.expectedSize);
    uint32_t from = c.offset < 100 ? c.offset : 100;
    EXPECT_EQ(out.substr(0, got), bytes.substr(from, got));
    if (c.expectedSize > 0)
    {
      EXPECT_EQ(range->GetData(), memory->GetData() + from);
    }
  }
  EXPECT_EQ(memory->Read(std::string(100, 0).data(), 90, 100), 10u);
  std::string tail(100, 0);
  Ref<IFileBuffer> small = MemoryBuffer(std::string(120, 'm'));
  EXPECT_EQ(small->Read(tail.data(), 90, 100), 30u);
}

TEST_F(IFileBufferTest, MemoryBuffersHandOutCopiesOfAtMost64KiB)
{
  std::string bytes = Pattern(200000, 6);
  Ref<IFileBuffer> memory = MemoryBuffer(bytes);
  Ref<FileRequest> request;
  PosQIStreamBuffer current;
  PosQIStreamBuffer got = memory->ReadBuffer(request, current, 1000);
  EXPECT_EQ(got._start, 1000);
  EXPECT_EQ(got._size, 65536u);
  EXPECT_NE(got._buffer->GetData(), memory->GetData() + 1000);
  EXPECT_EQ(std::string(got._buffer->GetData(), 10), bytes.substr(1000, 10));
  EXPECT_EQ(memory->ReadBuffer(request, current, 200000)._size, 0u);
  // Through a stream, over a range.
  QIFStream in;
  in.AttachSource(memory.GetRef(), 150000, 30000);
  std::string out(40000, 0);
  out.resize(in.Read(out.data(), out.size()));
  EXPECT_EQ(out, bytes.substr(150000, 30000));
  EXPECT_TRUE(in.Eof());
}

TEST_F(IFileBufferTest, DiskFilesAreReadPageByPage)
{
  CaptureAppFrame capture;
  std::string bytes = WriteFile("disk.bin", 10000);
  Ref<IFileBuffer> file = CreateFileBuffer("disk.bin", 0, 0xFFFFFFFEu);
  ASSERT_FALSE(file->IsError());
  EXPECT_EQ(file->GetSize(), 10000u);
  EXPECT_EQ(file->GetData(), nullptr);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Cannot return data"});
  Ref<FileRequest> request;
  PosQIStreamBuffer current;
  PosQIStreamBuffer page = file->ReadBuffer(request, current, 5000);
  EXPECT_EQ(page._start, 4096);
  EXPECT_EQ(page._size, 4096u);
  EXPECT_EQ(std::string(page._buffer->GetData(), page._size), bytes.substr(4096, 4096));
  page = file->ReadBuffer(request, current, 9000);
  EXPECT_EQ(page._start, 8192);
  EXPECT_EQ(page._size, 10000u - 8192);
  page = file->ReadBuffer(request, current, 10000);
  EXPECT_EQ(page._start + page._size, 10000);
  // A kept request answers its pages once it is ready.
  EXPECT_FALSE(file->IsRangeRequested(request, 0, 100));
  file->PreloadBuffer(request, nullptr, nullptr, 5, 4096, 100);
  EXPECT_TRUE(request.IsNull()); // cached already
  Server().Clear();
  Ref<IFileBuffer> again = CreateFileBuffer("disk.bin", 0, 0xFFFFFFFEu);
  again->PreloadBuffer(request, nullptr, nullptr, 5, 0, 5000);
  ASSERT_TRUE(request);
  EXPECT_TRUE(again->IsRangeRequested(request, 100, 8000));
  EXPECT_FALSE(again->IsRangeRequested(request, 100, 9000));
  EXPECT_FALSE(file->IsRangeRequested(request, 100, 10)); // another handle
  GFileServer->WaitForRequest(request, -1);
  page = GFileServerFunctions->ReadFromRequest(request, again->GetHandle(), 4096);
  EXPECT_TRUE(page.HasData());
  EXPECT_FALSE(GFileServerFunctions->ReadFromRequest(request, file->GetHandle(), 4096).HasData());
  Ref<IFileBuffer> missing = CreateFileBuffer("nothere.bin", 0, 0xFFFFFFFEu);
  EXPECT_TRUE(missing->IsError());
  EXPECT_EQ(missing->GetSize(), 0u);
}

} // namespace
