// The message types whose formats are defined beside the network manager: the mission file
// request, the mission parameters, the mute lists, the arbitration request and the local
// player list (type 230, NetworkMessageTypes.h). The pool's magazine return (type 161) is
// defined with the weapon messages.
#pragma once

#include "network/formats/MessageItems.h"
#include "network/formats/MessageTransfer.h"

// Type 21: a client asks for the mission file, saying whether its own copy is valid.
class NetworkMessageAskMissionFile : public NetworkMessageItems<NetworkMessageAskMissionFile, 21>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  bool _valid = false;
  template <class V> static void Items(V &&v) { v("valid", &NetworkMessageAskMissionFile::_valid, DataBool, CompNone); }
};
class AskMissionFileMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageAskMissionFile::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<NetworkMessageAskMissionFile>(context);
    return data ? TransferMembers(context, _valid, data->_valid) : -1;
  }
  bool _valid = false; // the client's copy of the mission file is valid
};

// Type 133: the values of the mission's parameters.
class NetworkMessageMissionParams : public NetworkMessageItems<NetworkMessageMissionParams, 133>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  float _param1 = 0;
  float _param2 = 0;
  FloatArray _paramsArray;
  bool _updateOnly = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageMissionParams;
    v("param1", &C::_param1, DataFloat, CompNone);
    v("param2", &C::_param2, DataFloat, CompNone);
    v("paramsArray", &C::_paramsArray, DataFloatArray, CompNone);
    v("updateOnly", &C::_updateOnly, DataBool, CompNone);
  }
};
class MissionParamsMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageMissionParams::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<NetworkMessageMissionParams>(context);
    return data ? TransferMembers(context, _param1, data->_param1, _param2, data->_param2, _paramsArray,
                                  data->_paramsArray, _updateOnly, data->_updateOnly)
                : -1;
  }
  float _param1 = 0;       // the first parameter's value
  float _param2 = 0;       // the second parameter's value
  FloatArray _paramsArray; // the values of the further parameters
  bool _updateOnly = false; // the values update ones sent before
};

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

class RemoteMuteListMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageRemoteMuteList::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<NetworkMessageRemoteMuteList>(context);
    return data ? TransferMembers(context, _list, data->_list) : -1;
  }
  IntArray _list; // ids of the players whose mute list holds the receiver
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

class AskForArbitrationMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForArbitration::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<NetworkMessageAskForArbitration>(context);
    return data ? TransferMembers(context, _sessionNonce, data->_sessionNonce) : -1;
  }
  int64_t _sessionNonce = 0;
};

// Type 238: the client loaded the saved game; a message without items.
class LoadedFromSaveMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTLoadedFromSave; }
  int32_t TransferMsg(NetworkMessageContext &) override { return 0; }
};

// Installs the rows of types 21, 133, 146, 176 and 212; false when one was refused.
bool InstallNetworkManagerFormats();
