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

  // The server state the client last received (7: "PLAYING").
  void SetServerState(int32_t state) { _serverState = state; }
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

private:
  static constexpr int32_t ReceivedSlots = NMTCount - NMTFirstExchanged;
  NetworkMessageFormatBase _received[ReceivedSlots]; // formats of types 4 to 241
  bool _arrived[ReceivedSlots] = {};                  // whether each has arrived
  int32_t _receivedCount = 0;                         // entries in use (highest index - 3)
  bool _local = false;        // the in-process client
  int32_t _playerId = 0;      // own dpnid
  int32_t _creatorNumber = 0; // creator half of own objects' ids
  RefString _playerName;
  int32_t _serverState = 0; // the server state last received
};
