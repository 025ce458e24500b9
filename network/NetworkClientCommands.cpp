#include "network/NetworkClientCommands.h"

#include "network/transport/NetTranspClient.h"

#include <cstring>

const char *const AdminCommandWords[AdminCommandCount] = {
    "login", "logout", "kick",   "restart", "mission", "missions", "shutdown", "reassign", "monitor",
    "userlist", "vote", "admin", "init", "debug", "exec", "lock", "unlock"};

int32_t FindAdminCommand(const char *word, size_t length)
{
  if (!word)
    return -1;
  for (int32_t i = 0; i < AdminCommandCount; i++)
    if (std::strlen(AdminCommandWords[i]) == length && strncasecmp(AdminCommandWords[i], word, length) == 0)
      return i;
  return -1;
}

bool IsAdminCommandAllowed(int32_t number, const AdminCommandRights &rights)
{
  bool confirmed = rights._admin && !rights._confirmationFlag;
  switch (number)
  {
  case 0:  // login
  case 9:  // userlist
    return true;
  case 2:  // kick
  case 13: // debug
    return rights._admin || rights._hostsServer;
  case 6:  // shutdown
  case 14: // exec
    return confirmed;
  case 10: // vote
    return rights._gameMaster;
  case 11: // admin
    return false;
  case 15: // lock
  case 16: // unlock
    return confirmed || rights._hostsServer;
  case 1: case 3: case 4: case 5: case 7: case 8: case 12:
    return rights._admin;
  default:
    return false;
  }
}

bool IsAdminCommand(const char *text, const AdminCommandRights &rights)
{
  if (!text || text[0] != '#')
    return false;
  const char *word = text + 1;
  size_t length = std::strcspn(word, " ");
  return IsAdminCommandAllowed(FindAdminCommand(word, length), rights);
}

uint8_t SwapVoiceChannel(int32_t channel)
{
  if (channel == 0)
    return 5;
  if (channel == 5)
    return 0;
  return uint8_t(channel & 0xFF);
}

const char *GetVoiceConnectionName(int32_t kind)
{
  switch (kind)
  {
  case VoiceConnectionDirect: return "Direct";
  case VoiceConnectionNAT: return "NAT";
  default: return "* BAD VALUE *";
  }
}

bool IsKitPacket(const uint8_t *data, size_t length)
{
  static const uint8_t magic[6] = {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2};
  return data && length >= sizeof(magic) && std::memcmp(data, magic, sizeof(magic)) == 0;
}

void LoadProgress::SetTotals(int32_t toCreate, int32_t toUpdate)
{
  _totalToCreate = _toCreate = toCreate;
  _totalToUpdate = _toUpdate = toUpdate;
}

bool LoadProgress::Get(float &progress) const
{
  if (_totalToCreate < 0 || _totalToUpdate < 0)
    return false;
  int64_t total = int64_t(_totalToCreate) + _totalToUpdate;
  progress = total == 0 ? 1.0f : float(1.0 - double(int64_t(_toCreate) + _toUpdate) / double(total));
  return true;
}

int32_t VoteTallyOrder(const VoteTallyEntry *a, const VoteTallyEntry *b)
{
  // The difference in 64 bits, held within 32, so that extreme counts cannot overflow.
  int64_t difference = int64_t(b->_count) - a->_count;
  if (difference > INT32_MAX)
    return INT32_MAX;
  if (difference < INT32_MIN)
    return INT32_MIN;
  return int32_t(difference);
}

void VoiceChannelChoice::Set(NetTranspClient *transport, int32_t channel)
{
  if (transport)
    transport->SetVoiceCaptureEnabled(channel != -1);
  if (channel != _channel && transport)
    transport->SetVoiceChannelId(SwapVoiceChannel(channel));
  _channel = channel;
}
