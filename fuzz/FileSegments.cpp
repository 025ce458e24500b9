// Fuzz target for received file segments: the bytes are a run of segments (sender, path,
// total size, segment count, segment number, offset, data) handed to one component's
// ReceiveFileSegment in order. Unsafe paths, wrong counts, segments out of place and
// disagreeing segments must be refused or dropped, files must stay inside the senders'
// folders, and nothing may crash or allocate beyond the size bound.
#include "network/NetworkComponent.h"
#include "network/formats/MissionMessages.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Reads n little-endian bytes as an integer; 0 past the end.
int32_t FileSegmentsFuzzInt(const uint8_t *&data, const uint8_t *end, int n)
{
  uint32_t value = 0;
  for (int i = 0; i < n && data < end; i++)
    value |= uint32_t(*data++) << (8 * i);
  return int32_t(value);
}

// The temporary folder of this run (plain bytes, so that it outlives the exit handler
// that removes the folder).
char FileSegmentsFuzzFolder[] = "/tmp/vexa-filesegments-XXXXXX";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  // Every run works in its own temporary folder, emptied after each input.
  static bool ready = [] {
    if (!mkdtemp(FileSegmentsFuzzFolder) || chdir(FileSegmentsFuzzFolder) != 0)
      std::abort();
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(FileSegmentsFuzzFolder, error);
    });
    return true;
  }();
  (void)ready;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  const uint8_t *end = data + (size > 65536 ? 65536 : size);
  {
    NetworkComponent receiver;
    while (data < end)
    {
      int32_t from = 1 + (FileSegmentsFuzzInt(data, end, 1) & 7);
      size_t pathLength = size_t(FileSegmentsFuzzInt(data, end, 1) & 31);
      if (pathLength > size_t(end - data))
        pathLength = size_t(end - data);
      std::string path(reinterpret_cast<const char *>(data), pathLength);
      data += pathLength;
      TransferFileMessage segment;
      segment._path = path.c_str();
      segment._totSize = FileSegmentsFuzzInt(data, end, 4);
      segment._totSegments = FileSegmentsFuzzInt(data, end, 4);
      segment._curSegment = FileSegmentsFuzzInt(data, end, 4);
      segment._offset = FileSegmentsFuzzInt(data, end, 4);
      int32_t length = FileSegmentsFuzzInt(data, end, 2) & 1023;
      if (length > end - data)
        length = int32_t(end - data);
      segment._data.Resize(length);
      if (length > 0)
        std::memcpy(segment._data.Data(), data, size_t(length));
      data += length;
      receiver.ReceiveFileSegment(from, segment, 4096);
    }
  }
  std::error_code error;
  std::filesystem::remove_all(std::string(FileSegmentsFuzzFolder) + "/tmp", error);
  NetworkComponent::ReceivedMemoryFile().Clear();
  SetAppFrameFunctions(previous);
  return 0;
}
