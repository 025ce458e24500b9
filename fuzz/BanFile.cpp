// Fuzz target for the ban file: any bytes as "ban.txt" go through LoadBanList in a
// temporary working folder. Every id read is a digit run of the input, not 0 and listed
// once; writing the list and reading it back gives the same list in the same order, and
// the written file is exactly the ids with CR LF. Any disagreement aborts.
#include "network/server/BanList.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

std::string ReadAll(const char *name)
{
  std::string text;
  if (FILE *file = std::fopen(name, "rb"))
  {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static AppFrameFunctions *installed = SetAppFrameFunctions(&frame);
  // Every input runs inside one fresh temporary folder: nothing is written outside it.
  static bool rooted = (FuzzEnterTemporaryFolder("banfile"), true);
  (void)installed;
  (void)rooted;

  FILE *file = std::fopen("ban.txt", "wb");
  FuzzCheck(file != nullptr);
  FuzzCheck(size == 0 || std::fwrite(data, 1, size, file) == size);
  FuzzCheck(std::fclose(file) == 0);

  BanList list;
  FuzzCheck(LoadBanList("ban.txt", list));
  std::string input(reinterpret_cast<const char *>(data), size);
  std::string expected;
  for (int32_t i = 0; i < list.Size(); i++)
  {
    FuzzCheck(list[i] != 0);
    for (int32_t j = 0; j < i; j++)
      FuzzCheck(list[j] != list[i]);
    std::string digits = std::to_string(list[i]);
    FuzzCheck(input.find(digits) != std::string::npos);
    expected += digits + "\r\n";
  }

  FuzzCheck(SaveBanList("ban.txt", list));
  FuzzCheck(ReadAll("ban.txt") == expected);
  BanList again;
  FuzzCheck(LoadBanList("ban.txt", again));
  FuzzCheck(again.Size() == list.Size());
  for (int32_t i = 0; i < list.Size(); i++)
    FuzzCheck(again[i] == list[i]);
  return 0;
}
