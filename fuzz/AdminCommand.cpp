// Fuzz target for administrator commands in chat: any bytes are a chat line; it is checked
// as a command under every combination of rights, its word is looked up, and the text after
// the word names a player of a small list by name or number. Nothing may read past the
// line or crash.
#include "network/NetworkClientCommands.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct AdminCommandFuzzPlayer
{
  RefString _name;
  int32_t _playerid;
  int32_t _dpnid;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 4096)
    size = 4096;
  std::string line(reinterpret_cast<const char *>(data), size);
  line = line.c_str(); // a chat line ends at its first NUL
  for (int bits = 0; bits < 16; bits++)
  {
    AdminCommandRights rights;
    rights._admin = bits & 1;
    rights._confirmationFlag = bits & 2;
    rights._hostsServer = bits & 4;
    rights._gameMaster = bits & 8;
    IsAdminCommand(line.c_str(), rights);
  }
  if (!line.empty() && line[0] == '#')
  {
    size_t length = std::strcspn(line.c_str() + 1, " ");
    FindAdminCommand(line.c_str() + 1, length);
    const char *argument = line.c_str() + 1 + length;
    while (*argument == ' ')
      argument++;
    static const std::vector<AdminCommandFuzzPlayer> players = {
        {RefString("Miller"), 3, 20}, {RefString("12"), 4, 21}, {RefString(""), 5, 22}};
    FindPlayerByNameOrNumber(argument, players);
  }
  return 0;
}
