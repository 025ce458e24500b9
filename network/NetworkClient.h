// The client component: decodes with the formats its server sent (types 4 to 241) and the
// fixed ones (0 to 3), rebuilding each from the server's format message and binding it to its
// own data classes by item name.
// On the dedicated server it is the in-process client (player 2), which reaches the server
// only through the local queues.
// Stand-in: no remote session, players, objects or message handlers yet; received messages
// other than formats go to OnReceived.
#pragma once

#include "network/NetworkComponent.h"

class NetworkServer;
class ParamArchive;

// One entry of the client's player list: the player's id and name with squad.
struct NetworkPlayerListEntry
{
  using RelocatableTag = void; // a number and a string handle
  int32_t _id = 0;
  RefString _name;
};

class NetworkClient : public NetworkComponent
{
public:
  NetworkClient() = default;
  // The in-process client of server (InitLocal).
  NetworkClient(NetworkManager *manager, NetworkServer *server);

  // Becomes the in-process client: own id 2, the player name of the "name=" option, the
  // session folder of the "port=" option; it never connects over the network.
  void InitLocal(NetworkServer *server);
  // Whether the client has its link to a server (the in-process one counts).
  virtual bool HasTransport() const { return _local; }
  // The own player id (2 for the in-process client, 0 before).
  int32_t GetPlayerId() const { return _playerId; }
  const RefString &GetPlayerName() const { return _playerName; }
  // The creator half of the NetworkIds of objects this client creates.
  void SetCreatorNumber(int32_t number) { _creatorNumber = number; }
  int32_t GetCreatorNumber() const { return _creatorNumber; }
  // The local IPv4 address of the client's transport and its voice port; false without a
  // network transport (the in-process client).
  virtual bool GetLocalAddress(uint32_t &address, int32_t &voicePort) const
  {
    return (void)address, (void)voicePort, false;
  }
  // Nothing heard from the server for more than 10 s (never for the in-process client).
  bool IsConnectionLost() const { return false; }
  // The per-frame step: the messages the in-process server delivered.
  virtual void OnSimulate();
  // The quick poll between frames (nothing to do).
  void FastUpdate() {}

  // Registry formats for 0 to 3, the server's for 4 to 241 (none until it arrived).
  NetworkMessageFormatBase *GetFormat(int32_t type) override;
  const char *GetDebugName() const override { return "Client"; }
  // Fills the bound members with the defaults of the client's own format of type.
  void PresetDefaults(NetworkMessage &message, int32_t type) override;
  // Format messages rebuild formats; every other message goes to OnReceived.
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override;
  // A decoded message other than a format; the stand-in drops it.
  virtual void OnReceived(int32_t from, NetworkMessage *message, int32_t type);

  // Rebuilds the format of the message's index from a format message (type 1).
  void ReceiveFormat(const NetworkMessageMsgFormat &message);
  // The number of received format entries (types 4 up to the highest received).
  int32_t GetReceivedFormatCount() const { return _receivedCount; }

  // The server state the client last received (7: "PLAYING"); a change resets the server
  // time-out to 2147483647.
  void SetServerState(int32_t state)
  {
    if (state != _serverState)
      _serverTimeout = ServerTimeoutNone;
    _serverState = state;
  }
  int32_t GetServerState() const { return _serverState; }
  // Send flags of chat messages: 0 while the server state is "PLAYING", else SendUrgent;
  // callers add SendGuaranteed.
  int32_t GetChatSendFlags() const { return _serverState == 7 ? 0 : SendUrgent; }
  // Whether object is not null and one of the entries of list.
  template <class List> static bool IsObjectInList(const NetworkObject *object, const List &list)
  {
    if (!object)
      return false;
    for (const auto &entry : list)
      if (entry == object)
        return true;
    return false;
  }
  // Orderings for the client's sort routine: by a float key ascending (1, -1 or 0), and by
  // a 32-bit integer key ascending (the difference).
  static int32_t CompareFloatKeys(float a, float b) { return a > b ? 1 : (a < b ? -1 : 0); }
  static int32_t CompareIntKeys(int32_t a, int32_t b)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  }

  // --- What the network manager reads and writes ---
  // Client states 0 "NONE", 1 "CREATED" ... 12 "DEBRIEFING READ".
  int32_t GetClientState() const { return _clientState; }
  // Records the state; states above "CREATED" are reported to the server (ClientState,
  // guaranteed).
  void SetClientState(int32_t state);

  // --- Session operations of the network manager (NetworkClientSession.cpp) ---
  // The value of the last server time-out message (seconds); ServerTimeoutNone when none
  // came since the server state last changed.
  static constexpr int32_t ServerTimeoutNone = 2147483647;
  int32_t GetServerTimeout() const { return _serverTimeout; }
  void SetServerTimeout(int32_t seconds) { _serverTimeout = seconds; }
  // Seconds until the local player's own queued respawn and until the respawn of its
  // unit's vehicle; -1 when none is queued. The respawn queues set them.
  float GetRespawnTimeLeft() const { return _respawnTimeLeft; }
  float GetVehicleRespawnTimeLeft() const { return _vehicleRespawnTimeLeft; }
  void SetRespawnTimesLeft(float player, float vehicle)
  {
    _respawnTimeLeft = player;
    _vehicleRespawnTimeLeft = vehicle;
  }
  // Sends a chat line (Chat, guaranteed) on channel with the given sender name; units
  // names the recipients (null: everybody on the channel). False when it was not sent.
  bool ChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                    const RefString &text);
  // The localized chat line: the message type that carries it is not built yet, so
  // nothing is sent (false).
  bool LocalizedChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                             const AutoArray<LocalizedString> &message);
  // Voice goes through the transport client's voice system. The in-process client has no
  // transport client, so each answers the value of "no voice system": not talking, empty
  // texts, not recording, switches ignored.
  virtual bool IsPlayerTalking(int32_t player) const { return (void)player, false; }
  virtual bool GetVoiceStatusText(int32_t player, RefString &first, RefString &second) const
  {
    (void)player;
    first = second = RefString("");
    return false;
  }
  virtual void GetVoiceChannelText(int32_t player, RefString &first, RefString &second) const
  {
    (void)player;
    first = second = RefString("");
  }
  virtual bool IsVoiceRecording() const { return false; }
  virtual void SetVoicePlayback(bool on) { (void)on; }
  virtual void SetVoiceToAll(bool on) { (void)on; }
  virtual void SetVoiceTransmission(bool on) { (void)on; }
  // The two values of the server's last network command of kind 24 (1 and 0 after a reset).
  void ResetServerCommandValues()
  {
    _commandValue1 = 1;
    _commandValue2 = 0;
  }
  void GetServerCommandValues(int32_t &first, int32_t &second) const
  {
    first = _commandValue1;
    second = _commandValue2;
  }
  void SetServerCommandValues(int32_t first, int32_t second)
  {
    _commandValue1 = first;
    _commandValue2 = second;
  }
  // The server time in ms: the current tick less the clock offset to the server; stored.
  int32_t GetServerTime();
  void SetServerTimeOffset(int32_t offset) { _serverTimeOffset = offset; }
  // The estimated end of the mission in server time (ms), as the server sent it.
  int32_t GetEstimatedEndServerTime() const { return _estimatedEndServerTime; }
  void SetEstimatedEndServerTime(int32_t time) { _estimatedEndServerTime = time; }
  // Empties list and appends every identity of the client: id and name with squad. The
  // client keeps no identities yet, so the list stays empty.
  void GetPlayerList(AutoArray<NetworkPlayerListEntry> &list) const { list.Resize(0); }
  // Does nothing.
  void NoOp() {}
  // The client's part of a saved session: "nextId", "nextPlayerId" and "secondsToEnd".
  int32_t Serialize(ParamArchive &archive);

private:
  int32_t _clientState = 0;
  int32_t _commandValue1 = 1, _commandValue2 = 0; // of the last network command 24
  int32_t _serverTimeOffset = 0;     // local tick less server time, ms
  int32_t _serverTime = 0;           // the last computed server time
  int32_t _estimatedEndServerTime = 0;
  int32_t _nextId = 0;               // the next id of an object this client creates
  int32_t _nextPlayerId = 0;         // the next player number (saved with the session)
  int32_t _secondsToEnd = 0;         // seconds left of the mission when saved

  static constexpr int32_t ReceivedSlots = NMTCount - NMTFirstExchanged;
  NetworkMessageFormatBase _received[ReceivedSlots]; // formats of types 4 to 241
  bool _arrived[ReceivedSlots] = {};                  // whether each has arrived
  int32_t _receivedCount = 0;                         // entries in use (highest index - 3)
  bool _local = false;        // the in-process client
  int32_t _playerId = 0;      // own dpnid
  int32_t _creatorNumber = 0; // creator half of own objects' ids
  RefString _playerName;
  int32_t _serverState = 0; // the server state last received
  // Session operations (NetworkClientSession.cpp).
  int32_t _serverTimeout = ServerTimeoutNone; // the last server time-out, seconds
  float _respawnTimeLeft = -1.0f;             // seconds to the player's respawn
  float _vehicleRespawnTimeLeft = -1.0f;      // seconds to the vehicle's respawn
};
