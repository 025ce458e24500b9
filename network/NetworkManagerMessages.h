// The message types whose formats are defined beside the network manager: the mute lists,
// the arbitration request and the local player list (type 230, NetworkMessageTypes.h). The
// pool's magazine return (type 161) is defined with the weapon messages.
#pragma once

#include "network/formats/MessageItems.h"
#include "network/formats/MessageTransfer.h"

// Type 146: the players the local player muted, by their 64-bit ids.
class NetworkMessageMuteList : public NetworkMessageItems<NetworkMessageMuteList, 146>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  Int64Array _list;
  template <class V> static void Items(V &&v) { v("list", &NetworkMessageMuteList::_list, DataInt64Array, CompNone); }
};
class MuteListMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageMuteList::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<NetworkMessageMuteList>(context);
    return data ? TransferMembers(context, _list, data->_list) : -1;
  }
  Int64Array _list;
};

// Type 176: the players muted by a remote player, by their 32-bit ids.
class NetworkMessageRemoteMuteList : public NetworkMessageItems<NetworkMessageRemoteMuteList, 176>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  IntArray _list;
  template <class V> static void Items(V &&v)
  {
    v("list", &NetworkMessageRemoteMuteList::_list, DataIntegerArray, CompNone);
  }
};

// Type 212: the arbitration request with its session nonce; never sent nor handled here.
class NetworkMessageAskForArbitration : public NetworkMessageItems<NetworkMessageAskForArbitration, 212>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int64_t _sessionNonce = 0;
  template <class V> static void Items(V &&v)
  {
    v("sessionNonce", &NetworkMessageAskForArbitration::_sessionNonce, DataInt64, CompNone);
  }
};

// Type 238: the client loaded the saved game; a message without items.
class LoadedFromSaveMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTLoadedFromSave; }
  int32_t TransferMsg(NetworkMessageContext &) override { return 0; }
};

// Installs the rows of types 146, 176 and 212; false when one was refused.
bool InstallNetworkManagerFormats();
