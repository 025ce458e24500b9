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
  int32_t result = context.TransferRef(data._sender, object._sender);
  if (!TransferGoesOn(result))
    return result;
  return context.TransferObjectRefArray(data._units, object._units);
}

} // namespace ChatMessagesFile

int32_t ChatMessage::GetMessageType(int32_t) const
{
  return NMTChat;
}

int32_t ChatMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageChat>(context);
  if (!data)
    return -1;
  int32_t result = ChatMessagesFile::TransferHead(context, *this, *data);
  if (!TransferGoesOn(result))
    return result;
  return TransferMembers(context, _name, data->_name, _text, data->_text);
}

int32_t LocalizedChatMessage::GetMessageType(int32_t) const
{
  return NMTLocalizedChat;
}

int32_t LocalizedChatMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageLocalizedChat>(context);
  if (!data)
    return -1;
  int32_t result = ChatMessagesFile::TransferHead(context, *this, *data);
  if (!TransferGoesOn(result))
    return result;
  return TransferMembers(context, _name, data->_name, _args, data->_args);
}

int32_t RadioChatMessage::GetMessageType(int32_t) const
{
  return NMTRadioChat;
}

int32_t RadioChatMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageRadioChat>(context);
  if (!data)
    return -1;
  int32_t result = ChatMessagesFile::TransferHead(context, *this, *data);
  if (!TransferGoesOn(result))
    return result;
  return TransferMembers(context, _text, data->_text, _sentence, data->_sentence);
}

int32_t RadioChatWaveMessage::GetMessageType(int32_t) const
{
  return NMTRadioChatWave;
}

int32_t RadioChatWaveMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageRadioChatWave>(context);
  if (!data)
    return -1;
  int32_t result = ChatMessagesFile::TransferHead(context, *this, *data);
  if (!TransferGoesOn(result))
    return result;
  return TransferMembers(context, _senderName, data->_senderName, _wave, data->_wave);
}

int32_t SetSpeakerMessage::GetMessageType(int32_t) const
{
  return NMTSetSpeaker;
}

int32_t SetSpeakerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSetSpeaker>(context);
  return data ? TransferMembers(context, _player, data->_player, _on, data->_on, _creator, data->_creator,
                                _id, data->_id)
              : -1;
}

int32_t MarkerDeleteMessage::GetMessageType(int32_t) const
{
  return NMTMarkerDelete;
}

int32_t MarkerDeleteMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageMarkerDelete>(context);
  return data ? TransferMembers(context, _name, data->_name) : -1;
}

int32_t KBReactMessage::GetMessageType(int32_t) const
{
  return NMTKBReact;
}

int32_t KBReactMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageKBReact>(context);
  if (!data)
    return -1;
  int32_t result = TransferMembers(context, _from, data->_from, _to, data->_to, _topic, data->_topic,
                                   _message, data->_message);
  if (!TransferGoesOn(result))
    return result;
  return TransferEmbeddedArray(context, _arguments, data->_arguments);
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
  ok &= InstallMessageType(NMTLocalizedChat, NetworkMessageLocalizedChat::Row());
  return ok;
}
