#include "network/PendingIdentity.h"

#include "app/DedicatedServerHooks.h"
#include "core/TimeFunctions.h"
#include "files/QIFileServerFunctions.h"
#include "network/CustomFiles.h"
#include "network/NetworkLimits.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerComponent.h"
#include "network/SquadParser.h"
#include "network/formats/SessionMessages.h"

#include <cmath>
#include <cstdlib>

namespace PendingIdentityFile
{
// Bytes a segment takes on the wire (its 462 data bytes and the message around them).
constexpr float SegmentWireBytes = 512.0f;
// The longest wait between two steps of one receiver, in milliseconds.
constexpr int32_t MaxStepDelayMs = 1000;
// Segments one receiver may be sent in one step, whatever its rate.
constexpr float MaxSegmentsPerStep = 65536.0f;
// The network command that tells the owner of the files how far their upload is.
constexpr int32_t NetworkCommandUploadProgress = 24;

// Rounds to the nearest integer, halves to even.
float RoundHalfEven(float value) { return std::nearbyint(value); }

void PutLittleEndian(uint8_t *at, uint32_t value)
{
  for (int i = 0; i < 4; i++)
    at[i] = uint8_t(value >> (8 * i));
}
} // namespace PendingIdentityFile

SquadDownloadLimits &GetSquadDownloadLimits()
{
  static SquadDownloadLimits limits;
  return limits;
}

PendingIdentity::PendingIdentity(const PlayerIdentity &identity, SquadIdentity *squad, bool newSquad,
                                 const RefString &proxy, NetworkComponent &component)
    : _identity(identity), _squad(squad), _newSquad(newSquad), _proxy(proxy), _component(component)
{
  if (_squad)
    StartSquadDownload();
  else
    SendCustomFileList(*this, _component);
}

PendingIdentity::~PendingIdentity()
{
  AbandonDownload(_running);
  _running = nullptr;
  FreePage();
}

void PendingIdentity::StartSquadDownload()
{
  _state = StateSquadPage;
  _memDownload = new DownloadToMemContext();
  _memDownload->_url = _identity._squadURL;
  _memDownload->_proxy = _proxy;
  _memDownload->_limits.maxBody = GetSquadDownloadLimits()._pageBytes;
  _memDownload->_limits.deadlineMs = GetSquadDownloadLimits()._deadlineMs;
  _running = StartDownload(_memDownload.GetRef());
}

bool PendingIdentity::DownloadFinished()
{
  if (!_running)
    return true;
  if (!_running->Join(0))
    return false;
  delete _running;
  _running = nullptr;
  return true;
}

void PendingIdentity::FreePage()
{
  std::free(_page);
  _page = nullptr;
  _pageSize = 0;
}

bool PendingIdentity::Process(uint8_t *token, NetworkServer &server)
{
  if (!DownloadFinished())
    return false;
  switch (_state)
  {
  case StateSquadPage:
  {
    FreePage();
    size_t size = 0;
    void *page = _memDownload ? _memDownload->TakeResult(size) : nullptr;
    // The cap keeps a page far below 2 GiB; anything else is no page.
    if (page && size <= size_t(INT32_MAX))
    {
      _page = static_cast<char *>(page);
      _pageSize = int32_t(size);
    }
    else
      std::free(page);
    EvaluateSquad(*this);
    if (!_pictureURL.IsEmpty() && !_picturePath.IsEmpty())
    {
      _state = StateSquadPicture;
      _fileDownload = new DownloadToFileContext();
      _fileDownload->_url = _pictureURL;
      _fileDownload->_file = _picturePath;
      _fileDownload->_proxy = _proxy;
      _fileDownload->_limits.maxBody = uint64_t(GetNetworkLimits()._maxCustomFileSize > 0
                                                    ? GetNetworkLimits()._maxCustomFileSize
                                                    : 0);
      _fileDownload->_limits.deadlineMs = GetSquadDownloadLimits()._deadlineMs;
      _running = StartDownload(_fileDownload.GetRef());
    }
    else
      SendCustomFileList(*this, _component);
    return false;
  }
  case StateSquadPicture:
    return SendCustomFileList(*this, _component);
  case StateDistributing:
    return Distribute(token, server);
  default:
    return true;
  }
}

bool PendingIdentity::Distribute(uint8_t *token, NetworkServer &server)
{
  using namespace PendingIdentityFile;
  if (!token || !*token)
    return false;
  bool sent = false;
  const uint32_t now = server.GetSendTick();
  for (CustomFileReceiver &receiver : _receivers)
  {
    if (receiver._state != CustomFileReceiver::Finished && !server.FindIdentity(receiver._player))
    {
      receiver._state = CustomFileReceiver::Finished;
      receiver._sentSegments = receiver._totalSegments;
      continue;
    }
    if (receiver._state != CustomFileReceiver::Sending)
      continue;
    *token = 0;
    if (TickDifference(now, receiver._nextTime) <= 0)
      continue;
    int32_t players = server.GetIdentities().Size();
    if (!IsDedicatedServer())
      players--;
    NetworkManager *manager = server.GetManager();
    int32_t serverState = manager ? manager->GetServerState() : server.GetServerState();
    float rate = float(server.GetMaxBandwidth(receiver._player, players)) *
                 (serverState < ServerStateLoadingGame ? 0.75f : 0.33f);
    float budget = server.GetAverageFrameMs() * 0.001f * rate;
    float segments = RoundHalfEven(budget / SegmentWireBytes);
    if (!(segments >= 0))
      segments = 0;
    if (segments > MaxSegmentsPerStep)
      segments = MaxSegmentsPerStep;
    int32_t count = int32_t(segments);
    float delayMs = (count == 0 ? 1.0f : float(count)) * SegmentWireBytes * 1000.0f / rate;
    if (count == 0)
      count = 1;
    delayMs = RoundHalfEven(delayMs);
    int32_t delay = std::isfinite(delayMs) && delayMs >= 0 && delayMs <= float(MaxStepDelayMs) ? int32_t(delayMs)
                                                                                                 : MaxStepDelayMs;
    receiver._nextTime += uint32_t(delay);
    if (TickDifference(receiver._nextTime, now) < 0)
      receiver._nextTime = now + uint32_t(delay);
    for (int32_t i = 0; i < count && receiver._state == CustomFileReceiver::Sending; i++)
    {
      int32_t file = receiver._wanted[receiver._currentFile];
      FileSegments &segments = _segments[file];
      if (segments.Size() == 0)
      {
        // Read the file as it is now, not through a handle kept from an earlier version.
        GFileServerFunctions->FlushReadHandle(_files[file]._src.Text());
        server.PrepareFileSegments(segments, _files[file]._dst.Text(), _files[file]._src.Text());
      }
      if (segments.Size() == 0)
      {
        // An empty or unreadable file: passed over as if sent.
        receiver._sentSegments += int32_t(CustomFileSegmentCount(_files[file]._len));
        receiver._currentSegment = 0;
        if (++receiver._currentFile >= receiver._wanted.Size())
          receiver._state = CustomFileReceiver::Finished;
        continue;
      }
      server.SendMsg(receiver._player, &segments[receiver._currentSegment], SendGuaranteed);
      receiver._currentSegment++;
      receiver._sentSegments++;
      if (receiver._currentSegment >= segments.Size())
      {
        receiver._currentSegment = 0;
        if (++receiver._currentFile >= receiver._wanted.Size())
          receiver._state = CustomFileReceiver::Finished;
      }
    }
    sent = true;
  }
  if (sent)
  {
    int64_t total = 0, done = 0;
    for (const CustomFileReceiver &receiver : _receivers)
    {
      total += receiver._totalSegments;
      done += receiver._sentSegments;
    }
    Ref<NetworkMessage> created = CreateNetworkMessage(NMTNetworkCommand);
    if (auto *command = dynamic_cast<NetworkMessageNetworkCommand *>(created.GetRef()))
    {
      command->_time = GetGlobalNetworkTime();
      command->_type = NetworkCommandUploadProgress;
      command->_content.Resize(8);
      PutLittleEndian(command->_content.Data(), uint32_t(total));
      PutLittleEndian(command->_content.Data() + 4, uint32_t(done));
      server.SendMessageData(_identity._dpnid, command, NMTNetworkCommand, SendGuaranteed);
    }
  }
  for (const CustomFileReceiver &receiver : _receivers)
    if (receiver._state != CustomFileReceiver::Finished)
      return false;
  _state = StateDone;
  return true;
}
