#include "network/formats/SoundVoiceMessages.h"

#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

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
  ok &= InstallMessageType(NetworkMessagePlaySound::MessageType, NetworkMessagePlaySound::Row());
  ok &= InstallMessageType(NetworkMessageSoundState::MessageType, NetworkMessageSoundState::Row());
  ok &= InstallMessageType(NetworkMessageVoiceOn::MessageType, NetworkMessageVoiceOn::Row());
  ok &= InstallMessageType(NetworkMessageAskConnectVoice::MessageType, NetworkMessageAskConnectVoice::Row());
  ok &= InstallMessageType(NetworkMessageConnectVoiceDirect::MessageType,
                           NetworkMessageConnectVoiceDirect::Row());
  ok &= InstallMessageType(NetworkMessageConnectVoiceNatNeg::MessageType,
                           NetworkMessageConnectVoiceNatNeg::Row());
  ok &= InstallMessageType(NetworkMessageNatNegResult::MessageType, NetworkMessageNatNegResult::Row());
  return ok;
}
