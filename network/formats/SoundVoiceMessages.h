// The messages of sounds played on replicated sources and of voice connections between
// clients: sound start and state, a player's voice switch, the voice endpoint of a client,
// direct and NAT-negotiated voice connections and the result of a negotiation. Each type
// has its data class, described by its item list, and its message object; all of them
// hold plain values and one string.
#pragma once

#include "network/formats/MessageItems.h"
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
class NetworkMessagePlaySound : public NetworkMessageItems<NetworkMessagePlaySound, NMTPlaySound>
{
public:
  RefString _name;
  Vector3P _position; // metres, as three plain floats
  Vector3P _speed;    // metres per second
  float _volume = 0;
  float _frequency = 0;
  int32_t _creator = 0;
  int32_t _soundId = 0;
  template <class V> static void Items(V &&v)
  {
    v("name", &NetworkMessagePlaySound::_name, DataString, CompNone);
    v("position", &NetworkMessagePlaySound::_position, DataVector, CompNone);
    v("speed", &NetworkMessagePlaySound::_speed, DataVector, CompNone);
    v("volume", &NetworkMessagePlaySound::_volume, DataFloat, CompNone);
    v("frequency", &NetworkMessagePlaySound::_frequency, DataFloat, CompNone);
    v("creator", &NetworkMessagePlaySound::_creator, DataInteger, CompUnsigned);
    v("soundId", &NetworkMessagePlaySound::_soundId, DataInteger, CompUnsigned);
  }
};

// Type 60: the new state of the sound (creator, soundId).
class NetworkMessageSoundState : public NetworkMessageItems<NetworkMessageSoundState, NMTSoundState>
{
public:
  int32_t _state = 0;
  int32_t _creator = 0;
  int32_t _soundId = 0;
  template <class V> static void Items(V &&v)
  {
    v("state", &NetworkMessageSoundState::_state, DataInteger, CompUnsigned);
    v("creator", &NetworkMessageSoundState::_creator, DataInteger, CompUnsigned);
    v("soundId", &NetworkMessageSoundState::_soundId, DataInteger, CompUnsigned);
  }
};

// Type 147: whether the voice of a player is on.
class NetworkMessageVoiceOn : public NetworkMessageItems<NetworkMessageVoiceOn, NMTVoiceOn>
{
public:
  int32_t _dpnid = 0;
  bool _voiceOn = false;
  template <class V> static void Items(V &&v)
  {
    v("dpnid", &NetworkMessageVoiceOn::_dpnid, DataInteger, CompNone);
    v("voiceOn", &NetworkMessageVoiceOn::_voiceOn, DataBool, CompNone);
  }
};

// Type 197: the voice endpoint of a client (IPv4 addresses in 32-bit integers).
class NetworkMessageAskConnectVoice
    : public NetworkMessageItems<NetworkMessageAskConnectVoice, NMTAskConnectVoice>
{
public:
  int32_t _publicAddr = 0;
  int32_t _privateAddr = 0;
  int32_t _voicePort = 0;
  bool _serverAcc = false;
  int32_t _verNo = 0;
  template <class V> static void Items(V &&v)
  {
    v("publicAddr", &NetworkMessageAskConnectVoice::_publicAddr, DataInteger, CompNone);
    v("privateAddr", &NetworkMessageAskConnectVoice::_privateAddr, DataInteger, CompNone);
    v("voicePort", &NetworkMessageAskConnectVoice::_voicePort, DataInteger, CompUnsigned);
    v("serverAcc", &NetworkMessageAskConnectVoice::_serverAcc, DataBool, CompNone);
    v("verNo", &NetworkMessageAskConnectVoice::_verNo, DataInteger, CompUnsigned);
  }
};

// Type 198: a direct voice connection to a player at an address and port.
class NetworkMessageConnectVoiceDirect
    : public NetworkMessageItems<NetworkMessageConnectVoiceDirect, NMTConnectVoiceDirect>
{
public:
  int32_t _dpnid = 0;
  int32_t _addr = 0;
  int32_t _port = 0;
  template <class V> static void Items(V &&v)
  {
    v("dpnid", &NetworkMessageConnectVoiceDirect::_dpnid, DataInteger, CompNone);
    v("addr", &NetworkMessageConnectVoiceDirect::_addr, DataInteger, CompNone);
    v("port", &NetworkMessageConnectVoiceDirect::_port, DataInteger, CompUnsigned);
  }
};

// Type 199: a voice connection to a player through NAT negotiation.
class NetworkMessageConnectVoiceNatNeg
    : public NetworkMessageItems<NetworkMessageConnectVoiceNatNeg, NMTConnectVoiceNatNeg>
{
public:
  int32_t _dpnid = 0;
  int32_t _cookie = 0;
  int32_t _clientIndex = 0;
  template <class V> static void Items(V &&v)
  {
    v("dpnid", &NetworkMessageConnectVoiceNatNeg::_dpnid, DataInteger, CompNone);
    v("cookie", &NetworkMessageConnectVoiceNatNeg::_cookie, DataInteger, CompNone);
    v("clientIndex", &NetworkMessageConnectVoiceNatNeg::_clientIndex, DataInteger, CompUnsigned);
  }
};

// Type 231: the result of a NAT negotiation with a player.
class NetworkMessageNatNegResult : public NetworkMessageItems<NetworkMessageNatNegResult, NMTNatNegResult>
{
public:
  int32_t _dpnid = 0;
  bool _result = false;
  template <class V> static void Items(V &&v)
  {
    v("dpnid", &NetworkMessageNatNegResult::_dpnid, DataInteger, CompNone);
    v("result", &NetworkMessageNatNegResult::_result, DataBool, CompNone);
  }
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
