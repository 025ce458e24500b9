// Test helper: the network server as the program runs it: the server component on the
// fake transport with its in-process client (player 2), made through the network manager,
// remote players the test scripts (connection figures, send queues, client state) and the
// frame clock the test sets. The program keeps one transport: the fake stands in for it.
#pragma once

#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerComponent.h"

#include "FakeNetTransport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

// The server of the harness: its frames last as long as the harness's clock says.
class HarnessServer : public NetworkServer
{
public:
  using NetworkServer::NetworkServer;
  float GetAverageFrameMs() const override { return _frameMs; }
  float _frameMs = 20; // milliseconds per frame
};

class NetworkServerHarness
{
public:
  explicit NetworkServerHarness(int32_t maxPlayers = 64, int32_t port = 2302)
  {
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
