// Test helper: a remote player inside the test process: the program's own remote client
// component, connected over 127.0.0.1 to a server on this machine (the real binary, see
// ServerProcess.h), pumped frame by frame until a condition or a deadline, with the
// messages it received by type, the formats by index and the chat lines it was shown.
// Tests of joining (the connecting chat, name de-duplication, kicks) read what they need
// from here.
#pragma once

#include "app/MessageTypeOwners.h"
#include "network/NetworkClient.h"
#include "network/formats/MessageFormats.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"
#include "tests/support/UdpPorts.h"
#include "ui/chat/ChatList.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

class RemoteTestPeer
{
public:
  // Connects as name (with password) to the server on port of this machine; Connected()
  // tells whether it did, ConnectResult() the transport's answer. The message registry is
  // built first when nobody built it, and this process's client-side ports keep clear of
  // the server's.
  RemoteTestPeer(int32_t port, const std::string &name, const std::string &password = "")
  {
    if (!AreMessageFormatsBuilt())
    {
      InstallMessageTypeOwners();
      BuildMessageFormats();
    }
    SetTransportPorts(FreeUdpPort(), true);
    GetChatList().Clear();
    std::string address = "127.0.0.1:" + std::to_string(port);
    _client = std::make_unique<PeerClient>(RefString(address.c_str()), RefString(password.c_str()),
                                       RefString(name.c_str()));
  }
  // Closes the connection and the transport of this process.
  ~RemoteTestPeer()
  {
    _client.reset();
    ShutdownTransport();
  }
  RemoteTestPeer(const RemoteTestPeer &) = delete;
  RemoteTestPeer &operator=(const RemoteTestPeer &) = delete;

  bool Connected() const { return _client->HasTransport(); }
  int32_t ConnectResult() const { return _client->GetConnectResult(); }
  NetworkClient &Client() { return *_client; }

  // Runs the client's frames (every 5 ms) until done() holds or deadline has passed;
  // answers done().
  bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline)
  {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end)
    {
      _client->OnSimulate();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // The messages of type received so far (formats too), and of every type.
  int32_t Received(int32_t type) const
  {
    auto found = _client->_received.find(type);
    return found == _client->_received.end() ? 0 : found->second;
  }
  int32_t ReceivedTotal() const
  {
    int32_t total = 0;
    for (const auto &entry : _client->_received)
      total += entry.second;
    return total;
  }
  // The message types whose formats arrived.
  const std::set<int32_t> &FormatIndexes() const { return _client->_formats; }
  // The texts of the chat lines shown so far (the program's chat list), oldest first.
  static std::vector<std::string> ChatLines()
  {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < GetChatList().Size(); i++)
      lines.push_back(GetChatList()[i].text.Text());
    return lines;
  }

private:
  // The remote client, counting what it is handed before it handles it.
  class PeerClient : public NetworkClient
  {
  public:
    PeerClient(const RefString &address, const RefString &password, const RefString &name)
        : NetworkClient(nullptr, address, password, name)
    {
    }
    void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override
    {
      _received[type]++;
      if (auto *format = dynamic_cast<NetworkMessageMsgFormat *>(message))
        _formats.insert(format->_index);
      NetworkClient::OnMessage(from, message, type);
    }
    std::map<int32_t, int32_t> _received; // count by message type
    std::set<int32_t> _formats;           // indexes of the format messages
  };

  std::unique_ptr<PeerClient> _client;
};
