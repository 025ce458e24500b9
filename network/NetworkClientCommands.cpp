#include "network/NetworkClientCommands.h"

#include "network/NetworkObject.h"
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

uint32_t NetworkObjectList::Hash(const NetworkId &id)
{
  uint64_t key = (uint64_t(uint32_t(id.creator)) << 32) | uint32_t(id.id);
  key *= 0x9E3779B97F4A7C15ull;
  return uint32_t(key >> 32);
}

void NetworkObjectList::IndexRecord(int32_t index) const
{
  const uint32_t mask = uint32_t(_buckets.Size()) - 1;
  const NetworkId &id = _records[index]._id;
  for (uint32_t slot = Hash(id) & mask;; slot = (slot + 1) & mask)
  {
    int32_t &bucket = _buckets[int32_t(slot)];
    if (bucket < 0)
    {
      bucket = index;
      return;
    }
    if (_records[bucket]._id == id)
      return; // an earlier record of the id stays the answer
  }
}

void NetworkObjectList::Rebuild() const
{
  // At most half the buckets in use keeps the probe runs short.
  int32_t wanted = 16;
  while (wanted < _records.Size() * 2)
    wanted *= 2;
  if (_buckets.Size() != wanted)
    _buckets.Resize(wanted);
  for (int32_t i = 0; i < wanted; i++)
    _buckets[i] = -1;
  for (int32_t i = 0; i < _records.Size(); i++)
    IndexRecord(i);
  _stale = false;
}

void NetworkObjectList::Add(const NetworkId &id, NetworkObject *object)
{
  Record &record = _records.Append();
  record._id = id;
  record._object = object;
  if (_stale || _records.Size() * 2 > _buckets.Size())
    _stale = true; // rebuilt (and grown) by the next lookup
  else
    IndexRecord(_records.Size() - 1);
}

bool NetworkObjectList::Remove(const NetworkId &id)
{
  int32_t index = FindIndex(id);
  if (index < 0)
    return false;
  _records.Delete(index);
  _stale = true;
  return true;
}

void NetworkObjectList::Clear()
{
  _records.Clear();
  _stale = true;
}

int32_t NetworkObjectList::FindIndex(const NetworkId &id) const
{
  if (id.creator == 0 || _records.Size() == 0)
    return -1;
  if (_stale)
    Rebuild();
  const uint32_t mask = uint32_t(_buckets.Size()) - 1;
  for (uint32_t slot = Hash(id) & mask;; slot = (slot + 1) & mask)
  {
    int32_t bucket = _buckets[int32_t(slot)];
    if (bucket < 0)
      return -1;
    if (_records[bucket]._id == id)
      return bucket;
  }
}

NetworkObject *NetworkObjectList::Find(const NetworkId &id) const
{
  int32_t index = FindIndex(id);
  return index < 0 ? nullptr : _records[index]._object.GetLink();
}

NetworkObject *FindNetworkObject(const NetworkObjectList &remote, const NetworkObjectList &local, const NetworkId &id)
{
  if (int32_t index = remote.FindIndex(id); index >= 0)
    return remote[index]._object.GetLink();
  return local.Find(id);
}
