#include "network/formats/ChatMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

namespace ChatMessagesFile
{

// The channel, sender and receivers of a chat-family message object and its data.
template <class Object, class Data>
int32_t TransferHead(const NetworkMessageContext &context, Object &object, Data &data)
{
  TransferValue(context, object._channel, data._channel);
  context.TransferRef(data._sender, object._sender);
  return context.TransferObjectRefArray(data._units, object._units);
}

} // namespace ChatMessagesFile

int32_t ChatMessage::GetMessageType(int32_t) const
{
  return NMTChat;
}

int32_t ChatMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageChat &>(*context._message);
  ChatMessagesFile::TransferHead(context, *this, data);
  TransferValue(context, _name, data._name);
  return TransferValue(context, _text, data._text);
}

int32_t RadioChatMessage::GetMessageType(int32_t) const
{
  return NMTRadioChat;
}

int32_t RadioChatMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageRadioChat &>(*context._message);
  ChatMessagesFile::TransferHead(context, *this, data);
  TransferValue(context, _text, data._text);
  return TransferValue(context, _sentence, data._sentence);
}

int32_t RadioChatWaveMessage::GetMessageType(int32_t) const
{
  return NMTRadioChatWave;
}

int32_t RadioChatWaveMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageRadioChatWave &>(*context._message);
  ChatMessagesFile::TransferHead(context, *this, data);
  TransferValue(context, _senderName, data._senderName);
  return TransferValue(context, _wave, data._wave);
}

int32_t SetSpeakerMessage::GetMessageType(int32_t) const
{
  return NMTSetSpeaker;
}

int32_t SetSpeakerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageSetSpeaker &>(*context._message);
  TransferValue(context, _player, data._player);
  TransferValue(context, _on, data._on);
  TransferValue(context, _creator, data._creator);
  return TransferValue(context, _id, data._id);
}

int32_t MarkerDeleteMessage::GetMessageType(int32_t) const
{
  return NMTMarkerDelete;
}

int32_t MarkerDeleteMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageMarkerDelete &>(*context._message);
  return TransferValue(context, _name, data._name);
}

int32_t KBReactMessage::GetMessageType(int32_t) const
{
  return NMTKBReact;
}

int32_t KBReactMessage::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageKBReact &>(*context._message);
  context.TransferRef(data._from, _from);
  context.TransferRef(data._to, _to);
  TransferValue(context, _topic, data._topic);
  TransferValue(context, _message, data._message);
  return TransferEmbeddedArray(context, _arguments, data._arguments);
}

bool InstallChatMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTChat, NetworkMessageChat::Row());
  ok &= InstallMessageType(NMTRadioChat, NetworkMessageRadioChat::Row());
  ok &= InstallMessageType(NMTRadioChatWave, NetworkMessageRadioChatWave::Row());
  ok &= InstallMessageType(NMTSetSpeaker, NetworkMessageSetSpeaker::Row());
  ok &= InstallMessageType(NMTMarkerCreate, NetworkMessageMarkerCreate::Row());
  ok &= InstallMessageType(NMTMarkerDelete, NetworkMessageMarkerDelete::Row());
  ok &= InstallMessageType(NMTKBReact, NetworkMessageKBReact::Row());
  return ok;
}
