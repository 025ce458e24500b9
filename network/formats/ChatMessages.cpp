#include "network/formats/ChatMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

namespace ChatMessagesFile
{

// The channel, sender and receivers of a chat-family message object and its data.
template <class Object>
int32_t TransferHead(const NetworkMessageContext &context, Object &object, NetworkMessageChatHead &data)
{
  TransferValue(context, object._channel, data._channel);
  context.TransferRef(data._sender, object._sender);
  return context.TransferObjectRefArray(data._units, object._units);
}

} // namespace ChatMessagesFile

void NetworkMessageChatHead::CreateHeadFormat(NetworkMessageFormat &format)
{
  format.AddItem("channel", DataInteger, CompSigned);
  format.AddItem("sender", DataNetworkId, CompNone);
  format.AddItem("units", DataNetworkIdArray, CompNone);
}

NetworkMessageFormat &NetworkMessageChat::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  CreateHeadFormat(format);
  format.AddItem("name", DataString, CompNone);
  format.AddItem("text", DataString, CompNone);
  return format;
}

void NetworkMessageChat::BindFormat(NetworkMessageFormatBase &format)
{
  BindHeadFormat<NetworkMessageChat>(format);
  format.Bind("name", &NetworkMessageChat::_name);
  format.Bind("text", &NetworkMessageChat::_text);
}

NetworkMessage *NetworkMessageChat::New(int32_t)
{
  return new NetworkMessageChat();
}

NetworkMessageFormat &NetworkMessageRadioChat::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  CreateHeadFormat(format);
  format.AddItem("text", DataString, CompNone);
  format.AddItem("sentence", DataWeightedStringArray, CompNone);
  return format;
}

void NetworkMessageRadioChat::BindFormat(NetworkMessageFormatBase &format)
{
  BindHeadFormat<NetworkMessageRadioChat>(format);
  format.Bind("text", &NetworkMessageRadioChat::_text);
  format.Bind("sentence", &NetworkMessageRadioChat::_sentence);
}

NetworkMessage *NetworkMessageRadioChat::New(int32_t)
{
  return new NetworkMessageRadioChat();
}

NetworkMessageFormat &NetworkMessageRadioChatWave::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  CreateHeadFormat(format);
  format.AddItem("senderName", DataString, CompNone);
  format.AddItem("wave", DataString, CompNone);
  return format;
}

void NetworkMessageRadioChatWave::BindFormat(NetworkMessageFormatBase &format)
{
  BindHeadFormat<NetworkMessageRadioChatWave>(format);
  format.Bind("senderName", &NetworkMessageRadioChatWave::_senderName);
  format.Bind("wave", &NetworkMessageRadioChatWave::_wave);
}

NetworkMessage *NetworkMessageRadioChatWave::New(int32_t)
{
  return new NetworkMessageRadioChatWave();
}

NetworkMessageFormat &NetworkMessageMarkerCreate::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  CreateHeadFormat(format);
  *format.Specs(format.AddItem("marker", DataObject, CompNone)).GetObjectRef() = NMTMarker;
  return format;
}

void NetworkMessageMarkerCreate::BindFormat(NetworkMessageFormatBase &format)
{
  BindHeadFormat<NetworkMessageMarkerCreate>(format);
  format.Bind("marker", &NetworkMessageMarkerCreate::_marker);
}

NetworkMessage *NetworkMessageMarkerCreate::New(int32_t)
{
  return new NetworkMessageMarkerCreate();
}

NetworkMessageFormat &NetworkMessageSetSpeaker::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("player", DataInteger, CompNone);
  format.AddItem("on", DataBool, CompNone);
  format.AddItem("creator", DataInteger, CompUnsigned);
  format.AddItem("id", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageSetSpeaker::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessageSetSpeaker::_player);
  format.Bind("on", &NetworkMessageSetSpeaker::_on);
  format.Bind("creator", &NetworkMessageSetSpeaker::_creator);
  format.Bind("id", &NetworkMessageSetSpeaker::_id);
}

NetworkMessage *NetworkMessageSetSpeaker::New(int32_t)
{
  return new NetworkMessageSetSpeaker();
}

NetworkMessageFormat &NetworkMessageMarkerDelete::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("name", DataString, CompNone);
  return format;
}

void NetworkMessageMarkerDelete::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("name", &NetworkMessageMarkerDelete::_name);
}

NetworkMessage *NetworkMessageMarkerDelete::New(int32_t)
{
  return new NetworkMessageMarkerDelete();
}

NetworkMessageFormat &NetworkMessageKBReact::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("from", DataNetworkId, CompNone);
  format.AddItem("to", DataNetworkId, CompNone);
  format.AddItem("topic", DataString, CompNone);
  format.AddItem("message", DataString, CompNone);
  *format.Specs(format.AddItem("arguments", DataObjectArray, CompNone)).GetObjectRef() = NMTPublicVariable;
  return format;
}

void NetworkMessageKBReact::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("from", &NetworkMessageKBReact::_from);
  format.Bind("to", &NetworkMessageKBReact::_to);
  format.Bind("topic", &NetworkMessageKBReact::_topic);
  format.Bind("message", &NetworkMessageKBReact::_message);
  format.Bind("arguments", &NetworkMessageKBReact::_arguments);
}

NetworkMessage *NetworkMessageKBReact::New(int32_t)
{
  return new NetworkMessageKBReact();
}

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
  ok &= InstallMessageType(NMTChat, {NetworkMessageChat::CreateFormat, NMCCreate,
                                     NetworkMessageChat::BindFormat, NetworkMessageChat::New});
  ok &= InstallMessageType(NMTRadioChat, {NetworkMessageRadioChat::CreateFormat, NMCCreate,
                                          NetworkMessageRadioChat::BindFormat, NetworkMessageRadioChat::New});
  ok &= InstallMessageType(NMTRadioChatWave,
                           {NetworkMessageRadioChatWave::CreateFormat, NMCCreate,
                            NetworkMessageRadioChatWave::BindFormat, NetworkMessageRadioChatWave::New});
  ok &= InstallMessageType(NMTSetSpeaker,
                           {NetworkMessageSetSpeaker::CreateFormat, NMCCreate,
                            NetworkMessageSetSpeaker::BindFormat, NetworkMessageSetSpeaker::New});
  ok &= InstallMessageType(NMTMarkerCreate,
                           {NetworkMessageMarkerCreate::CreateFormat, NMCCreate,
                            NetworkMessageMarkerCreate::BindFormat, NetworkMessageMarkerCreate::New});
  ok &= InstallMessageType(NMTMarkerDelete,
                           {NetworkMessageMarkerDelete::CreateFormat, NMCCreate,
                            NetworkMessageMarkerDelete::BindFormat, NetworkMessageMarkerDelete::New});
  ok &= InstallMessageType(NMTKBReact, {NetworkMessageKBReact::CreateFormat, NMCCreate,
                                        NetworkMessageKBReact::BindFormat, NetworkMessageKBReact::New});
  return ok;
}
