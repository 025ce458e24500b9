// The messages of sounds played on replicated sources and of voice connections between
// clients: sound start and state, a player's voice switch, the voice endpoint of a client,
// direct and NAT-negotiated voice connections and the result of a negotiation. Each type
// has its data class (format definition, binder, factory) and its message object; all of
// them hold plain values and one string.
#pragma once

#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

constexpr int32_t NMTPlaySound = 59;
constexpr int32_t NMTSoundState = 60;
constexpr int32_t NMTVoiceOn = 147;
constexpr int32_t NMTAskConnectVoice = 197;
constexpr int32_t NMTConnectVoiceDirect = 198;
constexpr int32_t NMTConnectVoiceNatNeg = 199;
constexpr int32_t NMTNatNegResult = 231;

// Type 59: a sound started on a replicated source, identified by (creator, soundId).
class NetworkMessagePlaySound : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTPlaySound; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _name;
  Vector3P _position; // metres, as three plain floats
  Vector3P _speed;    // metres per second
  float _volume = 0;
  float _frequency = 0;
  int32_t _creator = 0;
  int32_t _soundId = 0;
};

// Type 60: the new state of the sound (creator, soundId).
class NetworkMessageSoundState : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTSoundState; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _state = 0;
  int32_t _creator = 0;
  int32_t _soundId = 0;
};

// Type 147: whether the voice of a player is on.
class NetworkMessageVoiceOn : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTVoiceOn; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  bool _voiceOn = false;
};

// Type 197: the voice endpoint of a client (IPv4 addresses in 32-bit integers).
class NetworkMessageAskConnectVoice : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTAskConnectVoice; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _publicAddr = 0;
  int32_t _privateAddr = 0;
  int32_t _voicePort = 0;
  bool _serverAcc = false;
  int32_t _verNo = 0;
};

// Type 198: a direct voice connection to a player at an address and port.
class NetworkMessageConnectVoiceDirect : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTConnectVoiceDirect; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  int32_t _addr = 0;
  int32_t _port = 0;
};

// Type 199: a voice connection to a player through NAT negotiation.
class NetworkMessageConnectVoiceNatNeg : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTConnectVoiceNatNeg; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  int32_t _cookie = 0;
  int32_t _clientIndex = 0;
};

// Type 231: the result of a NAT negotiation with a player.
class NetworkMessageNatNegResult : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTNatNegResult; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  bool _result = false;
};

// The message object of type 59.
class PlaySoundMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _name;
  Vector3P _position;
  Vector3P _speed;
  float _volume = 0;
  float _frequency = 0;
  int32_t _creator = 0; // the sound's id
  int32_t _soundId = 0;
};

// The message object of type 60.
class SoundStateMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _state = 0;
  int32_t _creator = 0; // the sound's id
  int32_t _soundId = 0;
};

// The message object of type 147.
class VoiceOnMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
  bool _voiceOn = false;
};

// The message object of type 197.
class AskConnectVoiceMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _publicAddr = 0;
  int32_t _privateAddr = 0;
  int32_t _voicePort = 0;
  bool _serverAcc = false;
  int32_t _verNo = 0;
};

// The message object of type 198.
class ConnectVoiceDirectMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
  int32_t _addr = 0;
  int32_t _port = 0;
};

// The message object of type 199.
class ConnectVoiceNatNegMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
  int32_t _cookie = 0;
  int32_t _clientIndex = 0;
};

// The message object of type 231.
class NatNegResultMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
  bool _result = false;
};

// Installs the rows of these message types into the registry (before it is built).
bool InstallSoundVoiceMessageTypes();
