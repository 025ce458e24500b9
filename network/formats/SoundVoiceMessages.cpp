#include "network/formats/SoundVoiceMessages.h"

#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

NetworkMessageFormat &NetworkMessagePlaySound::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("name", DataString, CompNone);
  format.AddItem("position", DataVector, CompNone);
  format.AddItem("speed", DataVector, CompNone);
  format.AddItem("volume", DataFloat, CompNone);
  format.AddItem("frequency", DataFloat, CompNone);
  format.AddItem("creator", DataInteger, CompUnsigned);
  format.AddItem("soundId", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessagePlaySound::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("name", &NetworkMessagePlaySound::_name);
  format.Bind("position", &NetworkMessagePlaySound::_position);
  format.Bind("speed", &NetworkMessagePlaySound::_speed);
  format.Bind("volume", &NetworkMessagePlaySound::_volume);
  format.Bind("frequency", &NetworkMessagePlaySound::_frequency);
  format.Bind("creator", &NetworkMessagePlaySound::_creator);
  format.Bind("soundId", &NetworkMessagePlaySound::_soundId);
}

NetworkMessage *NetworkMessagePlaySound::New(int32_t)
{
  return new NetworkMessagePlaySound();
}

NetworkMessageFormat &NetworkMessageSoundState::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("state", DataInteger, CompUnsigned);
  format.AddItem("creator", DataInteger, CompUnsigned);
  format.AddItem("soundId", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageSoundState::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("state", &NetworkMessageSoundState::_state);
  format.Bind("creator", &NetworkMessageSoundState::_creator);
  format.Bind("soundId", &NetworkMessageSoundState::_soundId);
}

NetworkMessage *NetworkMessageSoundState::New(int32_t)
{
  return new NetworkMessageSoundState();
}

NetworkMessageFormat &NetworkMessageVoiceOn::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("dpnid", DataInteger, CompNone);
  format.AddItem("voiceOn", DataBool, CompNone);
  return format;
}

void NetworkMessageVoiceOn::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageVoiceOn::_dpnid);
  format.Bind("voiceOn", &NetworkMessageVoiceOn::_voiceOn);
}

NetworkMessage *NetworkMessageVoiceOn::New(int32_t)
{
  return new NetworkMessageVoiceOn();
}

NetworkMessageFormat &NetworkMessageAskConnectVoice::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("publicAddr", DataInteger, CompNone);
  format.AddItem("privateAddr", DataInteger, CompNone);
  format.AddItem("voicePort", DataInteger, CompUnsigned);
  format.AddItem("serverAcc", DataBool, CompNone);
  format.AddItem("verNo", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageAskConnectVoice::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("publicAddr", &NetworkMessageAskConnectVoice::_publicAddr);
  format.Bind("privateAddr", &NetworkMessageAskConnectVoice::_privateAddr);
  format.Bind("voicePort", &NetworkMessageAskConnectVoice::_voicePort);
  format.Bind("serverAcc", &NetworkMessageAskConnectVoice::_serverAcc);
  format.Bind("verNo", &NetworkMessageAskConnectVoice::_verNo);
}

NetworkMessage *NetworkMessageAskConnectVoice::New(int32_t)
{
  return new NetworkMessageAskConnectVoice();
}

NetworkMessageFormat &NetworkMessageConnectVoiceDirect::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("dpnid", DataInteger, CompNone);
  format.AddItem("addr", DataInteger, CompNone);
  format.AddItem("port", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageConnectVoiceDirect::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageConnectVoiceDirect::_dpnid);
  format.Bind("addr", &NetworkMessageConnectVoiceDirect::_addr);
  format.Bind("port", &NetworkMessageConnectVoiceDirect::_port);
}

NetworkMessage *NetworkMessageConnectVoiceDirect::New(int32_t)
{
  return new NetworkMessageConnectVoiceDirect();
}

NetworkMessageFormat &NetworkMessageConnectVoiceNatNeg::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("dpnid", DataInteger, CompNone);
  format.AddItem("cookie", DataInteger, CompNone);
  format.AddItem("clientIndex", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageConnectVoiceNatNeg::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageConnectVoiceNatNeg::_dpnid);
  format.Bind("cookie", &NetworkMessageConnectVoiceNatNeg::_cookie);
  format.Bind("clientIndex", &NetworkMessageConnectVoiceNatNeg::_clientIndex);
}

NetworkMessage *NetworkMessageConnectVoiceNatNeg::New(int32_t)
{
  return new NetworkMessageConnectVoiceNatNeg();
}

NetworkMessageFormat &NetworkMessageNatNegResult::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("dpnid", DataInteger, CompNone);
  format.AddItem("result", DataBool, CompNone);
  return format;
}

void NetworkMessageNatNegResult::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageNatNegResult::_dpnid);
  format.Bind("result", &NetworkMessageNatNegResult::_result);
}

NetworkMessage *NetworkMessageNatNegResult::New(int32_t)
{
  return new NetworkMessageNatNegResult();
}

int32_t PlaySoundMessage::GetMessageType(int32_t) const
{
  return NMTPlaySound;
}

int32_t PlaySoundMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessagePlaySound &>(*context._message);
  TransferValue(context, _name, data._name);
  TransferValue(context, _position, data._position);
  TransferValue(context, _speed, data._speed);
  TransferValue(context, _volume, data._volume);
  TransferValue(context, _frequency, data._frequency);
  TransferValue(context, _creator, data._creator);
  return TransferValue(context, _soundId, data._soundId);
}

int32_t SoundStateMessage::GetMessageType(int32_t) const
{
  return NMTSoundState;
}

int32_t SoundStateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageSoundState &>(*context._message);
  TransferValue(context, _state, data._state);
  TransferValue(context, _creator, data._creator);
  return TransferValue(context, _soundId, data._soundId);
}

int32_t VoiceOnMessage::GetMessageType(int32_t) const
{
  return NMTVoiceOn;
}

int32_t VoiceOnMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageVoiceOn &>(*context._message);
  TransferValue(context, _dpnid, data._dpnid);
  return TransferValue(context, _voiceOn, data._voiceOn);
}

int32_t AskConnectVoiceMessage::GetMessageType(int32_t) const
{
  return NMTAskConnectVoice;
}

int32_t AskConnectVoiceMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageAskConnectVoice &>(*context._message);
  TransferValue(context, _publicAddr, data._publicAddr);
  TransferValue(context, _privateAddr, data._privateAddr);
  TransferValue(context, _voicePort, data._voicePort);
  TransferValue(context, _serverAcc, data._serverAcc);
  return TransferValue(context, _verNo, data._verNo);
}

int32_t ConnectVoiceDirectMessage::GetMessageType(int32_t) const
{
  return NMTConnectVoiceDirect;
}

int32_t ConnectVoiceDirectMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageConnectVoiceDirect &>(*context._message);
  TransferValue(context, _dpnid, data._dpnid);
  TransferValue(context, _addr, data._addr);
  return TransferValue(context, _port, data._port);
}

int32_t ConnectVoiceNatNegMessage::GetMessageType(int32_t) const
{
  return NMTConnectVoiceNatNeg;
}

int32_t ConnectVoiceNatNegMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageConnectVoiceNatNeg &>(*context._message);
  TransferValue(context, _dpnid, data._dpnid);
  TransferValue(context, _cookie, data._cookie);
  return TransferValue(context, _clientIndex, data._clientIndex);
}

int32_t NatNegResultMessage::GetMessageType(int32_t) const
{
  return NMTNatNegResult;
}

int32_t NatNegResultMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageNatNegResult &>(*context._message);
  TransferValue(context, _dpnid, data._dpnid);
  return TransferValue(context, _result, data._result);
}

bool InstallSoundVoiceMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTPlaySound, {NetworkMessagePlaySound::CreateFormat, NMCCreate,
                                          NetworkMessagePlaySound::BindFormat, NetworkMessagePlaySound::New});
  ok &= InstallMessageType(NMTSoundState,
                           {NetworkMessageSoundState::CreateFormat, NMCCreate,
                            NetworkMessageSoundState::BindFormat, NetworkMessageSoundState::New});
  ok &= InstallMessageType(NMTVoiceOn, {NetworkMessageVoiceOn::CreateFormat, NMCCreate,
                                        NetworkMessageVoiceOn::BindFormat, NetworkMessageVoiceOn::New});
  ok &= InstallMessageType(NMTAskConnectVoice,
                           {NetworkMessageAskConnectVoice::CreateFormat, NMCCreate,
                            NetworkMessageAskConnectVoice::BindFormat, NetworkMessageAskConnectVoice::New});
  ok &= InstallMessageType(NMTConnectVoiceDirect, {NetworkMessageConnectVoiceDirect::CreateFormat, NMCCreate,
                                                   NetworkMessageConnectVoiceDirect::BindFormat,
                                                   NetworkMessageConnectVoiceDirect::New});
  ok &= InstallMessageType(NMTConnectVoiceNatNeg, {NetworkMessageConnectVoiceNatNeg::CreateFormat, NMCCreate,
                                                   NetworkMessageConnectVoiceNatNeg::BindFormat,
                                                   NetworkMessageConnectVoiceNatNeg::New});
  ok &= InstallMessageType(NMTNatNegResult,
                           {NetworkMessageNatNegResult::CreateFormat, NMCCreate,
                            NetworkMessageNatNegResult::BindFormat, NetworkMessageNatNegResult::New});
  return ok;
}
