// The server's record of one replicated object: its owner, the message that created it,
// the newest accepted message of each update class and the per-player send state.
// Stand-in: the per-player record holds only its player and the stale marks of its cached
// errors; the in-flight slots of the per-frame scheduling come with it.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "network/formats/NetworkMessage.h"

#include <cstdint>

// Update classes of a replicated object's messages.
constexpr int32_t ObjectUpdateClassCount = 3; // 0 update, 1 position, 2 damage

// The send state of one object towards one player.
class NetworkPlayerObjectInfo : public RefCount
{
public:
  int32_t _player = 0;                                // dpnid
  bool _errorValid[ObjectUpdateClassCount] = {};      // the cached error of each class is current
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
