// The server's per-player update scheduling types: the candidates of one player's frame,
// the guaranteed-delivery bookkeeping of messages on their way and the person/unit pairs.
#pragma once

#include "core/AutoArray.h"
#include "core/Vector3P.h"
#include "network/server/NetworkObjectInfo.h"

#include <cstdint>

// The error of an object a player has never been sent: chosen before everything else.
constexpr float UpdateErrorNeverSent = 3.4028235e38f;

// One update a player could be sent this frame (classes 0 to 2 of an object record).
struct NetworkUpdateCandidate
{
  using RelocatableTag = void;
  NetworkObjectInfo *_object = nullptr;               // the record (kept by the server's list)
  NetworkPlayerObjectInfo *_playerObject = nullptr;   // the player's send state (kept by the record)
  int32_t _updateClass = 0;                           // 0 update, 1 position, 2 damage
  float _error = 0;                                   // the priority
  float _rawError = 0;                                // the error before the player's factor
  bool _sent = false;                                 // handled in this frame
};

// The candidates of one player, with room for the usual count in place. Only a leading part
// may be in its final order (largest error first): a frame sends a few of the candidates,
// so the rest is ordered only as far as the sending gets.
class NetworkUpdateCandidateList : public AutoArray<NetworkUpdateCandidate, MemAllocLocal<NetworkUpdateCandidate, 256>>
{
public:
  // Puts at least the first count entries in their final order.
  void SortUpTo(int32_t count);
  // Puts every entry in its final order.
  void SortAll();
  // Empties the list.
  void Reset()
  {
    Resize(0);
    _sortedCount = 0;
  }
  int32_t GetSortedCount() const { return _sortedCount; }

private:
  int32_t _sortedCount = 0; // entries before this are in their final order
};

// What weighs an object for every player in one frame: the type and position of its newest
// kept message.
struct NetworkObjectWeighing
{
  using RelocatableTag = void;
  int32_t _type = -1; // -1: no kept message
  Vector3P _position{0, 0, 0};
};

// The sort order of candidates: descending error (1 when b's error is greater, -1 when it is
// smaller, 0 when equal).
inline int CompareUpdateCandidates(const NetworkUpdateCandidate &a, const NetworkUpdateCandidate &b)
{
  if (b._error > a._error)
    return 1;
  if (b._error < a._error)
    return -1;
  return 0;
}

// An object update handed to the transport under an id whose delivery report is awaited.
struct NetworkPendingMessage
{
  using RelocatableTag = void;
  Ref<NetworkObjectInfo> _object;
  Ref<NetworkPlayerObjectInfo> _playerObject;
  int32_t _updateClass = 0; // the slot of _playerObject the message fills
  int32_t _messageId = 0;
};

// A person and the AI unit that drives it.
struct NetworkPersonUnitPair
{
  using RelocatableTag = void;
  NetworkId _person;
  NetworkId _unit;
};
