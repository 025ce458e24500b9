// Test helper: a message object's way over the wire and back. A server component sends it
// to player 5, whose client component has received the server's formats and decodes the
// bytes; the decoded data object is then received into a fresh message object. Links
// resolve on the client through a table of stand-in replicated objects.
#pragma once

#include "network/NetworkClient.h"
#include "network/NetworkObject.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"

#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A replicated object that only has its network identity.
class RoundTripObject : public NetworkObject
{
public:
  explicit RoundTripObject(NetworkId id) : _id(id) {}
  NetworkId GetNetworkId() const override { return _id; }

private:
  NetworkId _id;
};

// A server whose transport keeps every buffer it is given.
class RoundTripServer : public NetworkServer
{
public:
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &messageId, int32_t) override
  {
    _sends.emplace_back(data, data + size);
    messageId = int32_t(_sends.size());
    return true;
  }
  std::vector<std::vector<uint8_t>> _sends;
};

// A client that keeps what it decodes and resolves ids through its table of objects.
class RoundTripClient : public NetworkClient
{
public:
  void OnReceived(int32_t, NetworkMessage *message, int32_t type) override
  {
    _received.emplace_back(message);
    _types.push_back(type);
  }
  NetworkObject *GetObject(const NetworkId &id) override
  {
    for (NetworkObject *object : _objects)
      if (object->GetNetworkId() == id)
        return object;
    return nullptr;
  }
  std::vector<Ref<NetworkMessage>> _received;
  std::vector<int32_t> _types;
  std::vector<NetworkObject *> _objects; // not owned
};

// The registry with every owner's rows, a server and a client that received its formats.
class RoundTripScope
{
public:
  static constexpr int32_t Player = 5;

  RoundTripScope()
  {
    _server.AddPlayer(Player, "Miller");
    _formatsSent = _server.SendFormats(Player);
    _server.SendQueues(Player);
    Deliver();
    _client._received.clear();
    _client._types.clear();
  }

  bool Ready() const { return _registry.Built() && _formatsSent && _client.GetReceivedFormatCount() > 0; }

  // Sends object to the player and answers the bytes of the one message it became (empty
  // when nothing was sent).
  std::vector<uint8_t> Send(NetworkSimpleObject &object)
  {
    _server._sends.clear();
    if (_server.SendMsg(Player, &object, SendGuaranteed | SendAlone) != 0)
      return {};
    _server.SendQueues(Player);
    return _server._sends.size() == 1 ? _server._sends[0] : std::vector<uint8_t>();
  }
  // Decodes bytes on the client; the data object it made, or none.
  Ref<NetworkMessage> Decode(const std::vector<uint8_t> &bytes)
  {
    _client._received.clear();
    _client._types.clear();
    _client.DecodeMessage(1, bytes.data(), int32_t(bytes.size()));
    return _client._received.size() == 1 ? _client._received[0] : Ref<NetworkMessage>();
  }
  // Sends object and receives it into target on the client; the transfer's answer, or -2
  // when nothing arrived.
  int32_t RoundTrip(NetworkSimpleObject &object, NetworkSimpleObject &target)
  {
    Ref<NetworkMessage> data = Decode(Send(object));
    if (!data)
      return -2;
    return _client.ReceiveMsg(target, *data);
  }

  RoundTripServer &Server() { return _server; }
  RoundTripClient &Client() { return _client; }

private:
  void Deliver()
  {
    for (const std::vector<uint8_t> &bytes : _server._sends)
      _client.DecodeMessage(1, bytes.data(), int32_t(bytes.size()));
    _server._sends.clear();
  }

  MessageTestRegistry _registry;
  RoundTripServer _server;
  RoundTripClient _client;
  bool _formatsSent = false;
};
