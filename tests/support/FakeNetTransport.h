// Test helper: a transport server without sockets. Whether it binds its port and reports an
// address is chosen by the test; it counts the players it was told of and what was sent.
#pragma once

#include "network/transport/NetTranspServer.h"
#include "network/transport/NetTranspSessionEnum.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FakeNetTranspServer : public NetTranspServer
{
public:
  // What the next fake made by Create does.
  struct Options
  {
    bool bind = true;    // Init succeeds (the port is free)
    bool address = true; // GetAddressText succeeds
    int32_t created = 0; // fakes made
    int32_t alive = 0;   // fakes not yet deleted
    int32_t sends = 0;   // SendMsg calls of all fakes
  };
  static Options &Next()
  {
    static Options options;
    return options;
  }
  // The transport factory the server component calls.
  static NetTranspServer *Create(const ParamEntry &)
  {
    Next().created++;
    return new FakeNetTranspServer();
  }

  FakeNetTranspServer() { Next().alive++; }
  ~FakeNetTranspServer() override { Next().alive--; }

  bool Init(const RefString &sessionName, const RefString &, int32_t, int32_t port, int32_t, int32_t,
            const NetVersionInfo &, bool, uint32_t) override
  {
    _name = sessionName;
    _port = uint16_t(port);
    return Next().bind;
  }
  void SetMaxPlayers(int32_t maxPlayers) override { _maxPlayersSet = maxPlayers; }
  void SetPasswordProtected(uint8_t flag) override { _passwordFlags.push_back(flag); }
  bool InitVoice() override { return false; }
  RefString GetSessionName() override { return _name; }
  uint16_t GetPort() override { return _port; }
  bool SendMsg(int32_t, const uint8_t *, uint32_t, uint32_t &messageId, int32_t) override
  {
    messageId = uint32_t(++Next().sends);
    return true;
  }
  void CancelAllMessages() override {}
  void GetSendQueueInfo(int32_t player, uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d) override
  {
    auto found = _remotes.find(player);
    Remote remote = found != _remotes.end() ? found->second : Remote();
    a = remote.normalCount, b = remote.normalBytes, c = remote.guaranteedCount, d = remote.guaranteedBytes;
  }
  bool GetConnectionInfo(int32_t player, int32_t &latency, int32_t &bandwidth) override
  {
    auto found = _remotes.find(player);
    if (found == _remotes.end() || !found->second.connected)
      return false;
    latency = found->second.latencyMs;
    bandwidth = found->second.bandwidth;
    return true;
  }
  void GetMaxBandwidth(int32_t &bandwidth) override { bandwidth = _totalBandwidth; }
  float GetTimeSinceLastMessage(int32_t) override { return 0; }
  void SetSessionInfo(int32_t, const char *, int32_t, const char *, const char *, int32_t, int32_t) override {}
  void KickOff(int32_t player, int32_t reason, const char *) override { _kicks.emplace_back(player, reason); }
  bool GetAddressText(char *buffer, size_t size) override
  {
    if (!Next().address)
      return false;
    std::snprintf(buffer, size, "127.0.0.1:%u", unsigned(_port));
    return true;
  }
  bool GetAddress(sockaddr_in &) override { return false; }
  bool GetPlayerAddress(int32_t, sockaddr_in &) override { return false; }
  void ProcessReceivedMessages(NetServerReceiveCallback callback, void *context) override
  {
    // Taken out first: the callback may script more.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> incoming;
    incoming.swap(_incoming);
    for (const auto &[player, bytes] : incoming)
      callback(player, bytes.data(), uint32_t(bytes.size()), context);
  }
  void DiscardReceivedMessages() override
  {
    _discards++;
    _incoming.clear();
  }
  void ProcessSendResults(NetSendResultCallback, void *) override {}
  void DiscardSendResults() override {}
  // The scripted departures first, then the scripted arrivals (the transport's order).
  void ProcessPlayerChanges(NetPlayerCreatedCallback created, NetPlayerDestroyedCallback destroyed,
                            void *context) override
  {
    std::vector<int32_t> leaving;
    leaving.swap(_leaving);
    std::vector<Joining> joining;
    joining.swap(_joining);
    for (int32_t player : leaving)
      destroyed(player, context);
    for (const Joining &join : joining)
      created(join.player, false, 0, join.name.c_str(), join.modList.c_str(), 0x0100007Fu, context);
  }
  void DiscardPlayerChanges() override {}
  int32_t TidyMessagePool() override { return _messagePoolFigure; }

  // A player connects or leaves, reported by the next ProcessPlayerChanges.
  struct Joining
  {
    int32_t player;
    std::string name, modList;
  };
  void Join(int32_t player, const std::string &name, const std::string &modList = "")
  {
    _joining.push_back({player, name, modList});
  }
  void Leave(int32_t player) { _leaving.push_back(player); }
  std::vector<Joining> _joining;
  std::vector<int32_t> _leaving;

  // Payloads the remote players send, handed over by the next ProcessReceivedMessages.
  void Receive(int32_t player, std::vector<uint8_t> bytes) { _incoming.emplace_back(player, std::move(bytes)); }

  // A scripted remote player: its connection figures and what waits in its send queues.
  struct Remote
  {
    bool connected = true;   // the transport has figures for the player
    int32_t latencyMs = 0;
    int32_t bandwidth = 0;   // estimated bytes per second
    uint32_t normalCount = 0, normalBytes = 0, guaranteedCount = 0, guaranteedBytes = 0;
  };
  std::map<int32_t, Remote> _remotes;    // by player id
  int32_t _totalBandwidth = 2147483647;  // the transport's total bandwidth figure
  int32_t _maxPlayersSet = -1;           // the last SetMaxPlayers value
  int32_t _discards = 0;                 // DiscardReceivedMessages calls
  std::vector<uint8_t> _passwordFlags;   // every SetPasswordProtected value, in order
  std::vector<std::pair<int32_t, int32_t>> _kicks; // (player, reason) of every KickOff
  int32_t _messagePoolFigure = 0;        // what TidyMessagePool answers
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> _incoming; // (player, payload) not yet received

private:
  RefString _name;
  uint16_t _port = 0;
};

// A session enumerator without sockets: it records its searches; whether it starts and how
// many sessions it has found are chosen by the test.
class FakeNetSessionEnum : public NetTranspSessionEnum
{
public:
  struct Options
  {
    bool init = true;         // Init succeeds
    int32_t sessions = 0;     // sessions found
    int32_t searches = 0;     // StartSearch calls
    int32_t stops = 0;        // StopSearch calls
    int32_t lastHostCount = -1; // hosts of the last search; -1 for none given
    std::string lastHost;     // host text of the last search
  };
  static Options &Next()
  {
    static Options options;
    return options;
  }
  static NetTranspSessionEnum *Create(const ParamEntry &) { return new FakeNetSessionEnum(); }

  bool Init(uint32_t) override { return Next().init; }
  bool IsSearching() override { return _searching; }
  bool StartSearch(const RefString &host, int32_t, const AutoArray<SessionSearchHost> *hosts) override
  {
    Next().searches++;
    Next().lastHost = host.Text();
    Next().lastHostCount = hosts ? hosts->Size() : -1;
    _searching = true;
    return true;
  }
  void StopSearch() override
  {
    Next().stops++;
    _searching = false;
  }
  int32_t GetSessionCount() override { return Next().sessions; }
  void GetSessions(AutoArray<SessionInfo> &sessions) override { sessions.Resize(0); }
  RefString MakeAddressText(const RefString &host, int32_t) override { return host; }
  void ClearSessions() override {}

private:
  bool _searching = false;
};
