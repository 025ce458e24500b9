// NetServer: the transport of a hosted session. It owns the server's UDP peer, admits
// players through the control handshake (each gets a channel and an id of at least 20),
// answers session enumeration on the same port, splits and joins large messages, kicks
// players, and hands the network server component the player changes, received messages
// and finished tracked sends once per frame.
#pragma once

#include "core/AutoArray.h"
#include "core/Mutex.h"
#include "network/transport/MessageParts.h"
#include "network/transport/NetChannel.h"
#include "network/transport/NetPeer.h"
#include "network/transport/NetTranspServer.h"
#include "network/transport/RefHashSet.h"

#include <atomic>
#include <cstdint>

// Magic words of the control messages (first word of their data).
constexpr uint32_t MagicConnectRequest = 0xCCCA1E12;
constexpr uint32_t MagicReconnectRequest = 0x111044EC;
constexpr uint32_t MagicConnectAnswer = 0xAAA51A7E;
constexpr uint32_t MagicKick = 0x777814A1;
constexpr uint32_t MagicPlayerLeaving = 0xDDD15072;
constexpr uint32_t MagicEnumRequest = 0xEEE191AE;
constexpr uint32_t MagicEnumAnswer = 0xFFF1E8AC;
// The application magic of every request, server and client.
constexpr uint32_t NetApplicationMagic = 0x25252525;

// Sizes and offsets of the connection request.
constexpr uint32_t ConnectRequestSize = 182;
constexpr uint32_t ConnectNameOffset = 8;       // 40 bytes
constexpr uint32_t ConnectPasswordOffset = 48;  // 40 bytes
constexpr uint32_t ConnectModsOffset = 88;      // 80 bytes
constexpr uint32_t ConnectActualOffset = 168;
constexpr uint32_t ConnectRequiredOffset = 172;
constexpr uint32_t ConnectFlagsOffset = 176;
constexpr uint32_t ConnectProposedIdOffset = 178;
constexpr uint32_t ConnectAnswerSize = 12;

// The session description: the enumeration answer.
constexpr uint32_t SessionDescriptionSize = 446;
constexpr uint32_t SessionShortAnswerSize = 352;
namespace SessionField
{
constexpr uint32_t Magic = 0, Name = 4, ActualVersion = 260, RequiredVersion = 264, Text8 = 268, LocalizedKind = 276,
                   LocalizedText = 277, Text16 = 316, Value1 = 332, MaxPlayers = 336, Password = 340, Port = 342,
                   PlayerCount = 344, Serial = 348, Mods = 352, EqualMods = 432, Value2 = 434, Value3 = 438,
                   Value4 = 442;
}

class NetServer : public NetTranspServer
{
public:
  // Lowest player id a peer may hold; ids below belong to in-process clients.
  static constexpr int32_t MinPlayerId = 20;
  // Ids tried from a proposed one.
  static constexpr int32_t IdsPerProposal = 12;
  // Highest proposal taken: every id tried stays within the int32 range.
  static constexpr int32_t MaxProposedId = 2147483647 - (IdsPerProposal - 1);
  // Life of an unreliable message in the queue, µs.
  static constexpr uint64_t UnreliableTimeToLive = 800000;
  // Enumeration answers: one per source address per interval (µs), at most a number per
  // second in total.
  static constexpr uint64_t EnumSourceInterval = 100000;
  static constexpr uint32_t EnumAnswersPerSecond = 200;

  // Becomes the current server and takes the server's peer (bound when possible).
  NetServer();
  // Kicks every player, stops being current and releases everything.
  ~NetServer() override;

  bool Init(const RefString &sessionName, const RefString &password, int32_t maxPlayers, int32_t port, int32_t value2,
            int32_t value3, const NetVersionInfo &version, bool equalModsRequired, uint32_t applicationMagic) override;
  void SetMaxPlayers(int32_t maxPlayers) override;
  void SetPasswordProtected(uint8_t flag) override;
  bool InitVoice() override;
  RefString GetSessionName() override;
  uint16_t GetPort() override { return _port; }
  int GetSocket() override { return _peer ? _peer->GetSocket() : -1; }
  bool SendMsg(int32_t player, const uint8_t *data, uint32_t size, uint32_t &messageId, int32_t flags) override;
  void CancelAllMessages() override;
  void GetSendQueueInfo(int32_t player, uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                        uint32_t &guaranteedBytes) override;
  bool GetConnectionInfo(int32_t player, int32_t &latencyMs, int32_t &bandwidth) override;
  void GetMaxBandwidth(int32_t &bandwidth) override;
  void SetMaxBandwidth(int32_t bandwidth) override;
  void ReloadParams(const ParamEntry &settings) override;
  float GetTimeSinceLastMessage(int32_t player) override;
  void SetSessionInfo(int32_t value1, const char *text8, int32_t localizedKind, const char *localizedText,
                      const char *text16, int32_t value4, int32_t value3) override;
  void KickOff(int32_t player, int32_t reason, const char *text) override;
  bool GetAddressText(char *buffer, size_t size) override;
  bool GetAddress(sockaddr_in &address) override;
  bool GetPlayerAddress(int32_t player, sockaddr_in &address) override;
  void ProcessReceivedMessages(NetServerReceiveCallback callback, void *context) override;
  void DiscardReceivedMessages() override;
  void ProcessSendResults(NetSendResultCallback callback, void *context) override;
  void DiscardSendResults() override;
  void ProcessPlayerChanges(NetPlayerCreatedCallback created, NetPlayerDestroyedCallback destroyed,
                            void *context) override;
  void DiscardPlayerChanges() override;
  RefString GetStatistics(int32_t player) override;
  int32_t TidyMessagePool() override;

  // Counts amount bytes as sent on the player's channel.
  void AddTraffic(int32_t player, int32_t amount);
  // The player's channel, null for an unknown id.
  Ref<NetChannel> GetPlayerChannel(int32_t player);

  // The control handler: a message of the peer's default channel (connectionless traffic).
  void HandleControl(NetMessage *message);
  // The per-channel receive handler: a message delivered on a player's channel.
  void HandleChannelMessage(NetMessage *message);
  // Removes the player, its parts and its channel; reported as destroyed unless its creation
  // was not reported yet (then neither is).
  void FinishDestroyPlayer(int32_t player);

  // Players in the table.
  int32_t GetPlayerCount();
  // Messages waiting in the received list.
  int32_t GetReceivedCount();
  // A copy of the session description.
  void CopyDescription(uint8_t (&description)[SessionDescriptionSize]);
  // The player whose connection request had the local flag (none: 0).
  int32_t GetLocalPlayer() const { return _localPlayer; }

private:
  // One admitted player.
  class Player : public RefCountSafe
  {
  public:
    int32_t _id = 0;
    Ref<NetChannel> _channel;
    uint32_t _channelId = 0;
    MessagePartChain _normal, _urgent; // under the receive mutex
  };
  struct PlayerIdKey
  {
    static uint64_t GetKey(const Player &player) { return uint32_t(player._id); }
  };
  struct PlayerChannelKey
  {
    static uint64_t GetKey(const Player &player) { return player._channelId; }
  };
  // A created player not yet reported.
  struct CreatedPlayer
  {
    int32_t _id = 0;
    uint8_t _local = 0;
    uint8_t _reserved = 0;
    uint32_t _address = 0;
    char _name[56] = {};
    char _mods[80] = {};
  };
  // A message waiting for the frame, with the number of the channel it came on (the
  // channel itself may be gone by then: its player left).
  struct ReceivedMessage
  {
    using RelocatableTag = void;
    Ref<NetMessage> _message;
    uint32_t _channelId = 0;
    uint32_t Serial() const { return _message->GetSerial(); }
  };
  // One source of enumeration requests.
  struct EnumSource
  {
    uint32_t _address = 0;
    uint64_t _lastAnswer = 0;
  };

  void HandleConnectRequest(NetMessage *message, const sockaddr_in &from);
  void HandleReconnectRequest(NetMessage *message, const sockaddr_in &from);
  void HandleEnumRequest(NetMessage *message, const sockaddr_in &from);
  // Whether an enumeration answer to from may go now (and counts it).
  bool AllowEnumAnswer(const sockaddr_in &from, uint64_t now);
  // Sends the 12-byte connection answer on channel (flags 0x8001) or, without one, through
  // the default channel to address (flags 0x1001), urgent.
  void SendConnectAnswer(NetChannel *channel, const sockaddr_in &to, int32_t result, int32_t player);
  // The player owning the channel (null when none); under the main mutex.
  Ref<Player> FindPlayerByChannel(NetChannel *channel);
  Ref<Player> FindPlayerByChannelId(uint32_t channelId) { return _byChannel.Find(channelId); }
  Ref<Player> FindPlayer(int32_t player);
  // Queues one message of data on the player's channel.
  Ref<NetMessage> BuildMessage(Player *player, const uint8_t *data, uint32_t size, uint16_t headerFlags,
                               bool track, bool link, bool urgent);
  // Files a received data message (joined when it is a part) into the received list.
  void FileDataMessage(NetMessage *message);
  // Inserts message, received on channel channelId, into the received list in serial
  // order; under the receive mutex.
  void InsertReceived(NetMessage *message, uint32_t channelId);
  // Drops the parts of a chain; under the receive mutex.
  // Kicks and destroys the players whose kicks went out.
  void FinishKicks();

  Mutex _receiveMutex;                       // the received list and the part chains
  Mutex _mainMutex;                          // tables, lists and the description
  Mutex _sentMutex;                          // the finished-send list
  Ref<NetPeer> _peer;                        // the server's UDP peer (null: none bound)
  uint16_t _port = 0;
  RefString _password;
  RefString _sessionName;
  uint32_t _applicationMagic = 0;
  int32_t _localPlayer = 0;
  uint8_t _description[SessionDescriptionSize] = {};
  RefHashSet<Player, PlayerIdKey> _users;
  RefHashSet<Player, PlayerChannelKey> _byChannel;
  AutoArray<CreatedPlayer> _createdPlayers;
  AutoArray<int32_t> _destroyedPlayers;
  AutoArray<ReceivedMessage> _received;      // ascending serials from _receivedHead on
  int32_t _receivedHead = 0;
  AutoArray<Ref<NetMessage>> _finished;      // oldest first
  EnumSource _enumSources[64];
  uint64_t _enumSecond = 0;
  uint32_t _enumAnswers = 0;

  friend int32_t NetServerSendDone(NetMessage *message, int32_t event, void *userData);
  friend int32_t NetServerKickDone(NetMessage *message, int32_t event, void *userData);
};

// The transport server; settings give the "sockets" parameters, installed before the
// server is built. The caller then calls ReloadParams and Init.
NetServer *CreateNetServer(const ParamEntry &settings);
// Prints a line on the operator's console (the server's creation failure).
using NetServerConsolePrint = void (*)(const char *text);
// Installs the console printer (null: report lines); answers the one before.
NetServerConsolePrint SetNetServerConsolePrint(NetServerConsolePrint print);
// The current server (null when none); under the transport mutex.
NetServer *GetCurrentNetServer();
// The server's UDP peer, created at first use on the game port comb (or the game port
// alone); null when no port could be bound.
NetPeer *GetServerPeer();
// The socket of the server's peer (creating the peer when needed), -1 when there is none.
int GetServerSocket();
// What the server's peer does with datagrams that are no transport datagrams: the kit's
// NAT-negotiation and (when answering is on) query datagrams go to the kit.
bool ServerRawDatagramHook(const uint8_t *bytes, uint32_t length, const sockaddr_in &from);
// The statistics line of a channel: latency, condition classes, bandwidths, loss, queues
// and acknowledgement waits.
RefString FormatChannelStatistics(NetChannel &channel);
// Removes every peer and the pool, closes the transport log.
void ShutdownTransport();
