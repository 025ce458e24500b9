#include "network/formats/SoundVoiceMessages.h"

#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

int32_t PlaySoundMessage::GetMessageType(int32_t) const
{
  return NMTPlaySound;
}

int32_t PlaySoundMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePlaySound>(context);
  return data ? TransferMembers(context, _name, data->_name, _position, data->_position, _speed, data->_speed,
                                _volume, data->_volume, _frequency, data->_frequency, _creator,
                                data->_creator, _soundId, data->_soundId)
              : -1;
}

int32_t SoundStateMessage::GetMessageType(int32_t) const
{
  return NMTSoundState;
}

int32_t SoundStateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSoundState>(context);
  return data ? TransferMembers(context, _state, data->_state, _creator, data->_creator, _soundId,
                                data->_soundId)
              : -1;
}

int32_t VoiceOnMessage::GetMessageType(int32_t) const
{
  return NMTVoiceOn;
}

int32_t VoiceOnMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVoiceOn>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid, _voiceOn, data->_voiceOn) : -1;
}

int32_t AskConnectVoiceMessage::GetMessageType(int32_t) const
{
  return NMTAskConnectVoice;
}

int32_t AskConnectVoiceMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskConnectVoice>(context);
  return data ? TransferMembers(context, _publicAddr, data->_publicAddr, _privateAddr, data->_privateAddr,
                                _voicePort, data->_voicePort, _serverAcc, data->_serverAcc, _verNo,
                                data->_verNo)
              : -1;
}

int32_t ConnectVoiceDirectMessage::GetMessageType(int32_t) const
{
  return NMTConnectVoiceDirect;
}

int32_t ConnectVoiceDirectMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageConnectVoiceDirect>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid, _addr, data->_addr, _port, data->_port) : -1;
}

int32_t ConnectVoiceNatNegMessage::GetMessageType(int32_t) const
{
  return NMTConnectVoiceNatNeg;
}

int32_t ConnectVoiceNatNegMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageConnectVoiceNatNeg>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid, _cookie, data->_cookie, _clientIndex,
                                data->_clientIndex)
              : -1;
}

int32_t NatNegResultMessage::GetMessageType(int32_t) const
{
  return NMTNatNegResult;
}

int32_t NatNegResultMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageNatNegResult>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid, _result, data->_result) : -1;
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
