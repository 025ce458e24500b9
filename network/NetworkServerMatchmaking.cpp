// The server's side of the matchmaking service: the keys it registers, its answers to the
// kit's queries about the server and its players, the NAT negotiations the service brokers,
// and the session description LAN browsers see. The kit itself sits behind IMatchmakingKit
// (the null kit unless another is installed).
#include "network/NetworkServerComponent.h"

#include "ai/AIStats.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/ModFolders.h"
#include "network/NetworkManager.h"
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetTranspServer.h"
#include "network/transport/NetTransport.h"
#include "ui/DifficultyTable.h"
#include "ui/LanguageTable.h"

#include <cmath>
#include <cstdio>

namespace NetworkServerMatchmakingFile
{
// The server whose query and reporting runs: the kit's callbacks answer only for it.
NetworkServer *ReportingServer = nullptr;

// The game's secret key towards the service: six characters and the terminating NUL, put
// together when first asked for (SetGameSecretKey replaces them).
char SecretKey[7] = {};

struct KeyName
{
  int32_t id;
  const char *name;
};
// The keys of this game, registered with the kit by id and name.
const KeyName RegisteredKeys[] = {
    {100, "param1"},           {101, "param2"},     {102, "currentVersion"},
    {103, "requiredVersion"},  {104, "mod"},        {105, "equalModRequired"},
    {106, "gameState"},        {107, "dedicated"},  {108, "platform"},
    {109, "language"},         {110, "difficulty"}, {111, "mission"},
    {113, "verifySignatures"}, {114, "signatures"},
};
// The server keys in the order the service lists them: the kit's standard keys first.
const int32_t ServerKeys[] = {3,   1,   5,   6,   8,   9,   10,  11,  16,  19, 100, 101, 102,
                              103, 104, 105, 106, 107, 108, 109, 110, 111, 2,  113, 114};
// The player keys: name, squad tag, score, deaths.
enum PlayerKey : int32_t
{
  PlayerKeyName = 21,
  PlayerKeyScore = 22,
  PlayerKeyTeam = 25,
  PlayerKeyDeaths = 26,
};
const int32_t PlayerKeys[] = {PlayerKeyName, PlayerKeyTeam, PlayerKeyScore, PlayerKeyDeaths};

// The server keys whose values this server gives.
enum ServerKey : int32_t
{
  KeyHostName = 1,
  KeyGameName = 2,
  KeyGameVersion = 3,
  KeyMapName = 5,
  KeyGameType = 6,
  KeyNumPlayers = 8,
  KeyNumTeams = 9,
  KeyMaxPlayers = 10,
  KeyGameMode = 11,
  KeyTimeLimit = 16,
  KeyPassword = 19,
  KeyParam1 = 100,
  KeyParam2 = 101,
  KeyCurrentVersion = 102,
  KeyRequiredVersion = 103,
  KeyMod = 104,
  KeyEqualModRequired = 105,
  KeyGameState = 106,
  KeyDedicated = 107,
  KeyPlatform = 108,
  KeyLanguage = 109,
  KeyDifficulty = 110,
  KeyMission = 111,
  KeyVerifySignatures = 113,
  KeySignatures = 114,
};

// The version the service shows: "%s.%d" of these.
const char *const ReportedVersion = "1.10";
constexpr int32_t ReportedBuild = 80666;
// The version numbers of keys 102 and 103.
constexpr int32_t ReportedVersionNumber = 110;

// The game mode of each server state: waiting for players to choose, or a game on its way.
const char *const GameModes[] = {"exiting",     "openwaiting", "openwaiting", "openwaiting", "openplaying",
                                 "openplaying", "openplaying", "openplaying", "openwaiting", "openwaiting"};

// The server the kit's user data names, when it may answer: the reporting server, still its
// manager's server component, with a transport.
NetworkServer *Answering(void *user)
{
  NetworkServer *server = ReportingServer;
  if (!server || user != server || !server->GetTransportServer())
    return nullptr;
  NetworkManager *manager = server->GetManager();
  return manager && manager->GetServer() == server ? server : nullptr;
}

// The text of the mission's localized name in the server's language.
RefString LocalizedText(const LocalizedString &text)
{
  return text.kind == 1 ? LocalizeStringKey(text.text.Text()) : text.text;
}

void AddDecimal(IMatchmakingValueBuffer &buffer, int32_t value)
{
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  buffer.AddString(text);
}
} // namespace NetworkServerMatchmakingFile

const char *NetworkServer::GetGameName()
{
  return "vexa2pc";
}

const char *NetworkServer::GetGameSecretKey()
{
  using namespace NetworkServerMatchmakingFile;
  if (!SecretKey[0])
  {
    // Put together character by character, so that the key does not stand as one text in
    // the program.
    SecretKey[0] = 'q';
    SecretKey[1] = '7';
    SecretKey[2] = 'V';
    SecretKey[3] = 'x';
    SecretKey[4] = '2';
    SecretKey[5] = 'm';
    SecretKey[6] = 0;
  }
  return SecretKey;
}

void NetworkServer::SetGameSecretKey(const char *key)
{
  using namespace NetworkServerMatchmakingFile;
  if (!key || !*key)
    return;
  std::snprintf(SecretKey, sizeof SecretKey, "%s", key);
}

int32_t NetworkServer::GetReportedLanguage()
{
  return GetCurrentLanguage() | 0x10000;
}

void NetworkServer::InitMatchmaking(bool notPublic)
{
  using namespace NetworkServerMatchmakingFile;
  _notPublic = StrICmp(_reportingIP.Text(), "noreport") == 0 ? true : notPublic;
  IMatchmakingKit &kit = GetMatchmakingKit();
  for (const KeyName &key : RegisteredKeys)
    kit.RegisterKey(key.id, key.name);
  const bool isPublic = !_notPublic;
  if (isPublic && !_reportingIP.IsEmpty())
  {
    char host[64];
    std::snprintf(host, sizeof host, "%s", _reportingIP.Text());
    kit.SetMasterServer(host);
  }
  MatchmakingReportSetup setup;
  setup.socket = _transport ? _transport->GetSocket() : -1;
  setup.port = _transport ? _transport->GetPort() : 0;
  setup.gameName = GetGameName();
  setup.secretKey = GetGameSecretKey();
  setup.isPublic = isPublic;
  setup.natNegotiate = true;
  setup.callbacks.serverKey = &ServerKeyForKit;
  setup.callbacks.playerKey = &PlayerKeyForKit;
  setup.callbacks.teamKey = &TeamKeyForKit;
  setup.callbacks.keyList = &ListKeys;
  setup.callbacks.count = &CountForKit;
  setup.callbacks.error = &OnKitError;
  setup.user = this;
  // The callbacks may come from inside the initialisation: they must find this server.
  NetworkServer *before = ReportingServer;
  ReportingServer = this;
  int32_t error = kit.InitReporting(setup);
  if (error != 0)
  {
    ReportingServer = before;
    ConsolePrint("Matchmaking is not available (error %d): the server is not reported", error);
    return;
  }
  _matchmakingStarted = true;
  SetAnswerKitQueries(true);
  kit.SetNatRequestCallback(&OnNatNegotiationRequest, this);
  kit.SetPublicAddressCallback(&OnPublicAddress, this);
}

void NetworkServer::PumpMatchmaking()
{
  if (_matchmakingStarted)
    GetMatchmakingKit().ThinkReporting();
}

void NetworkServer::ShutdownMatchmaking()
{
  using namespace NetworkServerMatchmakingFile;
  if (!_matchmakingStarted)
    return;
  SetAnswerKitQueries(false);
  GetMatchmakingKit().ShutdownReporting();
  _matchmakingStarted = false;
  if (ReportingServer == this)
    ReportingServer = nullptr;
}

void NetworkServer::ReportStateChanged()
{
  if (_matchmakingStarted)
    GetMatchmakingKit().SendStateChanged();
}

void NetworkServer::OnGameStateChanged()
{
  ReportStateChanged();
  UpdateSessionDescription();
  _minutesLeftReported = _minutesLeftComputed = GetMinutesLeft();
  _minutesLeftTick = GetSendTick();
}

void NetworkServer::UpdateSessionDescription()
{
  if (!_transport)
    return;
  const int32_t difficulty = GetDifficultyTable()._current;
  if (_serverState < ServerStateAssigningRoles)
  {
    _transport->SetSessionInfo(_serverState, "", 0, "", "", 0, difficulty);
    return;
  }
  // The description keeps 7 characters of the game type and 15 of the island.
  char gameType[8], island[16];
  std::snprintf(gameType, sizeof gameType, "%s", _missionHeader._gameType.Text());
  std::snprintf(island, sizeof island, "%s", _missionHeader._island.Text());
  _transport->SetSessionInfo(_serverState, gameType, _missionHeader._name.kind,
                             _missionHeader._name.text.Text(), island, GetMinutesLeft(), difficulty);
}

int32_t NetworkServer::GetMinutesLeft() const
{
  if (_serverState != ServerStatePlaying)
    return 0;
  const int32_t end = _missionHeader._estimatedEndTime;
  if (end <= 0)
    return 15;
  // In 64 bits: the end and the clock are both 32-bit game times.
  const double minutes = double(int64_t(end) - int64_t(GetGlobalNetworkTime())) / 60000.0;
  const long rounded = std::lround(minutes);
  return rounded < 1 ? 1 : rounded > 2147483647L ? 2147483647 : int32_t(rounded);
}

RefString NetworkServer::GetSignatureKeysText() const
{
  RefString text;
  const AutoArray<PublicKey> &keys = GetAcceptedKeys();
  for (int32_t i = 0; i < keys.Size(); i++)
    text = i == 0 ? keys[i]._name : text + ";" + keys[i]._name;
  return text;
}

bool NetworkServer::FindPlayerAddress(int32_t player, uint32_t &address) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  if (!record)
    return false;
  address = record->_voicePublicAddr;
  return true;
}

int32_t NetworkServer::CountForKit(int32_t keyType, void *user)
{
  NetworkServer *server = NetworkServerMatchmakingFile::Answering(user);
  if (!server || keyType != MatchmakingPlayerKey)
    return 0;
  return server->GetIdentities().Size();
}

void NetworkServer::ListKeys(int32_t keyType, IMatchmakingKeyBuffer &buffer, void *user)
{
  using namespace NetworkServerMatchmakingFile;
  if (!Answering(user))
    return;
  if (keyType == MatchmakingServerKey)
    for (int32_t key : ServerKeys)
      buffer.AddKey(key);
  else if (keyType == MatchmakingPlayerKey)
    for (int32_t key : PlayerKeys)
      buffer.AddKey(key);
}

void NetworkServer::PlayerKeyForKit(int32_t key, int32_t index, IMatchmakingValueBuffer &buffer, void *user)
{
  using namespace NetworkServerMatchmakingFile;
  NetworkServer *server = Answering(user);
  if (!server)
    return;
  const AutoArray<PlayerIdentity> &identities = server->GetIdentities();
  if (index < 0 || index >= identities.Size())
  {
    buffer.AddString("");
    return;
  }
  const PlayerIdentity &identity = identities[index];
  switch (key)
  {
  case PlayerKeyName:
    buffer.AddString(identity._name.Text());
    return;
  case PlayerKeyTeam:
    buffer.AddString(identity._squad ? identity._squad->_nick.Text() : "");
    return;
  case PlayerKeyScore:
  case PlayerKeyDeaths:
  {
    // The row of the score table that belongs to the role the player holds.
    int32_t role = -1;
    const PlayerRoles &roles = server->GetPlayerRoles();
    for (int32_t i = 0; i < roles.Size() && role < 0; i++)
      if (roles[i]._player == identity._dpnid)
        role = i;
    int32_t score = 0, deaths = 0;
    if (role >= 0)
      for (const AIStatsMPRow &row : AIStats::GetMPTable())
        if (row._role == role)
        {
          score = row._killsTotal;
          deaths = row._killed;
          break;
        }
    AddDecimal(buffer, key == PlayerKeyScore ? score : deaths);
    return;
  }
  default:
    buffer.AddString("");
  }
}

void NetworkServer::TeamKeyForKit(int32_t, int32_t, IMatchmakingValueBuffer &buffer, void *user)
{
  if (NetworkServerMatchmakingFile::Answering(user))
    buffer.AddString("");
}

void NetworkServer::ServerKeyForKit(int32_t key, IMatchmakingValueBuffer &buffer, void *user)
{
  using namespace NetworkServerMatchmakingFile;
  NetworkServer *server = Answering(user);
  if (!server)
    return;
  const int32_t state = server->_serverState;
  const MissionHeader &header = server->_missionHeader;
  // The mission's texts are shown once a mission is chosen and has an island.
  const bool missionShown = state > ServerStateEditingMission && !header._island.IsEmpty();
  switch (key)
  {
  case KeyHostName:
    buffer.AddString(server->_transport->GetSessionName().Text());
    return;
  case KeyGameName:
    buffer.AddString(GetGameName());
    return;
  case KeyGameVersion:
  {
    char text[32];
    std::snprintf(text, sizeof text, "%s.%d", ReportedVersion, ReportedBuild);
    buffer.AddString(text);
    return;
  }
  case KeyMapName:
    buffer.AddString(missionShown ? header._island.Text() : "");
    return;
  case KeyGameType:
    buffer.AddString(missionShown ? header._gameType.Text() : "");
    return;
  case KeyNumPlayers:
    buffer.AddInt(server->GetIdentities().Size());
    return;
  case KeyNumTeams:
    buffer.AddInt(0);
    return;
  case KeyMaxPlayers:
    buffer.AddInt(server->GetPlayerLimit());
    return;
  case KeyGameMode:
    if (state < 0 || state >= int32_t(sizeof GameModes / sizeof GameModes[0]))
    {
      LogLine("Game state");
      buffer.AddString("");
      return;
    }
    buffer.AddString(GameModes[state]);
    return;
  case KeyTimeLimit:
    buffer.AddInt(server->GetMinutesLeft());
    return;
  case KeyPassword:
    buffer.AddInt(server->_hasPassword || server->_sessionLocked ? 1 : 0);
    return;
  case KeyParam1:
    buffer.AddInt(int32_t(std::lround(server->_param1)));
    return;
  case KeyParam2:
    buffer.AddInt(int32_t(std::lround(server->_param2)));
    return;
  case KeyCurrentVersion:
  case KeyRequiredVersion:
    buffer.AddInt(ReportedVersionNumber);
    return;
  case KeyMod:
    buffer.AddString(GetModList().Text());
    return;
  case KeyEqualModRequired:
    buffer.AddInt(server->_equalModRequired ? 1 : 0);
    return;
  case KeyGameState:
    buffer.AddInt(state);
    return;
  case KeyDedicated:
    buffer.AddInt(server->_dedicated ? 1 : 0);
    return;
  case KeyPlatform:
    buffer.AddString("linux");
    return;
  case KeyLanguage:
    buffer.AddInt(GetReportedLanguage());
    return;
  case KeyDifficulty:
    buffer.AddInt(GetDifficultyTable()._current);
    return;
  case KeyMission:
    buffer.AddString(state > ServerStateEditingMission ? LocalizedText(header._name).Text() : "");
    return;
  case KeyVerifySignatures:
    buffer.AddInt(server->_verifySignatures ? 1 : 0);
    return;
  case KeySignatures:
    buffer.AddString(server->GetSignatureKeysText().Text());
    return;
  default:
    buffer.AddString("");
  }
}

void NetworkServer::OnKitError(int32_t code, const char *message, void *user)
{
  if (!NetworkServerMatchmakingFile::Answering(user))
    return;
  // The kit's text is data: it never acts as a format.
  const char *text = message ? message : "";
  WarningMessage("%s", text);
  ReportLine("GameSpy QR2 error: %d, %s", code, text);
}

void NetworkServer::OnNatNegotiationRequest(int32_t cookie, void *user)
{
  NetworkServer *server = NetworkServerMatchmakingFile::Answering(user);
  if (!server)
    return;
  LockNatNegotiation();
  GetMatchmakingKit().BeginNegotiation(server->_transport->GetSocket(), cookie, 1, &OnNatNegotiationDone,
                                       nullptr);
  UnlockNatNegotiation();
}

void NetworkServer::OnNatNegotiationDone(int32_t result, const sockaddr_in *, void *)
{
  switch (result)
  {
  case 0:
    ReportLine("NAT Negotiation completed");
    break;
  case 1:
    ReportLine("NAT Negotiation failed - partner not found");
    break;
  case 2:
    ReportLine("NAT Negotiation failed - unable to communicate with the server");
    break;
  case 4:
    ReportLine("NAT Negotiation failed - unknown error");
    break;
  default:
    break;
  }
}

void NetworkServer::OnPublicAddress(uint32_t ip, uint16_t, void *user)
{
  NetworkServer *server = NetworkServerMatchmakingFile::Answering(user);
  if (!server || !server->_dedicated)
    return;
  if (NetworkPlayerInfo *record = server->FindPlayerInfo(PlayerLocalClientId))
    record->_voicePublicAddr = ip;
}
