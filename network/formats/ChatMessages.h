// The chat family of messages: chat lines, radio messages and recorded radio speech on a
// channel, map markers sent on a channel (the marker itself is the mission's nested type
// 165), marker deletion, the speaker switch of a player and reactions in conversations.
// Each type has its data class (format definition, binder, factory) and its message
// object. The chat family's "units" are strong references to replicated objects of any
// class, and links to brains are held as links to replicated objects: consumers down-cast
// both (dynamic_cast) and treat a target of the wrong class as none.
#pragma once

#include "core/AutoArray.h"
#include "network/NetworkObject.h"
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
// The marker nested in type 45 (its data class and message object are the mission's).
constexpr int32_t NMTMarker = 165;

// What types 12, 13, 14 and 45 begin with: the channel, the sender and the receivers.
class NetworkMessageChatHead : public NetworkMessage
{
public:
  // Adds "channel", "sender" and "units".
  static void CreateHeadFormat(NetworkMessageFormat &format);
  // Binds them to the members of C.
  template <class C> static void BindHeadFormat(NetworkMessageFormatBase &format)
  {
    format.Bind("channel", &C::_channel);
    format.Bind("sender", &C::_sender);
    format.Bind("units", &C::_units);
  }

  int32_t _channel = 0;
  NetworkId _sender;
  NetworkIdArray _units;
};

// Type 12: a chat line.
class NetworkMessageChat : public NetworkMessageChatHead
{
public:
  int32_t GetMessageType() const override { return NMTChat; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _name; // the sender's name
  RefString _text;
};

// Type 13: a radio message with its sentence as (string, float) pairs.
class NetworkMessageRadioChat : public NetworkMessageChatHead
{
public:
  int32_t GetMessageType() const override { return NMTRadioChat; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _text;
  WeightedStringArray _sentence;
};

// Type 14: a recorded radio message.
class NetworkMessageRadioChatWave : public NetworkMessageChatHead
{
public:
  int32_t GetMessageType() const override { return NMTRadioChatWave; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _senderName;
  RefString _wave; // the sound's name
};

// Type 45: a marker on a channel; the marker is nested data of type 165.
class NetworkMessageMarkerCreate : public NetworkMessageChatHead
{
public:
  int32_t GetMessageType() const override { return NMTMarkerCreate; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  Ref<NetworkMessage> _marker;
};

// Type 15: switches the speaker state of a player for a person (creator, id).
class NetworkMessageSetSpeaker : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTSetSpeaker; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0;
  bool _on = false;
  int32_t _creator = 0;
  int32_t _id = 0;
};

// Type 46: deletes the marker of a name.
class NetworkMessageMarkerDelete : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTMarkerDelete; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _name;
};

// Type 218: a reaction in a conversation; each argument is nested data of type 10.
class NetworkMessageKBReact : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTKBReact; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  NetworkId _from, _to;
  RefString _topic, _message;
  NetworkMessageArray _arguments;
};

// The message object of type 12.
class ChatMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _channel = 0;
  SoftLink<NetworkObject> _sender; // a brain (AIBrain)
  RefArray<NetworkObject> _units;  // the receivers, of any class
  RefString _name;
  RefString _text;
};

// The message object of type 13.
class RadioChatMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _channel = 0;
  SoftLink<NetworkObject> _sender; // a brain (AIBrain)
  RefArray<NetworkObject> _units;  // the receivers, of any class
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
  SoftLink<NetworkObject> _sender; // a brain (AIBrain)
  RefArray<NetworkObject> _units;  // the receivers, of any class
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

  SoftLink<NetworkObject> _from; // brains (AIBrain)
  SoftLink<NetworkObject> _to;
  RefString _topic;
  RefString _message;
  AutoArray<PublicVariableMessage> _arguments; // each travels as a nested message of type 10
};

// Installs the rows of these message types into the registry (before it is built).
bool InstallChatMessageTypes();
