// NetClient: the transport of a game client: one reliable channel from the process's
// client-side UDP peer to a transport server, opened by the connection handshake (after a
// NAT negotiation when the address carries a "#cookie"), with split guaranteed messages,
// unreliable messages, kicks, drops and the leaving message when it is destroyed.
#pragma once

#include "core/AutoArray.h"
#include "core/Mutex.h"
#include "network/transport/MessageParts.h"
#include "network/transport/NetChannel.h"
#include "network/transport/NetPeer.h"
#include "network/transport/NetTranspClient.h"

#include <atomic>
#include <cstdint>

class NetClient : public NetTranspClient
{
public:
  // Time between two requests, and the longest wait for an answer, µs.
  static constexpr uint64_t RequestInterval = 2000000;
  static constexpr uint64_t AnswerWait = 8000000;
  // Longest NAT negotiation, µs.
  static constexpr uint64_t NegotiationWait = 30000000;
  // Bytes of the kick text kept (a terminator follows).
  static constexpr uint32_t DisconnectTextSize = 512;

  // Becomes the current client; the client-side peer is made on first use.
  NetClient();
  // Says goodbye when still connected, stops being current and closes the channel.
  ~NetClient() override;

  bool Init(int32_t &result, RefString &address, const RefString &password, bool local, int32_t &port,
            const RefString &playerName, const NetVersionInfo &version, uint32_t applicationMagic,
            NetClientWaitCallback wait) override;
  bool SendMsg(const uint8_t *data, uint32_t size, uint32_t &messageId, int32_t flags) override;
  void GetSendQueueInfo(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                        uint32_t &guaranteedBytes) override;
  bool GetConnectionInfo(int32_t &latencyMs, int32_t &bandwidth) override;
  void ReloadParams(const ParamEntry &settings) override;
  bool GetLocalIPAddress(in_addr &address) override;
  bool GetServerIPAddress(in_addr &address) override;
  bool GetServerAddress(sockaddr_in &address) override;
  bool InitVoice(const sockaddr_in *server, int32_t port, bool flag) override;
  int32_t GetVoicePort() override;
  int32_t GetVoiceChannelState() override;
  void Reserved1() override {}
  void SetVoiceOption1(uint8_t value) override;
  void SetVoiceOption2(uint8_t value) override;
  bool HasVoiceValue(int32_t player) override;
  bool GetVoiceServerState() override;
  bool GetVoicePlayerFlags(int32_t player, bool &first, bool &second) override;
  void QueryVoicePlayerFlags(int32_t player, bool &first, bool &second) override;
  int32_t GetVoiceBufferSize(int32_t value) override;
  void ResetVoicePlayer(int32_t player) override;
  float GetTimeSinceLastMessage() override;
  float QueryTimeSinceLastMessage() override { return GetTimeSinceLastMessage(); }
  float GetTimeSinceActivity() override;
  void MarkTime() override;
  bool IsSessionLost() override;
  int32_t GetDisconnectReason() override { return _disconnectReason.load(); }
  RefString GetDisconnectMessage() override;
  void ProcessReceivedMessages(NetClientReceiveCallback callback, void *context) override;
  void DiscardReceivedMessages() override;
  void ProcessSendResults(NetSendResultCallback callback, void *context) override;
  void DiscardSendResults() override;
  RefString GetStatistics() override;
  int32_t TidyMessagePool() override;

  // Asks the server to take the channel back (after an address change); result as Init's.
  bool Reconnect(int32_t &result);
  void GetMaxBandwidth(int32_t &bandwidth) { bandwidth = 2147483647; }
  void Reserved3() {}

  // The id the server gave (2 until then).
  int32_t GetPlayerId() const { return _playerId.load(); }
  // The channel to the server (null before a connection setup).
  Ref<NetChannel> GetChannel();
  // Messages waiting in the received list.
  int32_t GetReceivedCount();

  // The receive handler: a message delivered on the channel to the server.
  void HandleChannelMessage(NetMessage *message);

private:
  // Sends the request (data of size bytes) every 2 s until answered or 8 s passed, the
  // mutexes released while it sleeps; answers whether an answer came and the seconds waited.
  // kitWork: the kit's NAT negotiation works during the wait too.
  bool AwaitAnswer(const uint8_t *data, uint32_t size, double &seconds, bool kitWork);
  // Queues one message of data on the channel.
  Ref<NetMessage> BuildMessage(const uint8_t *data, uint32_t size, uint16_t headerFlags, bool guaranteed,
                               bool urgent);
  void HandleKick(const uint8_t *data, uint32_t length);
  void FileDataMessage(NetMessage *message);
  void InsertReceived(NetMessage *message);

  std::atomic<uint64_t> _lastActivity{0};
  Ref<NetChannel> _channel;
  std::atomic<int32_t> _connectResult{-1};
  std::atomic<int32_t> _playerId{2};
  bool _local = false;
  std::atomic<bool> _disconnected{false};
  std::atomic<int32_t> _disconnectReason{NetKickOther};
  char _disconnectText[DisconnectTextSize] = {};
  Mutex _receiveMutex;                  // the received list, the part chains, the kick text
  AutoArray<Ref<NetMessage>> _received; // ascending serials from _receivedHead on
  int32_t _receivedHead = 0;
  MessagePartChain _normal, _urgent;
  Mutex _sentMutex;                     // the finished-send list
  AutoArray<Ref<NetMessage>> _finished; // oldest first
  Mutex _mainMutex;
  uint32_t _applicationMagic = 0;

  friend int32_t NetClientSendDone(NetMessage *message, int32_t event, void *userData);
};

// Loads the "sockets" parameters of settings, installs them and makes a client.
NetClient *CreateNetClient(const ParamEntry &settings);
// The current client (null when none).
NetClient *GetCurrentNetClient();
// The client-side UDP peer, created at first use on the comb (game port + 2) + 12k, k < 15;
// null when no port could be bound.
NetPeer *GetClientPeer();
// Prints a line on the operator's console (NAT-negotiation failures, too-large sends).
using NetClientConsolePrint = void (*)(const char *text);
NetClientConsolePrint SetNetClientConsolePrint(NetClientConsolePrint print);
// The first port the voice peer-to-peer channel tries: three above the network port.
int32_t GetVoicePeerToPeerBasePort();
// Closes the client-side peer and forgets it (part of ShutdownTransport).
void ReleaseClientPeer();
