// The chat family of messages: chat lines (plain and localized), radio messages and
// recorded radio speech on a channel, map markers sent on a channel (the marker itself is the mission's nested type
// 165), marker deletion, the speaker switch of a player and reactions in conversations.
// Each type has its data class, described by its item list, and its message
// object. The chat family's "units" are strong references to replicated objects of any
// class (consumers down-cast them and treat a target of the wrong class as none); the
// sender and the speakers are links to brains, empty when the id names anything else.
#pragma once

#include "ai/AIBrain.h"
#include "core/AutoArray.h"
#include "network/NetworkObject.h"
#include "network/formats/MessageItems.h"
#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"
#include "network/formats/VariableMessages.h"

#include <cstdint>

constexpr int32_t NMTChat = 12;
constexpr int32_t NMTRadioChat = 13;
constexpr int32_t NMTRadioChatWave = 14;
constexpr int32_t NMTSetSpeaker = 15;
constexpr int32_t NMTMarkerCreate = 45;
constexpr int32_t NMTMarkerDelete = 46;
constexpr int32_t NMTKBReact = 218;
constexpr int32_t NMTLocalizedChat = 179;
// The marker nested in type 45 (its data class and message object are the mission's).
constexpr int32_t NMTMarker = 165;

// What types 12, 13, 14 and 45 begin with: the channel, the sender and the receivers.
template <class C, int32_t Type> class NetworkMessageChatHead : public NetworkMessageItems<C, Type>
{
public:
  int32_t _channel = 0;
  NetworkId _sender;
  NetworkIdArray _units;
  // Lists "channel", "sender" and "units", ahead of the items of the type.
  template <class V> static void HeadItems(V &v)
  {
    v("channel", &C::_channel, DataInteger, CompSigned);
    v("sender", &C::_sender, DataNetworkId, CompNone);
    v("units", &C::_units, DataNetworkIdArray, CompNone);
  }
};

// Type 12: a chat line.
class NetworkMessageChat : public NetworkMessageChatHead<NetworkMessageChat, NMTChat>
{
public:
  RefString _name; // the sender's name
  RefString _text;
  template <class V> static void Items(V &&v)
  {
    HeadItems(v);
    v("name", &NetworkMessageChat::_name, DataString, CompNone);
    v("text", &NetworkMessageChat::_text, DataString, CompNone);
  }
};

// Type 179: a chat line each client shows in its own language: the first of "args" is a
// string-table key used as the format, the others are its arguments.
class NetworkMessageLocalizedChat : public NetworkMessageChatHead<NetworkMessageLocalizedChat, NMTLocalizedChat>
{
public:
  RefString _name; // the sender's name
  LocalizedStringArray _args;
  template <class V> static void Items(V &&v)
  {
    HeadItems(v);
    v("name", &NetworkMessageLocalizedChat::_name, DataString, CompNone);
    v("args", &NetworkMessageLocalizedChat::_args, DataLocalizedStringArray, CompNone);
  }
};

// Type 13: a radio message with its sentence as (string, float) pairs.
class NetworkMessageRadioChat : public NetworkMessageChatHead<NetworkMessageRadioChat, NMTRadioChat>
{
public:
  RefString _text;
  WeightedStringArray _sentence;
  template <class V> static void Items(V &&v)
  {
    HeadItems(v);
    v("text", &NetworkMessageRadioChat::_text, DataString, CompNone);
    v("sentence", &NetworkMessageRadioChat::_sentence, DataWeightedStringArray, CompNone);
  }
};

// Type 14: a recorded radio message.
class NetworkMessageRadioChatWave
    : public NetworkMessageChatHead<NetworkMessageRadioChatWave, NMTRadioChatWave>
{
public:
  RefString _senderName;
  RefString _wave; // the sound's name
  template <class V> static void Items(V &&v)
  {
    HeadItems(v);
    v("senderName", &NetworkMessageRadioChatWave::_senderName, DataString, CompNone);
    v("wave", &NetworkMessageRadioChatWave::_wave, DataString, CompNone);
  }
};

// Type 45: a marker on a channel; the marker is nested data of type 165.
class NetworkMessageMarkerCreate : public NetworkMessageChatHead<NetworkMessageMarkerCreate, NMTMarkerCreate>
{
public:
  Ref<NetworkMessage> _marker;
  template <class V> static void Items(V &&v)
  {
    HeadItems(v);
    v("marker", &NetworkMessageMarkerCreate::_marker, DataObject, CompNone, NMTMarker);
  }
};

// Type 15: switches the speaker state of a player for a person (creator, id).
class NetworkMessageSetSpeaker : public NetworkMessageItems<NetworkMessageSetSpeaker, NMTSetSpeaker>
{
public:
  int32_t _player = 0;
  bool _on = false;
  int32_t _creator = 0;
  int32_t _id = 0;
  template <class V> static void Items(V &&v)
  {
    v("player", &NetworkMessageSetSpeaker::_player, DataInteger, CompNone);
    v("on", &NetworkMessageSetSpeaker::_on, DataBool, CompNone);
    v("creator", &NetworkMessageSetSpeaker::_creator, DataInteger, CompUnsigned);
    v("id", &NetworkMessageSetSpeaker::_id, DataInteger, CompUnsigned);
  }
};

// Type 46: deletes the marker of a name.
class NetworkMessageMarkerDelete : public NetworkMessageItems<NetworkMessageMarkerDelete, NMTMarkerDelete>
{
public:
  RefString _name;
  template <class V> static void Items(V &&v)
  {
    v("name", &NetworkMessageMarkerDelete::_name, DataString, CompNone);
  }
};

// Type 218: a reaction in a conversation; each argument is nested data of type 10.
class NetworkMessageKBReact : public NetworkMessageItems<NetworkMessageKBReact, NMTKBReact>
{
public:
  NetworkId _from, _to;
  RefString _topic, _message;
  NetworkMessageArray _arguments;
  template <class V> static void Items(V &&v)
  {
    v("from", &NetworkMessageKBReact::_from, DataNetworkId, CompNone);
    v("to", &NetworkMessageKBReact::_to, DataNetworkId, CompNone);
    v("topic", &NetworkMessageKBReact::_topic, DataString, CompNone);
    v("message", &NetworkMessageKBReact::_message, DataString, CompNone);
    v("arguments", &NetworkMessageKBReact::_arguments, DataObjectArray, CompNone, NMTPublicVariable);
  }
};

// The message object of type 12.
class ChatMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _channel = 0;
  SoftLink<AIBrain> _sender;
  RefArray<NetworkObject> _units; // the receivers, of any class; unresolved ones null
  RefString _name;
  RefString _text;
};

// The message object of type 179.
class LocalizedChatMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _channel = 0;
  SoftLink<AIBrain> _sender;
  RefArray<NetworkObject> _units; // the receivers, of any class; unresolved ones null
  RefString _name;
  LocalizedStringArray _args; // the format's key, then its arguments
};

// The message object of type 13.
class RadioChatMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _channel = 0;
  SoftLink<AIBrain> _sender;
  RefArray<NetworkObject> _units; // the receivers, of any class; unresolved ones null
  RefString _text;
  WeightedStringArray _sentence;
};

// The message object of type 14.
class RadioChatWaveMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _channel = 0;
  SoftLink<AIBrain> _sender;
  RefArray<NetworkObject> _units; // the receivers, of any class; unresolved ones null
  RefString _senderName;
  RefString _wave;
};

// The message object of type 15.
class SetSpeakerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  bool _on = false;
  int32_t _creator = 0; // the person's NetworkId
  int32_t _id = 0;
};

// The message object of type 46.
class MarkerDeleteMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _name;
};

// The message object of type 218.
class KBReactMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  SoftLink<AIBrain> _from, _to;
  RefString _topic;
  RefString _message;
  AutoArray<PublicVariableMessage> _arguments; // each travels as a nested message of type 10
};

// Installs the rows of these message types into the registry (before it is built).
bool InstallChatMessageTypes();
