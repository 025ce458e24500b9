// The server's record of one replicated object: its owner, the message that created it,
// the newest accepted message of each update class and the per-player send state.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "network/formats/NetworkMessage.h"

#include <cstdint>

// Update classes of a replicated object's messages.
constexpr int32_t ObjectUpdateClassCount = 3; // 0 update, 1 position, 2 damage

// What one player has of one update class of an object: the message on its way (handed to
// the send path and not yet confirmed), the last one it is known to have, and the cached
// difference between the two.
struct NetworkUpdateSlot
{
  Ref<NetworkMessage> _inFlight;      // on its way; null when none
  int32_t _messageId = -1;            // the transport's id; -1 none, 0 not yet handed over
  uint32_t _tick = 0;                 // GetTickCountMs when it was handed to the send path
  Ref<NetworkMessage> _lastDelivered; // the last message the player is known to have
  float _error = 0;                   // the current message's error against _lastDelivered
  bool _errorValid = false;           // _error is current
  bool _unguaranteed = false;         // the message on its way went without guaranteed delivery
};

// The send state of one object towards one player.
class NetworkPlayerObjectInfo : public RefCount
{
public:
  int32_t _player = 0; // dpnid
  NetworkUpdateSlot _slots[ObjectUpdateClassCount];
};

// The newest accepted message of one update class.
struct NetworkCurrentMessage
{
  int32_t _type = -1;          // message type; -1 none
  int32_t _from = 0;           // sender's dpnid
  Ref<NetworkMessage> _message;
  bool _anyTime = false;       // the next update is taken whatever its time (a new owner)
};

class NetworkObjectInfo : public RefCount
{
public:
  // The record of player, or null.
  NetworkPlayerObjectInfo *FindPlayerObjectInfo(int32_t player) const;
  // The record of player, made (nothing in flight, nothing delivered) when missing. hint is
  // where the record is likely to lie in the list (the player's position among the players).
  NetworkPlayerObjectInfo *GetPlayerObjectInfo(int32_t player, int32_t hint = -1);
  // Removes the first record of player, if any.
  void RemovePlayerObjectInfo(int32_t player);

  NetworkId _id;                  // creator and id of the object
  int32_t _owner = 0;             // dpnid of the owner; 2 is the in-process client
  int32_t _createType = -1;       // type of the create message
  int32_t _firstOwner = 0;        // the owner when the record was made
  Ref<NetworkMessage> _createMessage;
  NetworkCurrentMessage _current[ObjectUpdateClassCount];
  AutoArray<Ref<NetworkPlayerObjectInfo>> _playerObjects;
};

// Where a queued object update belongs: the object record, the player's send state and the
// update class whose slot the message fills. Kept with each queue entry (one message may be
// queued for several players, each entry settling its own player's slot).
struct NetworkUpdateLink
{
  using RelocatableTag = void;
  Ref<NetworkObjectInfo> _object;
  Ref<NetworkPlayerObjectInfo> _playerObject;
  int32_t _updateClass = -1;

  bool IsSet() const { return _object && _playerObject && _updateClass >= 0 && _updateClass < ObjectUpdateClassCount; }
  NetworkUpdateSlot &Slot() const { return _playerObject->_slots[_updateClass]; }
};
