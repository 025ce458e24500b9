#include "network/transport/NetPeerToPeerChannel.h"

#include "core/ThreadFunctions.h"
#include "core/TimeFunctions.h"
#include "network/transport/DatagramHeader.h"


PcPeerToPeerChannel::~PcPeerToPeerChannel()
{
  _stop = true;
  if (_threadStarted)
    JoinThread(_thread);
  _threadStarted = false;
  _receive = nullptr;
  _idle = nullptr;
  _socket.Close();
}

bool PcPeerToPeerChannel::Init(int32_t port)
{
  if (_threadStarted || !_socket.Create(NetSocket::KindDatagram))
    return false;
  for (int32_t i = 0; i < PortsTried; i++)
  {
    int32_t candidate = port + 12 * i;
    if (candidate <= 0 || candidate > 65535)
      continue;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(candidate));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!_socket.Bind(address))
      continue;
    _socket.SetNonBlocking();
    _port = candidate;
    _receive = nullptr;
    _idle = nullptr;
    _stop = false;
    _threadStarted = StartThread(&_thread, 0x10000, &PcPeerToPeerChannel::ReceiveThread, this);
    return true;
  }
  return false;
}

void PcPeerToPeerChannel::SetReceiveCallback(PeerToPeerReceiveCallback callback, void *userData)
{
  _userData = userData;
  _receive = callback;
}

void PcPeerToPeerChannel::SetIdleCallback(PeerToPeerIdleCallback callback) { _idle = callback; }

void PcPeerToPeerChannel::SendTo(const sockaddr_in &address, const uint8_t *bytes, uint32_t length)
{
  ScopeLock<Mutex> lock(_mutex);
  _socket.SendTo(bytes, length, address);
}

void *PcPeerToPeerChannel::ReceiveThread(void *argument)
{
  static_cast<PcPeerToPeerChannel *>(argument)->RunThread();
  return nullptr;
}

void PcPeerToPeerChannel::RunThread()
{
  uint8_t buffer[DatagramMaxSize];
  while (!_stop.load())
  {
    sockaddr_in from{};
    long n;
    {
      ScopeLock<Mutex> lock(_mutex);
      n = _socket.ReceiveFrom(buffer, sizeof(buffer), from);
    }
    if (n >= 0)
    {
      // The sender goes with the bytes: the voice layer decides whom it accepts.
      if (PeerToPeerReceiveCallback receive = _receive.load())
        receive(buffer, uint32_t(n), from, _userData.load());
    }
    else
      SleepMs(IdleSleepMs);
    if (PeerToPeerIdleCallback idle = _idle.load())
      idle(_userData.load());
  }
}
