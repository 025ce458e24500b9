#include "network/transport/NetPeerUDP.h"

#include "core/ThreadFunctions.h"
#include "network/transport/NetLogger.h"
#include "network/transport/DatagramHeader.h"
#include "network/transport/NetPool.h"
#include "network/transport/NetSocket.h"
#include "network/transport/NetTransportParams.h"
#include "network/transport/TransportClock.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NetPeerUDPFile
{
std::atomic<NetPeerThreadStarter> ThreadStarter{nullptr};

bool StartWith(pthread_t *handle, uint32_t stackSize, void *(*function)(void *), void *argument)
{
  NetPeerThreadStarter starter = ThreadStarter.load();
  return starter ? starter(handle, stackSize, function, argument) : StartThread(handle, stackSize, function, argument);
}
} // namespace NetPeerUDPFile

NetPeerThreadStarter NetPeerUDP::SetThreadStarter(NetPeerThreadStarter starter)
{
  return NetPeerUDPFile::ThreadStarter.exchange(starter);
}

NetPeerUDP::NetPeerUDP(int socket, uint16_t port, NetPool *pool, ForeignDatagramHook hook)
    : NetPeer(pool), _socket(socket), _hook(hook)
{
  ScopeLock<Mutex> lock(_lock);
  _port = port;
  // The host name is resolved once here: a look-up may block, and the network thread
  // writes the address into its log lines.
  if (!GetLocalHostAddress(_localAddress, _port))
    _localAddress = MakeNetAddress(0, _port);
  _channels.Reserve(2);
  if (PeerChannelFactory *factory = pool ? pool->GetFactory() : nullptr)
  {
    _defaultChannel = factory->CreateChannel(pool, true);
    if (_defaultChannel)
    {
      sockaddr_in broadcast{};
      broadcast.sin_family = 0;
      broadcast.sin_port = 0;
      broadcast.sin_addr.s_addr = INADDR_BROADCAST;
      _defaultChannel->Open(this, broadcast);
    }
  }
  if (socket < 0)
    return;
  char text[32];
  NetLogLine("Pe(%u):succ(%s)", _id, GetAddressText(text, sizeof(text)));
  _running = true;
  if (NetPeerUDPFile::StartWith(&_thread, 0x8000, &NetPeerUDP::UdpReceiveThread, this))
    _threadStarted = true;
  else
    _running = false;
}

NetPeerUDP::~NetPeerUDP()
{
  NetLogLine("Pe(%u):~(%d,%d,%x,%u,%u)", _id, int(_running.load()), 0, unsigned(_socket.load()), unsigned(_port),
             _channels.Count());
  Close();
  _channels.Clear();
}

void NetPeerUDP::GetLocalAddress(sockaddr_in &address) const { address = _localAddress; }

bool NetPeerUDP::AddChannel(const sockaddr_in &address, NetChannel *channel)
{
  if (!channel)
    return false;
  ScopeLock<Mutex> lock(_lock);
  uint64_t key = NetAddressKey(address);
  if (_channels.Find(key))
    return false;
  Ref<NetChannelEntry> entry = new NetChannelEntry(key, channel);
  return _channels.Insert(entry.GetRef());
}

void NetPeerUDP::RemoveChannel(NetChannel *channel)
{
  if (!channel)
    return;
  ScopeLock<Mutex> lock(_lock);
  // Only the channel itself leaves: another channel registered under the same address
  // stays where it is.
  uint32_t position = 0;
  while (Ref<NetChannelEntry> entry = _channels.Next(position))
    if (entry->_channel.GetRef() == channel)
    {
      _channels.Remove(entry->_key);
      return;
    }
}

NetChannel *NetPeerUDP::FindChannel(const sockaddr_in &address)
{
  Ref<NetChannelEntry> entry = _channels.Find(NetAddressKey(address));
  return entry ? entry->_channel.GetRef() : nullptr;
}

uint32_t NetPeerUDP::GetMaxPayload() const { return GetTransportParams()->_values.GetMaxPayload(); }

void NetPeerUDP::Close()
{
  AutoArray<Ref<NetChannel>> channels;
  Ref<NetChannel> defaultChannel;
  bool join = false;
  {
    ScopeLock<Mutex> lock(_lock);
    _running = false;
    uint32_t position = 0;
    while (Ref<NetChannelEntry> entry = _channels.Next(position))
      channels.Add(entry->_channel);
    _channels.Clear();
    defaultChannel = static_cast<Ref<NetChannel> &&>(_defaultChannel);
    join = _threadStarted;
    _threadStarted = false;
  }
  // The channels close outside the peer lock: closing cancels their messages, and the
  // callbacks of those may take locks that come before the peer's.
  for (int32_t i = 0; i < channels.Size(); i++)
    channels[i]->Close();
  if (defaultChannel)
    defaultChannel->Close();
  if (join)
    JoinThread(_thread);
  ScopeLock<Mutex> lock(_lock);
  int socket = _socket.exchange(-1);
  if (socket >= 0)
    close(socket);
}

bool NetPeerUDP::SendDatagram(uint8_t *datagram, const sockaddr_in &to)
{
  ScopeLock<Mutex> lock(_lock);
  int socket = _socket.load();
  if (socket < 0 || !datagram)
    return false;
  StampDatagramCrc(datagram);
  size_t length = ReadLE16(datagram + DatagramLengthOffset);
  if (sendto(socket, datagram, length, 0, reinterpret_cast<const sockaddr *>(&to), sizeof(to)) >= 0)
    return true;
  NetLogLine("Pe(%u):err-s(%d)", _id, PendingError());
  return false;
}

void NetPeerUDP::CancelAllMessages()
{
  uint32_t position = 0;
  while (Ref<NetChannelEntry> entry = _channels.Next(position))
    entry->_channel->CancelAllMessages();
}

uint32_t NetPeerUDP::ResetSendStatistics(SendQueueStatistics *record)
{
  if (record)
    *record = SendQueueStatistics();
  return sizeof(SendQueueStatistics);
}

int NetPeerUDP::PendingError() const
{
  int error = 0;
  socklen_t length = sizeof(error);
  int socket = _socket.load();
  if (socket < 0 || getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    return errno;
  return error;
}

void *NetPeerUDP::UdpReceiveThread(void *argument)
{
  static_cast<NetPeerUDP *>(argument)->RunThread();
  return nullptr;
}

void NetPeerUDP::RunThread()
{
  NetLogLine("Pe(%u):list(%u)", _id, unsigned(_port));
  SendQueueStatistics record;
  int32_t waitCounter = 1;
  uint64_t burst = 0;
  bool fast = true;
  while (_running.load())
  {
    ReceivePhase(fast, waitCounter);
    ScopeLock<Mutex> lock(_lock);
    SendPhase(record, fast, waitCounter, burst);
    if (_updateCounter > 0)
      _updateCounter--;
    else
    {
      uint32_t position = 0;
      while (Ref<NetChannelEntry> entry = _channels.Next(position))
        entry->_channel->Update();
      if (Ref<NetChannel> channel = _defaultChannel)
        channel->Update();
      _updateCounter = UpdateCycles;
    }
    if (_tickCounter > 0)
      _tickCounter--;
    else
    {
      uint64_t now = TransportTimeMicroseconds();
      uint32_t position = 0;
      while (Ref<NetChannelEntry> entry = _channels.Next(position))
        entry->_channel->Tick(now);
      _tickCounter = TickCycles;
    }
  }
  NetLogLine("Pe(%u):stopl(%u)", _id, unsigned(_port));
}

void NetPeerUDP::ReceivePhase(bool &fast, int32_t &waitCounter)
{
  // The datagram is read onto the thread's stack; the channel copies what it keeps.
  uint8_t buffer[DatagramMaxSize];
  for (int32_t read = 0; read < DatagramsPerCycle; read++)
  {
    int socket = _socket.load();
    if (socket < 0)
      return;
    // poll, not select: a descriptor number above the select set's size must still work.
    pollfd wait{socket, POLLIN, 0};
    bool waited = !fast;
    int ready = poll(&wait, 1, waited ? IdleWaitMs : 0);
    if (ready != 1 || !(wait.revents & (POLLIN | POLLERR)))
    {
      if (waited)
        waitCounter += IdleWaitMs;
      else
        waitCounter = 0;
      return;
    }
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    long size = recvfrom(socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &length);
    if (size < 0)
      NetLogLine("Pe(%u):err-l(%x,%d)", _id, unsigned(socket), PendingError());
    else
      TakeDatagram(buffer, size, from);
    fast = true;
    waitCounter = 0;
  }
}

void NetPeerUDP::TakeDatagram(uint8_t *datagram, long size, const sockaddr_in &from)
{
  bool accepted = size >= long(DatagramHeaderSize) && size <= long(DatagramMaxSize) &&
                  ReadLE16(datagram + DatagramLengthOffset) == size;
  if (!accepted)
  {
    if (!_hook || !_hook(datagram, uint32_t(size < 0 ? 0 : size), from))
      NetLogLine("Pe(%u):err-l(%x,%d)", _id, unsigned(_socket.load()), PendingError());
    return;
  }
  // A wrong checksum is dropped without a word: a log line per forged datagram would let
  // anyone fill the log.
  if (!CheckDatagram(datagram, uint32_t(size)))
    return;
  Ref<NetChannel> channel;
  {
    ScopeLock<Mutex> lock(_lock);
    OnDatagramReceived(datagram, from);
    if (!(ReadLE16(datagram + DatagramFlagsOffset) & MsgFlagToDefault))
      if (Ref<NetChannelEntry> entry = _channels.Find(NetAddressKey(from)))
        channel = entry->_channel;
    if (!channel)
      channel = _defaultChannel;
  }
  if (channel)
    channel->ProcessDatagram(datagram, uint32_t(size), from);
}

Ref<NetChannel> NetPeerUDP::ChooseTableChannel(const SendQueueStatistics &record)
{
  uint32_t start = _sendPosition;
  uint32_t position = start;
  while (Ref<NetChannelEntry> entry = _channels.Next(position))
    if (entry->_channel->IsReadyToSend(&record))
    {
      _sendPosition = position;
      return entry->_channel;
    }
  position = 0;
  while (Ref<NetChannelEntry> entry = _channels.Next(position))
  {
    if (position > start)
      break;
    if (entry->_channel->IsReadyToSend(&record))
    {
      _sendPosition = position;
      return entry->_channel;
    }
  }
  return Ref<NetChannel>();
}

void NetPeerUDP::SendPhase(SendQueueStatistics &record, bool &fast, int32_t &waitCounter, uint64_t &burst)
{
  for (int32_t sent = 0; sent < DatagramsPerCycle; sent++)
  {
    ResetSendStatistics(&record);
    uint32_t position = 0;
    while (Ref<NetChannelEntry> entry = _channels.Next(position))
      entry->_channel->AddSendStatistics(record);
    Ref<NetChannel> defaultChannel = _defaultChannel;
    if (defaultChannel)
      defaultChannel->AddSendStatistics(record);
    Ref<NetChannel> chosen;
    if (defaultChannel && defaultChannel->IsReadyToSend(&record))
      chosen = defaultChannel;
    else
      chosen = ChooseTableChannel(record);
    NetMessage *message = chosen ? chosen->GetCurrentMessage() : nullptr;
    if (!message)
    {
      fast = false;
      return;
    }
    // The message stays alive through the send even if the channel lets it go meanwhile.
    Ref<NetMessage> keep = message;
    sockaddr_in to;
    if (chosen->IsDefaultChannel())
      message->GetAddress(to);
    else
      chosen->GetAddress(to);
    if (waitCounter == 0)
      chosen->PrepareSend(burst);
    else
      burst = chosen->PrepareSend(0);
    if (SendDatagram(message->GetDatagram(), to))
      message->_status = message->_status == MsgStatusSending ? MsgStatusSent : MsgStatusSentAgain;
    else
      message->_status = MsgStatusSendFailed;
    chosen->AfterSend();
    waitCounter = 0;
  }
  fast = true;
}
