// Fuzz target for the files players upload to the server: the bytes are a player's name and
// a run of upload segments (path, total size, segment count, segment number, offset, data)
// handed to the server's upload check and then its receiver, under a temporary root. A
// refused upload kicks; an accepted one may only ever write below the uploader's own folder,
// and no file may appear outside the root.
#include "core/UnixPath.h"
#include "files/FileNameEncoding.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MissionMessages.h"
#include "tests/support/FileSegmentFuzzInput.h"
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

// Reads a text of a length read from lengthBytes bytes (masked), cut at the end of data.
std::string UploadPathFuzzText(const uint8_t *&data, const uint8_t *end, int lengthBytes, size_t mask)
{
  size_t length = size_t(uint32_t(FileSegmentFuzzInt(data, end, lengthBytes))) & mask;
  if (length > size_t(end - data))
    length = size_t(end - data);
  std::string text(reinterpret_cast<const char *>(data), length);
  data += length;
  return text;
}

// A server whose kicks are only counted (it has no transport).
class UploadPathFuzzServer : public NetworkServer
{
public:
  void KickOff(int32_t player, int32_t reason, const char *text) override
  {
    _kicks++;
    NetworkServer::KickOff(player, reason, text);
  }
  int32_t _kicks = 0;
};

// The temporary root of this run and the working folder inside it (plain bytes, so that
// they outlive the exit handler that removes the root).
char UploadPathFuzzRoot[] = "/tmp/vexa-uploadpath-XXXXXX";
std::string UploadPathFuzzWork;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static bool ready = [] {
    if (!mkdtemp(UploadPathFuzzRoot))
      std::abort();
    UploadPathFuzzWork = std::string(UploadPathFuzzRoot) + "/work";
    if (!std::filesystem::create_directory(UploadPathFuzzWork) || chdir(UploadPathFuzzWork.c_str()) != 0)
      std::abort();
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(UploadPathFuzzRoot, error);
    });
    return true;
  }();
  (void)ready;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  const uint8_t *end = data + (size > 65536 ? 65536 : size);
  std::string name = UploadPathFuzzText(data, end, 1, 63);
  SetNetworkTmpDir(2302);
  {
    UploadPathFuzzServer server;
    server.AddPlayer(5, name.c_str());
    while (data < end)
    {
      TransferFileMessage segment;
      std::string path = UploadPathFuzzText(data, end, 2, 4095);
      segment._path = RefString::FromChars(path.data(), int32_t(path.size()));
      FileSegmentFuzzFields(segment, data, end);
      server.ReceiveUpload(5, segment);
    }
  }
  // Nothing beside the working folder, and every file in it (but the transport's log) below
  // the uploader's folder.
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(UploadPathFuzzRoot, error))
    if (entry.path().filename() != "work")
      std::abort();
  RefString folder = RefString("Tmp2302\\players\\") + EncodeFileName(name.c_str()) + "\\";
  UnixPath converted(folder.Text());
  std::string allowed = converted.Text();
  for (auto it = std::filesystem::recursive_directory_iterator(".", error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error))
  {
    if (it->is_directory(error))
      continue;
    std::string file = std::filesystem::relative(it->path(), ".", error).string();
    if (file == "net.log")
      continue; // the transport's own log, which some builds keep open in the working folder
    if (file.rfind(allowed, 0) != 0)
      std::abort();
  }
  std::filesystem::remove_all("tmp2302", error);
  SetAppFrameFunctions(previous);
  return 0;
}
