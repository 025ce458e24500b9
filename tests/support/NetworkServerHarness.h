// Test helper: the network server as the program runs it: the server component on the
// fake transport with its in-process client (player 2), made through the network manager,
// remote players the test scripts (connection figures, send queues, client state) and the
// frame clock the test sets. The program keeps one transport: the fake stands in for it.
#pragma once

#include "app/MessageTypeOwners.h"
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"

#include "FakeNetTransport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// What waits in a player's guaranteed queue of server: the types in order, how many of one
// type, the message at index; and every player's guaranteed queue emptied.
inline std::vector<int32_t> QueuedTypes(NetworkServer &server, int32_t player)
{
  std::vector<int32_t> types;
  NetworkMessageQueue &queue = server.GuaranteedQueue(player);
  for (int32_t i = 0; i < queue.Size(); i++)
    types.push_back(queue[i].type);
  return types;
}
inline int32_t CountQueued(NetworkServer &server, int32_t player, int32_t type)
{
  int32_t count = 0;
  for (int32_t queued : QueuedTypes(server, player))
    count += queued == type;
  return count;
}
template <class D> D &Queued(NetworkServer &server, int32_t player, int32_t index)
{
  return static_cast<D &>(*server.GuaranteedQueue(player)[index].message);
}
inline void ClearQueues(NetworkServer &server)
{
  for (int32_t i = 0; i < server.GetPlayerCount(); i++)
    server.GuaranteedQueue(server.GetPlayerId(i)).Clear();
}

// The server of the harness: its frames last as long as the harness's clock says.
class HarnessServer : public NetworkServer
{
public:
  using NetworkServer::NetworkServer;
  float GetAverageFrameMs() const override { return _frameMs; }
  // Records what reaches the server's handlers, then hands it on.
  void OnReceived(int32_t from, NetworkMessage *message, int32_t type) override
  {
    _received.push_back({from, type, Ref<NetworkMessage>(message)});
    NetworkServer::OnReceived(from, message, type);
  }
  struct Received
  {
    int32_t from, type;
    Ref<NetworkMessage> message;
  };
  std::vector<Received> _received; // messages the handlers got, in order
  float _frameMs = 20; // milliseconds per frame
  // The millisecond tick the server measures in-flight ages with: moves only when the test
  // moves it.
  uint32_t GetSendTick() const override { return _tickMs; }
  uint32_t _tickMs = 0;
  // Counts the reports of a changed game state, then reports.
  void OnGameStateChanged() override
  {
    _gameStateChanges++;
    NetworkServer::OnGameStateChanged();
  }
  int32_t _gameStateChanges = 0;
};

// A fake transport that keeps every send and reports each one in the next frame, delivered
// or lost: guaranteed sends always arrive, the others are lost with the chance the test
// sets (a fixed seed: every run loses the same ones). Reports may be held back.
class LossyFakeTransport : public FakeNetTranspServer
{
public:
  static NetTranspServer *Create(const ParamEntry &)
  {
    Next().created++;
    return new LossyFakeTransport();
  }
  struct Sent
  {
    int32_t player = 0;
    uint32_t id = 0;
    int32_t flags = 0;
    std::vector<uint8_t> bytes;
    bool reported = false, delivered = false;
  };
  bool SendMsg(int32_t player, const uint8_t *data, uint32_t size, uint32_t &messageId, int32_t flags) override
  {
    FakeNetTranspServer::SendMsg(player, data, size, messageId, flags);
    Sent &sent = _sent.emplace_back();
    sent.player = player;
    sent.id = messageId;
    sent.flags = flags;
    sent.bytes.assign(data, data + size);
    return true;
  }
  void ProcessSendResults(NetSendResultCallback callback, void *context) override
  {
    if (_holdReports)
      return;
    // Indexes, not references: a report may lead to more sends.
    for (size_t i = _firstUnreported; i < _sent.size(); i++)
    {
      _rng = _rng * 1103515245u + 12345u;
      bool lost = !(_sent[i].flags & NetSendGuaranteed) && int32_t((_rng >> 16) % 100) < _lossPercent;
      _sent[i].reported = true;
      _sent[i].delivered = !lost;
      callback(_sent[i].id, !lost, context);
    }
    _firstUnreported = _sent.size();
  }
  int32_t _lossPercent = 0;  // chance in percent that a non-guaranteed send is lost
  bool _holdReports = false; // no reports until cleared
  uint32_t _rng = 12345;     // the loss draws
  std::vector<Sent> _sent;   // every send, in order
  size_t _firstUnreported = 0;
};

// Encodes what a remote player's client would send, with the registry's formats.
class HarnessRemoteEncoder : public NetworkComponent
{
public:
  NetworkMessageFormatBase *GetFormat(int32_t type) override { return GetMessageFormat(type); }
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &messageId, int32_t) override
  {
    _bytes.assign(data, data + size);
    messageId = 1;
    return true;
  }
  std::vector<uint8_t> _bytes;
};

class NetworkServerHarness
{
public:
  explicit NetworkServerHarness(int32_t maxPlayers = 64, int32_t port = 2302)
  {
    if (!AreMessageFormatsBuilt())
    {
      InstallMessageTypeOwners();
      BuildMessageFormats();
    }
    FakeNetTranspServer::Next() = {};
    NetworkServer::SetTransportFactory(&FakeNetTranspServer::Create);
    _manager.SetServerFactory(&MakeServer);
    EXPECT_TRUE(_manager.CreateServer(RefString("harness"), RefString(), maxPlayers, true, port, false, RefString()));
  }
  // The same on a transport of the test's choice (made by factory).
  NetworkServerHarness(NetworkServer::TransportFactory factory, int32_t maxPlayers, int32_t port)
  {
    if (!AreMessageFormatsBuilt())
    {
      InstallMessageTypeOwners();
      BuildMessageFormats();
    }
    FakeNetTranspServer::Next() = {};
    NetworkServer::SetTransportFactory(factory);
    _manager.SetServerFactory(&MakeServer);
    EXPECT_TRUE(_manager.CreateServer(RefString("harness"), RefString(), maxPlayers, true, port, false, RefString()));
  }
  ~NetworkServerHarness()
  {
    _manager.DestroyComponents();
    NetworkServer::SetTransportFactory(nullptr);
  }
  NetworkServerHarness(const NetworkServerHarness &) = delete;
  NetworkServerHarness &operator=(const NetworkServerHarness &) = delete;

  bool Ready() const { return _manager.GetServer() && _manager.GetServer()->GetTransportServer(); }
  NetworkManager &Manager() { return _manager; }
  HarnessServer &Server() { return *static_cast<HarnessServer *>(_manager.GetServer()); }
  NetworkClient *Client() { return _manager.GetClient(); }
  FakeNetTranspServer &Transport() { return *static_cast<FakeNetTranspServer *>(Server().GetTransportServer()); }

  // A remote player the transport and the server know, in clientState, with an estimated
  // bandwidth in bytes per second; its figures may be changed through the answer.
  FakeNetTranspServer::Remote &AddRemotePlayer(int32_t dpnid, const char *name, int32_t clientState,
                                               int32_t bandwidth)
  {
    Server().AddPlayer(dpnid, name);
    Server().StoreClientState(dpnid, clientState);
    FakeNetTranspServer::Remote &remote = Transport()._remotes[dpnid];
    remote = FakeNetTranspServer::Remote();
    remote.bandwidth = bandwidth;
    return remote;
  }
  // A remote player sends message of type: the server takes it in its next frame.
  void SendFromRemote(int32_t dpnid, NetworkMessage &message, int32_t type)
  {
    HarnessRemoteEncoder encoder;
    EXPECT_GE(encoder.EncodeAndSend(PlayerServerId, &message, type, SendGuaranteed), 0);
    Transport().Receive(dpnid, encoder._bytes);
  }
  // The frame clock: the mean frame duration the server sees, in milliseconds.
  void SetFrameMs(float ms) { Server()._frameMs = ms; }
  // One frame of the server.
  void Frame() { Server().OnSimulate(); }
  // Moves the server's millisecond tick on.
  void AdvanceTick(uint32_t ms) { Server()._tickMs += ms; }

private:
  static NetworkServer *MakeServer(NetworkManager &manager, const RefString &name, const RefString &password,
                                   int32_t maxPlayers, int32_t port)
  {
    return new HarnessServer(&manager, name, password, maxPlayers, port);
  }

  TempFolder _folder; // the session's download folder lands here
  NetworkManager _manager;
};
