// Small operations of the network client that the rest of the client calls: the
// administrator commands typed into chat (which of them the client offers; the server
// checks every right itself), the player a command names, the voice channel byte, the
// names of voice connection kinds, the matchmaking kit's datagrams on the game socket,
// the share of a mission already loaded and the order of a vote tally.
#pragma once

#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefString.h"
#include "network/formats/NetworkDataValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <strings.h>

// The administrator command words, by number (0 "login" to 16 "unlock").
constexpr int32_t AdminCommandCount = 17;
extern const char *const AdminCommandWords[AdminCommandCount];

// What decides which administrator commands the client offers.
struct AdminCommandRights
{
  bool _admin = false;             // logged in as administrator
  bool _confirmationFlag = false;  // the flag byte of the login confirmation
  bool _hostsServer = false;       // this process hosts the server
  bool _gameMaster = false;        // "gameMaster" of the last server-admin message was 1
};

// The number of the command word (length bytes, ASCII letters in any case, whole words
// only), or -1.
int32_t FindAdminCommand(const char *word, size_t length);
// Whether the client offers command number; false for -1 and any number outside 0 to 16.
bool IsAdminCommandAllowed(int32_t number, const AdminCommandRights &rights);
// Whether text is "#" and a command word (up to the first blank) that the client offers.
bool IsAdminCommand(const char *text, const AdminCommandRights &rights);

// The player an administrator command names: the first player (in list order) whose _name
// equals text (ASCII case ignored), else the first whose _playerid is text read as a
// whole decimal number; 1 (the server, "no player") when nothing matches. Players is a
// container of records with _name (RefString), _playerid and _dpnid.
template <class Players> int32_t FindPlayerByNameOrNumber(const char *text, const Players &players);

// The voice client's channel byte of a chat channel: 0 and 5 exchanged, else the low byte
// (-1 gives 255).
uint8_t SwapVoiceChannel(int32_t channel);

class NetTranspClient;

// The chat channel the player speaks on by voice (-1 for none) and its hand-over to the
// voice client of the transport.
struct VoiceChannelChoice
{
  int32_t _channel = -1; // the stored channel, -1 for none
  // Switches capture on for a channel and off for -1 (through transport, which may be
  // null), gives a changed channel to the voice client as SwapVoiceChannel's byte, and
  // stores it.
  void Set(NetTranspClient *transport, int32_t channel);
};

class NetworkObject;

// One of the client's lists of replicated objects (its own, or the others'): records of a
// NetworkId and a link to the object, in the order they were added. A lookup answers the
// first record whose id matches, as a walk of the list would, through an index by
// NetworkId (open addressing, rebuilt after a removal) instead of the walk.
class NetworkObjectList
{
public:
  struct Record
  {
    using RelocatableTag = void; // an id and one link handle
    NetworkId _id;
    LLink<NetworkObject> _object;
  };

  // Appends a record (duplicates of an id are kept; the first one is found).
  void Add(const NetworkId &id, NetworkObject *object);
  // Removes the first record of the id; false when there is none.
  bool Remove(const NetworkId &id);
  void Clear();
  int32_t Size() const { return _records.Size(); }
  const Record &operator[](int32_t index) const { return _records[index]; }
  // The position of the first record of the id, or -1; creator 0 is no object.
  int32_t FindIndex(const NetworkId &id) const;
  // The object of the first record of the id, or null.
  NetworkObject *Find(const NetworkId &id) const;

private:
  static uint32_t Hash(const NetworkId &id);
  // Places record index in the buckets unless its id is already there.
  void IndexRecord(int32_t index) const;
  void Rebuild() const;

  AutoArray<Record> _records;
  mutable AutoArray<int32_t> _buckets; // record positions, -1 empty; a power of two long
  mutable bool _stale = false;         // a removal shifted the positions
};

// The replicated object of an id as the client looks it up: the others' objects first,
// then its own; null for creator 0 or an id in neither list.
NetworkObject *FindNetworkObject(const NetworkObjectList &remote, const NetworkObjectList &local,
                                 const NetworkId &id);

// Voice connection kinds of a player.
constexpr int32_t VoiceConnectionDirect = 1;
constexpr int32_t VoiceConnectionNAT = 2;
// "Direct", "NAT" or "* BAD VALUE *".
const char *GetVoiceConnectionName(int32_t kind);

// Whether a datagram on the game socket belongs to the matchmaking kit's NAT negotiation:
// at least six bytes beginning FD FC 1E 66 6A B2.
bool IsKitPacket(const uint8_t *data, size_t length);

// The share of the mission's objects received while joining, from the counts of the last
// mission statistics (type 207) and the objects that arrived since.
struct LoadProgress
{
  int32_t _totalToCreate = -1, _totalToUpdate = -1; // -1 until statistics arrive
  int32_t _toCreate = -1, _toUpdate = -1;           // still to come
  // Takes new statistics: totals and remaining counts both.
  void SetTotals(int32_t toCreate, int32_t toUpdate);
  // False before statistics arrived; else writes 1 - remaining / total (1 for no objects).
  bool Get(float &progress) const;
};

// One value of a vote and the number of votes it got.
struct VoteTallyEntry
{
  int32_t _value = 0;
  int32_t _count = 0;
};
// Orders tally entries by their count, highest first: b's count less a's.
int32_t VoteTallyOrder(const VoteTallyEntry *a, const VoteTallyEntry *b);

template <class Players> int32_t FindPlayerByNameOrNumber(const char *text, const Players &players)
{
  if (!text)
    return 1;
  for (const auto &player : players)
    if (strcasecmp(player._name.Text(), text) == 0)
      return player._dpnid;
  char *end = nullptr;
  long number = std::strtol(text, &end, 10);
  if (end == text || *end != 0)
    return 1;
  for (const auto &player : players)
    if (player._playerid == number)
      return player._dpnid;
  return 1;
}
