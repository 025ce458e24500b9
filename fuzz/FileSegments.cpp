// Fuzz target for received file segments: the bytes are a run of segments (sender, path,
// total size, segment count, segment number, offset, data) handed to one component's
// ReceiveFileSegment in order. Unsafe paths, wrong counts, segments out of place and
// disagreeing segments must be refused or dropped, files must stay inside the senders'
// folders, and nothing may crash or allocate beyond the size bound.
#include "network/NetworkComponent.h"
#include "network/formats/MissionMessages.h"
#include "tests/support/FileSegmentFuzzInput.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  // Every run works in its own temporary folder, emptied after each input.
  static const std::string &folder = FuzzEnterTemporaryFolder("vexa-filesegments");
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  const uint8_t *end = data + (size > 65536 ? 65536 : size);
  {
    NetworkComponent receiver;
    while (data < end)
    {
      int32_t from = 1 + (FileSegmentFuzzInt(data, end, 1) & 7);
      size_t pathLength = size_t(FileSegmentFuzzInt(data, end, 1) & 31);
      if (pathLength > size_t(end - data))
        pathLength = size_t(end - data);
      std::string path(reinterpret_cast<const char *>(data), pathLength);
      data += pathLength;
      TransferFileMessage segment;
      segment._path = path.c_str();
      FileSegmentFuzzFields(segment, data, end);
      receiver.ReceiveFileSegment(from, segment, 4096);
    }
  }
  std::error_code error;
  std::filesystem::remove_all(folder + "/tmp", error);
  NetworkComponent::ReceivedMemoryFile().Clear();
  SetAppFrameFunctions(previous);
  return 0;
}
