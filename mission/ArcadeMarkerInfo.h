// ArcadeMarkerInfo, a map marker of a mission: its place, shape, icon class, colour, fill
// brush and label; it travels as the nested marker message (type 165), which the marker
// creation message (type 45, MarkerCreateMessage) carries.
// Stand-in: the icon, colour and brush are not resolved from CfgMarkers, CfgMarkerColors
// and CfgMarkerBrushes yet, and markers are not loaded from mission files.
#pragma once

#include "core/RefString.h"
#include "core/Vector3P.h"
#include "network/NetworkObject.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

// Marker shapes.
enum ArcadeMarkerType : int32_t
{
  MarkerIcon = 0,
  MarkerRectangle = 1,
  MarkerEllipse = 2,
};

class ArcadeMarkerInfo : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // numbers, a vector and string handles

  ArcadeMarkerInfo() { Init(); }
  // Sets every travelling field to its default.
  void Init();

  // The nested marker message, whatever the message class.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // Moves the fields into a NetworkMessageMarker or out of one; answers 0.
  int32_t TransferMsg(NetworkMessageContext &context) override;

  Vector3P _position;       // map position
  RefString _name;          // unique among the markers of a mission (case ignored)
  RefString _text;          // label next to the marker
  int32_t _markerType = 0;  // ArcadeMarkerType
  RefString _type;          // icon class in CfgMarkers
  RefString _colorName;     // colour class in CfgMarkerColors; "Default": the icon's own
  float _alpha = 1;         // opacity, 0 to 1
  RefString _fillName;      // brush class in CfgMarkerBrushes
  float _a = 1, _b = 1;     // half sizes of the shape, metres
  float _angle = 0;         // rotation, degrees
  bool _drawBorder = false; // outline of a rectangle or ellipse
};

// Type 165: the data of one marker, nested in type 45.
class NetworkMessageMarker : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTMarker; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  Vector3P _position;
  RefString _name, _text;
  int32_t _markerType = 0;
  RefString _type, _colorName;
  float _alpha = 0;
  RefString _fillName;
  float _a = 0, _b = 0, _angle = 0;
  bool _drawBorder = false;
};

// Type 45: a marker sent on a chat channel to some units.
class MarkerCreateMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _channel = 0;
  SoftLink<AIBrain> _sender;      // empty when the id names no brain
  RefArray<NetworkObject> _units; // any replicated objects (consumers down-cast); unresolved ones null
  ArcadeMarkerInfo _marker;       // travels as a nested message of type 165
};

// Installs the row of the marker message into the registry (before it is built).
bool InstallMarkerMessageType();
