// The peer-to-peer channel of voice: a bare UDP socket near the game port with a thread that
// hands every received datagram, with its sender, to a callback, and a send operation.
// PcPeerToPeerChannel is the implementation.
#pragma once

#include "core/Mutex.h"
#include "core/RefCountSafe.h"
#include "network/transport/NetSocket.h"

#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <pthread.h>

// A received datagram: bytes, their number, the sender and the user data.
using PeerToPeerReceiveCallback = void (*)(const uint8_t *bytes, uint32_t length, const sockaddr_in &from,
                                           void *userData);
// Called after every pass of the receive thread.
using PeerToPeerIdleCallback = void (*)(void *userData);

class NetPeerToPeerChannel : public RefCountSafe
{
public:
  // Binds port or the next free of port + 12k (15 ports) and starts the receive thread.
  virtual bool Init(int32_t port) = 0;
  // Set after Init (which clears them), while nothing arrives yet.
  virtual void SetReceiveCallback(PeerToPeerReceiveCallback callback, void *userData) = 0;
  virtual void SetIdleCallback(PeerToPeerIdleCallback) {}
  virtual int32_t GetPort() const = 0;
  virtual int GetSocket() const = 0;
  // One datagram to address; failures are not reported.
  virtual void SendTo(const sockaddr_in &address, const uint8_t *bytes, uint32_t length) = 0;

protected:
  Mutex _mutex; // the channel mutex: the socket's receive and send calls
};

class PcPeerToPeerChannel : public NetPeerToPeerChannel
{
public:
  // Ports tried by Init, 12 apart.
  static constexpr int32_t PortsTried = 15;
  // Sleep of an idle pass, ms.
  static constexpr int32_t IdleSleepMs = 20;

  PcPeerToPeerChannel() = default;
  // Stops and joins the receive thread, closes the socket.
  ~PcPeerToPeerChannel() override;

  bool Init(int32_t port) override;
  void SetReceiveCallback(PeerToPeerReceiveCallback callback, void *userData) override;
  void SetIdleCallback(PeerToPeerIdleCallback callback) override;
  int32_t GetPort() const override { return _port; }
  int GetSocket() const override { return _socket.Descriptor(); }
  void SendTo(const sockaddr_in &address, const uint8_t *bytes, uint32_t length) override;

private:
  static void *ReceiveThread(void *argument);
  void RunThread();

  NetSocket _socket;
  int32_t _port = 0;
  pthread_t _thread{};
  bool _threadStarted = false;
  std::atomic<bool> _stop{false};
  std::atomic<PeerToPeerReceiveCallback> _receive{nullptr};
  std::atomic<PeerToPeerIdleCallback> _idle{nullptr};
  std::atomic<void *> _userData{nullptr};
};
