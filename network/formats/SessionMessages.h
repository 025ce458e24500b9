// The data classes of the messages that announce players and their identities, report the
// states of the server and of clients, update the per-client information object, and carry
// the server's time, time-outs, disconnection, administrator state and network commands.
// Each class has its format definition, its binder and its factory; plain members start at
// zero (the format's defaults travel only for items without a member).
#pragma once

#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

// The message types of these classes.
constexpr int32_t NMTServerState = 4;
constexpr int32_t NMTClientState = 5;
constexpr int32_t NMTPlayerClientState = 6;
constexpr int32_t NMTLogin = 7;
constexpr int32_t NMTLogout = 8;
constexpr int32_t NMTSquad = 9;
constexpr int32_t NMTNetworkCommand = 115;
constexpr int32_t NMTPlayerUpdate = 120;
constexpr int32_t NMTUpdateClientInfo = 124;
constexpr int32_t NMTCleanupPlayer = 148;
constexpr int32_t NMTServerTimeout = 183;
constexpr int32_t NMTDisconnect = 200;
constexpr int32_t NMTLocPlayerInfo = 229;
constexpr int32_t NMTUpdateClientInfoDpid = 232;
constexpr int32_t NMTServerTime = 233;
constexpr int32_t NMTServerAdmin = 239;

// Type 2: a player of the session with the session settings that travel with it.
class NetworkMessagePlayer : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTPlayer; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0; // player id
  RefString _name;
  bool _server = false;
  bool _vonDisabled = false;
  int32_t _vonCodecQuality = 0;
  bool _antiCheat = false; // whether the outside anti-cheat plug-in runs on the server; never here
  int64_t _steamServerId = 0;
  bool _steamSecure = false;
  int32_t _sigVerRequired = 0;
};

// Type 4: the state of the server.
class NetworkMessageServerState : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTServerState; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _serverState = 0;
};

// Type 5: the state of a client.
class NetworkMessageClientState : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTClientState; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _clientState = 0;
};

// Type 6: the client state of one player.
class NetworkMessagePlayerClientState : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTPlayerClientState; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  int32_t _clientState = 0;
};

// Type 7: the identity of a player who logs in (the create message of a player identity).
class NetworkMessageLogin : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTLogin; }
  // The format definition of player identities: for message class 1 the connection
  // statistics (type 120), for any other class the login (type 7).
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  int32_t _playerid = 0;
  int32_t _inaddr = 0;
  RefString _id, _name, _face, _glasses, _speaker;
  float _pitch = 0;
  RefString _squad, _fullname, _email, _icq, _remark;
  int32_t _filesCount = 0;
  int32_t _clientState = 0;
  int32_t _version = 0;
};

// Type 120: the connection statistics of a player identity (its position update).
class NetworkMessagePlayerUpdate : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return ReportedMessageType(NMTPlayerUpdate); }
  // The weighted differences of the statistics (the player id does not count); the scaled
  // estimate is 0.
  float CalculateError(const NetworkMessage &other) const override;
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  int32_t _minPing = 0, _avgPing = 0, _maxPing = 0;
  int32_t _minBandwidth = 0, _avgBandwidth = 0, _maxBandwidth = 0;
  int32_t _desync = 0;
  int32_t _rights = 0;
};

// Type 8: a player leaves.
class NetworkMessageLogout : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTLogout; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
};

// Type 9: the description of a squad.
class NetworkMessageSquad : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTSquad; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _id, _nick, _name, _email, _web, _picture, _title;
};

// Type 124: an update of a client's information object: the object head and the client's
// camera position.
class NetworkMessageUpdateClientInfo : public NetworkMessageNetworkObject
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return ReportedMessageType(NMTUpdateClientInfo); }
  // The distance in metres between the two camera positions (the player id of type 232
  // does not count); the scaled estimate is 0.
  float CalculateError(const NetworkMessage &other) const override;
  // The format definition of client information objects: the object head, then for
  // message class 0 "cameraPosition", for class 1 "cameraPosition" and "dpnid".
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  Vector3P _cameraPosition;
};

// Type 232: the same update with the client's player id.
class NetworkMessageUpdateClientInfoDpid : public NetworkMessageUpdateClientInfo
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return ReportedMessageType(NMTUpdateClientInfoDpid); }
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
};

// Type 148: cleans up after a player: its id and the network id of an object.
class NetworkMessageCleanupPlayer : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTCleanupPlayer; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  int32_t _creator = 0;
  int32_t _id = 0;
};

// Type 183: a time-out value.
class NetworkMessageServerTimeout : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTServerTimeout; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _timeout = 0;
};

// Type 200: disconnection, with a text.
class NetworkMessageDisconnect : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTDisconnect; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _message;
};

// Type 233: the server's time and the time the session ends.
class NetworkMessageServerTime : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTServerTime; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _serverTime = 0; // item "time" (the message's own network time is _time)
  int32_t _endTime = 0;
};

// Type 239: the administrator state.
class NetworkMessageServerAdmin : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTServerAdmin; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  bool _admin = false;
  int32_t _gameMaster = 0;
};

// Type 229: the identity of one local player on an outside online platform (embedded in
// the local player list, type 230).
class NetworkMessageLocPlayerInfo : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTLocPlayerInfo; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int64_t _xuid = 0;
  int32_t _xuidFlags = 0;
  bool _signedToLive = false;
};

// Type 115: a command of a numbered kind with opaque content.
class NetworkMessageNetworkCommand : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTNetworkCommand; }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _type = 0;
  RawBytes _content;
};

// The message objects of these types: each moves its members to and from the data class
// of its type in the order of the items.

// Type 2: the welcome a player receives after login.
class PlayerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTPlayer; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;          // the id the server gave the receiving client
  RefString _name;              // the name the server registered ("__SERVER__" for its own client)
  bool _server = false;         // the receiver is the dedicated server's own client
  bool _vonDisabled = false;    // voice over the network is off on this server
  int32_t _vonCodecQuality = 0; // the voice codec quality the server asks for
  bool _antiCheat = false;      // the anti-cheat plug-in's flag, copied only
  int64_t _steamServerId = 0;   // always 0 from this server
  bool _steamSecure = false;    // always false from this server
  int32_t _sigVerRequired = 0;  // the data-signature verification level required
};

// Type 4: the server's state (0 "NONE" to 9 "MISSION ABORTED").
class ServerStateMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTServerState; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _serverState = 0;
};

// Type 5: a client's state (0 "NONE" to 12 "DEBRIEFING READ").
class ClientStateMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTClientState; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _clientState = 0;
};

// Type 6: the client state of another player.
class PlayerClientStateMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTPlayerClientState; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
  int32_t _clientState = 0;
};

// Type 8: a player left.
class LogoutMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTLogout; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
};

// Type 115: a command of a numbered kind with its data (for kind 3 the 4 bytes of a
// player id).
class NetworkCommandMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTNetworkCommand; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _type = 0;  // the kind of command
  RawBytes _content;  // its data, copied
};

// Type 148: clean up after a player who left: its id and the network id of one of its objects.
class CleanupPlayerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTCleanupPlayer; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
  int32_t _creator = 0;
  int32_t _id = 0;
};

// Type 183: the seconds left of the server's waiting period.
class ServerTimeoutMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTServerTimeout; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _timeout = 0; // seconds
};

// Type 200: the server disconnects the receiver, with its reason.
class DisconnectMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTDisconnect; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _message;
};

// Type 233: the server's clock and the time the mission ends on it.
class ServerTimeMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTServerTime; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _time = 0;    // milliseconds since the server's start time
  int32_t _endTime = 0; // the mission's end on the same clock; 0: no end
};

// Type 239: the administrator state of the game master.
class ServerAdminMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NMTServerAdmin; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  bool _admin = false;
  int32_t _gameMaster = 0; // the game master's player id
};

// Installs the rows of these message types into the registry (before it is built).
bool InstallSessionMessageTypes();
