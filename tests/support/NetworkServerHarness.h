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
  float _frameMs = 20;              // milliseconds per frame
  std::vector<Received> _received; // messages the handlers got, in order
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
    Server().SetClientState(dpnid, clientState);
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

private:
  static NetworkServer *MakeServer(NetworkManager &manager, const RefString &name, const RefString &password,
                                   int32_t maxPlayers, int32_t port)
  {
    return new HarnessServer(&manager, name, password, maxPlayers, port);
  }

  TempFolder _folder; // the session's download folder lands here
  NetworkManager _manager;
};
