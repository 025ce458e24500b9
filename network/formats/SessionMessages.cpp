#include "network/formats/SessionMessages.h"

#include "network/NetworkObject.h"
#include "network/formats/MessageBuffer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

#include <cmath>

namespace
{

// Adds an item whose default is the number value.
void SessionMessagesAddInt(NetworkMessageFormat &format, const char *name, int32_t compression, int32_t value,
                           int32_t errorKind = 0, float errorCoefficient = 0)
{
  int32_t index = format.AddItem(name, DataInteger, compression, errorKind, errorCoefficient);
  *format.Specs(index).GetInt() = value;
}

} // namespace

NetworkMessageFormat &NetworkMessagePlayer::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "player", CompNone, 0);
  format.AddItem("name", DataString, CompNone);
  format.AddItem("server", DataBool, CompNone);
  format.AddItem("vonDisabled", DataBool, CompNone);
  SessionMessagesAddInt(format, "vonCodecQuality", CompNone, 3);
  format.AddItem("antiCheat", DataBool, CompNone);
  format.AddItem("steamServerId", DataInt64, CompNone);
  format.AddItem("steamSecure", DataBool, CompNone);
  SessionMessagesAddInt(format, "sigVerRequired", CompUnsigned, 0);
  return format;
}

void NetworkMessagePlayer::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessagePlayer::_player);
  format.Bind("name", &NetworkMessagePlayer::_name);
  format.Bind("server", &NetworkMessagePlayer::_server);
  format.Bind("vonDisabled", &NetworkMessagePlayer::_vonDisabled);
  format.Bind("vonCodecQuality", &NetworkMessagePlayer::_vonCodecQuality);
  format.Bind("antiCheat", &NetworkMessagePlayer::_antiCheat);
  format.Bind("steamServerId", &NetworkMessagePlayer::_steamServerId);
  format.Bind("steamSecure", &NetworkMessagePlayer::_steamSecure);
  format.Bind("sigVerRequired", &NetworkMessagePlayer::_sigVerRequired);
}

NetworkMessage *NetworkMessagePlayer::New(int32_t) { return new NetworkMessagePlayer(); }

NetworkMessageFormat &NetworkMessageServerState::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "serverState", CompUnsigned, 0);
  return format;
}

void NetworkMessageServerState::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("serverState", &NetworkMessageServerState::_serverState);
}

NetworkMessage *NetworkMessageServerState::New(int32_t) { return new NetworkMessageServerState(); }

NetworkMessageFormat &NetworkMessageClientState::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "clientState", CompUnsigned, 0);
  return format;
}

void NetworkMessageClientState::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("clientState", &NetworkMessageClientState::_clientState);
}

NetworkMessage *NetworkMessageClientState::New(int32_t) { return new NetworkMessageClientState(); }

NetworkMessageFormat &NetworkMessagePlayerClientState::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "dpnid", CompNone, 0);
  SessionMessagesAddInt(format, "clientState", CompUnsigned, 0);
  return format;
}

void NetworkMessagePlayerClientState::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessagePlayerClientState::_dpnid);
  format.Bind("clientState", &NetworkMessagePlayerClientState::_clientState);
}

NetworkMessage *NetworkMessagePlayerClientState::New(int32_t) { return new NetworkMessagePlayerClientState(); }

NetworkMessageFormat &NetworkMessageLogin::CreateFormat(int32_t messageClass, NetworkMessageFormat &format)
{
  if (messageClass == NMCUpdatePosition)
  {
    SessionMessagesAddInt(format, "dpnid", CompNone, 0);
    SessionMessagesAddInt(format, "minPing", CompUnsigned, 10, 2, 0.1f);
    SessionMessagesAddInt(format, "avgPing", CompUnsigned, 100, 2, 10);
    SessionMessagesAddInt(format, "maxPing", CompUnsigned, 1000, 2, 0.1f);
    SessionMessagesAddInt(format, "minBandwidth", CompUnsigned, 2, 2, 0.1f);
    SessionMessagesAddInt(format, "avgBandwidth", CompUnsigned, 14, 2, 0.1f);
    SessionMessagesAddInt(format, "maxBandwidth", CompUnsigned, 28, 2, 0.1f);
    SessionMessagesAddInt(format, "desync", CompUnsigned, 0, 2, 10);
    SessionMessagesAddInt(format, "rights", CompUnsigned, 0, 2, 10);
    return format;
  }
  SessionMessagesAddInt(format, "dpnid", CompNone, 0);
  SessionMessagesAddInt(format, "playerid", CompNone, 0);
  SessionMessagesAddInt(format, "inaddr", CompNone, 0);
  format.AddItem("id", DataString, CompNone);
  format.AddItem("name", DataString, CompNone);
  format.AddItem("face", DataString, CompNone);
  format.AddItem("glasses", DataString, CompNone);
  format.AddItem("speaker", DataString, CompNone);
  *format.Specs(format.AddItem("pitch", DataFloat, CompNone)).GetFloat() = 1.0f;
  format.AddItem("squad", DataString, CompNone);
  format.AddItem("fullname", DataString, CompNone);
  format.AddItem("email", DataString, CompNone);
  format.AddItem("icq", DataString, CompNone);
  format.AddItem("remark", DataString, CompNone);
  SessionMessagesAddInt(format, "filesCount", CompUnsigned, 0);
  SessionMessagesAddInt(format, "clientState", CompNone, 0);
  SessionMessagesAddInt(format, "version", CompNone, 0);
  return format;
}

void NetworkMessageLogin::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageLogin::_dpnid);
  format.Bind("playerid", &NetworkMessageLogin::_playerid);
  format.Bind("inaddr", &NetworkMessageLogin::_inaddr);
  format.Bind("id", &NetworkMessageLogin::_id);
  format.Bind("name", &NetworkMessageLogin::_name);
  format.Bind("face", &NetworkMessageLogin::_face);
  format.Bind("glasses", &NetworkMessageLogin::_glasses);
  format.Bind("speaker", &NetworkMessageLogin::_speaker);
  format.Bind("pitch", &NetworkMessageLogin::_pitch);
  format.Bind("squad", &NetworkMessageLogin::_squad);
  format.Bind("fullname", &NetworkMessageLogin::_fullname);
  format.Bind("email", &NetworkMessageLogin::_email);
  format.Bind("icq", &NetworkMessageLogin::_icq);
  format.Bind("remark", &NetworkMessageLogin::_remark);
  format.Bind("filesCount", &NetworkMessageLogin::_filesCount);
  format.Bind("clientState", &NetworkMessageLogin::_clientState);
  format.Bind("version", &NetworkMessageLogin::_version);
}

NetworkMessage *NetworkMessageLogin::New(int32_t) { return new NetworkMessageLogin(); }

void NetworkMessagePlayerUpdate::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessagePlayerUpdate::_dpnid);
  format.Bind("minPing", &NetworkMessagePlayerUpdate::_minPing);
  format.Bind("avgPing", &NetworkMessagePlayerUpdate::_avgPing);
  format.Bind("maxPing", &NetworkMessagePlayerUpdate::_maxPing);
  format.Bind("minBandwidth", &NetworkMessagePlayerUpdate::_minBandwidth);
  format.Bind("avgBandwidth", &NetworkMessagePlayerUpdate::_avgBandwidth);
  format.Bind("maxBandwidth", &NetworkMessagePlayerUpdate::_maxBandwidth);
  format.Bind("desync", &NetworkMessagePlayerUpdate::_desync);
  format.Bind("rights", &NetworkMessagePlayerUpdate::_rights);
}

NetworkMessage *NetworkMessagePlayerUpdate::New(int32_t) { return new NetworkMessagePlayerUpdate(); }

float NetworkMessagePlayerUpdate::CalculateError(const NetworkMessage &other) const
{
  auto *last = dynamic_cast<const NetworkMessagePlayerUpdate *>(&other);
  if (!last)
    return 0;
  // The difference of two 32-bit members as a float, without overflow.
  auto diff = [](int32_t a, int32_t b) { return std::fabs(float(int64_t(a) - int64_t(b))); };
  return 0.1f * diff(_minPing, last->_minPing) + 10 * diff(_avgPing, last->_avgPing) +
         0.1f * (diff(_maxPing, last->_maxPing) + diff(_minBandwidth, last->_minBandwidth) +
                 diff(_avgBandwidth, last->_avgBandwidth) + diff(_maxBandwidth, last->_maxBandwidth)) +
         10 * diff(_desync, last->_desync) + 10 * diff(_rights, last->_rights);
}

NetworkMessageFormat &NetworkMessageLogout::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "dpnid", CompNone, 0);
  return format;
}

void NetworkMessageLogout::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageLogout::_dpnid);
}

NetworkMessage *NetworkMessageLogout::New(int32_t) { return new NetworkMessageLogout(); }

NetworkMessageFormat &NetworkMessageSquad::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  for (const char *name : {"id", "nick", "name", "email", "web", "picture", "title"})
    format.AddItem(name, DataString, CompNone);
  return format;
}

void NetworkMessageSquad::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("id", &NetworkMessageSquad::_id);
  format.Bind("nick", &NetworkMessageSquad::_nick);
  format.Bind("name", &NetworkMessageSquad::_name);
  format.Bind("email", &NetworkMessageSquad::_email);
  format.Bind("web", &NetworkMessageSquad::_web);
  format.Bind("picture", &NetworkMessageSquad::_picture);
  format.Bind("title", &NetworkMessageSquad::_title);
}

NetworkMessage *NetworkMessageSquad::New(int32_t) { return new NetworkMessageSquad(); }

NetworkMessageFormat &NetworkMessageUpdateClientInfo::CreateFormat(int32_t messageClass, NetworkMessageFormat &format)
{
  NetworkObject::CreateFormat(messageClass, format);
  if (messageClass != NMCUpdateGeneric && messageClass != NMCUpdatePosition)
    return format;
  *format.Specs(format.AddItem("cameraPosition", DataVector, CompPosition, 2, 1)).GetVector() = InvalidPosition;
  if (messageClass == NMCUpdatePosition)
    SessionMessagesAddInt(format, "dpnid", CompNone, 0, 1, 0);
  return format;
}

void NetworkMessageUpdateClientInfo::BindFormat(NetworkMessageFormatBase &format)
{
  NetworkMessageNetworkObject::BindFormat(format);
  format.Bind("cameraPosition", &NetworkMessageUpdateClientInfo::_cameraPosition);
}

NetworkMessage *NetworkMessageUpdateClientInfo::New(int32_t) { return new NetworkMessageUpdateClientInfo(); }

float NetworkMessageUpdateClientInfo::CalculateError(const NetworkMessage &other) const
{
  auto *last = dynamic_cast<const NetworkMessageUpdateClientInfo *>(&other);
  return last ? Vector3P::Distance(_cameraPosition, last->_cameraPosition) : 0.0f;
}

void NetworkMessageUpdateClientInfoDpid::BindFormat(NetworkMessageFormatBase &format)
{
  NetworkMessageNetworkObject::BindFormat(format);
  format.Bind("cameraPosition", &NetworkMessageUpdateClientInfoDpid::_cameraPosition);
  format.Bind("dpnid", &NetworkMessageUpdateClientInfoDpid::_dpnid);
}

NetworkMessage *NetworkMessageUpdateClientInfoDpid::New(int32_t) { return new NetworkMessageUpdateClientInfoDpid(); }

NetworkMessageFormat &NetworkMessageCleanupPlayer::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "dpnid", CompNone, 0);
  SessionMessagesAddInt(format, "creator", CompUnsigned, 0);
  SessionMessagesAddInt(format, "id", CompUnsigned, 0);
  return format;
}

void NetworkMessageCleanupPlayer::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageCleanupPlayer::_dpnid);
  format.Bind("creator", &NetworkMessageCleanupPlayer::_creator);
  format.Bind("id", &NetworkMessageCleanupPlayer::_id);
}

NetworkMessage *NetworkMessageCleanupPlayer::New(int32_t) { return new NetworkMessageCleanupPlayer(); }

NetworkMessageFormat &NetworkMessageServerTimeout::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "timeout", CompSigned, 0);
  return format;
}

void NetworkMessageServerTimeout::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("timeout", &NetworkMessageServerTimeout::_timeout);
}

NetworkMessage *NetworkMessageServerTimeout::New(int32_t) { return new NetworkMessageServerTimeout(); }

NetworkMessageFormat &NetworkMessageDisconnect::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("message", DataString, CompNone);
  return format;
}

void NetworkMessageDisconnect::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("message", &NetworkMessageDisconnect::_message);
}

NetworkMessage *NetworkMessageDisconnect::New(int32_t) { return new NetworkMessageDisconnect(); }

NetworkMessageFormat &NetworkMessageServerTime::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "time", CompNone, 0);
  SessionMessagesAddInt(format, "endTime", CompNone, 0);
  return format;
}

void NetworkMessageServerTime::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("time", &NetworkMessageServerTime::_serverTime);
  format.Bind("endTime", &NetworkMessageServerTime::_endTime);
}

NetworkMessage *NetworkMessageServerTime::New(int32_t) { return new NetworkMessageServerTime(); }

NetworkMessageFormat &NetworkMessageServerAdmin::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("admin", DataBool, CompNone);
  SessionMessagesAddInt(format, "gameMaster", CompNone, 0);
  return format;
}

void NetworkMessageServerAdmin::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("admin", &NetworkMessageServerAdmin::_admin);
  format.Bind("gameMaster", &NetworkMessageServerAdmin::_gameMaster);
}

NetworkMessage *NetworkMessageServerAdmin::New(int32_t) { return new NetworkMessageServerAdmin(); }

NetworkMessageFormat &NetworkMessageLocPlayerInfo::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("xuid", DataInt64, CompNone);
  SessionMessagesAddInt(format, "xuidFlags", CompNone, 0);
  format.AddItem("signedToLive", DataBool, CompNone);
  return format;
}

void NetworkMessageLocPlayerInfo::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("xuid", &NetworkMessageLocPlayerInfo::_xuid);
  format.Bind("xuidFlags", &NetworkMessageLocPlayerInfo::_xuidFlags);
  format.Bind("signedToLive", &NetworkMessageLocPlayerInfo::_signedToLive);
}

NetworkMessage *NetworkMessageLocPlayerInfo::New(int32_t) { return new NetworkMessageLocPlayerInfo(); }

NetworkMessageFormat &NetworkMessageNetworkCommand::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  SessionMessagesAddInt(format, "type", CompUnsigned, 0);
  format.AddItem("content", DataRawBytes, CompNone);
  return format;
}

void NetworkMessageNetworkCommand::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("type", &NetworkMessageNetworkCommand::_type);
  format.Bind("content", &NetworkMessageNetworkCommand::_content);
}

NetworkMessage *NetworkMessageNetworkCommand::New(int32_t) { return new NetworkMessageNetworkCommand(); }

int32_t PlayerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePlayer>(context);
  return data ? TransferMembers(context, _player, data->_player, _name, data->_name, _server, data->_server,
                                _vonDisabled, data->_vonDisabled, _vonCodecQuality, data->_vonCodecQuality,
                                _antiCheat, data->_antiCheat, _steamServerId, data->_steamServerId, _steamSecure,
                                data->_steamSecure, _sigVerRequired, data->_sigVerRequired)
              : -1;
}

int32_t ServerStateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageServerState>(context);
  return data ? TransferMembers(context, _serverState, data->_serverState) : -1;
}

int32_t ClientStateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageClientState>(context);
  return data ? TransferMembers(context, _clientState, data->_clientState) : -1;
}

int32_t PlayerClientStateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePlayerClientState>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid, _clientState, data->_clientState) : -1;
}

int32_t LogoutMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageLogout>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid) : -1;
}

int32_t NetworkCommandMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageNetworkCommand>(context);
  return data ? TransferMembers(context, _type, data->_type, _content, data->_content) : -1;
}

int32_t CleanupPlayerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageCleanupPlayer>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid, _creator, data->_creator, _id, data->_id) : -1;
}

int32_t ServerTimeoutMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageServerTimeout>(context);
  return data ? TransferMembers(context, _timeout, data->_timeout) : -1;
}

int32_t DisconnectMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDisconnect>(context);
  return data ? TransferMembers(context, _message, data->_message) : -1;
}

int32_t ServerTimeMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageServerTime>(context);
  return data ? TransferMembers(context, _time, data->_serverTime, _endTime, data->_endTime) : -1;
}

int32_t ServerAdminMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageServerAdmin>(context);
  return data ? TransferMembers(context, _admin, data->_admin, _gameMaster, data->_gameMaster) : -1;
}

bool InstallSessionMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTPlayer, {NetworkMessagePlayer::CreateFormat, NMCCreate, NetworkMessagePlayer::BindFormat,
                                       NetworkMessagePlayer::New});
  ok &= InstallMessageType(NMTServerState, {NetworkMessageServerState::CreateFormat, NMCCreate,
                                            NetworkMessageServerState::BindFormat, NetworkMessageServerState::New});
  ok &= InstallMessageType(NMTClientState, {NetworkMessageClientState::CreateFormat, NMCCreate,
                                            NetworkMessageClientState::BindFormat, NetworkMessageClientState::New});
  ok &= InstallMessageType(NMTPlayerClientState,
                           {NetworkMessagePlayerClientState::CreateFormat, NMCCreate,
                            NetworkMessagePlayerClientState::BindFormat, NetworkMessagePlayerClientState::New});
  ok &= InstallMessageType(NMTLogin, {NetworkMessageLogin::CreateFormat, NMCCreate, NetworkMessageLogin::BindFormat,
                                      NetworkMessageLogin::New});
  ok &= InstallMessageType(NMTPlayerUpdate, {NetworkMessageLogin::CreateFormat, NMCUpdatePosition,
                                             NetworkMessagePlayerUpdate::BindFormat, NetworkMessagePlayerUpdate::New});
  ok &= InstallMessageType(NMTLogout, {NetworkMessageLogout::CreateFormat, NMCCreate, NetworkMessageLogout::BindFormat,
                                       NetworkMessageLogout::New});
  ok &= InstallMessageType(NMTSquad, {NetworkMessageSquad::CreateFormat, NMCCreate, NetworkMessageSquad::BindFormat,
                                      NetworkMessageSquad::New});
  ok &= InstallMessageType(NMTUpdateClientInfo,
                           {NetworkMessageUpdateClientInfo::CreateFormat, NMCUpdateGeneric,
                            NetworkMessageUpdateClientInfo::BindFormat, NetworkMessageUpdateClientInfo::New});
  ok &= InstallMessageType(NMTUpdateClientInfoDpid,
                           {NetworkMessageUpdateClientInfo::CreateFormat, NMCUpdatePosition,
                            NetworkMessageUpdateClientInfoDpid::BindFormat, NetworkMessageUpdateClientInfoDpid::New});
  ok &= InstallMessageType(NMTCleanupPlayer, {NetworkMessageCleanupPlayer::CreateFormat, NMCCreate,
                                              NetworkMessageCleanupPlayer::BindFormat, NetworkMessageCleanupPlayer::New});
  ok &= InstallMessageType(NMTServerTimeout, {NetworkMessageServerTimeout::CreateFormat, NMCCreate,
                                              NetworkMessageServerTimeout::BindFormat, NetworkMessageServerTimeout::New});
  ok &= InstallMessageType(NMTDisconnect, {NetworkMessageDisconnect::CreateFormat, NMCCreate,
                                           NetworkMessageDisconnect::BindFormat, NetworkMessageDisconnect::New});
  ok &= InstallMessageType(NMTServerTime, {NetworkMessageServerTime::CreateFormat, NMCCreate,
                                           NetworkMessageServerTime::BindFormat, NetworkMessageServerTime::New});
  ok &= InstallMessageType(NMTServerAdmin, {NetworkMessageServerAdmin::CreateFormat, NMCCreate,
                                            NetworkMessageServerAdmin::BindFormat, NetworkMessageServerAdmin::New});
  ok &= InstallMessageType(NMTLocPlayerInfo, {NetworkMessageLocPlayerInfo::CreateFormat, NMCCreate,
                                              NetworkMessageLocPlayerInfo::BindFormat, NetworkMessageLocPlayerInfo::New});
  ok &= InstallMessageType(NMTNetworkCommand,
                           {NetworkMessageNetworkCommand::CreateFormat, NMCCreate,
                            NetworkMessageNetworkCommand::BindFormat, NetworkMessageNetworkCommand::New});
  return ok;
}
