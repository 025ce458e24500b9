// The voice system of the process and its least parts: the voice server and the voice
// client it routes between, and the direct channel pair that joins them when one process
// runs both. The relaying variant VoNSystemRetranslate plays nothing and relays; the voice
// client accepts voice only from senders it knows (none yet).
#pragma once

#include "core/AutoArray.h"
#include "core/RefCountSafe.h"
#include "core/RefString.h"
#include "network/transport/DirectChannel.h"
#include "network/transport/NetPeerToPeerChannel.h"

#include <atomic>
#include <cstdint>

class VoNSystem;

class VoNServer : public RefCountSafe
{
public:
  explicit VoNServer(VoNSystem *system) : _system(system) {}
  virtual void AddPlayer(int32_t) {}
  virtual void RemovePlayer(int32_t) {}
  virtual void UpdateTopology() {}
  // The player's voice value (0: none).
  virtual int32_t GetPlayerValue(int32_t) { return 0; }
  virtual bool GetState() { return false; }
  virtual void ResetPlayer(int32_t) {}
  virtual void SetServerFlag(uint8_t flag) { _flag = flag; }
  uint8_t GetServerFlag() const { return _flag; }
  // The diagnostics text about player (null: none).
  virtual RefString GetDiagnostics(int32_t) { return RefString(); }

protected:
  VoNSystem *_system; // not counted: the system owns the server
  uint8_t _flag = 0;
};

class VoNClient : public RefCountSafe
{
public:
  VoNClient(VoNSystem *system, bool flag) : _system(system), _flag(flag) {}
  ~VoNClient() override;
  // Takes the peer-to-peer channel and the server's voice port; receives through it.
  virtual void Connect(NetPeerToPeerChannel *channel, int32_t port);
  // The transport client's channel, for voice relayed through the server.
  virtual void SetRelayChannel(NetChannel *channel) { _relay = channel; }
  NetPeerToPeerChannel *GetPeerToPeer() const { return _peerToPeer.GetRef(); }
  NetChannel *GetRelayChannel() const { return _relay.GetRef(); }

  // Adds a pending pair; TakePending hands them out in order and empties the list.
  void AddPending(uint32_t first, uint32_t second);
  using PendingCallback = void (*)(uint32_t first, uint32_t second, void *context);
  void TakePending(PendingCallback callback, void *context);

  int32_t _playerId = 0;
  uint8_t _option1 = 0;
  uint8_t _option2 = 0;

private:
  // Datagrams of the peer-to-peer channel: only from known senders (the least client knows
  // none, so nothing is taken).
  static void ReceivePeerToPeer(const uint8_t *bytes, uint32_t length, const sockaddr_in &from,
                                void *userData);

  VoNSystem *_system;
  bool _flag;
  Ref<NetPeerToPeerChannel> _peerToPeer;
  Ref<NetChannel> _relay;
  int32_t _serverPort = 0;
  Mutex _pendingLock;
  AutoArray<uint64_t> _pending; // first << 32 | second
};

class VoNSystem : public RefCountSafe
{
public:
  VoNSystem() = default;
  ~VoNSystem() override;

  // Installs the voice server or client (null removes it).
  void SetServer(VoNServer *server);
  void SetClient(VoNClient *client);
  // Makes the direct channel pair when both a voice server and a voice client exist.
  void Refresh();
  // The four members.
  Ref<VoNServer> GetServer();
  Ref<VoNClient> GetClient();
  Ref<DirectChannel> GetServerEnd();
  Ref<DirectChannel> GetClientEnd();
  // Whether the system relays voice through the server.
  virtual bool IsRelay() { return false; }
  // The buffer voice is played from (null: none).
  virtual void *GetSoundBuffer(int32_t &size)
  {
    size = 0;
    return nullptr;
  }
  // The server's address as the client's InitVoice gave it.
  void SetServerAddress(const sockaddr_in &address) { _serverAddress = address; }
  // Flag queries about a player: both cleared.
  virtual bool GetPlayerFlags(int32_t, bool &first, bool &second)
  {
    first = second = false;
    return false;
  }
  virtual void QueryPlayerFlags(int32_t, bool &first, bool &second) { first = second = false; }

protected:
  Mutex _lock;
  Ref<VoNServer> _server;
  Ref<VoNClient> _client;
  Ref<DirectChannel> _serverEnd;
  Ref<DirectChannel> _clientEnd;
  sockaddr_in _serverAddress{};
};

// The voice system of a process that routes voice through the server.
class VoNSystemRetranslate : public VoNSystem
{
public:
  ~VoNSystemRetranslate() override;
  bool IsRelay() override { return true; }
  void *GetSoundBuffer(int32_t &size) override;
};

// The transport server's voice server.
class VoiceServer : public VoNServer
{
public:
  explicit VoiceServer(VoNSystem *system) : VoNServer(system) {}
  // The channel voice for player goes on: the direct channel's server end for ids below 8
  // (in-process clients), else the player's transport channel.
  virtual Ref<NetChannel> GetVoiceChannel(int32_t player);
};

// The process-wide voice system (null when voice is off).
Ref<VoNSystem> GetVoiceSystem();
// The voice system, made (as the relaying variant) when there is none.
Ref<VoNSystem> EnsureVoiceSystem();
// Drops the process-wide voice system.
void ReleaseVoiceSystem();
// Thin calls on the voice system for the network components; nothing without voice.
void VoiceSetServerFlag(uint8_t flag);
RefString VoiceServerDiagnostics(int32_t player);
void VoiceForEachPending(VoNClient::PendingCallback callback, void *context);
void VoiceUpdateTopology();
// Counts voice bytes relayed to player in the player's channel figures (when a transport
// server is current).
void AddServerTraffic(int32_t player, int32_t bytes);
