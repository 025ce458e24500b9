// NetTranspServer: the transport of a hosted session as the network server component sees
// it: players named by 32-bit ids, created and destroyed players, received messages and the
// results of tracked sends handed over once per frame, and per-player statistics.
#pragma once

#include "core/RefString.h"

#include <netinet/in.h>

#include <cstdint>

class ParamEntry;

// The versions and mod list of a server or client.
struct NetVersionInfo
{
  int32_t _actualVersion = 0;
  int32_t _requiredVersion = 0;
  char _modList[80] = {}; // zero-terminated
};

// Flags of SendMsg.
enum NetSendFlags : int32_t
{
  NetSendGuaranteed = 1,
  NetSendUrgent = 2,
  NetSendReport = 8, // report the delivery of a guaranteed message too
};

// Results of the connection answer.
enum NetConnectResult : int32_t
{
  NetConnectAccepted = 0,
  NetConnectBadPassword = 1,
  NetConnectBadVersion = 2,
  NetConnectFailed = 3, // no channel, or a reconnection refused
  NetConnectFull = 4,   // session full or no free id
};

// Kick reasons the transport itself sends.
constexpr int32_t NetKickServerShutdown = 1;
constexpr int32_t NetKickOther = 9;

// A new player: id, local flag, the byte after it (0), name, mod list, IPv4 address
// (network order), context.
using NetPlayerCreatedCallback = void (*)(int32_t player, bool local, uint8_t reserved, const char *name,
                                          const char *mods, uint32_t address, void *context);
using NetPlayerDestroyedCallback = void (*)(int32_t player, void *context);
// A received message; data is valid during the call only.
using NetServerReceiveCallback = void (*)(int32_t player, const uint8_t *data, uint32_t size, void *context);
// A tracked send finished; delivered when it was sent (and acknowledged when guaranteed).
using NetSendResultCallback = void (*)(uint32_t messageId, bool delivered, void *context);

class NetTranspServer
{
public:
  virtual ~NetTranspServer() = default;
  // Stores the session (name, password, max players, versions, mod rule, application
  // magic); false with the creation-failure text when no port could be bound.
  virtual bool Init(const RefString &sessionName, const RefString &password, int32_t maxPlayers, int32_t port,
                    int32_t value2, int32_t value3, const NetVersionInfo &version, bool equalModsRequired,
                    uint32_t applicationMagic) = 0;
  virtual void SetMaxPlayers(int32_t maxPlayers) = 0;
  virtual void SetPasswordProtected(uint8_t flag) = 0;
  // Makes the voice system when there is none and installs the server's voice server.
  virtual bool InitVoice() = 0;
  virtual RefString GetSessionName() = 0;
  virtual uint16_t GetPort() = 0;
  // The game's UDP socket, on which the matchmaking kit answers queries; -1 without one.
  virtual int GetSocket() { return -1; }
  // Sends size bytes of data to player (0: every player); messageId gets the id of the last
  // message built. False (with a report) when nothing could be queued.
  virtual bool SendMsg(int32_t player, const uint8_t *data, uint32_t size, uint32_t &messageId, int32_t flags) = 0;
  virtual void CancelAllMessages() = 0;
  virtual void GetSendQueueInfo(int32_t player, uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                                uint32_t &guaranteedBytes) = 0;
  // Latency in ms and send bandwidth of player; false for an unknown id.
  virtual bool GetConnectionInfo(int32_t player, int32_t &latencyMs, int32_t &bandwidth) = 0;
  virtual bool QueryConnectionInfo(int32_t player, int32_t &latencyMs, int32_t &bandwidth)
  {
    return GetConnectionInfo(player, latencyMs, bandwidth);
  }
  virtual void GetMaxBandwidth(int32_t &bandwidth) { bandwidth = 2147483647; }
  virtual void SetMaxBandwidth(int32_t) {}
  // Reads the "sockets" parameters of settings and hands them to a connected channel.
  virtual void ReloadParams(const ParamEntry &) {}
  virtual float GetTimeSinceLastMessage(int32_t player) = 0;
  virtual void SetSessionInfo(int32_t value1, const char *text8, int32_t localizedKind, const char *localizedText,
                              const char *text16, int32_t value4, int32_t value3) = 0;
  // Cancels what is queued for player, sends the kick and destroys the player once it is out.
  virtual void KickOff(int32_t player, int32_t reason, const char *text) = 0;
  virtual bool GetAddressText(char *buffer, size_t size) = 0;
  virtual bool GetAddress(sockaddr_in &address) = 0;
  virtual bool GetPlayerAddress(int32_t player, sockaddr_in &address) = 0;
  virtual void ProcessReceivedMessages(NetServerReceiveCallback callback, void *context) = 0;
  virtual void DiscardReceivedMessages() = 0;
  virtual void ProcessSendResults(NetSendResultCallback callback, void *context) = 0;
  virtual void DiscardSendResults() = 0;
  virtual void ProcessPlayerChanges(NetPlayerCreatedCallback created, NetPlayerDestroyedCallback destroyed,
                                    void *context) = 0;
  virtual void DiscardPlayerChanges() = 0;
  // The statistics line of player ("Unknown player ID = %d" for an unknown id).
  virtual RefString GetStatistics(int32_t) { return RefString(); }
  // Frees the message pool's free chains; the bytes freed.
  virtual int32_t TidyMessagePool() { return 0; }
};
