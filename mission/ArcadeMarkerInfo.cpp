#include "mission/ArcadeMarkerInfo.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

void ArcadeMarkerInfo::Init()
{
  _position = Vector3P(0, 0, 0);
  _name = RefString();
  _text = RefString();
  _markerType = MarkerIcon;
  _type = RefString();
  _colorName = "Default";
  _alpha = 1;
  _fillName = "Solid";
  _a = 1;
  _b = 1;
  _angle = 0;
  _drawBorder = false;
}

int32_t ArcadeMarkerInfo::GetMessageType(int32_t) const
{
  return NMTMarker;
}

int32_t ArcadeMarkerInfo::TransferMsg(NetworkMessageContext &context)
{
  auto &data = static_cast<NetworkMessageMarker &>(*context._message);
  TransferValue(context, _position, data._position);
  TransferValue(context, _name, data._name);
  TransferValue(context, _text, data._text);
  TransferValue(context, _markerType, data._markerType);
  TransferValue(context, _type, data._type);
  TransferValue(context, _colorName, data._colorName);
  TransferValue(context, _alpha, data._alpha);
  TransferValue(context, _fillName, data._fillName);
  TransferValue(context, _a, data._a);
  TransferValue(context, _b, data._b);
  TransferValue(context, _angle, data._angle);
  return TransferValue(context, _drawBorder, data._drawBorder);
}

NetworkMessageFormat &NetworkMessageMarker::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("position", DataVector, CompNone);
  format.AddItem("name", DataString, CompNone);
  format.AddItem("text", DataString, CompNone);
  format.AddItem("markerType", DataInteger, CompUnsigned);
  format.AddItem("type", DataString, CompNone);
  *format.Specs(format.AddItem("colorName", DataString, CompNone)).GetString() = "Default";
  *format.Specs(format.AddItem("alpha", DataFloat, CompUnitByte)).GetFloat() = 1;
  *format.Specs(format.AddItem("fillName", DataString, CompNone)).GetString() = "Solid";
  *format.Specs(format.AddItem("a", DataFloat, CompNone)).GetFloat() = 1;
  *format.Specs(format.AddItem("b", DataFloat, CompNone)).GetFloat() = 1;
  format.AddItem("angle", DataFloat, CompNone);
  format.AddItem("drawBorder", DataBool, CompNone);
  return format;
}

void NetworkMessageMarker::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("position", &NetworkMessageMarker::_position);
  format.Bind("name", &NetworkMessageMarker::_name);
  format.Bind("text", &NetworkMessageMarker::_text);
  format.Bind("markerType", &NetworkMessageMarker::_markerType);
  format.Bind("type", &NetworkMessageMarker::_type);
  format.Bind("colorName", &NetworkMessageMarker::_colorName);
  format.Bind("alpha", &NetworkMessageMarker::_alpha);
  format.Bind("fillName", &NetworkMessageMarker::_fillName);
  format.Bind("a", &NetworkMessageMarker::_a);
  format.Bind("b", &NetworkMessageMarker::_b);
  format.Bind("angle", &NetworkMessageMarker::_angle);
  format.Bind("drawBorder", &NetworkMessageMarker::_drawBorder);
}

NetworkMessage *NetworkMessageMarker::New(int32_t)
{
  return new NetworkMessageMarker();
}

int32_t MarkerCreateMessage::GetMessageType(int32_t) const
{
  return NMTMarkerCreate;
}

int32_t MarkerCreateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageMarkerCreate>(context);
  if (!data)
    return -1;
  TransferValue(context, _channel, data->_channel);
  int32_t result = context.TransferRef(data->_sender, _sender);
  if (TransferGoesOn(result))
    result = context.TransferObjectRefArray(data->_units, _units);
  if (TransferGoesOn(result))
    result = TransferEmbedded(context, _marker, data->_marker);
  return result;
}

bool InstallMarkerMessageType()
{
  return InstallMessageType(NMTMarker, {NetworkMessageMarker::CreateFormat, NMCCreate,
                                        NetworkMessageMarker::BindFormat, NetworkMessageMarker::New});
}
