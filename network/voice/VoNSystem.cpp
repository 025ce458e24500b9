#include "network/voice/VoNSystem.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "network/transport/NetLogger.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"

namespace VoNSystemFile
{
NoDestroy<Mutex> SystemMutex;
NoDestroy<Ref<VoNSystem>> System;
} // namespace VoNSystemFile

Ref<VoNSystem> GetVoiceSystem()
{
  ScopeLock<Mutex> lock(VoNSystemFile::SystemMutex._value);
  return VoNSystemFile::System._value;
}

Ref<VoNSystem> EnsureVoiceSystem()
{
  ScopeLock<Mutex> lock(VoNSystemFile::SystemMutex._value);
  if (!VoNSystemFile::System._value)
    VoNSystemFile::System._value = new VoNSystemRetranslate;
  return VoNSystemFile::System._value;
}

void ReleaseVoiceSystem()
{
  Ref<VoNSystem> system;
  {
    ScopeLock<Mutex> lock(VoNSystemFile::SystemMutex._value);
    system = static_cast<Ref<VoNSystem> &&>(VoNSystemFile::System._value);
  }
}

// ---------------------------------------------------------------------------------------

VoNClient::~VoNClient()
{
  if (_peerToPeer)
    _peerToPeer->SetReceiveCallback(nullptr, nullptr);
}

void VoNClient::Connect(NetPeerToPeerChannel *channel, int32_t port)
{
  _peerToPeer = channel;
  _serverPort = port;
  if (channel)
    channel->SetReceiveCallback(&VoNClient::ReceivePeerToPeer, this);
}

void VoNClient::ReceivePeerToPeer(const uint8_t *, uint32_t, const sockaddr_in &, void *) {}

// ---------------------------------------------------------------------------------------

VoNSystem::~VoNSystem()
{
  if (_serverEnd)
    _serverEnd->Close();
  if (_clientEnd)
    _clientEnd->Close();
}

void VoNSystem::SetServer(VoNServer *server)
{
  ScopeLock<Mutex> lock(_lock);
  _server = server;
}

void VoNSystem::SetClient(VoNClient *client)
{
  ScopeLock<Mutex> lock(_lock);
  _client = client;
}

void VoNSystem::Refresh()
{
  ScopeLock<Mutex> lock(_lock);
  if (!_server || !_client)
    return;
  if (_serverEnd && _clientEnd)
    return;
  DirectChannel::MakePair(_serverEnd, _clientEnd);
}

Ref<VoNServer> VoNSystem::GetServer()
{
  ScopeLock<Mutex> lock(_lock);
  return _server;
}

Ref<VoNClient> VoNSystem::GetClient()
{
  ScopeLock<Mutex> lock(_lock);
  return _client;
}

Ref<DirectChannel> VoNSystem::GetServerEnd()
{
  ScopeLock<Mutex> lock(_lock);
  return _serverEnd;
}

Ref<DirectChannel> VoNSystem::GetClientEnd()
{
  ScopeLock<Mutex> lock(_lock);
  return _clientEnd;
}

VoNSystemRetranslate::~VoNSystemRetranslate()
{
  if (Ref<DirectChannel> end = GetClientEnd())
    end->Close();
}

void *VoNSystemRetranslate::GetSoundBuffer(int32_t &size)
{
  LogLine("%s", "VoNSystemRetranslate::getSoundBuffer called, which should be avoided");
  size = 0;
  return nullptr;
}

Ref<NetChannel> VoiceServer::GetVoiceChannel(int32_t player)
{
  if (player < 8)
  {
    _system->Refresh();
    return Ref<NetChannel>(_system->GetServerEnd().GetRef());
  }
  ScopeLock<Mutex> lock(GetTransportMutex());
  NetServer *server = GetCurrentNetServer();
  return server ? server->GetPlayerChannel(player) : Ref<NetChannel>();
}

void VoNClient::AddPending(uint32_t first, uint32_t second)
{
  ScopeLock<Mutex> lock(_pendingLock);
  _pending.Add((uint64_t(first) << 32) | second);
}

void VoNClient::TakePending(PendingCallback callback, void *context)
{
  AutoArray<uint64_t> pending;
  {
    ScopeLock<Mutex> lock(_pendingLock);
    pending = _pending;
    _pending.Resize(0);
  }
  for (int32_t i = 0; i < pending.Size(); i++)
    if (callback)
      callback(uint32_t(pending[i] >> 32), uint32_t(pending[i]), context);
}

// ---------------------------------------------------------------------------------------
// Module operations

void VoiceSetServerFlag(uint8_t flag)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  if (Ref<VoNServer> server = voice ? voice->GetServer() : Ref<VoNServer>())
    server->SetServerFlag(flag);
}

RefString VoiceServerDiagnostics(int32_t player)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  Ref<VoNServer> server = voice ? voice->GetServer() : Ref<VoNServer>();
  return server ? server->GetDiagnostics(player) : RefString();
}

void VoiceForEachPending(VoNClient::PendingCallback callback, void *context)
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  if (Ref<VoNClient> client = voice ? voice->GetClient() : Ref<VoNClient>())
    client->TakePending(callback, context);
}

void VoiceUpdateTopology()
{
  Ref<VoNSystem> voice = GetVoiceSystem();
  if (Ref<VoNServer> server = voice ? voice->GetServer() : Ref<VoNServer>())
    server->UpdateTopology();
}

void AddServerTraffic(int32_t player, int32_t bytes)
{
  if (NetServer *server = GetCurrentNetServer())
    server->AddTraffic(player, bytes);
}
