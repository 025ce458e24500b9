// NetTranspClient: the transport of a game client as the network client component sees it:
// one connection to a server, messages sent and received in frames, the results of sends,
// disconnection reasons and connection figures.
#pragma once

#include "core/RefString.h"
#include "network/transport/NetTranspServer.h"

#include <netinet/in.h>

#include <cstdint>

class ParamEntry;

// A received message; data is valid during the call only.
using NetClientReceiveCallback = void (*)(const uint8_t *data, uint32_t size, void *context);
// Asked while a connection waits; false cancels the wait.
using NetClientWaitCallback = bool (*)();

class NetTranspClient
{
public:
  virtual ~NetTranspClient() = default;
  // Connects to address ("host", "host:port", "host:port#cookie"; empty: this machine on
  // port, written back) and answers the result of the server's answer table in result (3
  // when no answer came); port gets the server's port.
  virtual bool Init(int32_t &result, RefString &address, const RefString &password, bool local, int32_t &port,
                    const RefString &playerName, const NetVersionInfo &version, uint32_t applicationMagic,
                    NetClientWaitCallback wait) = 0;
  // Sends size bytes of data (flags: NetSendFlags); messageId gets the id of the last
  // message built.
  virtual bool SendMsg(const uint8_t *data, uint32_t size, uint32_t &messageId, int32_t flags) = 0;
  virtual void GetSendQueueInfo(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                                uint32_t &guaranteedBytes) = 0;
  // Latency in ms and send bandwidth; false without a connection.
  virtual bool GetConnectionInfo(int32_t &latencyMs, int32_t &bandwidth) = 0;
  virtual bool QueryConnectionInfo(int32_t &latencyMs, int32_t &bandwidth)
  {
    return GetConnectionInfo(latencyMs, bandwidth);
  }
  // Reads the "sockets" parameters of settings and hands them to the connection.
  virtual void ReloadParams(const ParamEntry &) {}
  virtual bool GetLocalIPAddress(in_addr &) { return false; }
  virtual bool GetServerIPAddress(in_addr &) { return false; }
  virtual bool GetServerAddress(sockaddr_in &) { return false; }
  // Enables voice: the voice system (made when none), a voice client on a peer-to-peer
  // channel three ports above the network port, relayed through this connection in a
  // process without a voice server; server (may be null) is the server's address.
  virtual bool InitVoice(const sockaddr_in *server, int32_t port, bool flag) = 0;
  // Voice queries and settings; each gives its neutral value without voice.
  virtual int32_t GetVoicePort() = 0;         // 0
  virtual int32_t GetVoiceChannelState() = 0; // -1
  virtual void Reserved1() = 0;
  // Seconds since the connection last received a datagram (1 without a connection).
  virtual float GetTimeSinceLastMessage() = 0;
  virtual float QueryTimeSinceLastMessage() = 0;
  // Seconds since the last activity (a received message or MarkTime).
  virtual float GetTimeSinceActivity() = 0;
  virtual void MarkTime() = 0;
  // Whether the session is over: kicked, dropped, left or never connected.
  virtual bool IsSessionLost() = 0;
  virtual int32_t GetDisconnectReason() = 0;
  // The text of the last kick (null string when empty).
  virtual RefString GetDisconnectMessage() = 0;
  virtual void SetVoiceOption1(uint8_t value) = 0;
  virtual void SetVoiceOption2(uint8_t value) = 0;
  virtual bool HasVoiceValue(int32_t player) = 0;                                    // false
  virtual bool GetVoiceServerState() = 0;                                            // false
  virtual bool GetVoicePlayerFlags(int32_t player, bool &first, bool &second) = 0;   // false, cleared
  virtual void QueryVoicePlayerFlags(int32_t player, bool &first, bool &second) = 0; // cleared
  virtual int32_t GetVoiceBufferSize(int32_t value) = 0;                             // 0
  virtual void ResetVoicePlayer(int32_t) {}
  // Switches the voice client's capture on or off, and gives it the channel byte it sends
  // on; without voice they do nothing.
  virtual void SetVoiceCaptureEnabled(bool) {}
  virtual void SetVoiceChannelId(uint8_t) {}
  virtual void Reserved2() {}
  virtual void ProcessReceivedMessages(NetClientReceiveCallback callback, void *context) = 0;
  virtual void DiscardReceivedMessages() = 0;
  virtual void ProcessSendResults(NetSendResultCallback callback, void *context) = 0;
  virtual void DiscardSendResults() = 0;
  virtual RefString GetStatistics() { return RefString(); }
  // Frees the message pool's free chains; the bytes freed.
  virtual int32_t TidyMessagePool() { return 0; }
};
